/*
 * Tests the error log. LogErr and LogMsg append CRLF-terminated lines to Error.Log in the data
 * folder, with a time stamp taken from a replaceable clock. A newly made log is readable and
 * writable by its owner only, and a log that cannot be written loses the line without throwing.
 * The file also tests that ShowMsg titles and answers its messages through the scripted message
 * service and clears busy cursors before it asks.
 */
#include "shell/functions_log.h"
#include "platform/core/datafolder.h"
#include "shell/msgbox.h"
#include "testsupport/scripted.h"
#include "testsupport/tempdatafolder.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QWidget>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Functions;

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed clock makes every time stamp in the expected bytes predictable.
        SetLogClock([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
    }
    // Removing the clock puts back the real one, so later tests are not affected.
    void TearDown() override { SetLogClock(nullptr); }

    QByteArray logBytes() const
    {
        QFile f(home.file("Error.Log"));
        // A log that does not exist reads as empty bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    testsupport::TempDataFolder home;
};

}  // namespace

TEST_F(LogTest, LinesAreAppendedInTheFixedFormat)
{
    {
        // An existing line is written first to check that new lines are appended and the file is
        // not replaced.
        QFile old(home.file("Error.Log"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("stara linia\r\n");
    }
    LogErr(13, "Niezgodność typów", Location("functions", "SQLStr"));
    // An empty description still gives a full line that ends with the separator "[0] :: " and
    // nothing after it.
    LogErr(0, "", Location("Global", "Main"), true);
    // A description that contains CRLF is written as given, so this entry spans two lines of the
    // file.
    LogErr(-2147217865, "Brak tabeli\r\nT_PACJENCI", Location("PacjenciPersist", "Load"));
    // LogMsg lines carry no number and no "::" separator. Their text follows the bracketed
    // location directly.
    LogMsg("Nie można otworzyć pliku", Location("SDIMain", "cmdOddzialy_Click"));

    EXPECT_EQ(logBytes(),
              QByteArray("stara linia\r\n"
                         "2024-03-05 14:07:09 [5.0.28] [Duzedaviva.functions.SQLStr] [13] :: "
                         "Niezgodno\xc5\x9b\xc4\x87 typ\xc3\xb3w\r\n"
                         "2024-03-05 14:07:09 [5.0.28] [Duzedaviva.Global.Main] [0] :: \r\n"
                         "2024-03-05 14:07:09 [5.0.28] [Duzedaviva.PacjenciPersist.Load] [-2147217865] :: "
                         "Brak tabeli\r\nT_PACJENCI\r\n"
                         "2024-03-05 14:07:09 [5.0.28] [Duzedaviva.SDIMain.cmdOddzialy_Click] "
                         "Nie mo\xc5\xbcna otworzy\xc4\x87 pliku\r\n"));
}

TEST_F(LogTest, AfternoonHoursAndNewFileMode)
{
    SetLogClock([] { return QDateTime(QDate(2023, 12, 31), QTime(23, 5, 0)); });
    // A plain string as the location is written inside brackets as given, with no "Duzedaviva."
    // prefix; that prefix appears only with Location(...).
    LogMsg("x", "y");
    EXPECT_EQ(logBytes(), QByteArray("2023-12-31 23:05:00 [5.0.28] [y] x\r\n"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(home.file("Error.Log")).constData(), &st), 0);
    // A log file created by the writer gets mode 0600, whatever the process's defaults.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(LogTest, UnwritableLogLosesTheLineQuietly)
{
    struct Case {
        const char *name;
        std::function<QString()> prepare;  // gives the data folder to use
        bool needsNonRoot;
    };
    // Each case prepares a different data folder in which Error.Log cannot be written.
    const Case cases[] = {
        {"Error.Log is a folder",
         [this] {
             // A folder named Error.Log stands where the file would go.
             QDir(home.path()).mkdir("Error.Log");
             return home.path();
         },
         false},
        {"data folder cannot be made",
         [this] {
             // A regular file blocks the path, so the data folder beneath it can never be created.
             QFile blocker(home.file("plik"));
             blocker.open(QIODevice::WriteOnly);
             return home.file("plik/dane");
         },
         false},
        {"read-only data folder",
         [this] {
             // The folder is then set to 0500, which allows reading and entering but not creating
             // files.
             QDir(home.path()).mkdir("ro");
             ::chmod(QFile::encodeName(home.file("ro")).constData(), 0500);
             return home.file("ro");
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Root ignores permission bits, so the read-only case would not fail under root and is
        // skipped.
        if (c.needsNonRoot && geteuid() == 0)
            continue;  // permissions do not stop root
        const QString folder = c.prepare();
        // The test points DUZEDAVIVA_HOME at the prepared path and resets DataFolder so that the
        // new value is used.
        qputenv("DUZEDAVIVA_HOME", QFile::encodeName(folder));
        DataFolder::reset();
        EXPECT_NO_THROW(LogErr(5, "opis", "miejsce"));
        EXPECT_NO_THROW(LogMsg("tekst", "miejsce"));
        // No Error.Log file may appear in the prepared folder, whatever happened.
        EXPECT_FALSE(QFileInfo(folder + "/Error.Log").isFile());
        // The temporary home is restored before the next case.
        qputenv("DUZEDAVIVA_HOME", QFile::encodeName(home.path()));
        DataFolder::reset();
    }
}

TEST(ShowMsg, TitledAndAnsweredThroughTheMessageService)
{
    testsupport::Scripted s;
    // Each expectation gives the scripted answer and the number that ShowMsg must pass on
    // unchanged.
    s.expectMessage("Czy zapisać zmiany?", ui::MsgNo, 292);
    s.expectMessage("Zapisano", ui::MsgOk, 64);
    EXPECT_EQ(ShowMsg("Czy zapisać zmiany?", 292), ui::MsgNo);
    EXPECT_EQ(ShowMsg("Zapisano", 64), ui::MsgOk);
    ASSERT_EQ(s.messages().size(), 2u);
    // Every message shown through ShowMsg carries the program's title.
    for (const auto &m : s.messages())
        EXPECT_EQ(m.title, "Duzedaviva");
}

TEST(ShowMsg, ResetsTheBusyCursorsFirst)
{
    QWidget owner;
    // The test sets a widget cursor plus two stacked override cursors. ShowMsg must reset the
    // widget to an arrow and pop every override.
    owner.setCursor(Qt::WaitCursor);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    testsupport::Scripted s;
    s.expectMessage("Błąd", ui::MsgOk, 16);
    EXPECT_EQ(ShowMsg("Błąd", 16, &owner), ui::MsgOk);
    EXPECT_EQ(owner.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Pops any override cursor left behind if an assertion failed, so later tests start clean.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}
