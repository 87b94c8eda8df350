#include "platform/ui/messageboxspec.h"

namespace ui {

namespace {

MsgIcon iconOf(int style)
{
    switch (style & 0x70) {
    case 16: return MsgIcon::Critical;
    case 32: return MsgIcon::Question;
    case 48: return MsgIcon::Warning;
    case 64: return MsgIcon::Information;
    default: return MsgIcon::None;
    }
}

}  // namespace

MessageBoxSpec describeStyle(int style)
{
    MessageBoxSpec spec;
    spec.icon = iconOf(style);
    // Escape answers the button a user would expect to back out: Cancel where there is
    // one, otherwise No, Abort or the only OK.
    switch (style & 7) {
    case 1: spec.buttons = {MsgOk, MsgCancel}; spec.escapeButton = MsgCancel; break;
    case 2: spec.buttons = {MsgAbort, MsgRetry, MsgIgnore}; spec.escapeButton = MsgAbort; break;
    case 3: spec.buttons = {MsgYes, MsgNo, MsgCancel}; spec.escapeButton = MsgCancel; break;
    case 4: spec.buttons = {MsgYes, MsgNo}; spec.escapeButton = MsgNo; break;
    case 5: spec.buttons = {MsgRetry, MsgCancel}; spec.escapeButton = MsgCancel; break;
    default: spec.buttons = {MsgOk}; spec.escapeButton = MsgOk; break;
    }
    const std::size_t defaultPos = static_cast<std::size_t>((style & 0x300) >> 8);
    spec.defaultButton = spec.buttons[defaultPos < spec.buttons.size() ? defaultPos : 0];
    return spec;
}

}  // namespace ui
