#pragma once
// What a message-box style asks for, without any widget: the icon, the buttons in the
// order they stand (as the results they give), the default button and the answer of
// Escape. The Qt message service builds its box from it; tests check the table.
#include "platform/ui/messageservice.h"
#include <vector>

namespace ui {

enum class MsgIcon { None, Critical, Question, Warning, Information };

struct MessageBoxSpec {
    MsgIcon icon = MsgIcon::None;
    std::vector<int> buttons;   // MsgResult values, left to right
    int defaultButton = MsgOk;  // MsgResult of the button that Enter presses
    int escapeButton = MsgOk;   // MsgResult given by Escape or closing the box
};

// buttons = style & 7, icon = style & 0x70, default button = style & 0x300 (a default
// beyond the last button falls back to the first). An unknown button set shows OK alone.
MessageBoxSpec describeStyle(int style);

}  // namespace ui
