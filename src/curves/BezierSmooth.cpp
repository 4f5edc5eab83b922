// CBezier: a surface or volume sampled again at new densities. The net stays as it is;
// the mesh is emptied and made again from it, vertices and faces as on the first draw,
// so that the next draw shows the new density and the record reads back the same.
#include "curves/Bezier.h"

#include <algorithm>

void CBezier::smooth(int u, int v, int w)
{
    // A count of 0 would leave no interval to sample, and other negatives no rows.
    for (int c : {u, v, w})
        if (c != -1 && c < 1)
            return;
    // A plain curve has no net to sample from: emptying its mesh would lose it.
    if (!smoothable())
        return;
    // A surface of one layer has nothing to sample across it: its w count stays 0,
    // where samples would only repeat the layer (and multiply its memory).
    if (ncp2 == 0)
        w = -1;
    if (u != -1)
        N = u;
    if (v != -1)
        N1 = v;
    if (w != -1)
        N2 = w;
    Para = surfaceParameters(minpara, maxpara, N);
    Para1 = surfaceParameters(minpara1, maxpara1, N1);
    Para2 = surfaceParameters(minpara1, maxpara1, N2);
    mesh.empty();
    computesurfacep();
    buildSurfaceFaces();
    updatecore();
    // New samples of the unbent net: they take their parameters in the lattice as it was
    // laid, and the lattice as it stands bends them, so a bent surface stays bent.
    keepBend();
}

bool CBezier::smoothable() const
{
    return ncp1 > 0 && C.size() >= netSize();
}

std::size_t CBezier::smoothSamples(int u, int v, int w) const
{
    auto points = [](int change, int kept) { return std::size_t(std::max(change == -1 ? kept : change, 0)) + 1; };
    return points(u, N) * points(v, N1) * points(ncp2 == 0 ? -1 : w, N2);
}
