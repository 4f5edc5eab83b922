// Fuzz target: a drawing file opened into a drawing and imported into a drawing that
// holds one line. Every input is either read or refused with a file error; a refused
// file leaves the receiving drawing as it was.
#include "FuzzSupport.h"

#include "document/Draw.h"
#include "figures/Line.h"
#include "platform/File.h"
#include "platform/MemFile.h"

#include <cstdlib>

namespace {

CVector P(double x, double y) { return CVector(x, y, 0, 1); }

void require(bool ok)
{
    if (!ok)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zarfuzz::startApplication();
    zarfuzz::resetState();
    // The drawings live across inputs: building one costs far more than reading most
    // inputs, and open replaces everything the previous input left.
    static CDraw* opened = new CDraw();
    static CDraw* importing = [] {
        auto* d = new CDraw();
        d->create(new CLine(P(-5, -5), P(5, 5)), -1);
        return d;
    }();
    {
        CDraw& d = *opened;
        CMemFile in(zarfuzz::bytesOf(data, size), "fuzz.tkd");
        try {
            d.open(nullptr, in);
            require(d.fit == int(d.fig.size()));
        } catch (const CFileException&) {
            require(d.fit == int(d.fig.size()));
        }
    }
    {
        CDraw& d = *importing;
        CMemFile in(zarfuzz::bytesOf(data, size), "fuzz.tkd");
        try {
            d.import(nullptr, in);
            // Back to the one line for the next input.
            d.Init();
            d.create(new CLine(P(-5, -5), P(5, 5)), -1);
        } catch (const CFileException&) {
            require(d.fit == 1 && d.fig.size() == 1);
        }
    }
    return 0;
}
