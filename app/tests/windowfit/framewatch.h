#pragma once
// Under a window manager a window's frame arrives after the window is shown, and the keeping
// on screen may then move or size the window once more, which the manager answers in turn.
// The watch follows what the window system tells of each top-level window, so that a check
// reads the frame once it is final.
#include <QHash>
#include <QObject>
#include <QRect>

class QWidget;
class QWindow;

namespace windowfit {

class FrameWatch final : public QObject {
public:
    // Watches from now on: made before the window is shown.
    FrameWatch();
    ~FrameWatch() override;
    FrameWatch(const FrameWatch &) = delete;
    FrameWatch &operator=(const FrameWatch &) = delete;

    // Returns once the window is shown, its frame known and the window system has answered
    // every move and size the window asked for; false only if that never came.
    bool settle(const QWidget &window) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool settled(const QWidget &window) const;

    // The place and size of each window as the window system last told them.
    QHash<const QWindow *, QRect> m_told;
};

}  // namespace windowfit
