/*
 * Shows the program's single titled message box through ui::messages() after clearing every busy
 * cursor. It also packs that box and ui::fileDialogs() into a ui::Pytania bound to one owner
 * window.
 */
#include "shell/msgbox.h"
#include "platform/ui/messageservice.h"
#include "shell/functions_log.h"
#include <QApplication>
#include <QWidget>

namespace Functions {

int ShowMsg(const QString &prompt, int style, QWidget *owner)
{
    try {
        // A long operation may still show the busy cursor; the user must see an arrow
        // over the box.
        if (owner)
            owner->unsetCursor();
        // Override cursors exist only in a GUI QApplication, so the cast guards against running
        // under a plain QCoreApplication.
        if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
            // Override cursors stack, so every level is restored until none is left.
            while (QApplication::overrideCursor())
                QApplication::restoreOverrideCursor();
        }
        return ui::messages().show(prompt, style, AppTitle, owner);
    } catch (...) {
        // Any exception, whatever its type, is answered with MsgNone.
        return ui::MsgNone;
    }
}

int ShowMsg(const QString &prompt, ui::MsgStyle style, QWidget *owner)
{
    return ShowMsg(prompt, static_cast<int>(style), owner);
}

ui::Pytania PytaniaOkna(QWidget *owner)
{
    ui::Pytania p;
    // Both lambdas capture only the raw owner pointer, which is why the owner must outlive the
    // returned questions.
    p.komunikat = [owner](const QString &prompt, ui::MsgStyle style) { return ShowMsg(prompt, style, owner); };
    p.plik = [owner](const ui::FileQuestion &q) { return ui::fileDialogs().ask(q, owner); };
    return p;
}

}  // namespace Functions
