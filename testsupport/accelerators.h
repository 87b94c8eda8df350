#pragma once
// Alt+key as a person presses it: the key goes to the control with the focus, and the
// button it names is clicked after its short press animation, which this waits out.
#include "testsupport/uitest.h"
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
    QAbstractButton *pressed = nullptr;
    for (QAbstractButton *b : window.findChildren<QAbstractButton *>())
        if (b->isDown())
            pressed = b;
    EXPECT_TRUE(waitForClick(pressed)) << "the button pressed with Alt+" << QKeySequence(key).toString().toStdString()
                                       << " was never clicked";
}

}  // namespace testsupport
