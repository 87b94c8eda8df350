// The Polish reasons of failed file writes, from the C library's code or its own words.
#include "platform/report/filereason.h"
#include "platform/core/reasons.h"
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

// The reasons are the program's one table's; the C library's words and the table's own
// (as AtomicFile hands them on) both give them.
TEST(FileReason, CodesAndTheirSystemWordsGiveThePolishReason)
{
    for (const ReasonCase &c : kReasons) {
        SCOPED_TRACE(c.polish);
        EXPECT_EQ(report::polishReason(c.code), QString::fromUtf8(c.polish));
        EXPECT_EQ(report::polishReason(c.code), reasons::system(c.code));
        const QString words = QString::fromLocal8Bit(std::strerror(c.code));
        EXPECT_EQ(report::polishReason(words), QString::fromUtf8(c.polish));
        for (const QString &said : {words, reasons::system(c.code)})
            EXPECT_EQ(report::polishReason(QStringLiteral("Nie można zapisać pliku /a/b.pdf: ") + said),
                      QString::fromUtf8(c.polish));
    }
    EXPECT_EQ(report::polishReason(EXDEV), reasons::system(EXDEV));
    EXPECT_EQ(report::polishReason(QStringLiteral("Something else")), QStringLiteral("błąd zapisu pliku"));
}

}  // namespace
