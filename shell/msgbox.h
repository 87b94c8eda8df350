#pragma once
// The program's one message box and the questions over a window, for the windows: only
// they (and the shell, which builds its own questions from them, shell/pytania.h) may
// include this header; a piece below them asks through the ui::Pytania it is given
// (cmake/check_layering.sh holds both).
#include "platform/pytania/msgstyle.h"
#include "platform/pytania/pytania.h"
#include <QString>

class QWidget;

namespace Functions {

// Shows the message box titled "Duzedaviva" in one of the named styles (ui::MsgWarning,
// ui::MsgQuestionYesNo ...); gives the answer as a ui::MsgResult (ui::MsgOk, ui::MsgYes,
// ui::MsgNo, ui::MsgCancel), or ui::MsgNone when no box could be shown. Resets the owner's
// busy cursor first.
int ShowMsg(const QString &prompt, ui::MsgStyle style, QWidget *owner = nullptr);
// The same for a style computed as the sum of a button set, an icon and a default button
// (see ui::MsgStyle); call sites with a fixed style use the names above.
int ShowMsg(const QString &prompt, int style, QWidget *owner = nullptr);

// Asks over `owner` as the window itself would: ShowMsg (titled, busy cursor reset first)
// and ui::fileDialogs(). The owner must outlive the questions.
ui::Pytania PytaniaOkna(QWidget *owner);

}  // namespace Functions
