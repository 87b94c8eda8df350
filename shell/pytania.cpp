#include "shell/pytania.h"
#include "shell/functions_log.h"
#include <utility>

namespace Functions {

ui::Pytania PytaniaOkna(QWidget *owner)
{
    ui::Pytania p;
    p.komunikat = [owner](const QString &prompt, ui::MsgStyle style) { return ShowMsg(prompt, style, owner); };
    p.plik = [owner](const ui::FileQuestion &q) { return ui::fileDialogs().ask(q, owner); };
    return p;
}

}  // namespace Functions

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
