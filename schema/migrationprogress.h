#pragma once
// What the migration runner tells its progress window. The window itself lives in the
// forms library; the runner only knows this interface, and runs without a window when
// none is installed (tests, tools).
#include <QString>
#include <functional>
#include <memory>

namespace schema {

class MigrationProgress {
public:
    virtual ~MigrationProgress() = default;
    virtual void setMaxProgress(int maximum) = 0;
    // Shown without waiting; the runner does not return to the event loop meanwhile.
    virtual void showProgress() = 0;
    // One statement done; the window repaints itself as needed.
    virtual void nextScript() = 0;
    virtual void hideProgress() = 0;
};

using ProgressFactory = std::function<std::unique_ptr<MigrationProgress>()>;

}  // namespace schema
