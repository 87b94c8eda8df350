// Test main of every test executable: an offscreen QApplication with the Polish locale,
// Qt's Polish texts and the windows' style as in the programs, and scripted message, file
// and dialog services that fail the test on anything a test did not expect, so no test ever
// waits on a real modal window.
#include "platform/core/language.h"
#include "platform/ui/framestyle.h"
#include "testsupport/scripted.h"
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // A test program may have chosen the offscreen platform with screens of its own, or a run
    // on an X server under a window manager the xcb one.
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!platform.startsWith(QLatin1String("offscreen:")) && platform != QLatin1String("xcb"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Duzedaviva"));
    Language::installPolish();
    ui::installStyle();  // the windows drawn as the program draws them
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new testsupport::ScriptedEnvironment);  // owned by gtest
    return RUN_ALL_TESTS();
}
