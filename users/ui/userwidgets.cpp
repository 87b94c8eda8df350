/*
 * Factory helpers for the small widgets and layouts of the user dialogs, giving them shared
 * settings: object names, buttons that do not become default on focus, hidden-echo password boxes
 * and a fixed dialog size. Each new widget is parented to the given widget, which owns it through
 * Qt's parent tree.
 */
#include "users/ui/userwidgets.h"
#include "shell/functions.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace UserWidgets {

Qt::WindowFlags fixedDialogFlags()
{
    return Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

QLineEdit *passwordBox(const QString &name, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    return box;
}

QLineEdit *textBox(const QString &name, int maxLength, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(maxLength);
    return box;
}

QPushButton *button(const QString &caption, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // A focused button does not become the default, so Enter does not press whichever button had
    // focus last.
    b->setAutoDefault(false);
    return b;
}

QLabel *loginLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Every label made here gets this same object name; callers that must tell labels apart rename
    // them.
    label->setObjectName(QStringLiteral("lblUser"));
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0);"));
    return label;
}

void focusBox(QWidget *box)
{
    if (!box)
        return;
    box->setFocus();
    Functions::TextSel(box);
}

void tabChain(std::initializer_list<QWidget *> order)
{
    // Each widget is chained after the one before it, so n widgets set n-1 pairs and a single
    // widget sets none.
    QWidget *previous = nullptr;
    for (QWidget *w : order) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

void layOutBesideButtons(QWidget *dialog, QGridLayout *grid, QPushButton *cancel, QPushButton *save,
                         const QSize &least)
{
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(dialog);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);
    // The size hint is taken after the layout is installed and then grown to `least` in each
    // direction: a hint of 300x150 with least 350x120 fixes the dialog at 350x150.
    dialog->setFixedSize(dialog->sizeHint().expandedTo(least));
}

}  // namespace UserWidgets
