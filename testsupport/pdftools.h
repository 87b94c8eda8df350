#pragma once
// Reading PDF files back with poppler-utils (pdftotext, pdfinfo), the outside check of
// everything the program prints. The test scripts install the tools; where they are
// missing a test skips, except under CI (CI or DZ_REQUIRE_CUPS set), where it fails.
#include "testsupport/wait.h"
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <optional>

namespace testsupport {

inline bool underCi()
{
    return qEnvironmentVariableIsSet("CI") || qEnvironmentVariableIsSet("DZ_REQUIRE_CUPS");
}

// Runs a tool and gives its standard output; nullopt (with a failure) when it fails.
inline std::optional<QString> runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!finished(p) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return std::nullopt;
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of the PDF as pdftotext gives it (with -layout, pages split by form feeds).
inline std::optional<QString> pdfText(const QString &pdf, bool layout = true)
{
    QStringList args;
    if (layout)
        args << QStringLiteral("-layout");
    args << QStringLiteral("-enc") << QStringLiteral("UTF-8") << pdf << QStringLiteral("-");
    return runTool(QStringLiteral("pdftotext"), args);
}

struct PdfInfo {
    int pages = 0;
    QSizeF pageSize;  // points
};

inline std::optional<PdfInfo> pdfInfo(const QString &pdf)
{
    const std::optional<QString> out = runTool(QStringLiteral("pdfinfo"), {pdf});
    if (!out)
        return std::nullopt;
    PdfInfo info;
    const auto pages = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption).match(*out);
    const auto size = QRegularExpression(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                         QRegularExpression::MultilineOption).match(*out);
    if (!pages.hasMatch() || !size.hasMatch()) {
        ADD_FAILURE() << "unexpected pdfinfo output: " << out->toStdString();
        return std::nullopt;
    }
    info.pages = pages.captured(1).toInt();
    info.pageSize = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    return info;
}

inline bool havePoppler()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

}  // namespace testsupport

// In a test body: skips (or, under CI, fails) when poppler-utils are not installed.
#define DZ_REQUIRE_POPPLER()                                                                       \
    do {                                                                                           \
        if (!testsupport::havePoppler()) {                                                         \
            if (testsupport::underCi())                                                            \
                FAIL() << "pdftotext/pdfinfo missing (poppler-utils must be installed under CI)";  \
            GTEST_SKIP() << "pdftotext/pdfinfo not installed (poppler-utils)";                     \
        }                                                                                          \
    } while (0)
