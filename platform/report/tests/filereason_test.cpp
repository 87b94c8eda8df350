// The Polish reasons of failed file writes, from the C library's code or its own words.
#include "platform/core/reasons.h"
#include "platform/report/filereason.h"
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace {

struct ReasonCase {
    int code;
    const char *polish;
};

const ReasonCase kReasons[] = {{ENOSPC, "brak miejsca na dysku"},
                               {EDQUOT, "przekroczony przydział miejsca na dysku"},
                               {EACCES, "brak uprawnień do pliku lub folderu"},
                               {EROFS, "dysk jest tylko do odczytu"},
                               {ENOENT, "plik lub folder nie istnieje"},
                               {EFBIG, "plik przekracza dopuszczalny rozmiar"}};

// The reasons are the program's one table's, from a code (its C library's words go to the
// error log) or as AtomicFile hands them on; the library's words alone are no reason.
TEST(FileReason, CodesAndTheTablesReasonsGiveThePolishReason)
{
    QStringList logged;
    reasons::setLogSink([&logged](const QString &text) { logged << text; });
    for (const ReasonCase &c : kReasons) {
        SCOPED_TRACE(c.polish);
        logged.clear();
        EXPECT_EQ(report::polishReason(c.code, QStringLiteral("/a/b.pdf")), QString::fromUtf8(c.polish));
        EXPECT_EQ(report::polishReason(c.code, QStringLiteral("/a/b.pdf")), reasons::system(c.code));
        const QString words = QString::fromLocal8Bit(std::strerror(c.code));
        // The library's words in the log name the file they are about.
        EXPECT_TRUE(
            logged.join(QLatin1Char('\n'))
                .contains(QStringLiteral("/a/b.pdf: ") + reasons::system(c.code) + QStringLiteral(" (") + words))
            << logged.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(report::polishReason(reasons::system(c.code)), QString::fromUtf8(c.polish));
        EXPECT_EQ(report::polishReason(QStringLiteral("Nie można zapisać pliku /a/b.pdf: ") + reasons::system(c.code)),
                  QString::fromUtf8(c.polish));
        EXPECT_EQ(report::polishReason(words), QStringLiteral("błąd zapisu pliku"));
    }
    reasons::setLogSink({});
    EXPECT_EQ(report::polishReason(EXDEV, QStringLiteral("/a/b.pdf")), reasons::system(EXDEV));
    EXPECT_EQ(report::polishReason(QStringLiteral("Something else")), QStringLiteral("błąd zapisu pliku"));
}

}  // namespace
