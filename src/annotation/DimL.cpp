// CDimL: styles, the mouse steps, the build of the seven children and the record.
#include "annotation/DimL.h"

#include "annotation/DimParts.h"
#include "platform/DC.h"
#include "platform/File.h"

#include <cmath>
#include <string>

CDimL::CDimL()
{
    name = "CDimL";
    state = false;
}

CDimL::CDimL(CFile& file, CDC* hdc) : CDimL()
{
    openfile(file, hdc);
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

bool CDimL::getCharge(CDC* hdc)
{
    if (state)
        return false;
    const bool committed = pline.getCharge();
    const std::vector<CVector> pts = pline.getMesh()->getVectors();
    if (pts.size() < 2)
        return committed;
    state = true;
    // Built in model coordinates: the alignment takes the model's x and y.
    const CVector first = pts.front();
    const CVector picked = pts.back();
    CVector second = picked;
    if (style == vert)
        second.x = first.x;
    else if (style == horiz)
        second.y = first.y;
    bl = first;
    bf = picked;
    pline = CLine(first, second);
    pline.computedist();
    pline.updatecore();
    text2.initText("linear-meter", hdc, pline.box.center(), float(pline.getInfo().distance));
    ia().ptsPrevEnd = second - first;
    pline.setRefLine(0, 1);

    // Extension lines raised at both ends, 100 long, on the same side.
    pl1 = CLine(CVector(0, 0, 0, 1), CVector(0, 100, 0, 1));
    pl1.setRefLine(0, 1);
    pl2 = pl1;
    pl1.connectTo(&pline, 0, 0, 1);
    pl2.connectTo(&pline, 1, 0, 1);

    // Heads outside the segment pointing inward, each with a 60-long tail up to its apex.
    arrow11.initArrow(0, pline, 0, 1, 2, false);
    pline.setRefLine(1, 0);
    arrow22.initArrow(0, pline, 1, 1, 2, false);
    v1line = CLine(CVector(-30, 0, 0, 1), CVector(30, 0, 0, 1));
    v1line.setRefLine(0, 1);
    v2line = v1line;
    v1line.connectTo(&arrow11, 1, 1, 2);
    v2line.rotate(float(pi), 0);
    v2line.connectTo(&arrow22, 1, 1, 2);

    // The second extension line starts at the point that was picked.
    if (style != free)
        pl2.connectNodeTo(picked);

    init();
    add(&pl1);
    add(&arrow11);
    add(&v1line);
    add(&v2line);
    add(&arrow22);
    add(&pl2);
    add(&text2);
    return committed;
}

bool CDimL::draw(bool fPrevLine, CDC* hdc, CVector point)
{
    point.z = 0;
    if (state) {
        place(hdc, point);
        return true;
    }
    pline.setMove(true, point);
    ia().ptsPrevBegin = point;
    return pline.draw(fPrevLine, hdc, point);
}

void CDimL::place(CDC* hdc, CVector point)
{
    if (getnblibelemt() < 7)
        return;
    const CVector d = point - ia().ptsPrevBegin;
    const CVector v = dimension::placementMove(style, d, ia().ptsPrevEnd);

    const int old = hdc ? hdc->SetROP2(R2_NOTXORPEN) : 0;
    auto drawParts = [&] {
        if (!hdc)
            return;
        for (int i = 0; i <= 5; ++i)
            getEl(i)->draw(hdc);
    };
    drawParts();
    CFigure* ext1 = getEl(0);
    CFigure* head1 = getEl(1);
    CFigure* head2 = getEl(4);
    CFigure* ext2 = getEl(5);
    for (CFigure* f : {head1, head2, ext1, ext2})
        f->Translate(v);
    ext1->connectNodeTo(bl, 0, false);
    ext2->connectNodeTo(bf, 0, false);
    dimension::extendPast(*ext1, head1->getPoint(1));
    dimension::extendPast(*ext2, head2->getPoint(1));
    for (int i : {2, 3, 6})
        getEl(i)->Translate(v);
    drawParts();
    ia().ptsPrevBegin = point;
    if (hdc)
        hdc->SetROP2(old);
    updatecore();
}

void CDimL::draw(CDC* hdc)
{
    CLibS::draw(hdc);
}

CAABB CDimL::getbox(CDC*)
{
    return dimension::groupBox(*this);
}

void CDimL::savefile(CFile& file)
{
    dimension::saveGroup(file, style, *this);
}

void CDimL::openfile(CFile& file, CDC* hdc)
{
    style = STYLE(dimension::readStyle(file, kStyleCount));
    CLibS::openfile(file, hdc);
    name = "CDimL";
    state = false;
}
