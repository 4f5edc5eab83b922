// CDimL: styles, the mouse steps and the alignment of the measured points.
#include "annotation/DimL.h"

CDimL::CDimL()
{
    name = "CDimL";
    state = false;
}

CDimL::~CDimL() = default;

void CDimL::setstyle(CString st)
{
    const std::string s = st.str();
    if (s == "DimL")
        style = vert;
    else if (s == "DimLH")
        style = horiz;
    else if (s == "DimLV")
        style = free;
}

void CDimL::setPtsBegin(CVector pos)
{
    pline.setPtsBegin(pos);
}

void CDimL::create(CVector pos)
{
    pline.create(pos);
}

bool CDimL::draw(bool fPrevLine, CDC* hdc, CVector point)
{
    point.z = 0;
    if (state)
        return true;  // placement joins with the member figures
    pline.setMove(true, point);
    ptsPrevBegin = point;
    return pline.draw(fPrevLine, hdc, point);
}

void CDimL::draw(CDC* hdc)
{
    CLibS::draw(hdc);
}

bool CDimL::getCharge(CDC*)
{
    const bool committed = pline.getCharge();
    const std::vector<CVector> pts = pline.getMesh()->getVectors();
    if (pts.size() < 2)
        return committed;
    state = true;
    bl = pts.front();
    bf = pts.back();
    if (style == vert)
        bf.x = bl.x;
    else if (style == horiz)
        bf.y = bl.y;
    ptsPrevEnd = bf - bl;
    return committed;
}
