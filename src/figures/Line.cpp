// CLine: construction, the click protocol that builds lines and polylines on the
// drawing's prototype (press, move, release, commit), the mesh builders, the rubber
// band and the full drawing (through a clipped temporary copy when there is
// something to clip or fill).
#include "figures/Line.h"

#include "figures/Imagex.h"
#include "mesh/Edge.h"
#include "mesh/Vertex.h"
#include "platform/DC.h"
#include "platform/Gdi.h"
#include "platform/Message.h"
#include "platform/Tick.h"

#include <cmath>
#include <memory>

namespace {

// The pixel of a world point through the global view.
CPoint pixelOf(CVector v)
{
    return CPoint(v);
}

// The pen of the line figures: geometric, from the figure's style, width and brush.
// The user dash pattern is passed only when the figure really holds one.
void createLinePen(CPen& pen, const CFigure& f)
{
    const bool user = f.hasUserStyle();
    const LOGBRUSH penDesc = f.penBrush();
    pen.CreatePen(f.lstyle, f.lwidth, &penDesc, user ? int(f.styleCount()) : 0, user ? f.styleDashes() : nullptr);
}

}  // namespace

// ---- construction ------------------------------------------------------------------

CLine::CLine()
{
    setLineDefaults();
}

CLine::CLine(CVector b, CVector e)
{
    setLineDefaults();
    ptend.clear();
    box.empty();
    box.add(b);
    box.add(e);
    segmentMesh(b, e, 0.0f, 1.0f);
    // ptbegin holds the mesh's vertices, as a line read from a file has them: a line
    // made here then writes the record it writes again after a reopen. They are read
    // from the mesh's chain rather than kept twice (CBeginPoints).
    ptbegin.allowSharing(true);
    ptbegin.takeMesh();
    box.followMeshIfSame();
}

CLine::CLine(std::vector<CVector> points)
{
    setLineDefaults();
    box.empty();
    for (CVector& p : points)
        box.add(p);
    chainMesh(points);
    if (!points.empty())
        mesh.updateBoxUV(box);
    ptbegin.allowSharing(true);  // as read back from a file, from the chain (see above)
    ptbegin.takeMesh();
    box.followMeshIfSame();
}

CLine::CLine(CFile& file)
{
    setLineDefaults();
    // The stored begin points that are the mesh's positions are read from its chain
    // once read (CBeginPoints), as a made line's are.
    ptbegin.allowSharing(true);
    openfile(file);
}

CLine::CLine(const CLine& other)
    : CFigure(other)
{
    edge_on = other.edge_on;
    down = other.down;
    copyHistoriesOf(other);
    if (other.hasInteraction())
        ia().prevpos = other.iaView().prevpos;
}

CLine& CLine::operator=(const CLine& other)
{
    if (this == &other)
        return *this;
    CFigure::operator=(other);
    edge_on = other.edge_on;
    down = other.down;
    copyHistoriesOf(other);
    if (hasInteraction() || other.hasInteraction())
        ia().prevpos = other.iaView().prevpos;
    return *this;
}

CLine::~CLine() = default;

// A drawing holds one for every line it has.
static_assert(sizeof(CLine) <= 176, "a line fits in 176 bytes");

void CLine::copyHistoriesOf(const CLine& other)
{
    // The copied point lists are other's, so histories that answered other's lists
    // answer this line's; the others are copies of other's points.
    const auto copyOf = [](CClickList to, const CClickView& from, bool followed) {
        if (followed)
            to.follow();
        else
            to.assign(from.copy());
    };
    CClickHistories copy;
    copyOf({copy, ptbegin}, other.ptbvir(), other.ptbvir().follows(other.ptbegin));
    copyOf({copy, ptend}, other.ptevir(), other.ptevir().follows(other.ptend));
    clicks().swap(copy);
}

void CLine::setLineDefaults()
{
    lstate = L1;
    move = false;
    down = false;
    Up = false;
    menusel = false;
    // One shared name for every line (a drawing makes many).
    static const CTypeName lineName("CLine");
    name = lineName;
    edge_on = true;
    cancharge = false;
    if (hasInteraction())
        ia().prevpos.nullvec();
}

void CLine::segmentMesh(CVector b, CVector e, float ub, float ue)
{
    // The mesh keeps the two ends only; its vertices and edge are made when asked.
    mesh.setChain({b, e}, {ub, ue});
}

void CLine::chainMesh(const std::vector<CVector>& pts)
{
    std::vector<float> params(pts.size());
    for (size_t i = 0; i < params.size(); ++i)
        params[i] = float(i);
    mesh.setChain(pts, std::move(params));
}

CFigure* CLine::generateCopy()
{
    auto* l = new CLine();
    // Begin points read from the mesh's chain are read so in the copy too, rather
    // than kept a second time beside its chain (a placed block's lines and polylines).
    if (ptbegin.sharesMesh())
        l->ptbegin.allowSharing(true);
    l->copy(this);
    // A line whose box is read from its points is copied so too.
    if (ptbegin.sharesMesh())
        l->box.followMeshIfSame();
    return l;
}

// ---- click protocol ------------------------------------------------------------------

void CLine::setPtsBegin(CVector p)
{
    down = true;
    polystate(p);
}

void CLine::setMove(bool mv, CVector p)
{
    move = mv;
    polystate(p);
}

void CLine::create(CVector p)
{
    Up = true;
    polystate(p);
}

void CLine::polystate(CVector p)
{
    switch (lstate) {
    case L1:
        ia().ptsBegin = p;
        if (!down)
            return;  // a move before the press drags the start point along
        ptbvir().push_back(ia().ptsBegin);
        lstate = L2;
        break;
    case L2:
        ia().ptsEnd = p;
        if (Up) {
            ptevir().push_back(ia().ptsEnd);
            lstate = L3;
            ia().prevpos = p;
            cancharge = true;
        }
        break;
    case L3: {
        if (!down)
            return;
        // Measured in pixels, so the 10-pixel catch is the same at every zoom.
        CVector a = p;
        CVector b = iaView().prevpos;
        a.v2D();
        b.v2D();
        const double d = std::hypot(a.x - b.x, a.y - b.y);
        // Close enough: the new segment starts exactly at the previous end point,
        // so the polyline stays connected.
        ia().ptsBegin = d > 10 ? p : ia().ptsEnd;
        ptbvir().push_back(ia().ptsBegin);
        lstate = L2;
        break;
    }
    default:
        return;
    }
    Up = false;
    move = false;
    down = false;
}

bool CLine::segmentStartMovable() const
{
    if (!drawingSegment())
        return false;
    // A segment started on the end before it took that end itself (polystate).
    const CVector b = ptbvir().back();
    return ptevir().empty() || !(b.x == ptevir().back().x && b.y == ptevir().back().y && b.z == ptevir().back().z);
}

void CLine::moveSegmentStart(CVector p)
{
    if (!segmentStartMovable())
        return;
    ptbvir().pop_back();
    ptbvir().push_back(p);
    ia().ptsBegin = p;
}

bool CLine::getCharge()
{
    // The protocol guarantees a pressed and a released point whenever cancharge is
    // set; a line whose histories were emptied (initL) has nothing to commit.
    if (!cancharge || ptbvir().empty() || ptevir().empty())
        return false;
    CVector b = ptbvir().back();
    CVector e = ptevir().back();

    const bool continues = !ptbegin.empty() && !ptend.empty() && pointinRegion(ptend.back(), b);
    if (continues) {
        ptbegin.push_back(b);
        ptend.push_back(e);
        box.add(b);
        box.add(e);
        const int before = mesh.Vcount();
        CVertex* prev = before > 0 ? mesh.Vertex(before - 1) : nullptr;
        CVertex* v = mesh.addVertex(new CVertex(e, float(ptbegin.size()), 0, -1), false);
        if (prev && v && prev != v)
            new CEdge(prev, v, -1);
        mesh.updateBoxUV(box);
        updatecore();
        return false;
    }

    // A first segment gets the parameters 0 and 1; a segment that starts a new line
    // later is numbered by its place in the click history.
    const bool first = ptbegin.empty();
    const float ub = first ? 0.0f : float(ptbvir().size()) - 1.0f;
    const float ue = first ? 1.0f : float(ptbvir().size());
    ptbegin = {b};
    ptend = {e};
    box.empty();
    box.add(b);
    box.add(e);
    segmentMesh(b, e, ub, ue);
    mesh.updateBoxUV(box);
    updatecore();
    return true;
}

void CLine::initL()
{
    mesh.empty();
    ptbvir().clear();
    ptevir().clear();
    ia().ptsEnd = extrasView().v0;
    ia().ptsBegin = extrasView().v0;
}

void CLine::setMenuSelect(bool value)
{
    menusel = value;
    lstate = L3;
    polystate(CVector(0, 0, 0, 1));
}

CPoint CLine::getptsEnd()
{
    return pixelOf(ia().ptsEnd);
}

void CLine::addtovec()
{
    ptbegin.push_back(ia().ptsBegin);
    ptend.push_back(ia().ptsEnd);
}

// ---- mesh builders ----------------------------------------------------------------------

void CLine::setMesh()
{
    if (ptend.empty())
        return;  // no end point: there is no chain to build
    std::vector<CVector> pts = ptbegin;
    pts.push_back(ptend.back());
    for (CVector& p : pts)
        box.add(p);
    chainMesh(pts);
}

// ---- drawing ------------------------------------------------------------------------------

void CLine::drawpointdyna(CDC* dc, CVector a, CVector b)
{
    if (!dc)
        return;
    dc->MoveTo(pixelOf(a));
    dc->LineTo(pixelOf(b));
}

void CLine::drawinit(CDC* dc, CVector a, CVector b)
{
    drawpointdyna(dc, a, b);
}

bool CLine::draw(bool fPrevLine, CDC* hdc, CVector)
{
    if (!hdc)
        return false;
    CPen pen;
    createLinePen(pen, *this);
    CPen* old = hdc->SelectObject(&pen);
    hdc->SetROP2(R2_NOTXORPEN);
    if (fPrevLine) {
        // The band drawn last, from where it started (a snap may move the start).
        hdc->MoveTo(pixelOf(ia().ptsPrevBegin));
        hdc->LineTo(pixelOf(ia().ptsPrevEnd));
    }
    hdc->MoveTo(pixelOf(ia().ptsBegin));
    hdc->LineTo(pixelOf(ia().ptsEnd));
    hdc->SelectObject(old);
    ia().ptsPrevBegin = ia().ptsBegin;
    ia().ptsPrevEnd = ia().ptsEnd;
    return true;
}

void CLine::draw(CDC* hdc)
{
    if (!hdc)
        return;
    const bool tracing = traceEnabled();
    const DWORD start = tracing ? GetTickCount() : 0;
    // Clipping, filling and hatching work on a copy: the stored figure never changes.
    // With nothing to clip and nothing to fill the copy would be this figure's twin,
    // so the outline is drawn from the figure itself.
    const bool filled = cl && !move;
    std::unique_ptr<CLine> copy;
    if (filled || !extrasView().clipshape.empty()) {
        copy = std::make_unique<CLine>();
        copy->copy(this);
    }
    CLine& shown = copy ? *copy : *this;
    if (tracing)
        TRACE("time spend to Copy a line:%d \n", int(GetTickCount() - start));

    const DWORD clipStart = tracing ? GetTickCount() : 0;
    if (copy)
        for (CFigure* f : std::vector<CFigure*>(extrasView().clipshape))
            if (f)
                shown.Clip(f, false);
    if (tracing)
        TRACE("time spend to Clip a line:%d \n", int(GetTickCount() - clipStart));

    CPen pen;
    createLinePen(pen, *this);
    CPen* oldPen = hdc->SelectObject(&pen);
    CBrush brush;
    brush.CreateSolidBrush(bcolor);
    CBrush* oldBrush = hdc->SelectObject(&brush);

    // A figure being dragged is not filled.
    if (filled) {
        // The texel grid is stored in the record: a figure read back with a grid
        // but without a picture path is textured all the same.
        if (!extrasView().texture_file.IsEmpty() || texels()) {
            CImagex bitmap;
            updatevcore(false);
            shown.vbox() = vbox();
            // The texture lies over the figure's own box, also while the figure is
            // one of a multiple selection, whose shared box only the transforms use.
            shown.setMultselect(false);
            if (mode_texture == wrap)
                shown.Hatch(hdc);
            shown.ScanPolygon(hdc, bcolor, &bitmap);
        } else {
            shown.ScanPolygon(hdc, bcolor, nullptr);
        }
    }

    if (edge_on && (!move || !getLibstatus()))
        shown.mesh.displayEdge(hdc);
    if (!getLibstatus())
        selectSM(hdc);
    if (getRotstate()) {
        const CPoint c = pixelOf(rotateCenter);
        hdc->MoveTo(c - CSize(0, 15));
        hdc->LineTo(c + CSize(0, 15));
        hdc->MoveTo(c - CSize(15, 0));
        hdc->LineTo(c + CSize(15, 0));
    }

    hdc->SelectObject(oldPen);
    hdc->SelectObject(oldBrush);
    if (tracing)
        TRACE("time spend to Draw a line:%d \n", int(GetTickCount() - start));
}
