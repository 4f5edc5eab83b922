// What the paint benchmarks share: the view's off-screen context (a memory DC with a
// bitmap of a typical window, 1100 x 850 pixels, in the 0.1 mm mapping mode) and an
// entry that runs them under a GUI application, which the axis labels' fonts need.
#pragma once

#include "BenchMain.h"

#include "platform/DC.h"
#include "platform/Gdi.h"

#include <QGuiApplication>

constexpr int kPaintWidth = 1100;
constexpr int kPaintHeight = 850;

struct PaintScreen {
    PaintScreen()
    {
        mem.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(nullptr, kPaintWidth, kPaintHeight);
        mem.SelectObject(&bitmap);
        mem.SetMapMode(MM_LOMETRIC);
        mem.SetViewportOrg(0, 0);
        mem.SetWindowOrg(0, 0);
        client = CRect(0, 0, kPaintWidth, kPaintHeight);
        mem.DPtoLP(&client);
        client.NormalizeRect();
    }
    CDC mem;
    CBitmap bitmap;
    CRect client;  // logical units
};

// Offscreen unless the environment names a platform.
inline int runGuiBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    tuneHeap();
    QGuiApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
