/*
 * Shows a message as a QMessageBox laid out by describeStyle, which turns the style number into an
 * icon, buttons in order, a default button and an escape button. qtIcon and qtButton translate the
 * program's codes into Qt's. The result is the program's code for the clicked button, not Qt's.
 * Without a widget application nothing is shown and MsgNone is returned.
 */
#include "platform/ui/qtmessageservice.h"
#include "platform/ui/dialogrunner.h"
#include "platform/ui/messageboxspec.h"
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <utility>
#include <vector>

namespace ui {

namespace {

QMessageBox::Icon qtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton qtButton(int result)
{
    switch (result) {
    case MsgCancel: return QMessageBox::Cancel;
    case MsgAbort: return QMessageBox::Abort;
    case MsgRetry: return QMessageBox::Retry;
    case MsgIgnore: return QMessageBox::Ignore;
    case MsgYes: return QMessageBox::Yes;
    case MsgNo: return QMessageBox::No;
    // Any code not listed, MsgOk among them, shows an OK button.
    default: return QMessageBox::Ok;
    }
}

}  // namespace

int QtMessageService::show(const QString &prompt, int style, const QString &title, QWidget *owner)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return MsgNone;
    const MessageBoxSpec spec = describeStyle(style);
    // With no owner given, the active window becomes the box's parent.
    QMessageBox box(qtIcon(spec.icon), title, prompt, QMessageBox::NoButton,
                    owner ? owner : QApplication::activeWindow());
    // A message neither minimises nor grows: a title and a close button only.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                       | Qt::MSWindowsFixedSizeDialogHint);
    // Prompts carry file names and texts from outside: never read them as markup.
    box.setTextFormat(Qt::PlainText);
    // Each Qt button is paired with the program's code, since the answer is read back by button
    // and not by Qt's standard value.
    std::vector<std::pair<QAbstractButton *, int>> buttons;
    for (int result : spec.buttons) {
        QPushButton *button = box.addButton(qtButton(result));
        buttons.emplace_back(button, result);
        if (result == spec.defaultButton)
            box.setDefaultButton(button);
        if (result == spec.escapeButton)
            box.setEscapeButton(button);
    }
    execDialog(box);
    for (const auto &[button, result] : buttons) {
        if (button == box.clickedButton())
            return result;
    }
    // When the clicked button matches none recorded, the style's escape button answers.
    return spec.escapeButton;
}

}  // namespace ui
