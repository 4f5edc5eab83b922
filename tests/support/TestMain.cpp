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
#include <set>
#include <string>

namespace {

// A suite that runs on a real display (LineUser) is run by its suite's OnXvfb test
// (LineUserOnXvfb) in a child copy of the test program on Xvfb; anywhere else its
// tests could only skip. Outside that child such suites are filtered out, so that
// neither a listing (ctest's registration) nor a run shows them, and a skip in the
// summary means a test that was really not run.
void leaveOutDisplaySuites()
{
    if (std::getenv("ZAR_XVFB_CHILD") || std::getenv("ZAR_XVFB_USER_CHILD"))
        return;
    const ::testing::UnitTest& tests = *::testing::UnitTest::GetInstance();
    std::set<std::string> suites;
    for (int i = 0; i < tests.total_test_suite_count(); ++i)
        suites.insert(tests.GetTestSuite(i)->name());
    std::string leftOut;
    for (const std::string& s : suites)
        if (suites.count(s + "OnXvfb"))
            leftOut += (leftOut.empty() ? "" : ":") + s + ".*";
    if (leftOut.empty())
        return;
    std::string filter = GTEST_FLAG_GET(filter);
    filter += (filter.find('-') == std::string::npos ? "-" : ":") + leftOut;
    GTEST_FLAG_SET(filter, filter);
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    leaveOutDisplaySuites();
    return RUN_ALL_TESTS();
}
