#include "platform/ui/dialogrunner.h"
#include "platform/ui/onscreen.h"

namespace ui {

namespace {

class ModalRunner final : public DialogRunner {
public:
    int exec(QDialog &dialog) override { return dialog.exec(); }
};

std::unique_ptr<DialogRunner> &installedRunner()
{
    static std::unique_ptr<DialogRunner> runner;
    return runner;
}

}  // namespace

int execDialog(QDialog &dialog)
{
    auto &runner = installedRunner();
    if (!runner)
        runner = std::make_unique<ModalRunner>();
    // Every modal window stays within the screen it is shown on.
    keepOnScreen(dialog);
    return runner->exec(dialog);
}

std::unique_ptr<DialogRunner> setDialogRunner(std::unique_ptr<DialogRunner> r)
{
    return std::exchange(installedRunner(), std::move(r));
}

}  // namespace ui
