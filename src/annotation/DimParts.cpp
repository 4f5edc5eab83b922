// The shared parts of the dimension groups.
#include "annotation/DimParts.h"

#include "annotation/TextZar.h"
#include "figures/LibS.h"
#include "platform/DC.h"
#include "platform/File.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace dimension {

CVector alongPlaneX(CVector p, double l)
{
    return p + polarc(l, 0, false);
}

int32_t readStyle(CFile& file, int32_t count)
{
    const int32_t s = readI32(file);
    if (s < 0 || s >= count)
        throw CFileException(CFileException::invalidFile, file.GetFilePath(),
                             "Invalid file '" + file.GetFilePath() + "': corrupt dimension record (kind " +
                                 CString(std::to_string(s)) + ")");
    return s;
}

void extendPast(CFigure& ext, CVector apex, double past)
{
    // Below this length (drawing units) the direction is rounding noise.
    constexpr double kNoLength = 1e-3;
    // The end first onto apex, so that the line runs from its foot towards the
    // dimension line, whichever side of the foot that is now.
    if (absc(apex - ext.getPoint(0), true) >= kNoLength)
        ext.connectNodeTo(apex, 1, false);
    else if (absc(ext.getPoint(1) - ext.getPoint(0), true) < kNoLength)
        return;
    ext.connectNodeToL(apex, float(past), 1);
}

void standLinearLabel(CFigure& label, CVector a, CVector b, CVector first, CVector second, int32_t kind,
                      double gap)
{
    CVector t = b - a;
    t.z = 0;
    t.w = 0;
    const double tl = std::hypot(t.x, t.y);
    if (!(tl > 0))
        return;
    t = t * (1 / tl);
    const auto planeDistance = [](CVector p, CVector q) { return std::hypot(p.x - q.x, p.y - q.y); };
    CVector d = planeDistance(a, first) >= planeDistance(b, second) ? a - first : b - second;
    d.z = 0;
    d.w = 0;
    d = d - t * (d.x * t.x + d.y * t.y);
    if (std::hypot(d.x, d.y) < 1e-6)
        d = kind == 1 ? CVector(0, 1, 0, 0) : kind == 0 ? CVector(-1, 0, 0, 0) : CVector(-t.y, t.x, 0, 0);
    CVector mid = (a + b) * 0.5;
    mid.w = 1;
    standBeside(label, mid, d, gap);
}

void placeLabel(CTextZar& label, CDC* hdc, const CString& s, double height, CVector centre)
{
    CHARFORMAT cf = CTextZar::defaultFormat();
    // The label's capitals are height high; the editor holds whole twips of the em, and
    // the characters then take the exact height, so that the label is height high in
    // the drawing and in what is exported of it.
    const double em = CTextZar::emForHeight(height, cf);
    const double exact = std::clamp(em * CTextZar::twipsPerUnit(hdc), 1.0,
                                    double(std::numeric_limits<int32_t>::max()));
    cf.yHeight = LONG(exact);
    cf.dwMask |= CFM_SIZE;
    centre.w = 1;
    label.assignPlaced(hdc, centre, CVector(1, 0, 0, 0), CVector(0, 1, 0, 0), 0.5, 2, em, s, &cf);
    if (exact != double(cf.yHeight))
        label.rich->scaleHeights(exact / double(cf.yHeight));
}

void standBeside(CFigure& label, CVector at, CVector n, double gap)
{
    const double l = std::hypot(n.x, n.y);
    if (!(l > 0))
        return;
    n = n * (1 / l);
    label.updatecore();
    const CAABB b = label.box;
    const double w = b.max.x - b.min.x, h = b.max.y - b.min.y;
    const double reach = gap + std::fabs(n.x) * w / 2 + std::fabs(n.y) * h / 2;
    CVector c = at + n * reach;
    c.z = at.z;
    c.w = 1;
    label.TranslateTo(c);
}

void saveGroup(CFile& file, int32_t kind, CLibS& group)
{
    for (CFigure* c : group.elem)
        c->updatecore();
    writeI32(file, kind);
    group.CLibS::savefile(file);
}

CVector placementMove(int32_t kind, CVector d, CVector along)
{
    CVector v;
    if (kind == 1) {
        v = CVector(0, d.y, 0, 1);
    } else if (kind == 0) {
        v = CVector(d.x, 0, 0, 1);
    } else if (along.dot(along) > 0) {
        CVector foot;
        v = -along.ppprojection(d, &foot);
    } else {
        v = d;
    }
    v.z = 0;
    v.w = 1;
    return v;
}

void drawXor(CLibS& group, CDC* hdc, int first, int last)
{
    if (!hdc)
        return;
    const int old = hdc->SetROP2(R2_NOTXORPEN);
    for (int i = first; i <= last; ++i)
        if (CFigure* c = group.getEl(i))
            c->draw(hdc);
    hdc->SetROP2(old);
}

CAABB groupBox(CLibS& group)
{
    const SELECT s = group.select;
    const bool m = group.multiselect;
    group.updatecore();
    group.select = s;
    group.multiselect = m;
    return group.box;
}

}  // namespace dimension
