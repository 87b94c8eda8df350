#pragma once
// Alt+key as a person presses it: the key goes to the control with the focus, and the
// button it names is clicked after its short press animation, which this waits out.
#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace testsupport {

inline void pressAccelerator(QWidget &window, Qt::Key key)
{
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
    QTest::keyClick(target, key, Qt::AltModifier);
    QTest::qWait(120);  // the animation lasts 100 ms
    const bool released = QTest::qWaitFor(
        [&window] {
            for (const QAbstractButton *b : window.findChildren<QAbstractButton *>())
                if (b->isDown())
                    return false;
            return true;
        },
        5000);
    EXPECT_TRUE(released) << "a button stayed pressed after Alt+" << QKeySequence(key).toString().toStdString();
}

}  // namespace testsupport
