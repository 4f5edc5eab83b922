// CDim: styles, the mouse steps, the build of every kind and the record.
#include "annotation/Dim.h"

#include "annotation/DimL.h"
#include "annotation/DimParts.h"
#include "platform/DC.h"
#include "platform/File.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace {

// The model point of p's pixel.
CVector pixelPoint(CVector p)
{
    return CVector(CPoint(p));
}

double planeDistance(CVector a, CVector b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The extension line of an angle for the arc's end e on the picked edge a-b: from the
// edge's point nearest e out to a little past e, so it bridges the gap between the
// line and the arc and stops there (just the overshoot when the arc crosses the edge
// itself). centre is the arc's centre, for the outward direction then; past is how far
// the leg reaches beyond the arc.
std::pair<CVector, CVector> angleLeg(CVector a, CVector b, CVector centre, CVector e, double past)
{
    const CVector d = b - a;
    const double dd = d.x * d.x + d.y * d.y;
    const double t = dd > 0 ? std::clamp(((e.x - a.x) * d.x + (e.y - a.y) * d.y) / dd, 0.0, 1.0) : 0.0;
    CVector from = a + d * t;
    from.w = 1;
    CVector out = e - from;
    double l = planeDistance(e, from);
    if (l < 1e-6) {
        out = e - centre;
        l = planeDistance(e, centre);
    }
    CVector to = l > 0 ? e + out * (past / l) : e;
    to.z = e.z;
    to.w = 1;
    return {from, to};
}

}  // namespace

std::pair<CVector, CVector> CDim::angleLegFor(CVector centre, CVector e) const
{
    if (linesel.size() < 8)
        return {centre, e};
    // The arc's end lies on one of the two picked lines: the leg runs along that one.
    const auto off = [&](std::size_t k) {
        const CVector a = linesel[k], b = linesel[k + 2];
        const double l = planeDistance(a, b);
        return l > 0 ? std::fabs((b.x - a.x) * (a.y - e.y) - (a.x - e.x) * (b.y - a.y)) / l : 1e300;
    };
    const std::size_t k = off(0) <= off(4) ? 0 : 4;
    return angleLeg(linesel[k], linesel[k + 2], centre, e, textHeight * dimension::kOvershoot);
}

CDim::CDim() : textHeight(dimension::kTextHeight)
{
    name = "CDim";
    state = false;
}

CDim::CDim(CFile& file, CDC* hdc) : CDim()
{
    openfile(file, hdc);
}

CDim::~CDim() = default;

void CDim::registerReaders()
{
    CLibS::registerReader(8, [](CFile& f, CDC* hdc) -> CFigure* { return new CDim(f, hdc); });
    CLibS::registerReader(10, [](CFile& f, CDC* hdc) -> CFigure* { return new CDimL(f, hdc); });
}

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

void CDim::addChild(CFigure& f)
{
    add(&f);
}

void CDim::drawChildren(CDC* hdc, int first, int last)
{
    dimension::drawXor(*this, hdc, first, last);
}

// ---- press and release --------------------------------------------------------------------

void CDim::setPtsBegin(CVector pos)
{
    if (style == leader) {
        // The stroke (drawn out to the pointer later) and the shelf at its end, one
        // landing long; the head at the stroke's start as long as the text is high.
        v1line = CLine(CVector(0, 0, 0, 1), CVector(textHeight * dimension::kLanding, 0, 0, 1));
        v2line = v1line;
        v1line.setRefLine(0, 1);
        v2line.setRefLine(0, 1);
        v1line.connectTo(pos, 0, false);
        v2line.connectTo(&v1line, 1, 0, 0);
        v1line.setRefLine(1, 0);
        arrow11.length = textHeight;
        arrow11.initArrow(0, v1line, 0, 2.5f, 2, false);
        addChild(arrow11);
        addChild(v1line);
        addChild(v2line);
        return;
    }
    if (style == multline) {
        v1line = CLine(CVector(0, 0, 0, 1), CVector(0, 10, 0, 1));
        v1line.setRefLine(0, 1);
        v1line.connectNodeTo(pos, 0, false);
        v2line = v1line;
        v2line.Translate(CVector(0, 10, 0, 1));
        addChild(v1line);
        addChild(v2line);
        return;
    }
    pline.setPtsBegin(pos);
}

void CDim::create(CVector pos)
{
    pline.create(pos);
}

// ---- the build ------------------------------------------------------------------------------

bool CDim::getCharge(CDC* hdc)
{
    if (state) {
        state = false;
        return false;
    }
    state = true;
    bool built = true;
    switch (style) {
    case vert:
    case horiz:
    case free:
        built = buildLinear(hdc);
        break;
    case diam:
    case radius:
        built = buildCircular(hdc);
        break;
    case ang:
        built = buildAngle(hdc);
        break;
    case leader:
        placeLeaderText(hdc);
        draw(hdc);
        state = false;
        return true;
    case multline:
        return true;  // the two strokes are the whole figure
    }
    if (!built) {
        state = false;  // nothing was built: still ready
        return false;
    }
    draw(hdc);
    return true;
}

bool CDim::buildLinear(CDC* hdc)
{
    pline.getCharge();
    const std::vector<CVector> pts = pline.getMesh()->getVectors();
    if (pts.size() < 2)
        return false;
    CVector first = pts.front();
    const CVector last = pts.back();
    bl = first;
    bf = last;
    // The dimension line passes through the second picked point.
    if (style == horiz)
        first.y = last.y;
    else if (style == vert)
        first.x = last.x;
    pline = CLine(first, last);
    ia().ptsPrevEnd = last - first;

    // Heads on both ends, apex outward.
    arrow11.length = arrow22.length = textHeight;
    pline.setRefLine(1, 0);
    arrow11.initArrow(0, pline, 0, 1, 2, false);
    pline.setRefLine(0, 1);
    arrow22.initArrow(0, pline, 1, 1, 2, false);
    v1line = CLine(bl, first);
    v2line = CLine(bf, last);

    pline.computedist();
    pline.updatecore();
    CString label;
    CDimText::format("linear-meter", float(pline.getInfo().distance), label);
    dimension::placeLabel(text2, hdc, label, textHeight, pline.box.center());
    standLinearLabel(text2, first, last);

    init();
    addChild(arrow11);
    addChild(pline);
    addChild(arrow22);
    addChild(v1line);
    addChild(v2line);
    addChild(text2);
    assignEnds(bl, bf);
    return true;
}

bool CDim::buildCircular(CDC* hdc)
{
    // The circle's pick record: centre, radius vector, picked point.
    if (linesel.size() < 3)
        return false;
    const CVector picked = linesel[2];
    const double r = absc(linesel[1], true);

    // The leader and its landing; layCircular gives them their places.
    v1line = CLine(picked, defaultCircularPoint());
    v2line = CLine(CVector(0, 0, 0, 1), CVector(textHeight * dimension::kLanding, 0, 0, 1));
    // The leader's reference runs from its outer end to the circle: the head's apex
    // on the circle points at it from outside.
    v1line.setRefLine(1, 0);
    v2line.setRefLine(0, 1);
    arrow11.length = textHeight;
    arrow11.initArrow(0, v1line, 0, 1, 2, false);

    CString label;
    CDimText::format(style == radius ? "radius-meter" : "diameter-meter", float(style == radius ? r : 2 * r), label);
    dimension::placeLabel(text2, hdc, label, textHeight, picked);

    init();
    addChild(arrow11);
    addChild(v1line);
    addChild(v2line);
    addChild(text2);
    layCircular(defaultCircularPoint());
    return true;
}

CVector CDim::defaultCircularPoint() const
{
    const CVector centre = linesel[0], picked = linesel[2];
    const double l = planeDistance(picked, centre);
    CVector out = l > 0 ? (picked - centre) * (1 / l) : CVector(1, 0, 0, 0);
    out.z = 0;
    out.w = 0;
    CVector p = picked + out * (textHeight * dimension::kLeaderReach);
    p.w = 1;
    return p;
}

void CDim::layCircular(CVector point)
{
    if (getnblibelemt() < 4 || linesel.size() < 3)
        return;
    const CVector centre = linesel[0];
    const double r = absc(linesel[1], true);
    CFigure* head = getEl(0);
    CFigure* leader = getEl(1);
    CFigure* landing = getEl(2);
    CFigure* label = getEl(3);
    point.z = centre.z;
    point.w = 1;
    // The leader starts on the circle, straight out from the centre towards point.
    const CVector q = centre + polarc(r, argu(point - centre, false), false);
    leader->setVector(0, q);
    leader->setVector(1, point);
    head->connectTo(leader, 0, 1, 2);
    // The landing and the label on the side of the centre the pointer is on.
    const double side = point.x < centre.x ? -1.0 : 1.0;
    CVector end = point + CVector(side * textHeight * dimension::kLanding, 0, 0, 0);
    end.w = 1;
    landing->setVector(0, point);
    landing->setVector(1, end);
    dimension::standBeside(*label, end, CVector(side, 0, 0, 0), textHeight * dimension::kLabelGap);
}

bool CDim::buildAngle(CDC* hdc)
{
    // Two line records of four points each.
    if (linesel.size() < 8)
        return false;
    const CVector probe = (linesel[1] + linesel[5]) * 0.5;
    ppoint = CPoint(CVector(probe));
    CVector c, c1 = pixelPoint(probe), c2;
    getArc(c, c1, c2, probe);
    if (c == c1 || c == c2)
        return false;
    cline = CCercle();
    cline.setType("Arc");
    if (!cline.drawArc2(c, c1, c2))
        return false;
    cline.addtovec(hdc);
    const double g = cline.computeAngle();

    CString label;
    CDimText::format("angle-degree", float(g), label);
    const CVector mid = cline.getPoint(0.5f);
    dimension::placeLabel(text2, hdc, label, textHeight, mid);
    // Outside the arc, clear of it at its middle.
    dimension::standBeside(text2, mid, mid - c, textHeight * dimension::kLabelGap);
    cline.updatecore();
    ia().ptsPrevBegin = cline.box.center();

    arrow11.length = arrow22.length = textHeight;
    arrow11.initArrow(0, cline, 0, 1, 2, true);
    arrow22.initArrow(0, cline, 1, 1, 2, false);
    // The extension lines, from each picked line out to its end of the arc.
    const std::vector<CVector> samples = cline.getMesh()->getVectors();
    const CVector s1 = samples.empty() ? c1 : samples.front(), s2 = samples.empty() ? c2 : samples.back();
    const auto [a1, b1] = angleLegFor(c, s1);
    const auto [a2, b2] = angleLegFor(c, s2);
    v1line = CLine(a1, b1);
    v2line = CLine(a2, b2);
    v1line.setRefLine(0, 1);
    v2line.setRefLine(0, 1);

    init();
    addChild(arrow11);
    addChild(arrow22);
    addChild(cline);
    addChild(v1line);
    addChild(v2line);
    addChild(text2);
    return true;
}

void CDim::placeLeaderText(CDC* hdc)
{
    CFigure* shelf = getEl(2);
    if (!shelf)
        return;
    // The text as high as a dimension's, just past the shelf's end.
    const CVector end = shelf->getPoint(1);
    dimension::placeLabel(text, hdc, "Leader text", textHeight, end);
    dimension::standBeside(text, end, CVector(1, 0, 0, 0), textHeight * dimension::kLabelGap);
    // A later build places the same text again: it takes the place of the first.
    if (getnblibelemt() > 3) {
        CFigure* copy = text.generateCopy();
        copy->setLibstatus(true);
        copy->setMultselect(false);
        copy->setspline(true);
        update(copy, 3);
        updatecore();
    } else {
        addChild(text);
    }
}

// ---- the angle arc ------------------------------------------------------------------------

namespace {

// Homogeneous line through two points in the x-y plane, and the crossing of two such
// lines; a crossing with w 0 lies at infinity (parallel lines).
struct HLine {
    double a, b, c;
};

HLine through(CVector p, CVector q)
{
    return {p.y - q.y, q.x - p.x, p.x * q.y - p.y * q.x};
}

CVector crossing(HLine l, HLine m)
{
    const double w = l.a * m.b - l.b * m.a;
    if (w == 0)
        return CVector(0, 0, 0, 0);
    return CVector((l.b * m.c - l.c * m.b) / w, (l.c * m.a - l.a * m.c) / w, 0, 1);
}

}  // namespace

void CDim::getArc(CVector& c, CVector& c1, CVector& c2, CVector point)
{
    if (linesel.size() < 8)
        return;
    const CVector a1 = linesel[0], b1 = linesel[2], a2 = linesel[4], b2 = linesel[6];
    c = crossing(through(a1, b1), through(a2, b2));
    if (c.w == 0) {
        // Parallel lines have no vertex: the arc's ends are the centre, which no build
        // accepts.
        c1 = c2 = c;
        return;
    }
    // The two lines cut the plane into four sectors about the vertex; the arc spans
    // the one point lies in, at point's distance from the vertex (measured in the
    // plane of the lines, whatever the depth of point). With point - c = s d1 + t d2
    // along the lines' directions, the sector's sides are the rays sign(s) d1 and
    // sign(t) d2. It holds for any two edges, of two figures or of one outline.
    const CVector d1 = b1 - a1, d2 = b2 - a2;
    const double px = point.x - c.x, py = point.y - c.y;
    const double det = d1.x * d2.y - d1.y * d2.x;
    const double s = (px * d2.y - py * d2.x) / det;
    const double t = (d1.x * py - d1.y * px) / det;
    const double r = std::hypot(px, py);
    const auto end = [&](const CVector& d, double sign) {
        const double l = std::hypot(d.x, d.y);
        CVector e = c + CVector(d.x, d.y, 0, 0) * ((sign < 0 ? -r : r) / l);
        e.z = c.z;
        e.w = 1;
        return e;
    };
    c1 = end(d1, s);
    c2 = end(d2, t);
    // The arc runs counterclockwise from c1 to c2: it must sweep over point, whichever
    // line was picked first.
    const double from = std::atan2(c1.y - c.y, c1.x - c.x);
    const double sweep = std::remainder(std::atan2(c2.y - c.y, c2.x - c.x) - from - pi, 2 * pi) + pi;
    const double at = std::remainder(std::atan2(py, px) - from - pi, 2 * pi) + pi;
    if (at > sweep)
        std::swap(c1, c2);
}

// ---- rubber band and placement ------------------------------------------------------------

bool CDim::draw(bool fPrevLine, CDC* hdc, CVector point)
{
    point.z = 0;
    if (!state) {
        if (style == leader) {
            rubberLeader(hdc, point);
            return true;
        }
        if (style == multline) {
            rubberDoubleLine(hdc, point);
            return true;
        }
        pline.setMove(true, point);
        ia().ptsPrevBegin = point;
        return pline.draw(fPrevLine, hdc, point);
    }
    switch (style) {
    case vert:
    case horiz:
    case free:
        placeLinear(hdc, point);
        return true;
    case diam:
    case radius:
        placeCircular(hdc, point);
        return true;
    case ang:
        return placeAngle(hdc, point);
    default:
        return true;  // a leader and a double line stay where they were drawn
    }
}

void CDim::rubberLeader(CDC* hdc, CVector point)
{
    CFigure* head = getEl(0);
    CFigure* stroke = getEl(1);
    CFigure* shelf = getEl(2);
    if (!head || !stroke || !shelf)
        return;
    drawChildren(hdc, 0, getnblibelemt() - 1);
    stroke->connectNodeTo(point, 1, false);
    head->connectTo(stroke, 0, 1, 2);
    shelf->connectTo(stroke, 1, 0, 0);
    drawChildren(hdc, 0, getnblibelemt() - 1);
    updatecore();
}

void CDim::rubberDoubleLine(CDC* hdc, CVector point)
{
    CFigure* a = getEl(0);
    CFigure* b = getEl(1);
    if (!a || !b)
        return;
    drawChildren(hdc, 0, 1);
    a->connectNodeTo(point, 1, false);
    b->offset(a, 5.0f);
    drawChildren(hdc, 0, 1);
    updatecore();
}

void CDim::placeLinear(CDC* hdc, CVector point)
{
    if (getnblibelemt() < 6)
        return;
    const CVector d = point - ia().ptsPrevBegin;
    const CVector v = dimension::placementMove(style, d, ia().ptsPrevEnd);

    drawChildren(hdc, 0, 4);
    for (int i = 0; i <= 4; ++i)
        getEl(i)->Translate(v);
    CFigure* ext1 = getEl(3);
    CFigure* ext2 = getEl(4);
    ext1->connectNodeTo(bl, 0, false);
    ext2->connectNodeTo(bf, 0, false);
    const double past = textHeight * dimension::kOvershoot;
    dimension::extendPast(*ext1, getEl(0)->getPoint(1), past);
    dimension::extendPast(*ext2, getEl(2)->getPoint(1), past);
    CFigure* line = getEl(1);
    standLinearLabel(*getEl(5), line->getPoint(0), line->getPoint(1));
    drawChildren(hdc, 0, 4);
    ia().ptsPrevBegin = point;
    updatecore();
}

void CDim::standLinearLabel(CFigure& label, CVector a, CVector b) const
{
    dimension::standLinearLabel(label, a, b, bl, bf, style, textHeight * dimension::kLabelGap);
}

void CDim::placeCircular(CDC* hdc, CVector point)
{
    if (getnblibelemt() < 4 || linesel.size() < 3)
        return;
    drawChildren(hdc, 0, 3);
    layCircular(point);
    drawChildren(hdc, 0, 3);
    ia().ptsPrevBegin = point;
    updatecore();
}

bool CDim::placeAngle(CDC* hdc, CVector point)
{
    if (getnblibelemt() < 6)
        return false;
    CVector c, c1, c2;
    getArc(c, c1, c2, point);
    if (c == c1 || c == c2)
        return false;
    auto* arc = dynamic_cast<CCercle*>(getEl(2));
    if (!arc)
        return false;
    CCercle rebuilt;
    rebuilt.setType("Arc");
    if (!rebuilt.drawArc2(c, c1, c2))
        return false;
    rebuilt.addtovec(hdc);

    const int order[] = {2, 0, 1, 3, 4};
    for (int i : order)
        drawChildren(hdc, i, i);
    arc->copy(&rebuilt);
    arc->Ct = rebuilt.Ct;
    CFigure* head1 = getEl(0);
    CFigure* head2 = getEl(1);
    CFigure* leg1 = getEl(3);
    CFigure* leg2 = getEl(4);
    // The apexes stay on the arc's ends, as the build put them.
    head1->connectTo(arc, 0, 1, 2);
    head2->connectTo(arc, 1, 1, 2);
    // Each leg from its picked line out to a little past its end of the arc.
    const std::vector<CVector> samples = arc->getMesh()->getVectors();
    if (!samples.empty()) {
        const std::pair<CFigure*, CVector> legs[] = {{leg1, samples.front()}, {leg2, samples.back()}};
        for (const auto& [leg, end] : legs) {
            const auto [from, to] = angleLegFor(c, end);
            leg->setVector(0, from);
            leg->setVector(1, to);
        }
    }
    const CVector mid = arc->getPoint(0.5f);
    // Placed in another sector between the lines, the arc measures another angle: the
    // label reads the angle the arc shows.
    CString value;
    auto* label = dynamic_cast<CTextZar*>(getEl(5));
    if (label && CDimText::format("angle-degree", float(rebuilt.computeAngle()), value) && value != label->mtext)
        dimension::placeLabel(*label, hdc, value, textHeight, mid);
    dimension::standBeside(*getEl(5), mid, mid - c, textHeight * dimension::kLabelGap);
    for (int i : order)
        drawChildren(hdc, i, i);
    ia().ptsPrevBegin = point;
    updatecore();
    return true;
}

// ---- the group's part -----------------------------------------------------------------------

void CDim::draw(CDC* hdc)
{
    CLibS::draw(hdc);
}

CAABB CDim::getbox(CDC*)
{
    return dimension::groupBox(*this);
}

bool CDim::PtinRegion(CVector point)
{
    const bool hit = CLibS::PtinRegion(point);
    if (hit)
        setselectmode(full);
    return hit;
}

// ---- record ---------------------------------------------------------------------------------

void CDim::savefile(CFile& file)
{
    dimension::saveGroup(file, style, *this);
}

void CDim::openfile(CFile& file, CDC* hdc)
{
    style = STYLE(dimension::readStyle(file, kStyleCount));
    CLibS::openfile(file, hdc);
    name = "CDim";
    state = false;
}
