// The reasons of failed file work: by the C library's number, and for Qt's files by the
// number saved right after the call or Qt's kind of failure, with the libraries' own words
// in the error log only.
#include "platform/core/reasons.h"
#include "testsupport/filefaults.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>

namespace {

// The error log as the reasons hand it their originals.
class LogSink {
public:
    // Captures each logged line for one scope. The destructor hands reasons an empty sink, so no
    // later call writes into a destroyed list.
    LogSink()
    {
        reasons::setLogSink([this](const QString &text) { m_lines << text; });
    }
    ~LogSink() { reasons::setLogSink({}); }
    QString text() const { return m_lines.join(QLatin1Char('\n')); }

private:
    QStringList m_lines;
};

// This is the reason given for every number the table does not name.
const QString kGeneral = QStringLiteral("błąd operacji na pliku");

TEST(Reasons, EachKindOfFileFailureHasItsReasonAndTheRestIsAGeneralFileError)
{
    struct Case {
        int errnum;
        const char *reason;
    };
    // EACCES and EPERM share one reason. EINVAL, ELOOP, zero and an out-of-table number all fall
    // to the general one.
    const Case cases[] = {
        {EACCES, "brak uprawnień do pliku lub folderu"},
        {EPERM, "brak uprawnień do pliku lub folderu"},
        {EROFS, "dysk jest tylko do odczytu"},
        {EISDIR, "w tym miejscu jest folder, nie plik"},
        {ENOTDIR, "część ścieżki nie jest folderem"},
        {ENOSPC, "brak miejsca na dysku"},
        {EDQUOT, "przekroczony przydział miejsca na dysku"},
        {EFBIG, "plik przekracza dopuszczalny rozmiar"},
        {ENAMETOOLONG, "zbyt długa nazwa pliku"},
        {EINVAL, "błąd operacji na pliku"},
        {ELOOP, "błąd operacji na pliku"},
        {0, "błąd operacji na pliku"},
        {100000, "błąd operacji na pliku"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.errnum);
        // system() answers only the reason. ofSystem() answers the same reason and also logs one
        // line naming the path.
        EXPECT_EQ(reasons::system(c.errnum), QString::fromUtf8(c.reason));
        // A new sink for each case, so the log holds only the line from this call.
        const LogSink log;
        EXPECT_EQ(reasons::ofSystem(c.errnum, QStringLiteral("/dane/bazy.lst")), QString::fromUtf8(c.reason));
        // The log text is checked only for numbers inside this range, so zero and 100000 skip the
        // check. For EACCES the line reads "/dane/bazy.lst: brak uprawnień do pliku lub folderu",
        // followed by strerror's words in brackets.
        if (c.errnum > 0 && c.errnum < 134) {
            // The library's words, after the file they are about.
            EXPECT_EQ(log.text().toStdString(),
                      (QStringLiteral("/dane/bazy.lst: ") + QString::fromUtf8(c.reason) + QStringLiteral(" (")
                       + QString::fromLocal8Bit(std::strerror(c.errnum)) + QLatin1Char(')'))
                          .toStdString());
        }
    }
}

// Real failures of Qt's files, each told by its reason; Qt's words (English for all but
// the few errors Qt translates) reach the log, never the reason.
TEST(Reasons, AFailedQtFileIsToldByItsReasonAndQtsWordsGoToTheLog)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inside")));
    const QString plain = dir.filePath(QStringLiteral("plik.txt"));
    {
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    const QString held = dir.filePath(QStringLiteral("trzymany.txt"));
    {
        QFile f(held);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Makes the held file unremovable where the system allows it. Where it cannot, ok() is false
    // and that case is skipped in the loop below.
    testsupport::Unwritable locked(held, testsupport::Unwritable::Kind::File);

    struct Case {
        const char *what;
        QString path;
        std::function<bool(QFile &)> operation;
        const char *reason;
    };
    const auto write = [](QFile &f) { return f.open(QIODevice::WriteOnly); };
    const std::vector<Case> cases{
        {"a folder opened to be written", folder, write, "w tym miejscu jest folder, nie plik"},
        {"a folder opened to be read", folder, [](QFile &f) { return f.open(QIODevice::ReadOnly); },
         "w tym miejscu jest folder, nie plik"},
        {"a folder removed as a file", folder, [](QFile &f) { return f.remove(); },
         "w tym miejscu jest folder, nie plik"},
        {"a path through a file", plain + QStringLiteral("/x.txt"), write, "część ścieżki nie jest folderem"},
        {"a name too long", dir.filePath(QString(300, QLatin1Char('a'))), write, "zbyt długa nazwa pliku"},
        {"a full disk", QStringLiteral("/dev/full"),
         [](QFile &f) { return f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && f.write("x") == 1; },
         "brak miejsca na dysku"},
        {"a file that cannot be removed", held, [](QFile &f) { return f.remove(); },
         "brak uprawnień do pliku lub folderu"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.path == held && !locked.ok()) {
            std::cout << "not run here: " << locked.why().toStdString() << std::endl;
            continue;
        }
        QFile f(c.path);
        // errno is cleared first and read straight after the operation, before the sink or any
        // other call can change it.
        errno = 0;
        ASSERT_FALSE(c.operation(f));
        const int saved = errno;
        const LogSink log;
        const QString reason = reasons::ofFile(f, saved);
        EXPECT_EQ(reason, QString::fromUtf8(c.reason)) << f.errorString().toStdString();
        EXPECT_TRUE(testsupport::noLibraryWords(reason));
        // Qt's own words go to the log. The log line opens with the native path, a colon and the
        // reason.
        EXPECT_TRUE(log.text().contains(f.errorString())) << log.text().toStdString();
        EXPECT_TRUE(log.text().startsWith(QDir::toNativeSeparators(c.path) + QStringLiteral(": ") + reason))
            << log.text().toStdString();
    }
}

// Qt's kind of failure tells when no number of the C library's does.
TEST(Reasons, WithoutANumberQtsKindOfFailureTells)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile missing(dir.filePath(QStringLiteral("brak.txt")));
    ASSERT_FALSE(missing.open(QIODevice::ReadOnly));
    // With no number, a missing file gets the general reason. ENOENT, which the table does not
    // name, gives the same result.
    EXPECT_EQ(reasons::ofFile(missing, 0), kGeneral);
    EXPECT_EQ(reasons::ofFile(missing, ENOENT), reasons::system(ENOENT));
    QFile folder(dir.path());
    ASSERT_FALSE(folder.open(QIODevice::ReadOnly));
    // EINVAL alone would give the general reason. Here Qt's failure to open a folder as a file
    // decides, so the folder reason is given.
    EXPECT_EQ(reasons::ofFile(folder, EINVAL), reasons::system(EISDIR));
}

}  // namespace
