// The print dialog driven as a person does, over a fixed printer list.
#include "printing/printers.h"
#include "printing/tests/fakeprinters.h"
#include "printing/ui/dlgprinter.h"
#include "printing/ui/picturelabel.h"
#include "testsupport/scripted.h"
#include "testsupport/accelerators.h"
#include "testsupport/uitest.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using printing::Printers;
using testsupport::child;

// Each test sees the fixed printer list of FakePrinters; TearDown puts back the source that was
// set before, so the fake does not leak into other tests.
class PrintDialog : public ::testing::Test {
protected:
    void SetUp() override { m_previous = printing::setPrinterSource(std::make_unique<printing::testing::FakePrinters>()); }
    void TearDown() override { printing::setPrinterSource(std::move(m_previous)); }

    // Opens the dialog for a report of `pages` pages with the orientation; the script plays the user.
    int open(Printers &p, int pages, int orientation, std::function<void(QDialog &)> script)
    {
        // The scripted runner plays `script` on the dialog when it appears, and each text in
        // m_messages is registered as an expected warning.
        testsupport::Scripted s;
        s.expectDialog([&](QDialog &d) {
            // Made active so the keys sent by key(), which go to the focus widget, reach the
            // dialog's controls.
            QApplication::setActiveWindow(&d);
            script(d);
        });
        for (const QString &m : m_messages)
            s.expectMessage(m, ui::MsgOk, ui::MsgWarning);
        QString start;
        // Printers::Init runs the real dlgPrinter; in these tests Esc or the close box give 1 and
        // an accepted Return gives 0.
        const int result = p.Init(pages, orientation, start, [](Printers &o) { return printing::dlgPrinter().Init(o); });
        // Replaced on each call, so m_shown holds only the prompts of this run.
        m_shown.clear();
        for (const auto &m : s.messages())
            m_shown << m.prompt;
        return result;
    }

    QStringList m_messages;  // warnings the next open() expects
    QStringList m_shown;

private:
    std::unique_ptr<printing::PrinterSource> m_previous;
};

void key(QDialog &d, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // With no focus widget the keys go to the dialog itself.
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &d;
    QTest::keyClick(target, k, mods);
}

void accelerator(QDialog &d, Qt::Key k)
{
    testsupport::pressAccelerator(d, k);
}

void typeOver(QDialog &d, const QString &text)
{
    // Ctrl+A and Delete empty the focused box first, so the text replaces what was there, e.g. "1"
    // becomes "4".
    key(d, Qt::Key_A, Qt::ControlModifier);
    key(d, Qt::Key_Delete);
    testsupport::type(QApplication::focusWidget(), text);
}

// Tab until the control has the focus.
void tabTo(QDialog &d, QWidget *w)
{
    // At most 20 tabs, so a control the focus never reaches fails the assertion, with its name,
    // instead of looping.
    for (int i = 0; i < 20 && QApplication::focusWidget() != w; ++i)
        key(d, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w) << w->objectName().toStdString();
}

TEST_F(PrintDialog, OpensOnTheDefaultPrinterWithItsValues)
{
    Printers p;
    const int result = open(p, 7, 0, [&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Drukuj"));
        EXPECT_EQ(child<QComboBox>(d, "cbPrinters")->currentText(), QStringLiteral("Biuro HP"));
        EXPECT_EQ(child<QComboBox>(d, "cbPrinters")->count(), 2);
        EXPECT_EQ(child<QComboBox>(d, "cbSource")->currentText(), QStringLiteral("Automatyczny"));
        EXPECT_EQ(child<QComboBox>(d, "cbSource")->count(), 3);
        EXPECT_EQ(child<QComboBox>(d, "cbSize")->currentText(), QStringLiteral("A4"));
        EXPECT_EQ(child<QComboBox>(d, "cbSize")->count(), 42);
        EXPECT_EQ(child<QLineEdit>(d, "txtCopies")->text(), QStringLiteral("1"));
        EXPECT_EQ(child<QLineEdit>(d, "txtType")->text(), QStringLiteral("HP LaserJet 4250"));
        EXPECT_EQ(child<QLineEdit>(d, "txtPort")->text(), QStringLiteral("ipp://10.0.0.5/printers/hp"));
        EXPECT_TRUE(child<QRadioButton>(d, "obPages0")->isChecked());
        EXPECT_TRUE(child<QRadioButton>(d, "obOrientation1")->isChecked());
        EXPECT_FALSE(child<QCheckBox>(d, "cbSort")->isChecked());
        EXPECT_EQ(child<QLineEdit>(d, "txtFrom")->text(), QStringLiteral("1"));
        EXPECT_EQ(child<QLineEdit>(d, "txtTo")->text(), QStringLiteral("7"));
        EXPECT_FALSE(child<QLineEdit>(d, "txtFrom")->isEnabled());
        EXPECT_FALSE(child<QLineEdit>(d, "txtTo")->isEnabled());
        // The report's own orientation (0) stays until the user picks one.
        EXPECT_EQ(p.PageOrientation(), 0);
        key(d, Qt::Key_Escape);
    });
    // Esc gives 1.
    EXPECT_EQ(result, 1);
}

TEST_F(PrintDialog, AnotherPrinterResetsItsDefaultsAndKeepsRangeAndCollation)
{
    Printers p;
    const int result = open(p, 7, 1, [&](QDialog &d) {
        accelerator(d, Qt::Key_M);  // Pozio&mo
        EXPECT_EQ(p.PageOrientation(), 2);
        accelerator(d, Qt::Key_R);  // So&rtuj
        EXPECT_TRUE(p.Sort());
        accelerator(d, Qt::Key_S);  // &Strony:
        EXPECT_EQ(p.PagesType(), 2);
        EXPECT_TRUE(child<QLineEdit>(d, "txtFrom")->isEnabled());
        key(d, Qt::Key_Tab);
        typeOver(d, QStringLiteral("2"));
        key(d, Qt::Key_Tab);
        typeOver(d, QStringLiteral("3"));
        key(d, Qt::Key_L, Qt::AltModifier);  // &Liczba kopii:
        typeOver(d, QStringLiteral("4"));
        EXPECT_EQ(p.Copies(), 4);
        tabTo(d, child<QComboBox>(d, "cbSource"));
        key(d, Qt::Key_Down);
        EXPECT_EQ(p.Source(), 1);

        // Down in the printer combo selects the second printer, which has no bins listed.
        tabTo(d, child<QComboBox>(d, "cbPrinters"));
        key(d, Qt::Key_Down);
        EXPECT_EQ(p.PrinterName(), QStringLiteral("Etykiety"));
        EXPECT_EQ(child<QLineEdit>(d, "txtType")->text(), QStringLiteral("Zebra ZD420"));
        EXPECT_EQ(child<QLineEdit>(d, "txtPort")->text(), QStringLiteral("usb://Zebra/ZD420"));
        // Reset: the report's orientation, the printer's bin, paper and copies.
        EXPECT_TRUE(child<QRadioButton>(d, "obOrientation1")->isChecked());
        EXPECT_EQ(p.PageOrientation(), 1);
        EXPECT_EQ(child<QComboBox>(d, "cbSource")->count(), 0);
        EXPECT_EQ(p.Source(), 7);
        EXPECT_EQ(child<QComboBox>(d, "cbSize")->currentText(), QStringLiteral("Default"));
        EXPECT_EQ(p.Size(), 0);
        EXPECT_EQ(child<QLineEdit>(d, "txtCopies")->text(), QStringLiteral("2"));
        EXPECT_EQ(p.Copies(), 2);
        // Kept: the page range and collation.
        EXPECT_TRUE(child<QRadioButton>(d, "obPages2")->isChecked());
        EXPECT_EQ(child<QLineEdit>(d, "txtFrom")->text(), QStringLiteral("2"));
        EXPECT_EQ(child<QLineEdit>(d, "txtTo")->text(), QStringLiteral("3"));
        EXPECT_TRUE(child<QCheckBox>(d, "cbSort")->isChecked());
        EXPECT_TRUE(p.Sort());

        // And back: the first printer's bins and paper return.
        key(d, Qt::Key_Up);
        EXPECT_EQ(child<QComboBox>(d, "cbSource")->currentText(), QStringLiteral("Automatyczny"));
        EXPECT_EQ(p.Source(), 15);
        EXPECT_EQ(p.Size(), 9);
        key(d, Qt::Key_Return);
    });
    // Return accepts, giving 0, and the options keep the range 2 to 3.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(p.PagesFrom(), 2);
    EXPECT_EQ(p.PagesTo(), 3);
}

// One refused Ok: the copies typed, the range typed (from nullptr leaves all pages), the warning
// expected and the box that should get the focus.
struct Refusal {
    const char *name;
    const char *copies;
    const char *from;  // nullptr: all pages
    const char *to;
    const char *message;
    const char *focus;
};

class PrintDialogRefusals : public PrintDialog, public ::testing::WithParamInterface<Refusal> {};

TEST_P(PrintDialogRefusals, OkRefusesWithAMessageAndTheFocusOnTheBox)
{
    const Refusal &c = GetParam();
    Printers p;
    // Exactly one warning is expected for each case, and m_shown is checked for that after the
    // run.
    m_messages = {QString::fromUtf8(c.message)};
    const int result = open(p, 7, 0, [&](QDialog &d) {
        key(d, Qt::Key_L, Qt::AltModifier);
        typeOver(d, QString::fromUtf8(c.copies));
        if (c.from) {
            accelerator(d, Qt::Key_S);
            key(d, Qt::Key_Tab);
            typeOver(d, QString::fromUtf8(c.from));
            key(d, Qt::Key_Tab);
            typeOver(d, QString::fromUtf8(c.to));
        }
        key(d, Qt::Key_Return);
        // Still visible after Return means Ok was refused.
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(d, c.focus));
        key(d, Qt::Key_Escape);
    });
    EXPECT_EQ(result, 1);
    ASSERT_EQ(m_shown.size(), 1);
}

// With seven pages the accepted range is 1 to 7: "0" and "8" in From focus txtFrom, while 5 to 3,
// a To of 8 and an empty To focus txtTo.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintDialogRefusals,
    ::testing::Values(Refusal{"NoCopies", "0", nullptr, nullptr, "Liczba kopii musi być większa od zera.", "txtCopies"},
                      Refusal{"EmptyCopies", "", nullptr, nullptr, "Liczba kopii", "txtCopies"},
                      Refusal{"FromZero", "1", "0", "2", "Podaj zakres stron od 1 do 7.", "txtFrom"},
                      Refusal{"FromBeyondReport", "1", "8", "8", "Podaj zakres stron od 1 do 7.", "txtFrom"},
                      Refusal{"Reversed", "1", "5", "3", "Podaj zakres stron od 1 do 7.", "txtTo"},
                      Refusal{"ToBeyondReport", "2", "1", "8", "Podaj zakres stron od 1 do 7.", "txtTo"},
                      Refusal{"EmptyTo", "2", "1", "", "Podaj zakres stron od 1 do 7.", "txtTo"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PrintDialog, NumberBoxesTakeDigitsAndBackspace)
{
    Printers p;
    // Twelve pages, so the range's end defaults to 12 and is what PagesTo reports at the end.
    const int result = open(p, 12, 0, [&](QDialog &d) {
        key(d, Qt::Key_L, Qt::AltModifier);
        QLineEdit *copies = child<QLineEdit>(d, "txtCopies");
        key(d, Qt::Key_End);
        // Typed at the end of "1": the letter, minus and space are dropped, so "15" remains.
        testsupport::type(copies, QStringLiteral("a-5 "));
        EXPECT_EQ(copies->text(), QStringLiteral("15"));
        EXPECT_EQ(p.Copies(), 15);
        key(d, Qt::Key_Backspace);
        EXPECT_EQ(copies->text(), QStringLiteral("1"));
        EXPECT_EQ(p.Copies(), 1);
        key(d, Qt::Key_Backspace);
        EXPECT_EQ(copies->text(), QString());
        EXPECT_EQ(p.Copies(), 1);  // nothing that reads as a number reaches the options
        // "3" is typed, Home and Delete remove it, then "2" is typed, leaving "2".
        key(d, Qt::Key_3);
        key(d, Qt::Key_Home);
        key(d, Qt::Key_Delete);
        key(d, Qt::Key_2);
        EXPECT_EQ(p.Copies(), 2);

        // Emptying one end of the range disables the other; the range option stays.
        accelerator(d, Qt::Key_S);
        key(d, Qt::Key_Tab);
        typeOver(d, QStringLiteral("1"));
        // From goes from "1" to empty; To is disabled while From is empty and enabled again when
        // "4" is typed.
        key(d, Qt::Key_Backspace);
        EXPECT_FALSE(child<QLineEdit>(d, "txtTo")->isEnabled());
        EXPECT_TRUE(child<QRadioButton>(d, "obPages2")->isChecked());
        key(d, Qt::Key_4);
        EXPECT_TRUE(child<QLineEdit>(d, "txtTo")->isEnabled());
        EXPECT_EQ(p.PagesFrom(), 4);
        key(d, Qt::Key_Return);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(p.Copies(), 2);
    EXPECT_EQ(p.PagesType(), 2);
    EXPECT_EQ(p.PagesFrom(), 4);
    EXPECT_EQ(p.PagesTo(), 12);
}

TEST_F(PrintDialog, PicturesToggleOrientationAndCollation)
{
    Printers p;
    // Three pages, orientation 1 at start.
    const int result = open(p, 3, 1, [&](QDialog &d) {
        auto *orientation = child<printing::PictureLabel>(d, "imgOrientation");
        // Each double-click on the orientation picture swaps the orientation, 1 to 2 and back to
        // 1.
        QTest::mouseDClick(orientation, Qt::LeftButton);
        EXPECT_TRUE(child<QRadioButton>(d, "obOrientation2")->isChecked());
        EXPECT_EQ(p.PageOrientation(), 2);
        QTest::mouseDClick(orientation, Qt::LeftButton);
        EXPECT_EQ(p.PageOrientation(), 1);
        // A single click on the collate picture ticks the collate box.
        QTest::mouseClick(child<printing::PictureLabel>(d, "imgSort"), Qt::LeftButton);
        EXPECT_TRUE(child<QCheckBox>(d, "cbSort")->isChecked());
        EXPECT_TRUE(p.Sort());
        d.close();  // the close box
    });
    // Closing by the close box gives 1, as Esc does.
    EXPECT_EQ(result, 1);
}

}  // namespace
