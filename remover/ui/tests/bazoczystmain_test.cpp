/*
 * Runs BazoczystMain against the fixture's data folder, with message boxes answered by
 * testsupport::Scripted. The tests read what the list shows through the view's model and model
 * column. select makes a row current and selected, which cmdDelete_Click requires before it asks
 * anything.
 */
#include "remover/ui/bazoczystmain.h"

#include "platform/core/reasons.h"
#include "remover/tests/removerfixture.h"
#include "shell/dblist/tests/lockholderprocess.h"
#include "testsupport/filefaults.h"
#include "testsupport/scripted.h"
#include "testsupport/uitest.h"
#include <QApplication>
#include <QItemSelectionModel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <cerrno>

namespace {

class BazoczystMainTest : public RemoverFixture {
protected:
    static QStringList shown(const BazoczystMain &w)
    {
        QStringList names;
        const QAbstractItemModel *m = w.dlListaDB()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            names << m->index(r, w.dlListaDB()->modelColumn()).data().toString();
        return names;
    }
    static void select(BazoczystMain &w, const QString &name)
    {
        const QAbstractItemModel *m = w.dlListaDB()->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            const QModelIndex i = m->index(r, w.dlListaDB()->modelColumn());
            if (i.data().toString() == name) {
                w.dlListaDB()->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
                return;
            }
        }
        // The test fails when no shown row carries that text.
        FAIL() << "not shown: " << qPrintable(name);
    }
};

TEST_F(BazoczystMainTest, ShowsTheBranchesByCodeAndRemovesTheChosenOne)
{
    writeList(threeRows);
    BazoczystMain w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Kasowanie bazy danych dla oddziału JUV"));
    EXPECT_EQ(shown(w), (QStringList{QStringLiteral("03 - Lubelski"), QStringLiteral("07 - Mazowiecki"),
                                     QStringLiteral("12 - Śląski")}));

    // Nothing chosen: no question, nothing removed.
    w.cmdDelete()->click();

    select(w, QStringLiteral("12 - Śląski"));
    {
        testsupport::Scripted s;
        // Answering No must leave baza3.mdb and all three rows in place.
        s.expectMessage(QStringLiteral("Czy usunąć bazę dla wybranego oddziału JUV?"), ui::MsgNo, 292);
        w.cmdDelete()->click();
    }
    EXPECT_TRUE(exists(QStringLiteral("baza3.mdb")));
    EXPECT_EQ(storedNames().size(), 3);

    select(w, QStringLiteral("12 - Śląski"));
    {
        testsupport::Scripted s;
        s.expectMessage(QStringLiteral("Czy usunąć bazę"), ui::MsgYes, 292);
        w.cmdDelete()->click();
        // Only the question is shown, since a successful removal leaves Message empty.
        ASSERT_EQ(s.messages().size(), 1u);
        EXPECT_EQ(s.messages()[0].title, QStringLiteral("Duzedaviva"));
    }
    EXPECT_FALSE(exists(QStringLiteral("baza3.mdb")));
    // After a removal the list shows the stored order.
    EXPECT_EQ(shown(w), (QStringList{QStringLiteral("07 - Mazowiecki"), QStringLiteral("03 - Lubelski")}));
}

TEST_F(BazoczystMainTest, SaysWhyADatabaseOpenInTheProgramStays)
{
    writeList(threeRows);
    // A separate process holds baza.mdb's lock, so DeleteDB gives InUse.
    testsupport::LockHolderProcess holder(QStringLiteral("baza.mdb"));
    ASSERT_TRUE(holder.holdsLock());
    BazoczystMain w;
    select(w, QStringLiteral("07 - Mazowiecki"));
    testsupport::Scripted s;
    s.expectMessage(QStringLiteral("Czy usunąć bazę"), ui::MsgYes);
    s.expectMessage(QStringLiteral("Nie można usunąć bazy baza.mdb, ponieważ jest otwarta w programie Duzedaviva."),
                    ui::MsgOk, 48);
    w.cmdDelete()->click();
    EXPECT_TRUE(exists(QStringLiteral("baza.mdb")));
    // The rebound list still has all three rows.
    EXPECT_EQ(shown(w).size(), 3);
}

// With a list that cannot be changed, the user who removes a branch with the keyboard reads
// that its database file is gone while its row stays, and the window still shows the row.
TEST_F(BazoczystMainTest, AFileRemovedWhoseRowStaysIsTold)
{
    writeList(threeRows);
    testsupport::Unwritable fixed(dataFile(QStringLiteral("bazy.lst")), testsupport::Unwritable::Kind::File);
    if (!fixed.ok())
        GTEST_SKIP() << fixed.why().toStdString();
    BazoczystMain w;
    w.show();
    ASSERT_TRUE(testsupport::activate(w));
    QListView *list = w.dlListaDB();
    // Tabs from whatever has focus until the list gets it, at most ten presses, which follows the
    // window's real tab order.
    for (int i = 0; i < 10 && QApplication::focusWidget() != list; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), list);
    // End first, so that Home is a real move and makes the first row current and selected, as a
    // key press would.
    QTest::keyClick(list, Qt::Key_End);
    QTest::keyClick(list, Qt::Key_Home);  // "03 - Lubelski", first by its code
    QTest::keyClick(list, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w.cmdDelete());

    testsupport::Scripted s;
    s.expectMessage(QStringLiteral("Czy usunąć bazę dla wybranego oddziału JUV?"), ui::MsgYes, 292);
    s.expectMessage(QStringLiteral("Wystąpił błąd podczas aktualizacji listy baz danych!\n["), ui::MsgOk, 48);
    // Space presses the focused delete button, as the keyboard user would.
    QTest::keyClick(w.cmdDelete(), Qt::Key_Space);

    ASSERT_EQ(s.messages().size(), 2u);
    const QString told = s.messages().back().prompt;
    EXPECT_TRUE(told.contains(
        QStringLiteral("Plik bazy danych baza2.mdb został usunięty, ale jej wpis pozostał na liście baz danych.")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(reasons::system(EACCES))) << told.toStdString();
    EXPECT_FALSE(exists(QStringLiteral("baza2.mdb")));
    // The window shows the list as it stands, in stored order, with the kept row still there.
    EXPECT_EQ(shown(w),
              (QStringList{QStringLiteral("07 - Mazowiecki"), QStringLiteral("03 - Lubelski"),
                           QStringLiteral("12 - Śląski")}));
}

TEST_F(BazoczystMainTest, NoListShowsAnEmptyWindow)
{
    BazoczystMain w;
    EXPECT_TRUE(shown(w).isEmpty());
    w.cmdDelete()->click();  // asks nothing
    // A click with nothing shown does not create a list file.
    EXPECT_FALSE(DbListFile::exists());
}

}  // namespace
