#pragma once
// What a piece below the windows may ask the user. Such a piece shows nothing itself: the
// window that runs it (or the program's start-up, for pieces it installs) passes in how to
// ask, over the window that owns the question, and the tests pass in a script. A plain
// value: this library reaches no message box or dialog, so neither does a piece that has
// nothing but its questions.
#include "platform/pytania/filequestion.h"
#include "platform/pytania/msgstyle.h"
#include <QString>
#include <functional>

namespace ui {

struct Pytania {
    Pytania();

    // A message box in one of the named styles; the answer as a MsgResult. Left as it is,
    // nobody is asked and the answer is that of a box that could not be shown (MsgNone).
    std::function<int(const QString &prompt, MsgStyle style)> komunikat;
    // A file question; left as it is, the answer is a cancelled dialog.
    std::function<FileAnswer(const FileQuestion &q)> plik;
};

}  // namespace ui
