// CDim: styles, the mouse steps and the build of the linear kinds.
#include "annotation/Dim.h"

#include <algorithm>

CDim::CDim()
{
    name = "CDim";
    state = false;
}

CDim::~CDim() = default;

void CDim::setstyle(CString st)
{
    static const struct {
        const char* tool;
        STYLE style;
    } kinds[] = {{"DimV", vert}, {"DimH", horiz}, {"DimF", free},       {"DimD", diam},
                 {"DimR", radius}, {"DimA", ang}, {"leader", leader}, {"multline", multline}};
    for (const auto& k : kinds)
        if (st.str() == k.tool)
            style = k.style;
}

void CDim::setPtsBegin(CVector pos)
{
    pline.setPtsBegin(pos);
}

void CDim::create(CVector pos)
{
    pline.create(pos);
}

bool CDim::draw(bool fPrevLine, CDC* hdc, CVector point)
{
    point.z = 0;
    if (state)
        return true;  // placement of a built dimension joins with the arrow heads
    pline.setMove(true, point);
    ptsPrevBegin = point;
    return pline.draw(fPrevLine, hdc, point);
}

void CDim::draw(CDC* hdc)
{
    CLibS::draw(hdc);
}

bool CDim::getCharge(CDC*)
{
    if (state) {
        state = false;
        return false;
    }
    state = true;
    if (style != vert && style != horiz && style != free)
        return true;  // the other kinds are built once their members join

    pline.getCharge();
    const std::vector<CVector> pts = pline.getMesh()->getVectors();
    if (pts.size() < 2) {
        state = false;  // nothing was clicked: still ready to be built
        return false;
    }
    CVector first = pts.front();
    const CVector last = pts.back();
    bl = first;
    bf = last;
    // The dimension line passes through the second picked point.
    if (style == horiz)
        first.y = last.y;
    else if (style == vert)
        first.x = last.x;
    const CLine measured(first, last);
    pline.copy(&measured);
    ptsPrevEnd = last - first;
    const CLine ext1(bl, first), ext2(bf, last);
    v1line.copy(&ext1);
    v2line.copy(&ext2);

    addChild(pline);
    addChild(v1line);
    addChild(v2line);
    return true;
}

void CDim::addSL(std::vector<CVector> vec)
{
    linesel.insert(linesel.end(), vec.begin(), vec.end());
}

void CDim::drivingParam(CFigure* f, std::vector<CVector> vv)
{
    if (!f)
        return;
    auto& records = d_params[f];
    if (std::find(records.begin(), records.end(), vv) == records.end())
        records.push_back(std::move(vv));
}

void CDim::addChild(CFigure& f)
{
    add(&f);
}
