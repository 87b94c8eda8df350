#pragma once
// The questions of the shell's own pieces, which run with no window of their own (the
// users database, the reopening of a branch database after a compaction or a restore).
// Only the shell (dz_shell, dz_shell_files) and the windows may include this header:
// every other piece below the windows gets its questions passed in
// (cmake/check_layering.sh holds it).
#include "platform/pytania/pytania.h"
#include <utility>

namespace Global {

// Functions::PytaniaOkna(nullptr) (shell/msgbox.h) unless others were installed: the
// program installs none, so this default is what tells the user. setPytania gives the
// questions installed before.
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
