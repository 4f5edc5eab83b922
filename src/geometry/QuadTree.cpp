// The subdivision tree: splitting into eight or four cells, finding an item's
// cell, inserting with a depth bound, the point and box queries, and the tandem
// walk of two trees. Copies own their children, so every subtree has one owner.
#include "geometry/QuadTree.h"

// Holds items in a tree of boxes that grows only where two items meet in one cell. A node keeps
// its first item itself; the second insertion creates children and passes both items down, and
// later ones go straight to a child. Queries drop a branch as soon as its bounds miss and collect
// only from childless nodes. The hooks are shared by every tree and must be installed before
// triangles or edges are inserted, because insertion measures them.
CQuadTree::Hooks CQuadTree::hooks;

namespace {

CAABB boxOf(const CVector& a, const CVector& b)
{
    CAABB box;
    CVector p = a, q = b;
    box.add(p);
    box.add(q);
    return box;
}

// Stands in for the segment in overlap tests, so a match can be a near miss: a diagonal from (0,
// 0) to (10, 10) also matches a small range around (9, 1).
CAABB segmentBox(const CRay& r)
{
    return boxOf(r.porg, r.phead);
}

} // namespace

CQuadTree::CQuadTree()
{
    bounds.empty();
}

CQuadTree::CQuadTree(CAABB b) : bounds(b) {}

CQuadTree::CQuadTree(const CQuadTree& other)
{
    copyFrom(other);
}

CQuadTree& CQuadTree::operator=(const CQuadTree& other)
{
    // Without this test a self-assignment would delete the children it is about to copy.
    if (this != &other) {
        releaseChildren();
        copyFrom(other);
    }
    return *this;
}

CQuadTree::~CQuadTree()
{
    releaseChildren();
}

void CQuadTree::copyFrom(const CQuadTree& other)
{
    bounds = other.bounds;
    num = other.num;
    segment = other.segment;
    triangle = other.triangle;
    edge = other.edge;
    bsplit = other.bsplit;
    extraSegments = other.extraSegments;
    extraTriangles = other.extraTriangles;
    extraEdges = other.extraEdges;
    depth = other.depth;
    // Drops the pointers without deleting them, so the caller must have released the children
    // first; a newly constructed node has none.
    sub.clear();
    sub.reserve(other.sub.size());
    for (const CQuadTree* c : other.sub)
        sub.push_back(new CQuadTree(*c));
}

void CQuadTree::releaseChildren()
{
    for (CQuadTree* c : sub)
        delete c;
    sub.clear();
}

// bounds and depth survive, so the cell can be refilled in place. segment keeps its old value, but
// num = 0 hides it from the queries and the next insertion overwrites it.
void CQuadTree::empty()
{
    if (num > 0) {
        for (CQuadTree* c : sub)
            c->empty();
        releaseChildren();
    }
    num = 0;
    triangle = nullptr;
    edge = nullptr;
    extraSegments.clear();
    extraTriangles.clear();
    extraEdges.clear();
}

void CQuadTree::assign(CAABB r)
{
    bounds.empty();
    // All eight corners are projected, since a turned view can make any of them the outermost
    // pixel.
    for (int i = 0; i < 8; ++i) {
        CPoint p = static_cast<CPoint>(r.corner(i));
        bounds.add(p);
    }
}

// ---- splitting ------------------------------------------------------------------

CQuadTree* CQuadTree::makeChild(const CVector& a, const CVector& b)
{
    auto* c = new CQuadTree(boxOf(a, b));
    c->depth = depth + 1;
    return c;
}

void CQuadTree::split()
{
    releaseChildren();
    const CVector mid = bounds.center();
    // Each cell spans one corner and the centre: in a box from 0 to 8 on each axis, the corner (0,
    // 0, 0) gives the cell from 0 to 4. The order matters, because quadrant returns the first
    // match and so settles ties on shared faces.
    for (int corner : {2, 1, 3, 0, 6, 5, 7, 4})
        sub.push_back(makeChild(bounds.corner(corner), mid));
}

void CQuadTree::splitq(CAABB range)
{
    releaseChildren();
    // Grows a copy, so the node's own bounds stay as they are even where range makes the children
    // reach beyond them.
    CAABB b = bounds;
    b.add(range);
    const CVector mid = b.center();
    for (int corner : {0, 1, 3, 2})
        sub.push_back(makeChild(b.corner(corner), mid));
}

void CQuadTree::splitq()
{
    releaseChildren();
    const CVector mid = bounds.center();
    for (int corner : {6, 5, 7, 4})
        sub.push_back(makeChild(bounds.corner(corner), mid));
}

// ---- finding the child cell ----------------------------------------------------

int CQuadTree::quadrant(CRay m)
{
    // A segment lying across several cells goes to the first one its box touches, so it is stored
    // once.
    const CAABB box = segmentBox(m);
    for (std::size_t i = 0; i < sub.size() && i < 8; ++i)
        if (sub[i]->bounds.intersectAABB(box, nullptr))
            return int(i);
    return -1;
}

int CQuadTree::quadrant(CAABB range)
{
    if (range.isEmpty())
        return -1;  // an unmeasured item has no centre
    const CVector c = range.center();
    // The centre alone picks the cell; the item's box may stick out of it.
    for (std::size_t i = 0; i < sub.size() && i < 4; ++i)
        if (sub[i]->bounds.containpts(c))
            return int(i);
    return -1;
}

int CQuadTree::quadrant(CTriangle* m)
{
    if (!m || !hooks.triangleCentroid)
        return -1;
    const CPoint p = static_cast<CPoint>(hooks.triangleCentroid(m));
    for (std::size_t i = 0; i < sub.size() && i < 4; ++i)
        if (sub[i]->bounds.ccontainpts(p))
            return int(i);
    return -1;
}

// ---- inserting -------------------------------------------------------------------

void CQuadTree::insert(CRay p)
{
    if (num == 0) {
        segment = p;
    } else if (sub.empty() && depth >= kMaxDepth) {
        extraSegments.push_back(p);
    } else {
        // Splits once, when the second item arrives. Two identical segments fall into the same
        // child each time and split again, until at depth 16 the second one joins extraSegments.
        // The inner node's segment is left in place, but queries ignore it once there are
        // children.
        if (num == 1 && sub.empty()) {
            split();
            const int q = quadrant(segment);
            if (q >= 0)
                sub[std::size_t(q)]->insert(segment);
        }
        const int q = quadrant(p);
        if (q >= 0)
            sub[std::size_t(q)]->insert(p);
    }
    // Counts insertions, including an item that no child took.
    ++num;
}

// slot and extra must name members for the same item type. Use one kind of item per tree, because
// num and the children are shared by all kinds.
template <class Item, class BoxOf>
void CQuadTree::insertBoxed(Item* p, Item* CQuadTree::*slot, std::vector<Item*> CQuadTree::*extra, const BoxOf& box)
{
    if (num == 0) {
        this->*slot = p;
        // A tree without bounds takes the first item's box, and later items are placed by whether
        // their centres fall in its cells. Set bounds beforehand when the items spread wider.
        if (bounds.isEmpty())
            bounds = box(p);
    } else if (sub.empty() && depth >= kMaxDepth) {
        (this->*extra).push_back(p);
    } else {
        if (num == 1 && sub.empty()) {
            splitq(bounds);
            Item* stored = this->*slot;
            this->*slot = nullptr;
            const int q = quadrant(box(stored));
            if (q >= 0)
                sub[std::size_t(q)]->insertBoxed(stored, slot, extra, box);
        }
        const int q = quadrant(box(p));
        if (q >= 0)
            sub[std::size_t(q)]->insertBoxed(p, slot, extra, box);
    }
    ++num;
}

void CQuadTree::insert(CTriangle* p)
{
    auto box = [](const CTriangle* t) { return (t && hooks.triangleBox) ? hooks.triangleBox(t) : CAABB(); };
    insertBoxed(p, &CQuadTree::triangle, &CQuadTree::extraTriangles, box);
}

void CQuadTree::insert(CEdge* e)
{
    auto box = [](const CEdge* t) { return (t && hooks.edgeBox) ? hooks.edgeBox(t) : CAABB(); };
    insertBoxed(e, &CQuadTree::edge, &CQuadTree::extraEdges, box);
}

// ---- queries -----------------------------------------------------------------------

void CQuadTree::query(std::vector<CRay>* seg, CAABB range)
{
    if (num == 0 || !bounds.intersectAABB(range, nullptr))
        return;
    if (sub.empty()) {
        // The cell overlapping is not enough: the segment itself must.
        if (segmentBox(segment).intersectAABB(range, nullptr))
            seg->push_back(segment);
        for (const CRay& r : extraSegments)
            if (segmentBox(r).intersectAABB(range, nullptr))
                seg->push_back(r);
        return;
    }
    for (CQuadTree* c : sub)
        c->query(seg, range);
}

bool CQuadTree::containsPixel(CPoint point)
{
    const CVector world(point);
    return bounds.containpts(world);
}

void CQuadTree::query(std::vector<CRay>* seg, CPoint point)
{
    if (num == 0 || !containsPixel(point))
        return;
    // Returns everything stored in the cell under the pixel without testing the items themselves,
    // so the results are candidates.
    if (sub.empty()) {
        seg->push_back(segment);
        seg->insert(seg->end(), extraSegments.begin(), extraSegments.end());
        return;
    }
    for (CQuadTree* c : sub)
        c->query(seg, point);
}

void CQuadTree::stabbed(std::vector<CQuadTree*>& sv, CVector v)
{
    if (!bounds.is_stabbed(v))
        return;
    if (sub.empty()) {
        sv.push_back(this);
        return;
    }
    // Visits at most four children, which suits the four-cell splits rather than the eight cells
    // of split().
    for (std::size_t i = 0; i < sub.size() && i < 4; ++i)
        sub[i]->stabbed(sv, v);
}

void CQuadTree::overlap(std::vector<CQuadTree*>& sv, CAABB b)
{
    if (!bounds.intersectAABB(b, nullptr))
        return;
    if (sub.empty()) {
        sv.push_back(this);
        return;
    }
    for (std::size_t i = 0; i < sub.size() && i < 4; ++i)
        sub[i]->overlap(sv, b);
}

bool CQuadTree::is_overlapping(CAABB b)
{
    if (!bounds.intersectAABB(b, nullptr))
        return false;
    if (sub.empty())
        return true;
    for (std::size_t i = 0; i < sub.size() && i < 4; ++i)
        if (sub[i]->is_overlapping(b))
            return true;
    return false;
}

void CQuadTree::traverse_overlapping(CQuadTree* q, CMesh* mesh, std::string option)
{
    CQuadTree* a = this;
    CQuadTree* b = q;
    if (!b || !a->bounds.intersectAABB(b->bounds, nullptr))
        return;
    // num is not checked, so the hook can receive cells that hold no items.
    if (a->sub.empty() && b->sub.empty()) {
        if (hooks.meshIntersect)
            hooks.meshIntersect(mesh, a, b, option);
        return;
    }
    // Descend into the larger of two subdivided cells; on equal volumes into q.
    if (b->sub.empty() || (!a->sub.empty() && b->bounds.volume() < a->bounds.volume())) {
        for (std::size_t i = 0; i < a->sub.size() && i < 4; ++i)
            a->sub[i]->traverse_overlapping(b, mesh, option);
        return;
    }
    // The roles swap here: q's child becomes this, so the hook may get a pair in either order.
    // With volumes 8 and 1 the walk opens this node above; with equal volumes it opens q here.
    for (std::size_t i = 0; i < b->sub.size() && i < 4; ++i)
        b->sub[i]->traverse_overlapping(a, mesh, option);
}
