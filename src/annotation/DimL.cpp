// CDimL: styles, the mouse steps, the build of the seven children and the record.
#include "annotation/DimL.h"

#include "annotation/DimParts.h"
#include "annotation/TextZar.h"
#include "platform/DC.h"
#include "platform/File.h"

#include <cmath>
#include <string>

// Builds a linear dimension whose heads stand outside the measured segment and point inward, then
// keeps it placed and attached. The two clicks reach pline through setPtsBegin and create;
// getCharge turns them into seven children and sets state, after which draw with a point moves
// those children instead of drawing the rubber band. When a measured figure moves, SendNotify
// leads through UpdateDim to follow, which shifts the existing children rather than building them
// again. The measured points live in bl and bf, and the children are found by fixed index.
CDimL::CDimL() : textHeight(dimension::kTextHeight)
{
    name = "CDimL";
    state = false;
}

// Delegating first matters: openfile assigns no textHeight, so a dimension read from a file works
// with the default one.
CDimL::CDimL(CFile& file, CDC* hdc) : CDimL()
{
    openfile(file, hdc);
}

CDimL::~CDimL() = default;

// A name that matches none of these leaves the style unchanged.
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

// The result is what pline.getCharge answered, not whether children were made; state tells that.
// While state is true a further call changes nothing.
bool CDimL::getCharge(CDC* hdc)
{
    if (state)
        return false;
    const bool committed = pline.getCharge();
    const std::vector<CVector> pts = pline.getMesh()->getVectors();
    // With fewer than two points state stays false, so a later call can still build.
    if (pts.size() < 2)
        return committed;
    state = true;
    // Built in model coordinates: the alignment takes the model's x and y.
    const CVector first = pts.front();
    const CVector picked = pts.back();
    const CVector second = aligned(first, picked);
    bl = first;
    // bf keeps the picked point, not the aligned one: the second extension line starts there and
    // runs to the apex at second.
    bf = picked;
    pline = CLine(first, second);
    pline.computedist();
    pline.updatecore();
    CString label;
    CDimText::format("linear-meter", float(pline.getInfo().distance), label);
    dimension::placeLabel(text2, hdc, label, textHeight, pline.box.center());
    ia().ptsPrevEnd = second - first;
    // The placement moves the parts by the pointer's moves from a point on the line
    // through the apexes, so that the line goes where the pointer goes (the picked
    // point of a vertical or horizontal measure lies off that line).
    ia().ptsPrevBegin = second;
    pline.setRefLine(0, 1);

    // Extension lines from the measured points to a little past the heads' apexes, both
    // on the side the picked point lies away from the segment, else on its left.
    const double past = textHeight * dimension::kOvershoot;
    // Example for vert with first (0,0) and picked (30,40): second is (0,40), off is 30 and out is
    // (-1,0), so both extension lines run left and the label measures 40. In style free second
    // equals picked, off is 0, and out is the left normal (-0.8,0.6). Coinciding points keep the
    // default (0,1), which avoids a division by zero.
    const double off = std::hypot(second.x - picked.x, second.y - picked.y);
    const double l = std::hypot(second.x - first.x, second.y - first.y);
    CVector out = CVector(0, 1, 0, 0);
    if (off > 0)
        out = CVector(second.x - picked.x, second.y - picked.y, 0, 0) * (1 / off);
    else if (l > 0)
        out = CVector(first.y - second.y, second.x - first.x, 0, 0) * (1 / l);
    pl1 = CLine(first, first + out);
    pl2 = CLine(picked, second + out);
    dimension::extendPast(pl1, first, past);
    dimension::extendPast(pl2, second, past);
    pl1.setRefLine(0, 1);
    pl2.setRefLine(0, 1);

    // Heads outside the segment pointing inward, each with a straight tail from outside
    // up to its apex; all measured in the text height.
    arrow11.length = arrow22.length = textHeight;
    arrow11.initArrow(0, pline, 0, 1, 2, false);
    // The reference direction is reversed before the second head is made, so that the two heads
    // face each other.
    pline.setRefLine(1, 0);
    arrow22.initArrow(0, pline, 1, 1, 2, false);
    const double tail = textHeight * dimension::kTail;
    v1line = CLine(CVector(-tail / 2, 0, 0, 1), CVector(tail / 2, 0, 0, 1));
    v1line.setRefLine(0, 1);
    // Copied while the tail is still centred on the origin, before connectTo attaches v1line to
    // its head.
    v2line = v1line;
    v1line.connectTo(&arrow11, 1, 1, 2);
    v2line.rotate(float(pi), 0);
    v2line.connectTo(&arrow22, 1, 1, 2);
    standLabel(text2, first, second);

    // The order of the add calls fixes the indices that place, anchors and follow rely on: 0 and 5
    // extension lines, 1 and 4 heads, 2 and 3 tails, 6 label. Changing it means changing those
    // methods too.
    init();
    add(&pl1);
    add(&arrow11);
    add(&v1line);
    add(&v2line);
    add(&arrow22);
    add(&pl2);
    add(&text2);
    assignEnds(bl, bf);
    return committed;
}

// Gives the second apex: vert takes the first point's x, horiz its y, and any other style keeps
// the picked point.
CVector CDimL::aligned(CVector first, CVector picked) const
{
    CVector second = picked;
    if (style == vert)
        second.x = first.x;
    else if (style == horiz)
        second.y = first.y;
    return second;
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

// Works in steps: each call moves the parts by the pointer's travel since the last one, as
// placementMove converts it for the style, and then stores point for the next call.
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
    // Drawn before anything moves, to erase the parts at their old position; the second drawParts
    // shows them at the new one. The label, child 6, is left out of both.
    drawParts();
    CFigure* ext1 = getEl(0);
    CFigure* head1 = getEl(1);
    CFigure* head2 = getEl(4);
    CFigure* ext2 = getEl(5);
    for (CFigure* f : {head1, head2, ext1, ext2})
        f->Translate(v);
    // The translation also carried the feet along, so vertex 0 goes back onto its measured point.
    // The far end is then stretched past the apex, which needs the heads already moved.
    ext1->connectNodeTo(bl, 0, false);
    ext2->connectNodeTo(bf, 0, false);
    const double past = textHeight * dimension::kOvershoot;
    dimension::extendPast(*ext1, head1->getPoint(1), past);
    dimension::extendPast(*ext2, head2->getPoint(1), past);
    for (int i : {2, 3})
        getEl(i)->Translate(v);
    standLabel(*getEl(6), head1->getPoint(1), head2->getPoint(1));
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

// The style comes before the group record, as savefile passes it. bl and bf are not set here;
// anchors recovers them from the children.
void CDimL::openfile(CFile& file, CDC* hdc)
{
    style = STYLE(dimension::readStyle(file, kStyleCount));
    CLibS::openfile(file, hdc);
    name = "CDimL";
    state = false;
}

// ---- following the measured figures ---------------------------------------------------------

void CDimL::SendNotify(CString message, void** data)
{
    CLibS::SendNotify(message, data);
    if (CFigure* moved = movedMeasured(message, data, subjects()))
        UpdateDim(moved, static_cast<CDC*>(data[1]));
}

// Refuses a null figure, the dimension itself and records of fewer than four points. The ends are
// assigned from the current bl and bf, so on a dimension read from a file anchors has to run
// first.
void CDimL::associate(CFigure* f, const std::vector<CVector>& record)
{
    if (!f || f == this || record.size() < 4)
        return;
    setInterest(f);
    drivingParam(f, record);
    assignEnds(bl, bf);
}

// Not a pure query: when both feet are found it overwrites bl and bf. The foot is vertex 0 of each
// extension line, the vertex that place and follow pin to the measured point.
std::vector<CVector> CDimL::anchors()
{
    std::vector<CVector> out;
    if (getnblibelemt() < 7)
        return out;
    for (int i : {0, 5}) {
        const std::vector<CVector> v = getEl(i)->getMesh()->getVectors();
        if (!v.empty())
            out.push_back(v.front());
    }
    if (out.size() == 2) {
        bl = out[0];
        bf = out[1];
    }
    return out;
}

void CDimL::UpdateDim(CFigure* f, CDC* hdc)
{
    // The old points are saved because reanchor updates bl and bf in place and follow needs the
    // difference.
    const CVector was0 = bl, was1 = bf;
    if (reanchor(f, bl, bf))
        follow(hdc, was0, was1);
}

// Each head and its tail move with their own apex, so the offset chosen during placement is kept.
void CDimL::follow(CDC* hdc, CVector was0, CVector was1)
{
    if (getnblibelemt() < 7)
        return;
    CFigure* ext1 = getEl(0);
    CFigure* head1 = getEl(1);
    CFigure* tail1 = getEl(2);
    CFigure* tail2 = getEl(3);
    CFigure* head2 = getEl(4);
    CFigure* ext2 = getEl(5);
    auto* label = dynamic_cast<CTextZar*>(getEl(6));

    const int last = getnblibelemt() - 1;
    dimension::drawXor(*this, hdc, 0, last);
    const CVector first = bl, second = aligned(bl, bf);
    const CVector move1 = first - was0;
    // Compares aligned points, not raw ones. For vert with bl (0,0), bf going from (30,40) to
    // (35,50) gives move2 (0,10): the sideways 5 affects the extension line's foot but not the
    // head, and the label becomes 50.
    const CVector move2 = second - aligned(was0, was1);
    head1->Translate(move1);
    tail1->Translate(move1);
    head2->Translate(move2);
    tail2->Translate(move2);
    ext1->connectNodeTo(bl, 0, false);
    ext2->connectNodeTo(bf, 0, false);
    const double past = textHeight * dimension::kOvershoot;
    dimension::extendPast(*ext1, head1->getPoint(1), past);
    dimension::extendPast(*ext2, head2->getPoint(1), past);
    // The label beside the middle between the apexes, as it was built and placed.
    CString s;
    // If child 6 is not a text or the value cannot be formatted, the label keeps its old text and
    // place while the other parts still follow.
    if (label && CDimText::format("linear-meter", float(absc(second - first, true)), s)) {
        dimension::placeLabel(*label, hdc, s, textHeight, (head1->getPoint(1) + head2->getPoint(1)) / 2);
        standLabel(*label, head1->getPoint(1), head2->getPoint(1));
    }
    updatecore();
    dimension::drawXor(*this, hdc, 0, last);
}

// The side is judged against bl and bf, so they must be current before this is called.
void CDimL::standLabel(CFigure& label, CVector a, CVector b) const
{
    dimension::standLinearLabel(label, a, b, bl, bf, style, textHeight * dimension::kLabelGap);
}
