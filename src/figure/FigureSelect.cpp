// CFigure: the selection flags and the pick state machine (linestate D0..D4), the
// sixteen handle points of the selection box and of the end-point box, and the
// drawing of the selection decoration and of the node-drag feedback.
#include "figure/Figure.h"
#include "platform/DC.h"
#include "platform/SideTable.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

constexpr COLORREF kHandleColour = 0x00DB702A;  // 0x00BBGGRR
constexpr COLORREF kNodeColour = 0x000000FF;    // red

// A pixel is taken from a copy: the projection writes view coordinates into it.
CPoint pixelOf(CVector v)
{
    return CPoint(v);
}

void square(CDC* dc, CPoint p, int half)
{
    dc->Rectangle(squareAround(p, half));
}

void disc(CDC* dc, CPoint p, int half)
{
    dc->Ellipse(squareAround(p, half));
}

// The sixteen handles of b in the order of the selection box: the bottom face
// anticlockwise from the minimum corner, the top face in the same order, the
// centre, the midpoints of the bottom face, then the rotation handle and the
// points 100 units above the centre along y and z.
void fillHandles(std::vector<CVector>& h, CAABB b, CVector rotationHandle)
{
    h.resize(16);
    const int corners[8] = {0, 1, 3, 2, 4, 5, 7, 6};
    for (int i = 0; i < 8; ++i)
        h[i] = b.corner(corners[i]);
    h[8] = b.center();
    for (int i = 0; i < 4; ++i)
        h[9 + i] = (h[i] + h[(i + 1) % 4]) / 2.0;
    h[13] = rotationHandle;
    h[14] = h[8] + CVector(0, 100, 0, 1);
    h[15] = h[8] + CVector(0, 0, 100, 1);
}

}  // namespace

// ---- picking and the selection flags ---------------------------------------------------

void CFigure::Select(CDC* dc, CVector)
{
    click = true;
    select = full;
    selectSM(dc);
}

void CFigure::select_full()
{
    click = true;
    select = full;
}

void CFigure::select_node(int id)
{
    click = true;
    select = pnt;
    recselect = false;
    ia().vs.push_back(id);
}

void CFigure::setPtOn()
{
    click = true;
    select = pnt;
    recselect = false;
}

bool CFigure::IsOn()
{
    linestate = D1;
    return false;
}

bool CFigure::IsOff()
{
    return !click;
}

void CFigure::setMove(bool m)
{
    move = m;
    click = false;
}

bool CFigure::inselectedstate() const
{
    return linestate == D1 || linestate == D2 || linestate == D4;
}

bool CFigure::transselectedstate() const
{
    return inselectedstate();
}

bool CFigure::unselectedstate() const
{
    return linestate == D3;
}

bool CFigure::UpdateSM()
{
    if (OpClstate == close) {
        if (brk || !cl)
            OpClstate = open;
    } else if (cl) {
        OpClstate = close;
    }
    return cl;
}

// One step of the pick machine. D1, D2 and D4 are the selected states; in D4 a drag
// acts through the grabbed handle.
void CFigure::selectSM(CDC* dc)
{
    switch (linestate) {
    case D0:
        if (click || multiselect) {
            linestate = D1;
            drawselect(dc);
            click = false;
        }
        break;
    case D1:
        if (click || multiselect || libst) {
            drawselect(dc);
        } else if (recselect) {
            linestate = D4;
        } else if (move) {
            move = false;
        } else {
            linestate = D3;
            drawselect(dc);
        }
        break;
    case D2:
        if (click || Bisclick) {
            linestate = D3;
            drawselect(dc);
        } else if (recselect) {
            linestate = D4;
        } else {
            linestate = D0;
            drawselect(dc);
        }
        break;
    case D3:
        if (Bisclick) {
            linestate = D0;
        } else if (click) {
            linestate = D1;
            drawselect(dc);
        }
        break;
    case D4:
        if (Bisclick || !click) {
            linestate = D0;
            drawselect(dc);
        } else if (!recselect) {
            linestate = D2;
        }
        break;
    }
}

// ---- handles ------------------------------------------------------------------------

void CFigure::updatecore()
{
    if (!multiselect) {
        ptbegin.takeMesh();
        if (ptbegin.empty())
            return;
        // Points shared with the mesh are read from it: a chain that computes its
        // points when read need not keep them for this. The box of a few of them is
        // read from them too, rather than kept.
        if (ptbegin.sharesMesh() && box.followMesh()) {
            setcore();
            return;
        }
        box.empty();
        CVector lo, hi;
        if (ptbegin.sharesMesh() && mesh.chainBounds(lo, hi)) {
            // Finite points: the box of their bounds is the box of the points.
            box.add(lo);
            box.add(hi);
        } else if (ptbegin.sharesMesh()) {
            mesh.forEachPosition([&](CVector p) { box.add(p); });
        } else {
            for (CVector p : std::as_const(ptbegin))
                box.add(p);
        }
    }
    setcore();
}

void CFigure::updatevcore(bool uv)
{
    if (!multiselect) {
        ptend = mesh.getVectors();
        if (ptend.empty())
            return;
        vbox().empty();
        for (const CVector& p : ptend)
            vbox().add(p);
    }
    if (uv) {
        CAABB b = vbox();
        mesh.updateBoxUV(b);
    }
    setvcore();
}

// ---- interaction state --------------------------------------------------------------

// The interaction state of the figures that hold one lives in a table beside them, by
// figure.
CInteraction* CFigure::heldInteraction() const
{
    return CSideTable<CInteraction>::find(this);
}

CInteraction& CFigure::keepInteraction(std::unique_ptr<CInteraction> s)
{
    CInteraction& kept = CSideTable<CInteraction>::keep(this, std::move(s));
    m_hasIa = true;
    return kept;
}

void CFigure::dropInteraction()
{
    if (!m_hasIa)
        return;
    m_hasIa = false;
    CSideTable<CInteraction>::drop(this);
}

CInteraction& CFigure::makeInteraction()
{
    CInteraction& s = keepInteraction(std::make_unique<CInteraction>());
    s.piterb = s.piterpb = ptbegin.end();
    s.pitere = ptend.begin();
    s.piterpe = ptend.end();
    // The handle points and named corners as setcore and setvcore would have stored them,
    // the rotation handles placed from the rotation centre and the view of now.
    s.rotHandle = rotationHandle();
    s.vrotHandle = vrotationHandle();
    if (m_coreOfBox)
        fillCore(s.core);
    if (m_vcoreOfVbox)
        fillVcore(s.vcore);
    if (m_namedOf != HandleSource::none)
        setNamedCorners(m_namedOf == HandleSource::box ? box.aabb() : vbox().get());
    startInteraction(s);
    return s;
}

const CInteraction& CFigure::iaView() const
{
    static const CInteraction start;
    const CInteraction* s = iaOwn();
    return s ? *s : start;
}

void CFigure::endInteraction()
{
    dropInteraction();
}

bool CFigure::releaseIdleInteraction()
{
    const CInteraction* own = iaOwn();
    if (!own || inselectedstate() || rotstate != R0 || move || multiselect || click)
        return false;
    // Handle lists that follow no box (add appends those of other figures) are stored.
    if ((!m_coreOfBox && !own->core.empty()) || (!m_vcoreOfVbox && !own->vcore.empty()))
        return false;
    dropInteraction();
    return true;
}

std::vector<CVector> CFigure::handles() const
{
    if (CInteraction* own = iaOwn())
        return own->core;
    std::vector<CVector> h;
    if (m_coreOfBox)
        fillCore(h);
    return h;
}

std::vector<CVector> CFigure::vhandles() const
{
    if (CInteraction* own = iaOwn())
        return own->vcore;
    std::vector<CVector> h;
    if (m_vcoreOfVbox)
        fillVcore(h);
    return h;
}

void CFigure::fillCore(std::vector<CVector>& h) const
{
    const CInteraction* own = iaOwn();
    fillHandles(h, box, own ? own->rotHandle : rotationHandle());
}

void CFigure::fillVcore(std::vector<CVector>& h) const
{
    const CInteraction* own = iaOwn();
    fillHandles(h, vbox(), own ? own->vrotHandle : vrotationHandle());
}

CVector CFigure::rotationHandle() const
{
    // The rotation handle sits 100 pixels right of the rotation centre on screen,
    // whatever the zoom.
    CPoint r = pixelOf(rotateCenter);
    r += CSize(100, 0);
    return CVector(r);
}

CVector CFigure::vrotationHandle() const
{
    // Here the rotation handle is 100 drawing units right of the centre.
    return rotateCenter.get() + CVector(100, 0, 0, 1);
}

CVector CFigure::centreHandle() const
{
    if (CInteraction* own = iaOwn())
        return own->pc;
    if (m_namedOf == HandleSource::none)
        return extrasView().v0;
    CAABB b = m_namedOf == HandleSource::box ? box.aabb() : vbox().get();
    return b.center();
}

void CFigure::setNamedCorners(CAABB b)
{
    CInteraction& s = *iaOwn();
    s.p0 = b.corner(0);
    s.p1 = b.corner(1);
    s.p2 = b.corner(2);
    s.p3 = b.corner(3);
    s.pc = b.center();
}

// ---- handles --------------------------------------------------------------------------

void CFigure::setcore()
{
    m_coreOfBox = true;
    m_namedOf = HandleSource::box;
    // Without interaction state nothing is stored: the handles follow the box, and the
    // rotation handle the rotation centre and the view.
    CInteraction* own = iaOwn();
    if (!own)
        return;
    CInteraction& s = *own;
    s.rotHandle = rotationHandle();
    if (!s.core.empty())
        s.coreprec = s.core;
    s.core.clear();
    setNamedCorners(box);
    fillCore(s.core);
}

void CFigure::setvcore()
{
    m_vcoreOfVbox = true;
    m_namedOf = HandleSource::vbox;
    CInteraction* own = iaOwn();
    if (!own)
        return;
    own->vrotHandle = vrotationHandle();
    own->vcore.clear();
    setNamedCorners(vbox());
    fillVcore(own->vcore);
}

void CFigure::setcore(std::vector<CVector> l)
{
    CInteraction& s = ia();
    s.core = std::move(l);
    m_coreOfBox = false;
    // A shorter list (a group with too few handles) sets only the points it has.
    CVector* named[9] = {&s.p0, &s.p01, &s.p1, &s.p12, &s.p2, &s.p23, &s.p3, &s.p30, &s.pc};
    const size_t n = std::min<size_t>(9, s.core.size());
    for (size_t i = 0; i < n; ++i)
        *named[i] = s.core[i];
}

void CFigure::setbox(CAABB b)
{
    box = b;
    vbox() = b;
    setcore();
    setvcore();
}

CAABB CFigure::getbox(CDC*)
{
    // The box of the mesh vertices, read in place (nothing is copied: picking, snapping
    // and the redraw ask it of every figure near the cursor or on screen). A figure
    // without vertices answers the box it keeps. The fields besides the corners' x, y
    // and z are those of every box the figure keeps (w = 1), so the kept box itself is
    // not read here (a box that follows the mesh would be found for nothing).
    if (!mesh.hasVertices())
        return box;
    CAABB b;
    b.empty();
    CVector lo, hi;
    bool unitWeights = false;
    if (mesh.computedChainBounds(lo, hi, unitWeights)) {
        // Points computed when read, all finite: the box of their bounds is theirs.
        b.add(lo);
        b.add(hi);
        return b;
    }
    mesh.forEachPosition([&](const CVector& p) {
        CVector q = p;
        b.add(q);
    });
    return b;
}

// ---- selection vectors -----------------------------------------------------------------

std::vector<CVector> CFigure::getSSvec()
{
    std::vector<CVector>& selectvec = ia().selectvec;
    selectvec.clear();
    ptbegin.takeMesh();
    const CBeginPoints& pts = ptbegin;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        selectvec.push_back(pts[i]);
        selectvec.push_back(pts[i]);
        selectvec.push_back(pts[i + 1]);
    }
    return selectvec;
}

// ---- display ----------------------------------------------------------------------------

// The marks of a batch, one entry for each different set, with the state of the
// context the box and its corner labels were drawn in.
struct CFigure::MarksBatch::Gathered {
    CDC* dc = nullptr;
    struct Marks {
        int rop;
        COLORREF text, back;
        int backMode;
        UINT align;
        CFont* font;
        CAABB box;
        CVector centre;
        // Whether the handles were made from the box and the centre (a figure without
        // interaction state), and whether the box has handles at all then.
        bool derived;
        bool coreOfBox;
        std::vector<CVector> core;
        // The same context, box and centre (and, for derived handles, the same rule).
        bool sameState(const Marks& o) const
        {
            return rop == o.rop && text == o.text && back == o.back && backMode == o.backMode && align == o.align &&
                   font == o.font && box.min == o.box.min && box.max == o.box.max && centre == o.centre &&
                   derived == o.derived && coreOfBox == o.coreOfBox;
        }
    };
    std::vector<Marks> marks;
    // More different sets than this are drawn as they come: a batch keeps few.
    static constexpr std::size_t kMost = 64;
};

CFigure::MarksBatch* CFigure::s_marksBatch = nullptr;

CFigure::MarksBatch::MarksBatch(CDC* dc)
{
    if (s_marksBatch || !dc)
        return;
    m_gathered = std::make_unique<Gathered>();
    m_gathered->dc = dc;
    s_marksBatch = this;
}

CFigure::MarksBatch::~MarksBatch()
{
    if (!m_gathered)
        return;
    s_marksBatch = nullptr;
    CDC* dc = m_gathered->dc;
    const int rop = dc->GetROP2();
    const COLORREF text = dc->GetTextColor(), back = dc->GetBkColor();
    const int backMode = dc->GetBkMode();
    const UINT align = dc->GetTextAlign();
    for (const Gathered::Marks& m : m_gathered->marks) {
        dc->SetROP2(m.rop);
        dc->SetTextColor(m.text);
        dc->SetBkColor(m.back);
        dc->SetBkMode(m.backMode);
        dc->SetTextAlign(m.align);
        CFont* oldFont = m.font ? dc->SelectObject(m.font) : nullptr;
        drawFullMarks(dc, m.box, m.core, m.centre);
        if (oldFont)
            dc->SelectObject(oldFont);
    }
    dc->SetROP2(rop);
    dc->SetTextColor(text);
    dc->SetBkColor(back);
    dc->SetBkMode(backMode);
    dc->SetTextAlign(align);
}

void CFigure::drawselect(CDC* dc)
{
    if (!dc || !click || spline || s_marksHidden)
        return;
    if (select == full && multiselect && s_marksBatch && s_marksBatch->m_gathered &&
        s_marksBatch->m_gathered->dc == dc) {
        // One of a multiple selection: the shared marks are drawn once by the batch.
        // Handles made from the box (no interaction state) are the same for the same
        // box and centre, and are made only for a set not gathered yet.
        auto& batch = *s_marksBatch->m_gathered;
        const CInteraction* own = iaOwn();
        MarksBatch::Gathered::Marks m{dc->GetROP2(), dc->GetTextColor(), dc->GetBkColor(), dc->GetBkMode(),
                                      dc->GetTextAlign(), dc->GetCurrentFont(), box.aabb(), rotateCenter,
                                      !own, m_coreOfBox, {}};
        const auto same = [&](const MarksBatch::Gathered::Marks& o) {
            return o.sameState(m) && (own ? !o.derived && o.core == own->core : o.derived);
        };
        if (std::find_if(batch.marks.rbegin(), batch.marks.rend(), same) != batch.marks.rend())
            return;
        if (batch.marks.size() < MarksBatch::Gathered::kMost) {
            m.core = handles();
            batch.marks.push_back(std::move(m));
            return;
        }
    }
    // The box is drawn as it stood, the handles as updatecore sets them.
    const CAABB drawnBox = box.aabb();
    if (!multiselect && !libst)
        updatecore();
    if (select == pnt) {
        const int oldRop = dc->SetROP2(R2_COPYPEN);
        CPen nodePen(PS_SOLID, 5, kNodeColour);
        CBrush brush(kHandleColour);
        CPen* oldPen = dc->SelectObject(&nodePen);
        CBrush* oldBrush = dc->SelectObject(&brush);
        mesh.displayVertex(dc);
        dc->SelectObject(oldBrush);
        dc->SetROP2(oldRop);
        dc->SelectObject(oldPen);
    } else if (select == full) {
        drawFullMarks(dc, drawnBox, handles(), rotateCenter);
    }
}

void CFigure::drawFullMarks(CDC* dc, const CAABB& box, const std::vector<CVector>& core, CVector centreAt)
{
    CAABB b = box;
    b.draw(dc);
    const int oldRop = dc->SetROP2(R2_COPYPEN);
    CBrush brush(kHandleColour);
    CPen handlePen(PS_SOLID, 5, kHandleColour);
    CPen* oldPen = dc->SelectObject(&handlePen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    // The rotation marker needs handle 13; a list set from outside may be shorter.
    if (core.size() >= 14) {
        // A handle on the pixel of one drawn before it (the top corners of a flat box
        // on the bottom ones) would only paint the same disc again.
        CPoint drawn[13];
        int count = 0;
        for (int i = 0; i <= 12; ++i) {
            if (core[i] == core[8])
                continue;
            const CPoint at = pixelOf(core[i]);
            if (std::find(drawn, drawn + count, at) != drawn + count)
                continue;
            drawn[count++] = at;
            disc(dc, at, 13);
        }

        const LOGBRUSH lb{BS_SOLID, kHandleColour, 0};
        CPen geoPen(PS_GEOMETRIC | PS_SOLID, 5, &lb);
        dc->SelectObject(&geoPen);
        const CPoint centre = pixelOf(centreAt);
        const CPoint handle = pixelOf(core[13]);
        disc(dc, centre, 13);

        CPen ringPen(PS_SOLID, 4, kHandleColour);
        dc->SelectObject(&ringPen);
        CGdiObject* prevBrush = dc->SelectStockObject(HOLLOW_BRUSH);
        disc(dc, handle, 17);
        dc->SelectObject(prevBrush);

        CPen armPen(PS_SOLID, 3, kHandleColour);
        dc->SelectObject(&armPen);
        dc->MoveTo(centre);
        dc->LineTo(handle);
        dc->SelectObject(&handlePen);
    }
    dc->SelectObject(oldBrush);
    dc->SetROP2(oldRop);
    dc->SelectObject(oldPen);
}

void CFigure::drawpoint(CDC* dc, CVector* node)
{
    if (!dc || !node)
        return;
    // The segments that start and end at the dragged node; found before updatecore
    // refreshes ptbegin (node may point into it).
    const CVector at = *node;
    auto indexOf = [&at, node](const std::vector<CVector>& list) -> long {
        for (size_t k = 0; k < list.size(); ++k)
            if (&list[k] == node || list[k] == at)
                return long(k);
        return -1;
    };
    const long kb = indexOf(ptbegin);
    const long ke = indexOf(ptend);
    const int oldRop = dc->SetROP2(R2_NOTXORPEN);

    auto segment = [this, dc](long k, bool previous) {
        if (k < 0 || size_t(k) >= ptbegin.size() || size_t(k) >= ptend.size())
            return;
        ia().ptsBegin = ptbegin[k];
        ia().ptsEnd = ptend[k];
        if (!previous) {
            drawpointdyna(dc, ia().ptsBegin, ia().ptsEnd);
            return;
        }
        // Without saved lists of that length there is no previous image to erase.
        if (size_t(k) >= ia().prevptbegin.size() || size_t(k) >= ia().prevptend.size())
            return;
        ia().ptsPrevBegin = ia().prevptbegin[k];
        ia().ptsPrevEnd = ia().prevptend[k];
        drawpointdyna(dc, ia().ptsPrevBegin, ia().ptsPrevEnd);
    };

    if (cl)
        dc->BeginPath();
    segment(kb, true);
    segment(ke, true);
    if (cl) {
        dc->EndPath();
        dc->StrokeAndFillPath();
        dc->BeginPath();
    }
    segment(kb, false);
    segment(ke, false);
    if (cl) {
        dc->EndPath();
        dc->StrokeAndFillPath();
    }

    updatecore();
    if (!ia().coreprec.empty()) {
        for (const CVector& p : ia().coreprec)
            square(dc, pixelOf(p), 3);
        for (const CVector& p : ia().core)
            square(dc, pixelOf(p), 3);
    }
    dc->SetROP2(oldRop);
}

void CFigure::drawpointdyna(CDC* dc, CVector a, CVector b)
{
    if (!dc)
        return;
    dc->MoveTo(pixelOf(a));
    dc->LineTo(pixelOf(b));
}

void CFigure::drawdel(CDC* dc)
{
    if (!dc)
        return;
    const int oldRop = dc->SetROP2(R2_NOTXORPEN);
    const std::vector<CVector> pts = mesh.getVectors();
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        square(dc, pixelOf(pts[i]), 2);
        square(dc, pixelOf(pts[i + 1]), 2);
        drawinit(dc, pts[i], pts[i + 1]);
    }
    updatecore();
    for (const CVector& p : handles())
        square(dc, pixelOf(p), 3);
    dc->SetROP2(oldRop);
}
