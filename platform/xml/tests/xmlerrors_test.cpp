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

// Both readers give the reason of a fault in Polish; what libxml2 said in English goes
// only to the log. Read as a stream, a document that ends too early is told by its end.
TEST(XmlErrors, TheReasonOfAFaultIsPolishInBothReaders)
{
    QStringList logged;
    xml::setDiagnosticSink([&logged](const QString &text) { logged << text; });
    const struct {
        const char *name;
        QByteArray bytes;
        QString error;
        QString streamError = {};  // empty: the same
    } cases[] = {
        {"bytes that are no UTF-8", "<a>\xff\xfe</a>",
         "Błąd XML w wierszu 1: plik zawiera znaki, które nie są zapisane w kodowaniu UTF-8, a nie deklaruje innego "
         "kodowania"},
        {"bytes its declared encoding cannot decode", kUndecodable,
         "Błąd XML w wierszu 2: plik zawiera znaki niezgodne z kodowaniem, które deklaruje"},
        {"an unknown encoding", kUnknownEncoding,
         "Błąd XML w wierszu 1: plik deklaruje kodowanie znaków, którego program nie zna"},
        {"nothing", "", "Błąd XML w wierszu 1: dokument jest pusty albo nie zaczyna się od elementu"},
        {"an end tag of another element", "<a>\n</b>",
         "Błąd XML w wierszu 2: znacznik zamykający nie pasuje do otwartego elementu"},
        {"an element not closed", "<a>\n<b/>", "Błąd XML w wierszu 2: dokument kończy się przed końcem elementu",
         "Błąd XML w wierszu 2: dokument nie kończy się tam, gdzie jego element główny"},
        {"a second root", "<a/>\n<b/>", "Błąd XML w wierszu 2: dokument nie kończy się tam, gdzie jego element główny"},
        {"a repeated attribute", "<a x=\"1\" x=\"2\"/>",
         "Błąd XML w wierszu 1: atrybut powtarza się w jednym elemencie"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        logged.clear();
        QString error;
        EXPECT_FALSE(xml::Document::parseMemory(c.bytes, &error).has_value());
        EXPECT_EQ(error.toStdString(), c.error.toStdString());
        xml::StreamReader reader(c.bytes);
        while (reader.next()) {
        }
        EXPECT_EQ(reader.errorMessage().toStdString(),
                  (c.streamError.isEmpty() ? c.error : c.streamError).toStdString());
        EXPECT_FALSE(logged.isEmpty());
    }
    xml::setDiagnosticSink({});
}
