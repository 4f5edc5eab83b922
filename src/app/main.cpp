// Program entry: the application object's start-up, its event loop and its end.
// Message boxes of the drawing code are shown as Qt message boxes.
#include "app/QtMessageSink.h"
#include "app/zar.h"
#include "platform/Heap.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A start that shows no window (registration or automation) needs no display: it
// runs on the offscreen platform when there is none.
void chooseHeadlessPlatform(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"))
        return;
    static const char* const windowless[] = {"regserver", "unregserver", "automation", "embedding"};
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (a[0] != '-' && a[0] != '/')
            continue;
        for (const char* w : windowless)
            if (strcasecmp(a + 1, w) == 0) {
                setenv("QT_QPA_PLATFORM", "offscreen", 1);
                return;
            }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // The options are printed without a window, and without a display to show one on.
    std::vector<CString> args(argv + std::min(argc, 1), argv + argc);
    CCommandLineInfo options;
    options.ParseCommandLine(args);
    if (options.m_bShowHelp) {
        std::fputs(CCommandLineInfo::usage(), stdout);
        return 0;
    }
    tuneHeap();
    holdMemoryReserve();
    chooseHeadlessPlatform(argc, argv);
    CZarApp app(argc, argv);
    CQtMessageSink messages;
    setMessageSink(&messages);
    if (app.InitInstance() && !app.ending())
        app.exec();
    const int rc = app.ExitInstance();
    setMessageSink(nullptr);
    return rc;
}
