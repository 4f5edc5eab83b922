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

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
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

// Whether the pixels of figure's box lie wholly inside the pixel box b.
bool inPixels(CFigure* figure, const CAABB& b)
{
    if (!figure || figure->box.isEmpty())
        return false;
    CAABB a = pixelBox(figure->box);
    CAABB common;
    if (!b.intersectAABB(a, &common))
        return false;
    return (common == &a) != 0;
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
    f->UpdateMesh();  // a circle's centre goes with it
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
    base->ia().prevptbegin = base->ptbegin;
    base->ia().prevptend = base->ptend;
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
    return inPixels(figure, pixelBox(region->box));
}

bool CInter::inWindow(CFigure* figure, CVector from, CVector to)
{
    CAABB window;
    for (CPoint p : {CPoint(from), CPoint(to)})
        window.add(p);
    return inPixels(figure, window);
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

// ---- copies of a whole group: scaled, arrayed, offset -----------------------------------------

namespace {

// Turn by a about the axis of the snapped plane, as the figures' polar copies do.
void turn(CTVector& t, double a)
{
    const CVector::PLANESNAP plane = CVector::getplanesnap();
    if (plane == CVector::left)
        t.TRotatex(a);
    else if (plane == CVector::top)
        t.TRotatey(a);
    else
        t.TRotate(a);
}

// A new group with line's own data and a copy of each child of the rebuilt classes
// carried through frame (none: left where it is), nested groups recursively. Each
// source child, nested groups included, is first handed to touch when one is given.
CLibS* framedGroup(CLibS* line, const Frame* frame, const std::function<void(CFigure*)>& touch = {})
{
    auto* out = new CLibS();
    if (!line)
        return out;
    // The group's own data without its children.
    out->Copy(*line);
    out->init();
    for (CFigure* child : line->elem) {
        if (!child)
            continue;
        if (touch)
            touch(child);
        const CString tag = child->getName();
        if (tag == kGroupName) {
            auto* sub = dynamic_cast<CLibS*>(child);
            if (!sub)
                continue;
            const std::unique_ptr<CLibS> made(framedGroup(sub, frame, touch));
            out->add(made.get());
            continue;
        }
        if (!rebuilt(tag))
            continue;
        const std::unique_ptr<CFigure> work(child->generateCopy());
        if (frame)
            applyFrame(work.get(), *frame);
        out->add(work.get());
    }
    out->updatecore();
    return out;
}

std::vector<CLibS*> framedGroups(CLibS* line, const std::vector<Frame>& frames)
{
    std::vector<CLibS*> out;
    if (!line)
        return out;
    out.reserve(frames.size());
    for (const Frame& f : frames)
        out.push_back(framedGroup(line, &f));
    return out;
}

// One copy of a polar array: raised by lift, turned by a about c; with align turned
// back by a about the group's own centre (piv from c) first, so that it only travels.
Frame polarFrame(CVector c, CVector piv, CVector lift, double a, bool align)
{
    return [=](CTVector& t) {
        t.Translate(direction(-c));
        t.Translate(direction(lift));
        if (align) {
            t.Translate(direction(-piv));
            turn(t, -a);
            t.Translate(direction(piv));
        }
        turn(t, a);
        t.Translate(direction(c));
    };
}

CVector boxCentre(CLibS* line)
{
    line->updatecore();
    return line->getbox(nullptr).center();
}

}  // namespace

CLibS* CInter::copy2(CVector cent, float d, CFigure*, CLibS* line)
{
    const Frame frame = [cent, d](CTVector& t) {
        t.Translate(direction(-cent));
        t.Scale(d, d, d);
        t.Translate(direction(cent));
    };
    return framedGroup(line, &frame, [cent](CFigure* child) { child->setRotateCenter(cent); });
}

std::vector<CLibS*> CInter::pasteArray(CVector, CLibS* line, bool, int nbrow, int nbcol, double distx, double disty,
                                       int level, double distl)
{
    std::vector<Frame> frames;
    const CVector x = CVector().getcoorx(), y = CVector().getcoory(), z = CVector().getcoorz();
    for (int l = 0; l < level; ++l)
        for (int u = 0; u < nbrow; ++u)
            for (int v = 0; v < nbcol; ++v) {
                if (l == 0 && u == 0 && v == 0)
                    continue;  // the place of the group itself
                const CVector step = x * (v * distx) + y * (u * disty) + z * (l * distl);
                frames.push_back([step](CTVector& t) { t.Translate(direction(step)); });
            }
    return framedGroups(line, frames);
}

std::vector<CLibS*> CInter::RotateCopyP(CDC*, double ang, int nnb, int nblevel, int dlevel, bool align, CLibS* line)
{
    // A step of 0 or less would never reach the end of the range.
    if (!line || !(ang > 0) || nnb <= 0)
        return {};
    const CVector c = line->getRotateCenter();
    const CVector piv = boxCentre(line) - c;
    std::vector<Frame> frames;
    // Each copy's turn is its own multiple of the step, not a sum of steps.
    for (int l = 0; l < nblevel; ++l)
        for (int k = 1; k <= nnb; ++k)
            frames.push_back(polarFrame(c, piv, CVector().getcoorz() * (double(dlevel) * l), ang * k, align));
    return framedGroups(line, frames);
}

std::vector<CLibS*> CInter::RotateCopyP(CDC*, CVector cent, CVector point, CLibS* line, bool align)
{
    std::vector<CLibS*> out;
    for (CFigure* f : polarCopies(cent, point, line, align))
        out.push_back(static_cast<CLibS*>(f));
    return out;
}

namespace {

// The turn of each polar copy through point about cent, from f's box centre (piv, from
// cent); 0 for no copies: f is of a class that is not copied, or point lies in the
// direction of the box centre.
double polarStep(CVector cent, CVector point, CFigure* f, CVector& piv)
{
    if (!f)
        return 0;
    const bool group = f->getName() == kGroupName && dynamic_cast<CLibS*>(f);
    if (!group && !rebuilt(f->getName()))
        return 0;
    f->updatecore();
    piv = f->getbox(nullptr).center() - cent;
    const double step = argu(point - cent, false) - argu(piv, false);
    return std::isfinite(step) ? step : 0;
}

}  // namespace

int64_t CInter::polarCopyCount(CVector cent, CVector point, CFigure* f)
{
    CVector piv;
    const double step = polarStep(cent, point, f, piv);
    if (step == 0)
        return 0;
    // Steps 1, 2, ... while the turn stays below a full turn plus one step.
    const double n = std::ceil((2 * pi + std::abs(step)) / std::abs(step)) - 1;
    return n < 9.2e18 ? int64_t(n) : INT64_MAX;
}

std::vector<CFigure*> CInter::polarCopies(CVector cent, CVector point, CFigure* f, bool align)
{
    CVector piv;
    const double step = polarStep(cent, point, f, piv);
    if (step == 0)
        return {};
    CLibS* group = f->getName() == kGroupName ? dynamic_cast<CLibS*>(f) : nullptr;
    const double range = 2 * pi + std::abs(step);
    std::vector<CFigure*> out;
    for (double alpha = step; std::abs(alpha) < range; alpha += step) {
        const Frame frame = polarFrame(cent, piv, CVector(0, 0, 0, 0), alpha, align);
        if (group) {
            out.push_back(framedGroup(group, &frame));
            continue;
        }
        CFigure* copy = f->generateCopy();
        applyFrame(copy, frame);
        out.push_back(copy);
    }
    return out;
}

CLibS* CInter::copybyC(CDC*, CVector, CVector point, CFigure*, CLibS* line)
{
    // The copy and the outline it is offset from have the same children, so that the
    // group's offset pairs them one to one.
    const std::unique_ptr<CLibS> source(framedGroup(line, nullptr));
    CLibS* out = framedGroup(line, nullptr);
    if (source->getnblibelemt() == 0)
        return out;
    // The distance is the same either side of the outline: the copy is the offset on
    // the side of point, the one that passes through it.
    const float u = source->Min_dist_toEdge(point);
    source->OffsetMesh(u, out);
    out->updatecore();
    std::unique_ptr<CLibS> other(framedGroup(line, nullptr));
    source->OffsetMesh(-u, other.get());
    other->updatecore();
    if (other->getnblibelemt() > 0 && other->Min_dist_toEdge(point) < out->Min_dist_toEdge(point)) {
        delete out;
        out = other.release();
    }
    return out;
}

// ---- the curve split ----------------------------------------------------------------------

std::pair<std::unique_ptr<CBezier>, std::unique_ptr<CBezier>> CInter::subdivide(double t, int p, std::vector<double> U,
                                                                                 std::vector<CVector> P, int n)
{
    std::pair<std::unique_ptr<CBezier>, std::unique_ptr<CBezier>> out;
    if (p < 1 || n < p + 1 || int(P.size()) < n || int(U.size()) < n + p + 1)
        return out;
    P.resize(std::size_t(n));
    U.resize(std::size_t(n + p + 1));
    for (std::size_t i = 1; i < U.size(); ++i)
        if (!(U[i - 1] <= U[i]))
            return out;
    if (!(U[std::size_t(p)] < t && t < U[std::size_t(n)]))
        return out;
    // Insert t until it is a knot of multiplicity p: the curve then passes through one
    // control point there, which both pieces share. A knot of higher multiplicity
    // already breaks the curve at t.
    const int s = int(std::count(U.begin(), U.end(), t));
    if (s > p)
        return out;
    for (int k = s; k < p; ++k)
        CBezier::Bohms(t, p, U, P, n);
    const int a = int(std::find(U.begin(), U.end(), t) - U.begin());
    if (a < 1 || a > n)
        return out;

    auto make = [p](std::vector<CVector> points, std::vector<double> knots) {
        auto b = std::make_unique<CBezier>();
        b->deg = p;
        b->Kn = std::move(knots);
        b->ContP = std::move(points);
        b->addtovec(nullptr);
        return b;
    };
    // Before t: the first a points, the knots up to t, then t clamped (p + 1 times).
    std::vector<double> left(U.begin(), U.begin() + a);
    left.insert(left.end(), std::size_t(p + 1), t);
    // After t: from the shared point on, t clamped, then the knots after the p copies.
    std::vector<double> right(std::size_t(p + 1), t);
    right.insert(right.end(), U.begin() + a + p, U.end());
    out.first = make(std::vector<CVector>(P.begin(), P.begin() + a), std::move(left));
    out.second = make(std::vector<CVector>(P.begin() + a - 1, P.end()), std::move(right));
    return out;
}
