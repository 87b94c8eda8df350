#include "remover/ui/bazoczystmain.h"

#include "remover/tests/removerfixture.h"
#include "shell/dblist/tests/lockholderprocess.h"
#include "testsupport/scripted.h"
#include <QItemSelectionModel>
#include <QListView>
#include <QPushButton>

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
    EXPECT_EQ(shown(w).size(), 3);
}

TEST_F(BazoczystMainTest, NoListShowsAnEmptyWindow)
{
    BazoczystMain w;
    EXPECT_TRUE(shown(w).isEmpty());
    w.cmdDelete()->click();  // asks nothing
    EXPECT_FALSE(DbListFile::exists());
}

}  // namespace
