// What the branch databases tab tells when the data folder fails it: a list of databases
// that cannot be read, or whose lock cannot be made, and a compaction on a disk with no
// room for its copy, each told with the reason, as a person meets it with the keyboard.
#include "platform/core/appconfig.h"
#include "platform/core/reasons.h"
#include "settings/ui/tests/settingsuifixture.h"
#include "shell/global.h"
#include "testsupport/filefaults.h"
#include "testsupport/smalldisk.h"
#include "testsupport/tempdatafolder.h"
#include "testsupport/uitest.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QTabWidget>
#include <QTest>
#include <cerrno>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>

namespace settingsui {
namespace {

const QString ListFailure = QStringLiteral("Wystąpił błąd podczas odczytu listy baz danych!\n[");
const QString CompactQuestion = QStringLiteral("Operacja kompaktowania polega na zmniejszeniu rozmiaru pliku bazy");

// The fixture's data folder moved onto a small disk of its own: its files are copied there
// and the program's connection opened on the copy. Everything goes back when it ends.
class FolderOnSmallDisk {
public:
    FolderOnSmallDisk(const QString &from, qint64 bytes) : m_disk(m_folder.path(), bytes)
    {
        if (!m_disk.ok())
            return;
        for (const QString &name : QDir(from).entryList(QDir::Files))
            EXPECT_TRUE(QFile::copy(from + QLatin1Char('/') + name, m_folder.file(name))) << qPrintable(name);
        Global::gDBConnection =
            db::Connection::open(m_folder.file(QStringLiteral("baza.mdb")), AppConfig::databasePassword());
    }
    ~FolderOnSmallDisk() { Global::gDBConnection.reset(); }
    FolderOnSmallDisk(const FolderOnSmallDisk &) = delete;
    FolderOnSmallDisk &operator=(const FolderOnSmallDisk &) = delete;

    testsupport::SmallDisk &disk() { return m_disk; }
    QString file(const QString &name) const { return m_folder.file(name); }

private:
    testsupport::TempDataFolder m_folder;  // the data folder while this lives
    testsupport::SmallDisk m_disk;
};

class BazyTabFailures : public SettingsUiTest {
protected:
    BazyTabFailures()
    {
        storeSettings();
        writeList({{4, QStringLiteral("baza.mdb"), true}, {2, QStringLiteral("baza2.mdb"), false}});
    }

    QString folder() const { return QFileInfo(file(QStringLiteral("baza.mdb"))).absolutePath(); }

    // Tab into the tabs, Ctrl+Tab to the page of the branch databases and Tab to its list.
    static QListView *toTheList(dlgUstawienia &dlg)
    {
        EXPECT_TRUE(testsupport::activate(dlg));
        auto *tabs = child<QTabWidget>(dlg, "TabStrip");
        for (int i = 0; i < 60 && !tabs->isAncestorOf(QApplication::focusWidget()); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        for (int i = 0; i < tabs->count() && tabs->tabText(tabs->currentIndex()) != "Obsługiwane oddziały JUV"; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(tabs->tabText(tabs->currentIndex()).toStdString(), "Obsługiwane oddziały JUV");
        auto *list = child<QListView>(dlg, "dlListaDB");
        tabTo(list);
        return list;
    }
    static void tabTo(QWidget *w)
    {
        for (int i = 0; i < 60 && QApplication::focusWidget() != w; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), w) << qPrintable(w->objectName());
    }
};

// Whatever keeps the list from being read, the tab does not pass it off as an installation
// without databases: the user reads why, with the file, and the window still opens.
TEST_F(BazyTabFailures, AListThatCannotBeReadIsToldWithItsReason)
{
    struct Case {
        const char *label;
        // Makes the failure; false when this machine cannot (it says why).
        std::function<bool(std::optional<FolderOnSmallDisk> &, std::unique_ptr<testsupport::Unwritable> &)> arrange;
        QString file;
        QString reason;
    };
    const auto notHere = [](const QString &why) {
        std::cout << "not run here: " << why.toStdString() << std::endl;
        return false;
    };
    const std::vector<Case> cases{
        {"a data folder that takes no new file",
         [&](auto &, auto &held) {
             held = std::make_unique<testsupport::Unwritable>(folder(), testsupport::Unwritable::Kind::Folder);
             return held->ok() || notHere(held->why());
         },
         QStringLiteral("bazy.lst.lock"), reasons::system(EACCES)},
        {"a read-only disk",
         [&](auto &onDisk, auto &) {
             onDisk.emplace(folder(), 8 << 20);
             if (!onDisk->disk().ok())
                 return notHere(onDisk->disk().why());
             // Nothing may be open for writing while the disk turns read-only.
             Global::gDBConnection.reset();
             if (!onDisk->disk().makeReadOnly())
                 return notHere(onDisk->disk().why());
             Global::gDBConnection =
                 db::Connection::open(onDisk->file(QStringLiteral("baza.mdb")), AppConfig::databasePassword());
             return true;
         },
         QStringLiteral("bazy.lst.lock"), reasons::system(EROFS)},
        {"a damaged list",
         [&](auto &, auto &) {
             QFile list(file(QStringLiteral("bazy.lst")));
             EXPECT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
             list.write("to nie jest lista");
             return true;
         },
         QStringLiteral("bazy.lst"), QStringLiteral("to nie jest plik listy programu")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        writeList({{4, QStringLiteral("baza.mdb"), true}, {2, QStringLiteral("baza2.mdb"), false}});
        std::optional<FolderOnSmallDisk> onDisk;
        std::unique_ptr<testsupport::Unwritable> held;
        if (!c.arrange(onDisk, held))
            continue;

        s.expectMessage(ListFailure, ui::MsgOk, ui::MsgWarning);
        openDialog(nullptr, false, [&](dlgUstawienia &dlg) {
            QListView *list = toTheList(dlg);
            EXPECT_EQ(list->model()->rowCount(), 0);
            QTest::keyClick(list, Qt::Key_Escape);
        });
        ASSERT_FALSE(s.messages().empty());
        const QString told = s.messages().back().prompt;
        EXPECT_TRUE(told.startsWith(ListFailure)) << told.toStdString();
        EXPECT_TRUE(told.contains(c.file)) << told.toStdString();
        EXPECT_TRUE(told.contains(c.reason)) << told.toStdString();
        EXPECT_TRUE(testsupport::noLibraryWords(told)) << told.toStdString();
        held.reset();
        onDisk.reset();
        Global::gDBConnection = db::Connection::open(file(QStringLiteral("baza.mdb")), AppConfig::databasePassword());
    }
}

// A compaction whose copy does not fit on the disk says so, and the database stays as it was.
TEST_F(BazyTabFailures, ACompactionOnADiskWithNoRoomForItsCopyTellsIt)
{
    {
        // A database larger than the room the disk keeps beside it.
        auto second = db::Connection::open(file(QStringLiteral("baza2.mdb")), AppConfig::databasePassword());
        second->exec(QStringLiteral("CREATE TABLE T_PROBA (Opis TEXT)"));
        for (int i = 0; i < 600; ++i)
            second->execute(QStringLiteral("INSERT INTO T_PROBA VALUES (?)"),
                            {Value(QString(4000, QLatin1Char('a' + i % 26)))});
    }
    const qint64 size = QFileInfo(file(QStringLiteral("baza2.mdb"))).size();
    const qint64 used = size + QFileInfo(file(QStringLiteral("baza.mdb"))).size()
        + QFileInfo(file(QStringLiteral("user.dat"))).size() + (256 << 10);
    FolderOnSmallDisk onDisk(folder(), used + size / 2);
    if (!onDisk.disk().ok())
        GTEST_SKIP() << onDisk.disk().why().toStdString();
    const QByteArray before = [&] {
        QFile f(onDisk.file(QStringLiteral("baza2.mdb")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    openDialog(nullptr, false, [&](dlgUstawienia &dlg) {
        QListView *list = toTheList(dlg);
        QTest::keyClick(list, Qt::Key_End);
        QTest::keyClick(list, Qt::Key_Home);  // "02 - Kujawsko - Pomorski", first by its code
        EXPECT_EQ(list->selectionModel()->selectedIndexes().value(0).data().toString().toStdString(),
                  "02 - Kujawsko - Pomorski");
        s.expectMessage(CompactQuestion, ui::MsgYes, 36);
        s.expectMessage(QStringLiteral("Wystąpił błąd podczas kompaktowania bazy danych!\n["), ui::MsgOk,
                        ui::MsgWarning);
        auto *compact = child<QPushButton>(dlg, "cmdKompaktowanie");
        tabTo(compact);
        QTest::keyClick(compact, Qt::Key_Space);
        QTest::keyClick(compact, Qt::Key_Escape);
    });
    ASSERT_EQ(s.messages().size(), 2u);
    EXPECT_EQ(s.messages().back().prompt.toStdString(),
              (QStringLiteral(
                   "Wystąpił błąd podczas kompaktowania bazy danych!\n[%1]\nBaza danych pozostała bez zmian.")
                   .arg(reasons::system(ENOSPC)))
                  .toStdString());
    QFile after(onDisk.file(QStringLiteral("baza2.mdb")));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_TRUE(after.readAll() == before);
    EXPECT_FALSE(QFileInfo::exists(onDisk.file(QStringLiteral("tmpdb.mdb"))));
    // The log names the database, with the reason and the engine's own words.
    EXPECT_TRUE(errorLog().contains(QStringLiteral("baza2.mdb: ") + reasons::system(ENOSPC) + QStringLiteral(" (")))
        << errorLog().toStdString();
}

}  // namespace
}  // namespace settingsui
