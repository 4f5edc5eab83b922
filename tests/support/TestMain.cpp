// Test entry point: a QGuiApplication on the offscreen platform, so fonts,
// images and painting work without a display. Text is laid out in the fonts the
// suite's set-up installs, loaded by file, whatever else the machine has.
#include <QFont>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Suites of widgets compile this main with ZAR_TEST_WIDGETS: widgets need a QApplication.
#ifdef ZAR_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
using TestApplication = QGuiApplication;
#endif

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

// The font files of the Debian packages fonts-dejavu-core and fonts-liberation2.
constexpr const char* kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Italic.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-BoldItalic.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Italic.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-BoldItalic.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationMono-Bold.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationMono-Italic.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationMono-BoldItalic.ttf",
};

// The faces texts and widgets ask for, and the loaded family that stands for each, so
// that no face is left to the fonts the machine happens to have.
struct FaceFor {
    const char* family;
    QStringList faces;
};

// Before the application exists: the system's font configuration is replaced by one
// that lists no folder, so fontconfig knows only the fonts loaded below and never
// chooses one of the machine's for a face it does not know.
void hideSystemFonts(const QString& folder)
{
    const QString conf = folder + "/fonts.conf";
    QFile f(conf);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    // Glyphs are drawn as Debian's own configuration draws them: smoothed, slightly hinted.
    f.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n<cachedir>" +
            folder.toUtf8() +
            "/cache</cachedir>\n<match target=\"pattern\"><edit name=\"hintstyle\" mode=\"append\">"
            "<const>hintslight</const></edit><edit name=\"antialias\" mode=\"append\"><bool>true</bool></edit>"
            "</match>\n</fontconfig>\n");
    f.close();
    setenv("FONTCONFIG_FILE", conf.toLocal8Bit().constData(), 1);
}

void loadSuiteFonts()
{
    for (const char* file : kFontFiles)
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(file)) < 0)
            std::fprintf(stderr, "The test font %s is missing (scripts/debian-packages.txt installs it)\n", file);
    const FaceFor faces[] = {
        {"Liberation Sans", {"Arial", "Helvetica", "Arial Narrow"}},
        {"Liberation Serif", {"Times New Roman", "Times"}},
        {"Liberation Mono", {"Courier New", "Courier", "Fixedsys", "Terminal"}},
        {"DejaVu Sans", {"Sans", "Sans Serif", "sans-serif", "Tahoma", "Verdana", "Segoe UI", "MS Sans Serif",
                         "MS Shell Dlg", "MS Shell Dlg 2", "System"}},
        {"DejaVu Serif", {"Serif", "serif"}},
        {"DejaVu Sans Mono", {"Monospace", "monospace"}},
    };
    for (const FaceFor& f : faces)
        for (const QString& face : f.faces)
            QFont::insertSubstitution(face, QString::fromLatin1(f.family));
    QFont standard = QGuiApplication::font();
    standard.setFamilies({QStringLiteral("DejaVu Sans")});
    QGuiApplication::setFont(standard);
}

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
    QTemporaryDir fontFolder;
    if (fontFolder.isValid())
        hideSystemFonts(fontFolder.path());
    // The program's settings go to a folder of this run, never to the user's own: a
    // test that reads or writes them without a file of its own finds them empty.
    QTemporaryDir configFolder;
    if (configFolder.isValid())
        setenv("XDG_CONFIG_HOME", configFolder.path().toLocal8Bit().constData(), 1);
    // Likewise the user's data folder (autosave copies, the symbol library), unless a
    // test's parent gave one.
    QTemporaryDir dataFolder;
    if (dataFolder.isValid())
        setenv("XDG_DATA_HOME", dataFolder.path().toLocal8Bit().constData(), 0);
    TestApplication app(argc, argv);
    loadSuiteFonts();
    ::testing::InitGoogleTest(&argc, argv);
    leaveOutDisplaySuites();
    return RUN_ALL_TESTS();
}
