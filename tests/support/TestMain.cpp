// Test entry point: a QGuiApplication on the offscreen platform, so fonts,
// images and painting work without a display.
#include <QGuiApplication>
#include <gtest/gtest.h>

// Suites of widgets compile this main with ZAR_TEST_WIDGETS: widgets need a QApplication.
#ifdef ZAR_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
using TestApplication = QGuiApplication;
#endif

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
