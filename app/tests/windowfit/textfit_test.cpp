// The checker itself: it must see a cut text in each kind of control it looks at, and pass
// the same controls when they are wide enough.
#include "app/tests/windowfit/textfit.h"
#include <QCheckBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Each pair is a caption and the text expected on screen. The last one shows that a lone trailing
// '&' is kept.
TEST(TextFit, ShownTextDropsTheAcceleratorMark)
{
    const struct {
        const char *caption, *shown;
    } cases[] = {{"&Zapisz", "Zapisz"},
                 {"Za&pisz", "Zapisz"},
                 {"A && B", "A & B"},
                 {"Bez", "Bez"},
                 {"Koniec&", "Koniec&"}};
    for (const auto &c : cases)
        EXPECT_EQ(windowfit::shownText(QString::fromUtf8(c.caption)), QString::fromUtf8(c.shown)) << c.caption;
}

struct Control {
    const char *kind;
    // The pointer passed in is the parent dialog; the function returns the control it creates.
    std::function<QWidget *(QWidget *)> make;  // in the dialog, with the text "Liczba porządkowa"
};

TEST(TextFit, SeesEachKindOfControlCut)
{
    const QString text = QStringLiteral("Liczba porządkowa");
    const Control controls[] = {
        {"label", [text](QWidget *p) { return new QLabel(text, p); }},
        {"button", [text](QWidget *p) { return new QPushButton(QLatin1Char('&') + text, p); }},
        {"check box", [text](QWidget *p) { return new QCheckBox(text, p); }},
        {"shown value",
         [text](QWidget *p) {
             auto *e = new QLineEdit(text, p);
             // It is made read-only because checkShownValue passes over boxes the user can still
             // type into.
             e->setReadOnly(true);
             return e;
         }},
        {"header",
         [text](QWidget *p) {
             auto *grid = new QTableView(p);
             auto *model = new QStandardItemModel(1, 1, grid);
             model->setHorizontalHeaderLabels({text});
             grid->setModel(model);
             // Lowering the minimum section size lets resizeSection below take the column down to
             // 20 px.
             grid->horizontalHeader()->setMinimumSectionSize(1);
             return grid;
         }},
    };
    for (const Control &c : controls) {
        // Each control is checked twice. Narrow means 30 px, or a 20 px section for the grid, and
        // exactly one fault is expected. Wide means the larger of the size hint and the text width
        // plus 40, or a 300 px section, and no fault is expected.
        for (const bool narrow : {true, false}) {
            QDialog d;
            QWidget *w = c.make(&d);
            // There is no layout, so the position and size set here are the ones measured.
            w->move(0, 0);
            if (auto *grid = qobject_cast<QTableView *>(w)) {
                grid->resize(400, 100);
                grid->horizontalHeader()->resizeSection(0, narrow ? 20 : 300);
            } else {
                const int wide = std::max(w->sizeHint().width(), w->fontMetrics().horizontalAdvance(text) + 40);
                w->resize(narrow ? 30 : wide, w->sizeHint().height());
            }
            d.resize(420, 120);
            d.show();
            const QStringList cut = windowfit::cutTexts(d);
            // The message names the control kind and the case, with every reported line, so a miss
            // can be told from an extra.
            EXPECT_EQ(cut.size(), narrow ? 1 : 0)
                << c.kind << (narrow ? " narrow: " : " wide: ") << cut.join(QLatin1Char('\n')).toStdString();
        }
    }
}

TEST(TextFit, LooksOnlyAtShownControls)
{
    QDialog d;
    auto *hidden = new QLabel(QStringLiteral("Liczba porządkowa"), &d);
    // Both labels are far too narrow for their text. The hidden one fails the visibility test in
    // cutTexts, and the wrapped one is passed over by checkLabel, so the list must be empty.
    hidden->resize(10, 20);
    hidden->hide();
    auto *wrapped = new QLabel(QStringLiteral("Liczba porządkowa"), &d);
    wrapped->setWordWrap(true);
    wrapped->resize(10, 60);
    d.show();
    EXPECT_TRUE(windowfit::cutTexts(d).isEmpty());
}

}  // namespace

namespace {

// A caption with an accelerator mark needs a buddy, or the '&' is drawn as it stands.
TEST(TextFit, SeesAnAcceleratorMarkWithoutItsBuddy)
{
    // Without a buddy the '&' stays in the drawn text, and one "shows its '&'" line is expected.
    // With the line edit as buddy the mark becomes an accelerator, and no such line is expected.
    for (const bool withBuddy : {false, true}) {
        QDialog d;
        auto *layout = new QVBoxLayout(&d);
        auto *label = new QLabel(QStringLiteral("&Użytkownik"), &d);
        auto *box = new QLineEdit(&d);
        layout->addWidget(label);
        layout->addWidget(box);
        if (withBuddy)
            label->setBuddy(box);
        d.show();
        EXPECT_EQ(windowfit::cutTexts(d).filter(QStringLiteral("shows its '&'")).size(), withBuddy ? 0 : 1)
            << "buddy " << withBuddy;
    }
}

}  // namespace
