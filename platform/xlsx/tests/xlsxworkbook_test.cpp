/*
 * Exercises xlsx::Workbook in a temporary folder. A committed book is unpacked again, and its XML
 * parts are searched for the sheet, the defined name, the values, the shared strings and the
 * styles. The other tests check that an existing target survives a dropped or refused book. They
 * also check that a killed child's work file disappears at the next AtomicFile replacement, and
 * that a full disk yields a Polish reason while the library's words reach the log.
 */
#include "platform/core/reasons.h"
#include "platform/xlsx/xlsxworkbook.h"
#include "platform/zip/zipextraction.h"
#include "platform/core/atomicfile.h"
#include "testsupport/fileops.h"
#include "testsupport/filesizelimit.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Unpacks the whole archive on each call and reads one part by its path inside the extraction
// folder. On failure it records the failure and returns empty data, so the caller's contains()
// checks fail as well.
QByteArray readBack(const QString &xlsxPath, const QString &part)
{
    ZipExtraction zip;
    if (!zip.extract(xlsxPath)) {
        ADD_FAILURE() << zip.errorMessage().toStdString();
        return {};
    }
    QFile f(zip.folder() + QLatin1Char('/') + part);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no part " << part.toStdString();
        return {};
    }
    return f.readAll();
}

QStringList entries(const QString &folder)
{
    // Hidden files are listed too, so a leftover work file would show up even if its name started
    // with a dot.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

TEST(XlsxWorkbook, CommittedBookHoldsSheetNameFormatsAndCells)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lista.xlsx"));
    {
        xlsx::Workbook book(path);
        xlsx::Worksheet sheet = book.addWorksheet(QStringLiteral("Wnioski"));
        const xlsx::Format *money = book.addFormat({.numFormat = QStringLiteral("#,##0.00 \"zł\"")});
        const xlsx::Format *date = book.addFormat({.builtinNumFormat = 14});
        const xlsx::Format *title = book.addFormat({.fontName = QStringLiteral("MS Sans Serif"), .fontSize = 10,
                                                    .wrap = true, .valign = xlsx::VAlign::Center});
        sheet.writeString(0, 0, QStringLiteral("Kwota refundacji"), title);
        sheet.writeString(1, 0, QStringLiteral("Źdźbło & <ząb>"));
        sheet.writeNumber(1, 1, 1234.5, money);
        sheet.writeDate(1, 2, QDate(2024, 3, 5), date);
        sheet.setColumnWidth(0, 0, 17.4);
        sheet.setRowHeight(0, 40.5);
        book.defineName(QStringLiteral("Wnioski"), QStringLiteral("=Wnioski!$A$1:$X$2"));
        EXPECT_FALSE(QFile::exists(path));  // nothing under the name before the commit
        book.commit();
    }
    ASSERT_TRUE(QFile::exists(path));
    // Only the target is left, so no work file remains beside it after the commit.
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("lista.xlsx")});

    const QByteArray wb = readBack(path, QStringLiteral("workbook.xml"));
    EXPECT_TRUE(wb.contains(R"(<sheet name="Wnioski")")) << wb.toStdString();
    EXPECT_TRUE(wb.contains(R"(<definedName name="Wnioski">Wnioski!$A$1:$X$2</definedName>)")) << wb.toStdString();
    const QByteArray sheet = readBack(path, QStringLiteral("sheet1.xml"));
    // B2 is row 1, column 1. The s attribute is there because the cell carries the money format.
    EXPECT_TRUE(sheet.contains(R"(<c r="B2" s=")")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("<v>1234.5</v>"));
    EXPECT_TRUE(sheet.contains("<v>45356</v>"));  // 2024-03-05 as Excel's day number
    EXPECT_TRUE(sheet.contains(R"(ht="40.5")"));
    const QByteArray strings = readBack(path, QStringLiteral("sharedStrings.xml"));
    // The ampersand and angle brackets are escaped as XML entities in the shared strings.
    EXPECT_TRUE(strings.contains(QStringLiteral("Źdźbło &amp; &lt;ząb&gt;").toUtf8())) << strings.toStdString();
    const QByteArray styles = readBack(path, QStringLiteral("styles.xml"));
    EXPECT_TRUE(styles.contains(QStringLiteral("#,##0.00 &quot;zł&quot;").toUtf8())) << styles.toStdString();
    EXPECT_TRUE(styles.contains("MS Sans Serif"));
}

TEST(XlsxWorkbook, ABookDroppedOrFailingLeavesTheTargetAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lista.xlsx"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("stary plik");
    old.close();

    {
        xlsx::Workbook book(path);
        // Leaving the block runs the destructor without a commit, which must discard the work
        // file.
        book.addWorksheet(QStringLiteral("Wnioski")).writeString(0, 0, QStringLiteral("x"));
    }  // dropped without commit
    // A formula naming no sheet of the book is refused before anything is written.
    {
        xlsx::Workbook book(path);
        book.addWorksheet(QStringLiteral("Wnioski"));
        EXPECT_THROW(book.defineName(QStringLiteral("Zła nazwa!"), QStringLiteral("=Wnioski!$A$1")), xlsx::Error);
    }
    QFile back(path);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    // The old content and a lone entry show that neither book touched the target or left a work
    // file.
    EXPECT_EQ(back.readAll(), QByteArray("stary plik"));
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("lista.xlsx")});

    // The target's folder does not exist, so the work file cannot be made and the constructor
    // throws.
    EXPECT_THROW(xlsx::Workbook(dir.filePath(QStringLiteral("brak/lista.xlsx"))), xlsx::Error);
}

// A process killed while the library writes the workbook (here: once it is written,
// before it is put in place) leaves its patient rows only until the next replacement in
// that folder.
TEST(XlsxWorkbook, AWorkbookOfAKilledProcessIsGoneByTheNextReplacement)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lista.xlsx"));
    testsupport::FileOpsGuard guard;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child hooks the sync step to exit with status 0 at once. _exit skips every destructor,
    // so the work file stays behind just as it would after a kill.
    if (child == 0) {
        guard.ops().hookOn = QStringLiteral("sync");
        guard.ops().hook = [] { ::_exit(0); };
        try {
            xlsx::Workbook book(path);
            book.addWorksheet(QStringLiteral("Wnioski")).writeString(0, 0, QStringLiteral("80010112345"));
            book.commit();
        } catch (...) {
        }
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Status 0 proves the hook fired. Status 1 would mean commit finished, or threw, without
    // reaching the hook.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(QFile::exists(path));
    QString error;
    ASSERT_TRUE(AtomicFile::write(dir.filePath(QStringLiteral("inny.csv")), "x", &error)) << error.toStdString();
    // Replacing another file in the same folder removed the child's work file, so only the new
    // file remains.
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("inny.csv")});
}

}  // namespace

// A workbook that does not fit on the disk names the reason in Polish; libxlsxwriter's
// own words go to the error log.
TEST(XlsxWorkbook, AFullDiskIsNamedInPolish)
{
    QStringList logged;
    reasons::setLogSink([&logged](const QString &text) { logged << text; });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lista.xlsx"));
    std::string error;
    {
        xlsx::Workbook book(path);
        xlsx::Worksheet sheet = book.addWorksheet(QStringLiteral("Wnioski"));
        // Two thousand rows make the workbook too large for the limit that is set only afterwards,
        // so only the commit's writes meet it.
        for (int row = 0; row < 2000; ++row)
            sheet.writeString(row, 0, QStringLiteral("Pacjent %1 ul. Piotrkowska %2").arg(row * 7919).arg(row));
        const testsupport::FileSizeLimit full(4000);
        try {
            book.commit();
        } catch (const xlsx::Error &e) {
            error = e.what();
        }
    }
    // The sink holds the local list by reference, so it is cleared before that list goes out of
    // scope.
    reasons::setLogSink({});
    EXPECT_EQ(error, "Nie można zapisać skoroszytu: plik przekracza dopuszczalny rozmiar");
    EXPECT_FALSE(QFileInfo::exists(path));
    // After the failed commit, neither the target nor any work file remains.
    EXPECT_TRUE(entries(dir.path()).isEmpty()) << entries(dir.path()).join(' ').toStdString();
    EXPECT_TRUE(logged.join(' ').contains(QLatin1String("ZIP_ERRNO"))) << logged.join(' ').toStdString();
}
