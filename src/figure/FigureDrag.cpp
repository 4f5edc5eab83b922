// CFigure: the arrow-key nudge of the move tool (a fixed step along a work-plane
// axis, applied to the mesh) and the mouse drag of a figure's begin and end point
// lists: an end point grabbed by the press slides or follows the cursor, or the whole
// figure slides along its reference line. The drag changes the lists, not the mesh.
#include "figure/DragFeedback.h"
#include "figure/Figure.h"
#include "geometry/TVector.h"
#include "platform/DC.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kKeyStep = 10.0;       // drawing units per key press
constexpr double kSlideReach = 5.0;     // drawing units from a segment's line

double distance(const CVector& a, const CVector& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Strictly between a and b (either order).
bool between(double v, double a, double b)
{
    return (a < v && v < b) || (b < v && v < a);
}

}  // namespace

void CFigure::keytranslate(CWnd*, CDC*, int key)
{
    ia().prevptbegin = ptbegin;
    ia().prevptend = ptend;
    CTVector t;
    t.pushTransform();
    t.pushUnit();
    CVector v;  // the default point: no move for a key outside the table
    double along = 0;
    CVector axis;
    switch (key) {
    case 1:
        axis = CVector().getcoorx(), along = -kKeyStep;
        break;
    case 2:
        axis = CVector().getcoorx(), along = kKeyStep;
        break;
    case 11:
        axis = CVector().getcoory(), along = kKeyStep;
        break;
    case 12:
        axis = CVector().getcoory(), along = -kKeyStep;
        break;
    case 21:
        axis = CVector().getcoorz(), along = kKeyStep;
        break;
    case 22:
        axis = CVector().getcoorz(), along = -kKeyStep;
        break;
    default:
        break;
    }
    if (along != 0) {
        v = axis * along;
        t.Translate(v);
        t.endT();
    }
    UpdateMesh();
    postTranslate(v);
    t.popTransform();
}

void CFigure::translatepoint(CDC* hdc, CVector prevpos, CVector postpos)
{
    DragFeedback feedback(hdc, *this, false);
    if (getRotstate())
        InitRotState();
    ia().prevptend = ptend;
    ia().prevptbegin = ptbegin;
    if (ptbegin.empty() || ptend.empty())
        return;
    const double m = distance(postpos, prevpos);

    // The node marker redraws the handles, and that rebuilds ptbegin from the mesh,
    // which this drag does not change: the lists are kept across it so that the
    // points already moved in this call stay moved.
    auto marker = [this, hdc](CVector* node) {
        if (!hdc)
            return;
        const std::vector<CVector> b = ptbegin, e = ptend;
        drawpoint(hdc, node);
        ptbegin = b;
        ptend = e;
    };
    auto slideWhole = [this, hdc, m, prevpos, postpos] {
        const double s = argu(extrasView().lrefen - postpos, false) < argu(extrasView().lrefen - prevpos, false) ? 1.0 : -1.0;
        CVector step = polarc(m, argu(extrasView().refline, false), false) * s;
        for (CVector& p : ptbegin)
            p += step;
        if (!ptend.empty())
            for (CVector& p : ptend.edit())
                p += step;
        drawTrans(hdc);
    };

    const size_t last = ptend.size() - 1;
    for (size_t k = 0; k < ptbegin.size(); ++k) {
        const size_t ke = std::min(k, last);
        ia().ptsBegin = ptbegin[k];
        ia().ptsEnd = ptend[ke];
        const CVector B = ia().ptsBegin;
        const CVector E = ia().ptsEnd;
        const CVector v = E - B;

        if (pointinRegion(B, prevpos) || glineb) {
            multiselect = false;
            if (k == 0) {
                const CVector step = CVector().polarc(m, CVector().argu(v));
                if (distance(postpos, E) < distance(prevpos, E))
                    ptbegin[k] += step;
                else
                    ptbegin[k] -= step;
                drawTrans(hdc);
            } else {
                ptbegin[k].x = postpos.x, ptbegin[k].y = postpos.y, ptbegin[k].z = postpos.z;
                marker(&ptbegin[k]);
            }
            continue;
        }
        if (pointinRegion(E, prevpos) || glinee) {
            multiselect = false;
            if (ke == last) {
                const CVector step = CVector().polarc(m, CVector().argu(v));
                CVector& e = ptend.edit()[ke];
                if (distance(postpos, B) > distance(prevpos, B))
                    e += step;
                else
                    e -= step;
                drawTrans(hdc);
            } else {
                CVector& e = ptend.edit()[ke];
                e.x = postpos.x, e.y = postpos.y, e.z = postpos.z;
                marker(&e);
            }
            continue;
        }
        // The press picks the segment itself when it lies near its line and within
        // its extent. Both tests read the press point in drawing units.
        const double d = pointtoVector(v, prevpos - B, nullptr);
        const bool onSegment =
            d < kSlideReach && (between(prevpos.x, B.x, E.x) || between(prevpos.y, B.y, E.y));
        if (multiselect || libst || onSegment) {
            slideWhole();
            return;
        }
    }
}
