#include "platform/xml/xmldocument.h"
#include "platform/xml/xmlerrors.h"
#include "platform/xml/xmlstreamreader.h"
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <unistd.h>

namespace {

// Sends standard error to a file while it lives and gives what was written there.
class StderrToFile {
public:
    explicit StderrToFile(const QString &path) : m_path(path)
    {
        std::fflush(stderr);
        m_saved = ::dup(2);
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~StderrToFile() { restore(); }
    QByteArray written()
    {
        restore();
        QFile f(m_path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
    }
    QString m_path;
    int m_saved = -1;
};

// A document whose bytes its declared encoding cannot decode: libxml2 reports the
// conversion outside the parser.
const QByteArray kUndecodable = QByteArray("<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<a>")
    + QByteArray(4000, 'x') + QByteArray("\x98\x98</a>\n");
const QByteArray kUnknownEncoding = "<?xml version=\"1.0\" encoding=\"nie-ma-takiego\"?>\n<a>x</a>\n";

}  // namespace

TEST(XmlErrors, LibxmlMessagesJoinTheFailureAndTheLogNeverTheTerminal)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList logged;
    xml::setDiagnosticSink([&logged](const QString &text) { logged << text; });

    for (const QByteArray &bytes : {kUndecodable, kUnknownEncoding}) {
        SCOPED_TRACE(bytes.left(60).toStdString());
        logged.clear();
        QString error;
        QByteArray terminal;
        {
            StderrToFile redirect(dir.filePath("stderr"));
            EXPECT_FALSE(xml::Document::parseMemory(bytes, &error).has_value());
            xml::StreamReader reader(bytes);
            while (reader.next()) {
            }
            EXPECT_TRUE(reader.hasError());
            terminal = redirect.written();
        }
        EXPECT_TRUE(terminal.isEmpty()) << terminal.toStdString();
        EXPECT_TRUE(error.startsWith("Błąd XML")) << error.toStdString();
        ASSERT_FALSE(logged.isEmpty());
        EXPECT_TRUE(logged.first().startsWith("XML: ")) << logged.first().toStdString();
    }
    xml::setDiagnosticSink({});
}

namespace {

// libxml2 called directly, with its messages on; true when it refused the document.
bool plainLibxmlRefuses(const char *text)
{
    xmlDocPtr doc = xmlReadMemory(text, int(std::strlen(text)), nullptr, nullptr, 0);
    if (!doc)
        return true;
    xmlFreeDoc(doc);
    return false;
}

}  // namespace

// Captures nest: each takes the messages of its own time, and the one in place before
// is back afterwards.
TEST(XmlErrors, TheHandlersInPlaceBeforeAreRestored)
{
    xml::ErrorCapture outer;
    {
        xml::ErrorCapture inner;
        EXPECT_TRUE(plainLibxmlRefuses("<a>"));
        EXPECT_FALSE(inner.messages().isEmpty());
    }
    EXPECT_TRUE(outer.messages().isEmpty());
    EXPECT_TRUE(plainLibxmlRefuses("<b>"));
    EXPECT_FALSE(outer.messages().isEmpty());
}
