// The supplier branch of the settings picked from the branch list, where a branch can
// also be added first.
#include "branches/ui/frmoddzialy.h"
#include "platform/ui/messageservice.h"
#include "settings/ui/tests/settingsuifixture.h"
#include "settings/ustawienia.h"
#include "testsupport/uitest.h"
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace settingsui {
namespace {

class OddzialPickerTest : public SettingsUiTest {};

// At the first run the "..." button opens the branch list searched by the typed code; closing it
// changes nothing, while a branch added there with F7 and selected fills the code, the name and
// the caller's record.
TEST_F(OddzialPickerTest, FirstRunPicksABranchAddedInThePicker)
{
    std::shared_ptr<ustawieniaProps> record;
    QString msg;
    ASSERT_TRUE(ustawienia::Load(record, msg)) << msg.toStdString();
    record->setOddzialJuv(1);
    openDialog(record, true, [&](dlgUstawienia &dlg) {
        auto *kod = child<QLineEdit>(dlg, "txtKodOddzialu");
        auto *name = dlg.findChild<QLabel *>(QStringLiteral("lbOddzial"));
        kod->setText(QStringLiteral("F"));

        // Closing the picker without choosing changes nothing.
        s.expectDialog([](QDialog &picker) {
            auto &w = static_cast<frmOddzialy &>(picker);
            EXPECT_EQ(w.workMode(), 0);
            EXPECT_EQ(picker.findChild<QLineEdit *>(QStringLiteral("txtSearch"))->text(), "F");
            picker.close();
        });
        click(dlg, "cmdKodOddzialu");
        EXPECT_EQ(kod->text(), "F");

        s.expectDialog([this](QDialog &picker) {
            // The add-branch window opens from inside the picker, so its handler is registered
            // inside the picker's handler, before F7 is pressed.
            s.expectDialog([](QDialog &branch) {
                QTest::keyClicks(branch.findChild<QLineEdit *>(QStringLiteral("txtKod")), QStringLiteral("F2"));
                QTest::keyClicks(branch.findChild<QLineEdit *>(QStringLiteral("txtNazwa")), QStringLiteral("Filia druga"));
                branch.findChild<QPushButton *>(QStringLiteral("cmdZapisz"))->click();
            });
            QTest::keyClick(&picker, Qt::Key_F7);
            auto *grid = picker.findChild<QTableView *>(QStringLiteral("dgOddzialy"));
            // The list now holds the branch that was already there and the one just added, so row
            // 1 is the new one.
            ASSERT_EQ(grid->model()->rowCount(), 2);
            grid->setCurrentIndex(grid->model()->index(1, 1));
            picker.findChild<QPushButton *>(QStringLiteral("cmdSelect"))->click();
            EXPECT_FALSE(picker.isVisible());
        });
        click(dlg, "cmdKodOddzialu");
        EXPECT_EQ(kod->text(), "F2");
        EXPECT_EQ(name->text(), "Filia druga");
        // The choice is written straight into the caller's record, not only into the box.
        EXPECT_EQ(record->KodOddzialu(), "F2");

        child<QLineEdit>(dlg, "txtKodDuzedavivaa")->setText(QStringLiteral("PROV9"));
        child<QLineEdit>(dlg, "txtNumerUmowy")->setText(QStringLiteral("UM/9"));
        click(dlg, "cmdZapisz");
    });
    EXPECT_FALSE(cancel);
    EXPECT_EQ(stored(QStringLiteral("KodOddzialu")).toDisplayString(), "F2");
}

// A typed code of a branch that is not on the list is not emptied without a word: the
// window says why and offers the branch list, opened on the typed code, where the branch
// can be added.
TEST_F(OddzialPickerTest, AnUnknownTypedCodeIsExplainedAndTheListOffered)
{
    // An unknown typed code is always removed; the answer decides only whether the branch list
    // then opens.
    struct Case {
        const char *name;
        int answer;
        bool listOpened;
    };
    const Case cases[] = {{"list declined", ui::MsgNo, false}, {"list opened", ui::MsgYes, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<ustawieniaProps> record;
        QString msg;
        ASSERT_TRUE(ustawienia::Load(record, msg)) << msg.toStdString();
        record->setOddzialJuv(1);
        bool listOpened = false;
        openDialog(record, true, [&](dlgUstawienia &dlg) {
            // The dialog is really activated and the box really focused, so Tab moves the focus
            // for real and the box's leave check runs.
            ASSERT_TRUE(testsupport::activate(dlg));
            auto *kod = child<QLineEdit>(dlg, "txtKodOddzialu");
            ASSERT_TRUE(testsupport::enter(kod));
            QTest::keyClicks(kod, QStringLiteral("F9"));
            s.expectMessage(QStringLiteral("Filii o kodzie \"F9\" nie ma na liście filii, więc kod filii został "
                                           "usunięty.\nCzy chcesz otworzyć listę filii (przycisk \"...\"), aby "
                                           "wybrać filię albo ją dodać?"),
                            c.answer, ui::MsgQuestionYesNo);
            // The picker handler is registered only when Yes is expected, so an unexpected picker
            // in the No case is not answered here.
            if (c.listOpened)
                s.expectDialog([&listOpened](QDialog &picker) {
                    listOpened = true;
                    EXPECT_EQ(picker.findChild<QLineEdit *>(QStringLiteral("txtSearch"))->text(), "F9");
                    picker.close();
                });
            // Leaving the box with Tab runs the check: the question appears and the code is
            // emptied whatever the answer is.
            QTest::keyClick(kod, Qt::Key_Tab);
            EXPECT_EQ(kod->text(), "");
            EXPECT_EQ(record->KodOddzialu(), "");
            EXPECT_EQ(listOpened, c.listOpened);
            s.expectMessage(QStringLiteral("Czy chcesz zapisać zmiany?"), ui::MsgNo);
            dlg.close();
        });
        EXPECT_TRUE(cancel);
    }
}

}  // namespace
}  // namespace settingsui
