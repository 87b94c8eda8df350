// The Polish reasons of failed file writes, from the C library's code or its own words.
#include "platform/report/filereason.h"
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
                               {EACCES, "brak uprawnień do zapisu"},
                               {EROFS, "nośnik jest tylko do odczytu"},
                               {ENOENT, "folder nie istnieje"},
                               {EFBIG, "plik przekracza dopuszczalny rozmiar"}};

TEST(FileReason, CodesAndTheirSystemWordsGiveThePolishReason)
{
    for (const ReasonCase &c : kReasons) {
        SCOPED_TRACE(c.polish);
        EXPECT_EQ(report::polishReason(c.code), QString::fromUtf8(c.polish));
        const QString words = QString::fromLocal8Bit(std::strerror(c.code));
        EXPECT_EQ(report::polishReason(words), QString::fromUtf8(c.polish));
        EXPECT_EQ(report::polishReason(QStringLiteral("Nie można zapisać pliku /a/b.pdf: ") + words),
                  QString::fromUtf8(c.polish));
    }
    EXPECT_EQ(report::polishReason(EXDEV), QStringLiteral("błąd systemu nr %1").arg(EXDEV));
    EXPECT_EQ(report::polishReason(QStringLiteral("Something else")), QStringLiteral("błąd zapisu pliku"));
}

}  // namespace
