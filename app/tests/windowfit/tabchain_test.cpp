// The Tab walker itself: a user dialog with its fields wired in order passes; one that tabs
// out of order, leaves a field out, or holds on to Tab is caught and named.
#include "app/tests/windowfit/tabchain.h"
#include "testsupport/uitest.h"
#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>

namespace {

// Eats every Tab typed into the box it watches, as a key filter gone wrong does.
class TabEater : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true swallows the event, so a Tab key press never reaches the watched box and
    // focus stays where it is. Every other event, other keys included, passes through.
    bool eventFilter(QObject *, QEvent *e) override
    {
        return e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Tab;
    }
};

// The new-user dialog in small: login, password, confirmation, full name, one under another.
struct UserForm {
    QDialog d;
    QLineEdit *login, *haslo, *potwierdz, *nazwa;
    QPushButton *ok;
    // The widgets are parented to the dialog, which deletes them with it. The form layout stacks
    // its rows in the order they are added, so on screen they run login, haslo, potwierdz, nazwa,
    // then ok.
    UserForm()
    {
        auto *form = new QFormLayout(&d);
        login = new QLineEdit(&d);
        haslo = new QLineEdit(&d);
        potwierdz = new QLineEdit(&d);
        nazwa = new QLineEdit(&d);
        // The expected fault texts below quote these object names, so a rename here must be
        // matched in the cases.
        login->setObjectName(QStringLiteral("txtLogin"));
        haslo->setObjectName(QStringLiteral("txtHaslo"));
        potwierdz->setObjectName(QStringLiteral("txtPotwierdz"));
        nazwa->setObjectName(QStringLiteral("txtNazwa"));
        form->addRow(QStringLiteral("Użytkownik:"), login);
        form->addRow(QStringLiteral("Nowe hasło:"), haslo);
        form->addRow(QStringLiteral("Potwierdź:"), potwierdz);
        form->addRow(QStringLiteral("Pełna nazwa:"), nazwa);
        ok = new QPushButton(QStringLiteral("OK"), &d);
        form->addRow(ok);
    }
};

// Chains each widget to the one after it with QWidget::setTabOrder. For {a, b, c} that is a to b,
// then b to c.
void tabOrder(std::initializer_list<QWidget *> widgets)
{
    for (auto it = widgets.begin(); it + 1 != widgets.end(); ++it)
        QWidget::setTabOrder(*it, *(it + 1));
}

// One scenario. It has a label that is printed with any failure, the wiring applied to a fresh
// form, and the exact fault list expected, in order.
struct Case {
    const char *what;
    std::function<void(UserForm &)> wire;
    QStringList faults;
};

TEST(TabChain, FindsEveryWayTabLetsAPersonDown)
{
    const Case cases[] = {
        {"in order",
         [](UserForm &f) {
             tabOrder({f.login, f.haslo, f.potwierdz, f.nazwa, f.ok});
         },
         {}},
        {"the full name before the confirmation",
         [](UserForm &f) {
             // Swapping nazwa and potwierdz makes Tab step up from the fourth row to the third.
             // That step is the one fault expected.
             tabOrder({f.login, f.haslo, f.nazwa, f.potwierdz, f.ok});
         },
         {QStringLiteral("Tab goes from QLineEdit txtNazwa to QLineEdit txtPotwierdz, which stands before it")}},
        {"a box that keeps the Tab",
         [](UserForm &f) {
             tabOrder({f.login, f.haslo, f.potwierdz, f.nazwa, f.ok});
             // The filter is parented to f.haslo, so it is deleted with the form. The expected
             // list names the box that holds the Tab, then the two line edits after it that the
             // walk never reaches.
             f.haslo->installEventFilter(new TabEater(f.haslo));
         },
         {QStringLiteral("Tab stays in QLineEdit txtHaslo"), QStringLiteral("Tab never reaches QLineEdit txtPotwierdz"),
          QStringLiteral("Tab never reaches QLineEdit txtNazwa")}},
        {"a grid that walks its cells",
         [](UserForm &f) {
             // QTableView moves between cells on Tab by default. A current cell is set and the
             // grid is put last in the chain, so the single expected fault is that Tab stays
             // inside it.
             auto *grid = new QTableView(&f.d);
             grid->setObjectName(QStringLiteral("dgLista"));
             auto *model = new QStandardItemModel(3, 3, grid);
             grid->setModel(model);
             grid->setCurrentIndex(model->index(0, 0));
             static_cast<QFormLayout *>(f.d.layout())->addRow(grid);
             tabOrder({f.login, f.haslo, f.potwierdz, f.nazwa, f.ok, grid});
         },
         {QStringLiteral("Tab stays in QTableView dgLista")}},
    };
    // Each case gets a new UserForm, so one case's wiring never carries into the next. The dialog
    // is shown and made active, and focus is put on login, before the walk is checked.
    for (const Case &c : cases) {
        UserForm f;
        c.wire(f);
        f.d.show();
        ASSERT_TRUE(testsupport::activate(f.d)) << c.what;
        f.login->setFocus();
        EXPECT_EQ(windowfit::tabChainFaults(f.d), c.faults) << c.what;
    }
}

}  // namespace
