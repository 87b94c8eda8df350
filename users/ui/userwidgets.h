#pragma once
// Small pieces the user dialogs share: their window flags, password boxes, buttons and
// the login shown in bold dark red.
#include <QSize>
#include <QString>
#include <Qt>
#include <initializer_list>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace UserWidgets {
// A fixed dialog border without minimise and maximise buttons.
Qt::WindowFlags fixedDialogFlags();
QLineEdit *passwordBox(const QString &name, QWidget *parent);
QLineEdit *textBox(const QString &name, int maxLength, QWidget *parent);
QPushButton *button(const QString &caption, const QString &name, QWidget *parent);
QLabel *loginLabel(QWidget *parent);  // bold, RGB 192, 0, 0
// Moves the focus into the box and selects its text.
void focusBox(QWidget *box);
// Lays the dialog out: the fields of `grid` with `cancel` over `save` at their right, and
// the dialog fixed at its natural size but at least `least`.
// Tab walks the controls in the order given, whatever order they were made in.
void tabChain(std::initializer_list<QWidget *> order);

void layOutBesideButtons(QWidget *dialog, QGridLayout *grid, QPushButton *cancel, QPushButton *save,
                         const QSize &least);
}  // namespace UserWidgets
