// CLine: the seed fill. From a seed pixel, every pixel of the seed's colour that can be
// reached through its four neighbours takes the new colour, run by run along the rows:
// each run is painted left to right and the first pixel of each run above and below it
// is kept for later. Pixels are read and written through the device context, in device
// pixels (the context's mapping mode is switched for the call and given back).
#include "figures/Line.h"

#include "platform/DC.h"

#include <vector>

namespace {

// Gives the context its mapping mode back on every way out of the fill.
class MapModeScope {
public:
    MapModeScope(CDC* dc, int mode) : m_dc(dc), m_old(dc->SetMapMode(mode)) {}
    ~MapModeScope() { m_dc->SetMapMode(m_old); }
    MapModeScope(const MapModeScope&) = delete;
    MapModeScope& operator=(const MapModeScope&) = delete;

private:
    CDC* m_dc;
    int m_old;
};

}  // namespace

void CLine::Fill(CDC* hdc, CPoint p, unsigned long newVal)
{
    if (!hdc)
        return;
    hdc->LPtoDP(&p);
    const MapModeScope text(hdc, MM_TEXT);
    hdc->DPtoLP(&p);
    if (!getDC())
        return;
    const COLORREF old = hdc->GetPixel(p);
    // Outside the surface there is nothing to fill; a new colour equal to the old one
    // would find the painted pixels still fillable and never end.
    const COLORREF paint = COLORREF(newVal);
    if (old == CLR_INVALID || paint == old)
        return;

    std::vector<CPoint> stack{p};
    while (!stack.empty()) {
        CPoint q = stack.back();
        stack.pop_back();
        bool aboveOpen = false;
        bool belowOpen = false;
        while (hdc->GetPixel(q) == old && q.x > 0)
            --q.x;
        if (hdc->GetPixel(q) != old)
            ++q.x;  // the run begins right of the first other pixel (or at column 0)
        // Keeps the first pixel of each run of the seed's colour on the row at dy.
        auto look = [&](int dy, bool& open) {
            const CPoint n(q.x, q.y + dy);
            const bool fillable = hdc->GetPixel(n) == old;
            if (!open && fillable) {
                stack.push_back(n);
                open = true;
            } else if (open && !fillable) {
                open = false;
            }
        };
        while (hdc->GetPixel(q) == old) {
            hdc->SetPixel(q, paint);
            look(+1, aboveOpen);
            look(-1, belowOpen);
            ++q.x;
        }
    }
}
