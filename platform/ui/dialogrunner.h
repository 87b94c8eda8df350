#pragma once
// Every modal window of the program is run through execDialog, so that tests can play
// the user's part: a scripted runner receives the dialog, fills it in, presses its
// buttons and lets it close, without a real modal loop.
#include <QDialog>
#include <functional>
#include <memory>

namespace ui {

class DialogRunner {
public:
    virtual ~DialogRunner() = default;
    virtual int exec(QDialog &dialog) = 0;  // QDialog::Accepted / Rejected
};

int execDialog(QDialog &dialog);
// Installs a runner and returns the previous one; nullptr puts back the default runner,
// which runs dialog.exec().
std::unique_ptr<DialogRunner> setDialogRunner(std::unique_ptr<DialogRunner> r);

}  // namespace ui
