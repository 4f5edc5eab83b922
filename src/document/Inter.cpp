// CInter: the window-selection test of the selection tool's release, and the copy
// engine behind the programmatic mirror, copy-across-a-line and scaled copy: per-figure
// images built through the frame stack, and groups rebuilt child by child.
#include "document/Inter.h"

#include "curves/Bezier.h"
#include "curves/Cercle.h"
#include "figures/LibS.h"
#include "geometry/AABB.h"
#include "geometry/TVector.h"
#include "mesh/Edge.h"

#include <cmath>
#include <functional>
#include <memory>
#include <utility>

namespace {

// The box of the pixels under the eight corners of b, with zero depth.
CAABB pixelBox(const CAABB& b)
{
    CAABB out;
    for (int i = 0; i < 8; ++i) {
        CVector c = b.corner(i);
        CPoint p = c;  // the global view's projection of the world point
        out.add(p);
    }
    return out;
}

using Segment = std::pair<CVector, CVector>;
using Frame = std::function<void(CTVector&)>;

const char* const kGroupName = "CLibS";

double plainLength(const CVector& v)
{
    return std::sqrt(v.dot(v));
}

// A displacement for a translation step (a direction: w = 0).
CVector direction(CVector d)
{
    d.w = 0;
    return d;
}

// The segments of base with a length: the edges of its mesh, or, for a mesh without
// edges, the chain through its points.
std::vector<Segment> segmentsOf(CFigure* base)
{
    std::vector<Segment> out;
    auto keep = [&out](CVector a, CVector b) {
        if (plainLength(b - a) > 1e-12)
            out.emplace_back(a, b);
    };
    const std::vector<CEdge*> edges = base->mesh.getEdgeList();
    if (!edges.empty()) {
        for (const CEdge* e : edges)
            if (e && e->Start() && e->End())
                keep(e->VertexPos(0), e->VertexPos(1));
        return out;
    }
    const std::vector<CVector> pts = base->mesh.getVectors();
    for (std::size_t i = 1; i < pts.size(); ++i)
        keep(pts[i - 1], pts[i]);
    return out;
}

// The foot of q on the infinite line through the segment.
CVector footOn(const Segment& s, const CVector& q)
{
    const CVector d = s.second - s.first;
    return s.first + d * ((q - s.first).dot(d) / d.dot(d));
}

// Carries f's geometry through the frame: the mesh, the rotation centre and the control
// points (the figure's UpdateMesh) and, for circles, the centre.
void applyFrame(CFigure* f, const Frame& steps)
{
    CTVector t;
    t.pushTransform();
    t.pushUnit();
    steps(t);
    t.endT();
    f->UpdateMesh();
    auto carry = [](CVector& p) {
        CVector c;
        c.assign(p, 1);
        p = c;
    };
    if (auto* circle = dynamic_cast<CCercle*>(f))
        carry(circle->Ct);
    t.popTransform();
    f->updatecore();
}

// result takes one image of line per segment of base, the frame of each made by
// frameFor from the segment; false (result unchanged) when base has no segment or
// frameFor gives none.
bool imagesInto(CFigure* base, CFigure* line, CFigure* result,
                const std::function<bool(const Segment&, Frame&)>& frameFor)
{
    if (!base || !line || !result)
        return false;
    std::vector<Frame> frames;
    for (const Segment& s : segmentsOf(base)) {
        Frame f;
        if (frameFor(s, f))
            frames.push_back(std::move(f));
    }
    if (frames.empty())
        return false;
    base->prevptbegin = base->ptbegin;
    base->prevptend = base->ptend;
    // The source as it is now, for the images after the first (result may be line).
    std::unique_ptr<CFigure> pristine(frames.size() > 1 ? line->generateCopy() : nullptr);
    if (result != line)
        result->copy(line);
    applyFrame(result, frames[0]);
    for (std::size_t k = 1; k < frames.size(); ++k) {
        std::unique_ptr<CFigure> image(pristine->generateCopy());
        applyFrame(image.get(), frames[k]);
        result->add(image.get());
    }
    result->updatecore();
    return true;
}

// The child classes the group forms rebuild.
bool rebuilt(const CString& tag)
{
    return tag == "CLine" || tag == "CRectangle" || tag == "CCercle" || tag == "CBezier" || tag == "CTextZar";
}

// A new group of line's children rebuilt one by one: each child of a rebuilt class
// is copied and handed to perFigure (result the copy), nested groups go to perGroup.
CLibS* rebuildGroup(CLibS* line, const std::function<bool(CFigure*, CFigure*)>& perFigure,
                    const std::function<CLibS*(CLibS*)>& perGroup)
{
    auto* out = new CLibS();
    if (!line)
        return out;
    for (CFigure* child : line->elem) {
        if (!child)
            continue;
        const CString tag = child->getName();
        if (tag == kGroupName) {
            auto* sub = dynamic_cast<CLibS*>(child);
            if (!sub)
                continue;
            const std::unique_ptr<CLibS> made(perGroup(sub));
            out->add(made.get());
            continue;
        }
        if (!rebuilt(tag))
            continue;
        const std::unique_ptr<CFigure> work(child->generateCopy());
        if (perFigure(child, work.get()))
            out->add(work.get());
    }
    out->updatecore();
    return out;
}

}  // namespace

CInter::~CInter() = default;

bool CInter::inReg(CFigure* figure, CFigure* region)
{
    if (!figure || !region)
        return false;
    // An empty box has no corners to project; its sentinel corners would land
    // anywhere on the screen.
    if (figure->box.isEmpty() || region->box.isEmpty())
        return false;
    CAABB a = pixelBox(figure->box);
    const CAABB b = pixelBox(region->box);
    CAABB common;
    if (!b.intersectAABB(a, &common))
        return false;
    return (common == &a) != 0;
}

// ---- mirror images and copies across a line ------------------------------------------------

namespace {

bool mirrorInto(CFigure* base, CFigure* line, CFigure* result)
{
    if (!line)
        return false;
    line->updatecore();
    const std::vector<CVector> pts = line->mesh.getVectors();
    if (pts.empty())
        return false;
    const CVector q = pts.front();
    return imagesInto(base, line, result, [q](const Segment& s, Frame& frame) {
        const CVector p = footOn(s, q);
        CVector n = q - p;
        if (plainLength(n) < 1e-9) {
            // The point lies on the line: reflect across the plane through the line
            // upright on the work plane.
            n = (s.second - s.first) * CVector().getcoorz();
        }
        if (plainLength(n) < 1e-12)
            return false;
        n.Normalise();
        n.w = 0;
        frame = [p, n](CTVector& t) {
            t.Translate(direction(-p));
            t.Reflect(n);
            t.Translate(direction(p));
        };
        return true;
    });
}

bool copyInto(CFigure* base, CFigure* line, CFigure* result)
{
    if (!line)
        return false;
    line->updatecore();
    if (line->mesh.getVectors().empty() || line->box.isEmpty())
        return false;
    const CVector c = line->box.center();
    return imagesInto(base, line, result, [c](const Segment& s, Frame& frame) {
        const CVector step = (footOn(s, c) - c) * 2;
        frame = [step](CTVector& t) { t.Translate(direction(step)); };
        return true;
    });
}

}  // namespace

void CInter::mirror(CFigure* base, CFigure* line, CFigure* result)
{
    mirrorInto(base, line, result);
}

void CInter::copybyL(CFigure* base, CFigure* line, CFigure* result)
{
    copyInto(base, line, result);
}

CLibS* CInter::mirror(CFigure* base, CLibS* line)
{
    return rebuildGroup(
        line, [base](CFigure* child, CFigure* work) { return mirrorInto(base, child, work); },
        [this, base](CLibS* sub) { return mirror(base, sub); });
}

CLibS* CInter::copybyL(CFigure* base, CLibS* line)
{
    return rebuildGroup(
        line, [base](CFigure* child, CFigure* work) { return copyInto(base, child, work); },
        [this, base](CLibS* sub) { return copybyL(base, sub); });
}

// ---- scaled copy of a group ---------------------------------------------------------------

CLibS* CInter::copy2(CVector cent, float d, CFigure* pbulk, CLibS* line)
{
    auto* out = new CLibS();
    if (!line)
        return out;
    // The group's own data without its children.
    out->Copy(*line);
    out->init();
    const Frame frame = [cent, d](CTVector& t) {
        t.Translate(direction(-cent));
        t.Scale(d, d, d);
        t.Translate(direction(cent));
    };
    for (CFigure* child : line->elem) {
        if (!child)
            continue;
        child->setRotateCenter(cent);
        const CString tag = child->getName();
        if (tag == kGroupName) {
            auto* sub = dynamic_cast<CLibS*>(child);
            if (!sub)
                continue;
            const std::unique_ptr<CLibS> made(copy2(cent, d, pbulk, sub));
            out->add(made.get());
            continue;
        }
        if (!rebuilt(tag))
            continue;
        const std::unique_ptr<CFigure> work(child->generateCopy());
        applyFrame(work.get(), frame);
        out->add(work.get());
    }
    out->updatecore();
    return out;
}
