#pragma once
// The message box on screen: a QMessageBox built from the style, run through execDialog.
#include "platform/ui/messageservice.h"

namespace ui {

class QtMessageService final : public MessageService {
public:
    // MsgNone when there is no widget application to show a box in.
    int show(const QString &prompt, int style, const QString &title, QWidget *owner) override;
};

}  // namespace ui
