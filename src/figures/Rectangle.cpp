// CRectangle: construction, the two-click machine and its commit, the rubber band of
// the rectangle and of the selection band, the page grid, and RECTRECORD.
#include "figures/Rectangle.h"

#include "figure/DragFeedback.h"
#include "mesh/Edge.h"
#include "mesh/Vertex.h"
#include "platform/DC.h"
#include "platform/File.h"

#include <algorithm>

namespace {

// Size of the kind field in front of the line's record.
constexpr uint64_t kKindBytes = 4;

CPoint pixel(CVector v)
{
    return CPoint(v);
}

// Outline a -> b -> c -> d -> a through pixels; inside a path only recorded.
void outline(CDC* dc, CPoint a, CPoint b, CPoint c, CPoint d)
{
    dc->MoveTo(a);
    dc->LineTo(b);
    dc->LineTo(c);
    dc->LineTo(d);
    dc->LineTo(a);
}

// One band outline; a filled figure's band is a filled path without stroke.
void band(CDC* dc, bool filled, CPoint a, CPoint b, CPoint c, CPoint d)
{
    if (filled)
        dc->BeginPath();
    outline(dc, a, b, c, d);
    if (filled) {
        dc->EndPath();
        dc->FillPath();
    }
}

}  // namespace

// ---- construction ----------------------------------------------------------------------

CRectangle::CRectangle()
{
    setRectangleDefaults();
}

CRectangle::CRectangle(CVector b, CVector e)
{
    for (CVector* p : {&prev_v2, &prev_v3x, &prev_e, &prev_v3y})
        p->nullvec();
    ptbvir().push_back(b);
    ptevir().push_back(e);
    cancharge = true;
    buildFrame(b, e);
}

CRectangle::CRectangle(CFile& file)
{
    setRectangleDefaults();
    openfile(file);
    name = "CRectangle";
}

CRectangle::CRectangle(const CRectangle& other)
    : CLine(other), tprect(other.tprect), prev_v2(other.prev_v2), prev_v3x(other.prev_v3x),
      prev_e(other.prev_e), prev_v3y(other.prev_v3y)
{
}

CRectangle& CRectangle::operator=(const CRectangle& other)
{
    if (this == &other)
        return *this;
    CLine::operator=(other);
    tprect = other.tprect;
    prev_v2 = other.prev_v2;
    prev_v3x = other.prev_v3x;
    prev_e = other.prev_e;
    prev_v3y = other.prev_v3y;
    return *this;
}

CRectangle::~CRectangle() = default;

void CRectangle::setRectangleDefaults()
{
    name = "CRectangle";
    OpClstate = close;
    bcolor = 0;
    cl = false;
    tprect = rect;
    for (CVector* p : {&prev_v2, &prev_v3x, &prev_e, &prev_v3y})
        p->nullvec();
}

// ---- geometry -------------------------------------------------------------------------------

void CRectangle::corners(CVector b, CVector e, CVector c[4])
{
    CVector xa = CVector().getcoorx();
    CVector ya = CVector().getcoory();
    const CVector d = e - b;
    const CVector X = xa * d.dot(xa);
    const CVector Y = ya * d.dot(ya);
    c[0] = b;
    c[1] = b + X;
    c[2] = b + X + Y;
    c[3] = b + Y;
}

void CRectangle::buildFrame(CVector b, CVector e)
{
    CVector c[4];
    corners(b, e, c);
    setCorners(c);
}

void CRectangle::setCorners(const CVector c[4])
{
    ptbegin.assign(c, c + 4);
    ptend = {c[1], c[2], c[3], c[0]};
    box.empty();
    for (int i = 0; i < 4; ++i) {
        CVector corner = c[i];
        box.add(corner);
    }

    mesh.empty();
    CVertex* v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = mesh.addVertex(new CVertex(c[i], 0.25f * float(i), 0, -1), false);
    for (int i = 0; i < 4; ++i)
        new CEdge(v[i], v[(i + 1) % 4], -1);
    mesh.updateBoxUV(box);
    // The outline is a closed chain through the corners: the mesh keeps the corners
    // only and builds its vertices and edges again when they are asked for.
    mesh.derive();
}

// ---- click protocol ---------------------------------------------------------------------------

void CRectangle::polystate(CVector p)
{
    cancharge = false;
    switch (lstate) {
    case L1:
        ia().ptsBegin = p;
        if (down) {
            ptbvir().push_back(p);
            lstate = L2;
            Up = move = down = false;
        }
        break;
    case L2:
        ia().ptsEnd = p;
        if (Up) {
            ptevir().push_back(p);
            lstate = L1;
            cancharge = true;
        }
        Up = move = down = false;
        break;
    default:
        break;
    }
}

bool CRectangle::getCharge()
{
    if (!cancharge || ptbvir().empty() || ptevir().empty())
        return false;
    buildFrame(ptbvir().back(), ptevir().back());
    return true;
}

void CRectangle::setMove(bool mv, CVector p)
{
    move = mv;
    click = false;
    polystate(p);
}

void CRectangle::setstyle(int s)
{
    if (s == 0)
        tprect = rect;
    else if (s == 1)
        tprect = select;
}

void CRectangle::getchargeL()
{
    if (ptbvir().empty())
        return;
    CVector c[4];
    corners(ptbvir().back(), ia().ptsEnd, c);
    ptbegin.assign(c, c + 4);
    ptend = {c[1], c[2], c[3], c[0]};
    updatecore();
}

void CRectangle::createvec()
{
    const CPoint pb = pixel(ia().ptsBegin);
    const CPoint pe = pixel(ia().ptsEnd);
    const CVector p1(CPoint(pe.x, pb.y));
    const CVector p2(CPoint(pb.x, pe.y));
    ptbegin = {ia().ptsBegin, p1, ia().ptsEnd, p2};
    ptend = {p1, ia().ptsEnd, p2, ia().ptsBegin};
}

// ---- copies ----------------------------------------------------------------------------------

CFigure* CRectangle::generateCopy()
{
    auto* r = new CRectangle();
    r->copy(this);
    return r;
}

void CRectangle::setType(CString) {}

// ---- drawing ---------------------------------------------------------------------------------

void CRectangle::drawpointdyna(CDC* dc, CVector a, CVector b)
{
    CLine::drawpointdyna(dc, a, b);
}

void CRectangle::drawinit(CDC* dc, CVector a, CVector b)
{
    CLine::drawinit(dc, a, b);
}

void CRectangle::draw(CDC* hdc)
{
    CLine::draw(hdc);
}

bool CRectangle::draw(bool fPrevLine, CDC* hdc, CVector)
{
    if (!hdc)
        return true;
    const DragFeedback pen(hdc, *this, true);
    if (tprect == select) {
        // A screen-aligned pixel box from the press pixel to the mouse pixel.
        const CPoint pb = pixel(ia().ptsBegin);
        const CPoint pe = pixel(ia().ptsEnd);
        const CPoint pp = pixel(ia().ptsPrevEnd);
        if (fPrevLine)
            band(hdc, cl, pb, CPoint(pp.x, pb.y), pp, CPoint(pb.x, pp.y));
        band(hdc, cl, pb, CPoint(pe.x, pb.y), pe, CPoint(pb.x, pe.y));
        ia().ptsPrevEnd = ia().ptsEnd;
        return true;
    }
    CVector c[4];
    corners(ia().ptsBegin, ia().ptsEnd, c);
    if (fPrevLine)
        band(hdc, cl, pixel(prev_v2), pixel(prev_v3x), pixel(prev_e), pixel(prev_v3y));
    band(hdc, cl, pixel(c[0]), pixel(c[1]), pixel(c[2]), pixel(c[3]));
    prev_v2 = c[0];
    prev_v3x = c[1];
    prev_e = c[2];
    prev_v3y = c[3];
    return true;
}

void CRectangle::drawMesh(CDC* hdc, float r)
{
    if (!hdc || !(r > 0) || ptbegin.size() < 4)
        return;
    const CVector s = box.size();
    const auto mid = [](CVector a, CVector b) { return a + (b - a) * 0.5; };
    // k segments from the midpoints outwards by +step, then k by -step: the middle
    // line is drawn twice.
    const auto run = [hdc](CVector a, CVector b, CVector step, int k) {
        for (int sign : {1, -1}) {
            CVector p = a, q = b;
            for (int i = 0; i < k; ++i) {
                hdc->MoveTo(pixel(p));
                hdc->LineTo(pixel(q));
                p = p + step * double(sign);
                q = q + step * double(sign);
            }
        }
    };
    CVector xa = CVector().getcoorx();
    CVector ya = CVector().getcoory();
    // Lines on each side: half the extent over the spacing, truncated; bounded so
    // that a spacing far below the pixel size cannot overflow the count.
    const auto lines = [r](double extent) { return int(std::min(extent / r / 2, 1e6)); };
    run(mid(ptbegin[0], ptbegin[1]), mid(ptbegin[2], ptbegin[3]), xa * double(r), lines(s.x));
    run(mid(ptbegin[0], ptbegin[3]), mid(ptbegin[1], ptbegin[2]), ya * double(r), lines(s.y));
}

// ---- records ------------------------------------------------------------------------------------

void CRectangle::savefile(CFile& f)
{
    writeI32(f, int32_t(tprect));
    CLine::savefile(f);
}

void CRectangle::openfile(CFile& f)
{
    const int32_t kind = readI32(f);
    // Only the two kinds exist; anything else is a damaged record, not a figure.
    if (kind != select && kind != rect)
        throw CFileException(CFileException::invalidFile, f.GetFilePath(),
                             "Invalid file '" + f.GetFilePath() + "': corrupt rectangle record (kind)");
    tprect = TP(kind);
    CLine::openfile(f);
    name = "CRectangle";
}

int64_t CRectangle::Readfile(CFile& f)
{
    if (f.GetRemaining() < kKindBytes)
        throw CFileException(CFileException::endOfFile, f.GetFilePath(),
                             "Invalid file '" + f.GetFilePath() + "': rectangle record cut off");
    f.Seek(int64_t(kKindBytes), CFile::current);
    return CLine::Readfile(f);
}
