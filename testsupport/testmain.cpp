// Test main of every test executable: an offscreen QApplication with the Polish locale,
// and scripted message, file and dialog services that fail the test on anything a test
// did not expect, so no test ever waits on a real modal window.
#include "testsupport/scripted.h"
#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Duzedaviva"));
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new testsupport::ScriptedEnvironment);  // owned by gtest
    return RUN_ALL_TESTS();
}
