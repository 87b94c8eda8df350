#pragma once
// The file and folder questions on screen: QFileDialog run through execDialog.
#include "platform/ui/messageservice.h"

namespace ui {

class QtFileDialogService final : public FileDialogService {
public:
    FileAnswer ask(const FileQuestion &q, QWidget *owner) override;
    QString askFolder(const QString &title, const QString &initialDir, QWidget *owner) override;
};

}  // namespace ui
