/*
 * Defaults that ask nobody: no box shown, a cancelled file dialog.
 */
#include "platform/pytania/pytania.h"

namespace ui {

Pytania::Pytania()
    : komunikat([](const QString &, MsgStyle) { return int(MsgNone); }),
      plik([](const FileQuestion &) { return FileAnswer{}; })
{
}

}  // namespace ui
