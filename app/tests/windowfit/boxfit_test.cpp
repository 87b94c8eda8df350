// The checker of what a window cuts off beyond caption widths: each kind of fault is seen
// in a window that has it, and the same window made roomy passes.
#include "app/tests/windowfit/boxfit.h"
#include "testsupport/uitest.h"
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct Case {
    const char *kind;  // the start of the line the fault gives
    // Builds the dialog's content, cramped or with room.
    std::function<void(QDialog &, bool cramped)> make;
    bool listDropped = false;  // found by dropping the combo lists down
};

const QString kLong = QStringLiteral("Przyczyna udzielenia świadczenia");

TEST(BoxFit, SeesEachKindOfCutAndPassesTheRoomyWindow)
{
    const Case cases[] = {
        {"group box title",
         [](QDialog &d, bool cramped) {
             auto *box = new QGroupBox(kLong, &d);
             box->setObjectName(QStringLiteral("frSchorzenie"));
             box->setGeometry(0, 0, cramped ? 60 : 380, 60);
         }},
        {"tab",
         [](QDialog &d, bool cramped) {
             auto *tabs = new QTabWidget(&d);
             tabs->addTab(new QWidget(tabs), QStringLiteral("Dane duzedavivaa"));
             tabs->addTab(new QWidget(tabs), QStringLiteral("Obsługiwane oddziały JUV"));
             tabs->setGeometry(0, 0, cramped ? 120 : 390, 100);
         }},
        {"window title",
         [](QDialog &d, bool cramped) {
             d.setWindowTitle(QStringLiteral("Funkcja eksportu wniosków w formacie XML do filii duzedavivaa"));
             d.setFixedSize(cramped ? 300 : 900, 120);
         }},
        {"wrapped label",
         [](QDialog &d, bool cramped) {
             auto *l =
                 new QLabel(QStringLiteral("Uwaga. Nie należy tej funkcji używać do eksportu danych do JUV."), &d);
             l->setWordWrap(true);
             l->setGeometry(0, 0, 150, cramped ? 20 : 110);
         }},
        {"line",
         [](QDialog &d, bool cramped) {
             auto *e = new QLineEdit(QStringLiteral("44051401359"), &d);
             e->setGeometry(0, 0, 200, cramped ? 10 : e->sizeHint().height());
         }},
        {"combo box",
         [](QDialog &d, bool cramped) {
             auto *c = new QComboBox(&d);
             c->addItem(QStringLiteral("13 - Świętokrzyski Oddział Wojewódzki"));
             c->setGeometry(0, 0, cramped ? 80 : c->sizeHint().width(), c->sizeHint().height());
         }},
        {"QLabel lbOddzial stands out of QDialog",
         [](QDialog &d, bool cramped) {
             auto *l = new QLabel(QStringLiteral("Filia"), &d);
             l->setObjectName(QStringLiteral("lbOddzial"));
             l->setGeometry(cramped ? 380 : 10, 10, 60, 30);
         }},
        {"QDialog dlgTest is",
         [](QDialog &d, bool cramped) {
             auto *layout = new QVBoxLayout(&d);
             for (int i = 0; i < 6; ++i)
                 layout->addWidget(new QLineEdit(&d));
             d.setFixedSize(400, cramped ? 40 : 400);
         }},
        {"grid dgPozycje",
         [](QDialog &d, bool cramped) {
             auto *grid = new QTableView(&d);
             grid->setObjectName(QStringLiteral("dgPozycje"));
             grid->setModel(new QStandardItemModel(5, 2, grid));
             grid->setGeometry(0, 0, 300, cramped ? 60 : 290);
         }},
        // A list held lower than the row it stands in, beside a column of buttons, on a page
        // made as tall as another page of its tabs.
        {"list dlListaDB",
         [](QDialog &d, bool cramped) {
             auto *page = new QWidget(&d);
             auto *row = new QHBoxLayout(page);
             auto *list = new QListView(page);
             list->setObjectName(QStringLiteral("dlListaDB"));
             row->addWidget(list, 1);
             auto *buttons = new QVBoxLayout;
             buttons->addWidget(new QPushButton(QStringLiteral("Dodaj oddział"), page));
             buttons->addStretch();
             row->addLayout(buttons);
             if (cramped)
                 list->setMaximumHeight(60);
             page->setGeometry(0, 0, 400, 250);
         }},
        {"combo list",
         [](QDialog &d, bool cramped) {
             auto *c = new QComboBox(&d);
             c->setObjectName(QStringLiteral("dcMiesiac"));
             c->addItem(QStringLiteral("----------"));
             c->addItem(QStringLiteral("Październik"));
             c->setGeometry(0, 0, c->sizeHint().width(), c->sizeHint().height());
             if (cramped)
                 c->view()->setMaximumWidth(20);
         },
         true},
    };
    for (const Case &c : cases) {
        for (const bool cramped : {true, false}) {
            SCOPED_TRACE(std::string(c.kind) + (cramped ? " cramped" : " roomy"));
            QDialog d;
            d.setObjectName(QStringLiteral("dlgTest"));
            d.resize(400, 300);
            c.make(d, cramped);
            d.show();
            ASSERT_TRUE(testsupport::activate(d));
            const QStringList faults = c.listDropped ? windowfit::comboListFaults(d) : windowfit::clippedParts(d);
            if (cramped)
                EXPECT_FALSE(faults
                                 .filter(QRegularExpression(QLatin1Char('^')
                                                            + QRegularExpression::escape(QString::fromUtf8(c.kind))))
                                 .isEmpty())
                    << faults.join(QLatin1Char('\n')).toStdString();
            else
                EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        }
    }
}

QWidget *greyedText(QDialog &d, bool sunken)
{
    auto *frame = new QGroupBox(&d);
    frame->setGeometry(9, 9, 480, 200);
    auto *t = new QPlainTextEdit(frame);
    t->setEnabled(false);
    if (sunken) {
        t->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        t->setLineWidth(2);
    }
    return t;
}

// On a screen scaled by a quarter a styled panel at an odd place loses the outer half of
// its border, the top and left sides whole; a group box at the same place keeps all four.
// The boxes are drawn by Qt's Fusion style as it is: the program's own draws a panel's
// frame inside its edges.
TEST(BoxFit, SeesABorderAScaledScreenLeavesOut)
{
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    ASSERT_TRUE(fusion);
    const struct {
        const char *kind;
        std::function<QWidget *(QDialog &)> make;
        bool unseen;
        QRect at = QRect(11, 11, 300, 120);
    } cases[] = {
        {"styled panel",
         [](QDialog &d) {
             auto *f = new QFrame(&d);
             f->setFrameShape(QFrame::StyledPanel);
             return f;
         },
         true},
        // A greyed box of text in a group box, where the order position dialog has its
        // product's name: its face, nearly the window's colour, is no border; a sunken panel
        // two pixels wide keeps one.
        {"greyed box of text", [](QDialog &d) { return greyedText(d, false); }, true, QRect(98, 71, 368, 48)},
        {"greyed box of text in a sunken panel", [](QDialog &d) { return greyedText(d, true); }, false,
         QRect(98, 71, 368, 48)},
        {"group box", [](QDialog &d) { return new QGroupBox(&d); }, false},
        {"titled group box", [](QDialog &d) { return new QGroupBox(QStringLiteral("Filia"), &d); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        QDialog d;
        d.resize(500, 300);
        QWidget *box = c.make(d);
        box->setObjectName(QStringLiteral("frOkres"));
        box->setGeometry(c.at);
        box->setStyle(fusion.get());
        d.show();
        ASSERT_TRUE(testsupport::activate(d));
        EXPECT_TRUE(windowfit::unseenBorders(d, 1.0).isEmpty());
        const QStringList faults = windowfit::unseenBorders(d, 1.25);
        if (c.unseen)
            EXPECT_GE(faults.filter(QStringLiteral("frOkres shows no")).size(), 2)
                << faults.join(QLatin1Char('\n')).toStdString();
        else
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
}

}  // namespace
