// What `strings` shows of the shipped executables: no secret of the program in clear,
// apart from the database password default, which is a setting.
#include "testsupport/wait.h"
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The printable strings of the file as binutils' `strings` lists them: 8-bit text
// and, where Qt keeps its literals, 16-bit little-endian text.
QString stringsOf(const QString &file, const char *encoding)
{
    QProcess p;
    p.start(QStringLiteral("strings"), {QStringLiteral("-a"), QStringLiteral("-n"), QStringLiteral("6"),
                                        QStringLiteral("-e"), QString::fromLatin1(encoding), file});
    if (!testsupport::finished(p) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "strings failed on " << file.toStdString() << ": " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromLatin1(p.readAllStandardOutput());
}

TEST(ShippedExecutables, KeepNoServiceCodeInClear)
{
    for (const char *exe : {DZ_PROGRAM_EXE, DZ_REMOVER_EXE}) {
        const QString file = QString::fromUtf8(exe);
        const QString narrow = stringsOf(file, "s");
        const QString wide = stringsOf(file, "l");
        // The scan sees the program's texts: the database password default is there.
        if (file == QString::fromUtf8(DZ_PROGRAM_EXE)) {
            EXPECT_TRUE(narrow.contains(QStringLiteral("VZ58KEMB")) || wide.contains(QStringLiteral("VZ58KEMB")))
                << "strings found no known text in " << exe;
        }
        for (const QString &found : {narrow, wide})
            EXPECT_FALSE(found.contains(QStringLiteral("KD31MAGNETYKAL"), Qt::CaseInsensitive)) << exe;
    }
}

}  // namespace
