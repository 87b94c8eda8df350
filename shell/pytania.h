#pragma once
// The questions of the program's own message box and file dialogs (the installed
// services), for the pieces below the windows that must ask the user something.
#include "platform/ui/pytania.h"
#include <utility>

class QWidget;

namespace Functions {

// Asks over `owner` as the window itself would: Functions::ShowMsg (titled, busy cursor
// reset first) and ui::fileDialogs(). The owner must outlive the questions.
ui::Pytania PytaniaOkna(QWidget *owner);

}  // namespace Functions

namespace Global {

// The questions of the shell's own pieces that run without a window of their own (the
// users database, the reopening of a branch database after a compaction or a restore):
// PytaniaOkna(nullptr) unless others were installed. setPytania gives the questions
// installed before.
ui::Pytania setPytania(ui::Pytania pytania);
const ui::Pytania &pytania();

// Installs questions for the shell's own pieces while it lives and then puts back those
// installed before, as a test plays its script.
class PinPytania {
public:
    explicit PinPytania(ui::Pytania pytania) : m_previous(setPytania(std::move(pytania))) {}
    ~PinPytania() { setPytania(std::move(m_previous)); }
    PinPytania(const PinPytania &) = delete;
    PinPytania &operator=(const PinPytania &) = delete;

private:
    ui::Pytania m_previous;
};

}  // namespace Global
