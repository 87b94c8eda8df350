/*
 * Keeps one process-wide set of questions, made on first use from the window questions with no
 * parent and swapped on request.
 */
#include "shell/pytania.h"
#include "shell/msgbox.h"
#include <utility>

namespace Global {

namespace {

ui::Pytania &installed()
{
    static ui::Pytania p = Functions::PytaniaOkna(nullptr);
    return p;
}

}  // namespace

ui::Pytania setPytania(ui::Pytania pytania) { return std::exchange(installed(), std::move(pytania)); }

const ui::Pytania &pytania() { return installed(); }

}  // namespace Global
