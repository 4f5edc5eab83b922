/*
 * Measures how much resident memory 200,000 lines add to a drawing, and prints the total and the
 * bytes per figure. With the argument "array" one line is created, selected and multiplied by
 * pastearray; otherwise each line is created by its own call. Freed heap is released before both
 * readings.
 */
#include "document/Draw.h"
#include "figures/Line.h"
#include "geometry/TVector.h"
#include "platform/Heap.h"
#include "platform/DC.h"
#include "platform/SideTable.h"
#include "figure/Interaction.h"
#include <QGuiApplication>
#include <cstdio>
#include <cstring>
#include <cstdlib>
static double rssMiB() { return residentBytes() / 1048576.0; }
int main(int argc, char** argv) {
    // Set before the application is constructed, because Qt picks its platform plugin there.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    tuneHeap();
    QGuiApplication app(argc, argv);
    CVector::resetGlobalView();
    CTVector::resetFrameStack();
    releaseFreedHeap();
    // Read before the drawing exists, so its own set-up counts in the growth but Qt's start does
    // not.
    double r0 = rssMiB();
    auto* d = new CDraw();
    d->setpixel(1100, 850);
    d->initVect(); d->VinitVect();
    const int n = 200000;
    bool array = argc > 1 && std::strcmp(argv[1], "array") == 0;
    if (array) {
        d->create(new CLine(CVector(0,0,0,1), CVector(12,8,0,1)));
        d->undoList.clear();
        CFigure* line = d->fig.front();
        // selected as a click selects it
        (void)line;
        // (6, 4) is the midpoint of the line; a miss is only printed and the run goes on.
        if (!d->select(false, 0, CVector(6, 4, 0, 1), nullptr)) std::printf("no hit\n");
        std::printf("selected %zu\n", d->vs.size());
        const int64_t limit = CDraw::maxFiguresMade;
        d->beginStep();
        d->pastearray(nullptr, true, 200, 1000, 15.0, 15.0, 1, 0);
        d->endStep();
        (void)limit;
    } else {
        // Rows of 1000: i = 1234 starts at (3510, 15).
        for (int i = 0; i < n; ++i)
            d->create(new CLine(CVector(i % 1000 * 15.0, i / 1000 * 15.0, 0, 1), CVector(i % 1000 * 15.0 + 12, i / 1000 * 15.0 + 8, 0, 1)));
    }
    releaseFreedHeap();
    double r1 = rssMiB();
    // 200 MiB over 200,000 figures prints as 1049 B/fig.
    std::printf("%s figures %zu undo %zu rss +%.1f MiB (%.0f B/fig)\n", array ? "array" : "lines", d->fig.size(), d->undoList.size(), r1 - r0, (r1 - r0) * 1048576.0 / d->fig.size());
    // what a made figure holds
    CFigure* f = d->fig.back();
    std::printf("derived %d shares %d orig derived %d\n", f->mesh.isDerived(), f->ptbegin.sharesMesh(), d->fig.front()->mesh.isDerived());
    std::printf("hasIa %d box/vbox kept? rot=%g\n", f->iaView().core.size() > 0, f->getRotateCenter().x);
    return 0;
}
