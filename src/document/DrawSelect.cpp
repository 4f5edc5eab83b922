// CDraw: the selection. The press of the selection tools picks whole figures or
// their nodes, the mode switches move the selected figures between node and
// whole-figure selection, and the measures of the first selected figure go to the
// information bar as "selectinfo".
#include "document/Draw.h"

#include "annotation/TextZar.h"
#include "curves/Bezier.h"
#include "document/DrawShown.h"
#include "document/SelectionState.h"
#include "document/SpatialIndex.h"
#include "figures/LibS.h"
#include "mesh/Edge.h"
#include "mesh/Mesh.h"
#include "platform/Tick.h"
#include "platform/Message.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const char* const kTextName = "CTextZar";
const char* const kGroupName = "CLibS";

// Half the side of the box around a press in which figures run their exact hit
// test (drawing units).
constexpr float kPickReach = 50.0f;

bool inSelection(const std::vector<CFigure*>& vs, const CFigure* f)
{
    return std::find(vs.begin(), vs.end(), f) != vs.end();
}

// Pick distance of a node, pixels (pointinRegion).
constexpr double kNodePixels = 10;
// Pick distance of an edge, pixels (CEdge::onEdge).
constexpr double kEdgePixels = 10;

// The most selected figures the information bar measures as one outline.
constexpr std::size_t kMeasuredTogether = 64;

// Pick distances this close (pixels) are a tie, which the topmost figure takes.
constexpr double kSamePixels = 1e-6;

// A point far from anything: a hit test there misses every figure.
const CVector kNowhere(-1e100, -1e100, 0, 1);

// Whether the press at point lies within reach (screen units) of the picture of the
// world box b: the bounds of its eight corners on screen.
bool nearPicture(const CAABB& b, const CVector& point, double reach)
{
    const CPoint at = point;
    const CRect r = zar::document::pixelBounds(b);
    return at.x >= r.left - reach && at.x <= r.right + reach && at.y >= r.top - reach && at.y <= r.bottom + reach;
}

}  // namespace

bool CDraw::select(bool spoint, int multiselect, CVector point, CDC* hdc)
{
    // The figure is picked under the pointer itself; the pen goes to the snapped point.
    v_current = point;
    if (snap)
        fsnap(v_current, hdc);

    // A rotation left half-way by an earlier press starts again from rest. Only a
    // rotation step starts one, so the walk is needed only after such a step; a figure
    // passed over here (hidden, or without points) is looked at again next time.
    if (CFigure::rotationStarts() != m_rotationsSeen) {
        bool passedOver = false;
        for (CFigure* f : fig) {
            if (!f->getRotstate())
                continue;
            if (!f->ptbegin.empty() && f->getLayer().on) {
                f->InitRotState();
                f->setMultselect(false);
            } else {
                passedOver = true;
            }
        }
        if (!passedOver)
            m_rotationsSeen = CFigure::rotationStarts();
    }

    CAABB pick;
    pick.empty();
    pick.add(point);
    pick.inflate(kPickReach);
    // The pick box tells the figures near the press by their x and y only while depth
    // does not move a point on screen (the front and back views). In the other views
    // the press lies on the plane through the origin square to the line of sight, away
    // from a figure at another depth: there each figure's picture is tested instead.
    CAABB reach;
    const bool planar = CSpatialIndex::pixelReach(point, kNodePixels, reach);
    auto nearPress = [&](const CAABB& fbox) {
        return planar ? pick.intersectAABB2(fbox, nullptr) : nearPicture(fbox, point, kPickReach);
    };
    const DWORD start = GetTickCount();

    // The figures that can be hit: those whose box meets the pick box, or with a node
    // near the point on screen (the selected ones too: a node press clears their
    // node selection); null when the index cannot tell.
    std::vector<int> near;
    const int n = int(fig.size());
    const bool indexed =
        spoint ? nearPixels(point, kNodePixels, n, near, true) : planar && nearFigures(pick, n, near);

    bool hit = false;
    int last = -1;  // position of the last figure whose hit test ran
    // The figures whose pick machine may change here: the selection before the press
    // and every figure the press steps.
    std::vector<CFigure*> touched = vs;
    const std::vector<CFigure*> before = vs;
    std::vector<CFigure*> hits;  // the figures this press hit (whole-figure picks)
    std::vector<int> hitAt;      // their places in the list
    auto visit = [&](int i) {
        CFigure* f = fig[size_t(i)];
        if (!f->getLayer().on)
            return;
        const CAABB fbox = f->getbox(nullptr);
        if (!onScreen(fbox))
            return;
        if (spoint) {
            B = f->PtinNode(point, multiselect);
            // The nodes the press hit are what the drag that follows moves, whatever
            // the mesh's mode was left at by an earlier pick of the whole figure.
            if (B && !f->mesh.selection().empty())
                f->mesh.select = CMesh::vertex;
            last = i;
        } else {
            if (!nearPress(fbox)) {
                // A text far from the press still hears of it: a miss ends its
                // in-place editing.
                if (f->getName() == kTextName)
                    f->PtinRegion(point);
                return;
            }
            B = f->PtinRegion(point);
            last = i;
            if (B) {
                hits.push_back(f);
                hitAt.push_back(i);
            }
            if (B && !inSelection(vs, f))
                vs.push_back(f);
            f->selectSM(hdc);
            touched.push_back(f);
        }
        if (B)
            hit = true;
    };
    if (indexed) {
        for (int i : near)
            visit(i);
        // Every figure on screen takes part in a node press, and a figure not named
        // misses: B holds the answer of the last figure on screen.
        if (spoint) {
            const int l = lastOnScreen();
            if (l >= 0 && l != last)
                B = false;
        }
    } else {
        for (int i = 0; i < n; ++i)
            visit(i);
    }
    TRACE("time spend to Select:%d \n", int(GetTickCount() - start));

    // A press that hits several figures takes the one nearest the pointer, the topmost
    // (latest in the list) of those equally near; the others it hit and that were not
    // selected before leave the selection again.
    if (!spoint && hits.size() > 1) {
        std::size_t nearest = 0;
        double best = hits[0]->pickDistance(point);
        for (std::size_t k = 1; k < hits.size(); ++k) {
            const double d = hits[k]->pickDistance(point);
            const bool tie = std::abs(d - best) <= kSamePixels;
            if ((d < best && !tie) || (tie && hitAt[k] > hitAt[nearest])) {
                best = d;
                nearest = k;
            }
        }
        CFigure* const taken = hits[nearest];
        vs.erase(std::remove_if(vs.begin(), vs.end(),
                                [&](CFigure* f) { return f != taken && inSelection(hits, f) && !inSelection(before, f); }),
                 vs.end());
        hits = {taken};
    }

    // A plain click on a figure outside the selection selects that figure alone; a
    // click on a selected figure keeps the selection (a drag then moves it all), and
    // multiselect adds.
    if (!spoint && hit && multiselect == 0) {
        const bool onSelected =
            std::any_of(hits.begin(), hits.end(), [&](CFigure* f) { return inSelection(before, f); });
        if (!onSelected)
            vs.erase(std::remove_if(vs.begin(), vs.end(), [&](CFigure* f) { return !inSelection(hits, f); }),
                     vs.end());
    }

    if (!hit) {
        for (CFigure* f : vs) {
            f->setMultselect(false);
            f->setclick(false);
            f->selectSM(hdc);
        }
        vs.clear();
    } else {
        prevsbox.empty();
        for (CFigure* f : vs)
            prevsbox.add(f->getbox(nullptr));
    }

    if (vs.size() > 1) {
        // The figures transform together: the first one in transform-box mode gives
        // the others its grabbed handle and rotation centre.
        auto lead = std::find_if(vs.begin(), vs.end(), [](CFigure* f) { return f->getselectmode() == st; });
        if (lead != vs.end()) {
            const int handle = int((*lead)->getrecselect());
            const CVector centre = (*lead)->getRotateCenter();
            for (CFigure* f : vs) {
                f->setselectmode(st);
                f->setrecselect(handle);
                f->setRotateCenter(centre);
            }
        }
        for (CFigure* f : vs) {
            f->setMultselect(true);
            f->setclick(true);
            f->selectSM(hdc);
        }
    }

    if (!spoint) {
        // What shows selected is the selection: a figure the pick machine left
        // unselected leaves it (a second click on a figure in the handle state), and
        // one it left selected outside it shows unselected.
        vs.erase(std::remove_if(vs.begin(), vs.end(), [](CFigure* f) { return !f->inselectedstate(); }), vs.end());
        for (CFigure* f : touched)
            if (f->inselectedstate() && !inSelection(vs, f))
                zar::document::showUnselected(f);
    }

    // A figure the press left unselected gives its interaction state back: in a large
    // drawing, each figure once picked would otherwise keep it for good.
    for (CFigure* f : touched)
        if (!inSelection(vs, f))
            zar::document::releaseIdle(f);

    getBinfo(point);
    Bminus = hit;
    bck = false;
    return hit;
}

void zar::document::showUnselected(CFigure* f)
{
    if (!f)
        return;
    f->setMultselect(false);
    f->setclick(false);
    f->linestate = CFigure::D0;
    releaseIdle(f);
}

void zar::document::releaseIdle(CFigure* f)
{
    f->releaseIdleInteraction();
    // The members of a placed block took the selection's box and centre with it, and
    // with a second selection their interaction state: it goes with the group's.
    if (auto* g = dynamic_cast<CLibS*>(f))
        for (CFigure* m : g->elem)
            if (m)
                releaseIdle(m);
}

CVector CDraw::getobject(CDC* /*hdc*/, CVector pos)
{
    // Only a figure with an edge within the pick distance on screen can be under pos.
    std::vector<int> near;
    const int n = int(fig.size());
    const bool indexed = nearPixels(pos, kEdgePixels, n, near);
    const std::size_t count = indexed ? near.size() : std::size_t(n);
    for (std::size_t k = 0; k < count; ++k) {
        CFigure* f = fig[indexed ? size_t(near[k]) : k];
        if (f->getLayer().clear)
            continue;
        if (f->inRegion(pos)) {
            CVector c = f->getbox(nullptr).center();
            c.worldi();
            return c;
        }
    }
    pos.worldi();
    return pos;
}

namespace {

// Whether an edge of f's mesh passes within the pick distance of point on screen; for
// a group or placement, an edge of one of its members (groups within groups too).
// reach, when the view gives one, is the world box of the pick distance about the
// point: a figure whose box misses it has no edge under the point, and is passed by
// without listing its edges (which would build the edge graph of every member of
// every placement in the drawing, and keep it).
bool edgeUnder(CFigure* f, CVector point, const CAABB* reach)
{
    if (!f)
        return false;
    if (reach && !reach->intersectAABB2(f->getbox(nullptr), nullptr))
        return false;
    if (auto* group = dynamic_cast<CLibS*>(f))
        return std::any_of(group->elem.begin(), group->elem.end(),
                           [&](CFigure* m) { return edgeUnder(m, point, reach); });
    for (const auto& [id, e] : f->getMesh()->edges()) {
        CVector foot;
        if (e->onEdge(point, foot) != -1)
            return true;
    }
    return false;
}

}  // namespace

CString CDraw::otherLayerUnder(CVector point)
{
    const int n = int(fig.size());
    CString other;
    CAABB reachBox;
    const CAABB* reach = CSpatialIndex::pixelReach(point, kEdgePixels, reachBox) ? &reachBox : nullptr;
    for (int i : nearPixelsOrAll(point, kEdgePixels, n)) {
        CFigure* f = fig[size_t(i)];
        const FLAYER& layer = f->getLayer();
        if (layer.clear || !edgeUnder(f, point, reach))
            continue;
        if (layer.on)
            return CString();  // a figure the click can pick
        // A locked layer's figures are not pickable on the current layer either.
        if (other.IsEmpty() && layer.name != currlayer.name)
            other = layer.name;
    }
    return other;
}

int CDraw::nearestPick(CVector point, int limit, const std::function<bool(CFigure*)>& accepts)
{
    int taken = -1;
    double best = 0;
    for (int i : nearPixelsOrAll(point, kEdgePixels, std::min(limit, int(fig.size())))) {
        CFigure* f = fig[size_t(i)];
        if (!f || !f->getLayer().on || f->getLayer().clear || !accepts(f))
            continue;
        const bool hit = f->inRegion(point);
        // The hit test marks a hit figure as clicked, which its next drawing would turn
        // into a selection the drawing does not hold: a tool's pick only aims.
        if (!f->inselectedstate())
            f->setclick(false);
        if (!hit)
            continue;
        const double d = f->pickDistance(point);
        const bool tie = taken >= 0 && std::abs(d - best) <= kSamePixels;
        if (taken < 0 || (d < best && !tie) || (tie && i > taken)) {
            taken = i;
            best = d;
        }
    }
    return taken;
}

int CDraw::lastOnScreen()
{
    for (int i = int(fig.size()) - 1; i >= 0; --i) {
        CFigure* f = fig[size_t(i)];
        if (f->getLayer().on && onScreen(f->getbox(nullptr)))
            return i;
    }
    return -1;
}

void CDraw::setVmode(CDC* hdc)
{
    const CString curve = pBezier ? pBezier->getName() : CString("CBezier");
    const CString circle = pCircle.getName();
    // Point mode is the whole drawing's: every figure takes node presses, not only the
    // selected ones; the selected ones show their nodes from the next paint on.
    m_pointMode = true;
    for (CFigure* f : fig) {
        const CString name = f->getName();
        if (name == curve || name == circle) {
            if (auto* b = dynamic_cast<CBezier*>(f))
                b->setFFDon();
        }
        if (zar::document::showsNodesInPointMode(f))
            f->setPtOn();
    }
    cleardraw(hdc);
}

bool zar::document::showsNodesInPointMode(const CFigure* f)
{
    if (!f)
        return false;
    const CString name = f->getName();
    return name != kTextName && name != kGroupName;
}

void CDraw::endVmode()
{
    // Point mode's nodes go from every figure: the selected ones keep their selection
    // and show it as the select tool does, the others show unselected. Whatever tool
    // comes next, no figure is left drawing its nodes.
    m_pointMode = false;
    std::vector<CFigure*> selected(vs.begin(), vs.end());
    std::sort(selected.begin(), selected.end());
    for (CFigure* f : fig) {
        if (!f)
            continue;
        if (auto* b = dynamic_cast<CBezier*>(f))
            b->hideLattice();
        if (f->selecttoint() != pnt)
            continue;
        f->setselectmode(full);
        if (!std::binary_search(selected.begin(), selected.end(), f))
            zar::document::showUnselected(f);
    }
    candraw = true;
}

void CDraw::setBmode(CDC* hdc)
{
    if (fig.empty())
        return;
    if (snap)
        fsnapInit();
    const CString curve = pBezier ? pBezier->getName() : CString("CBezier");
    const CString circle = pCircle.getName();

    CFigure* last = fig.back();
    if (last->getName() == kTextName)
        last->PtinRegion(kNowhere);

    // A curve or circle still being drawn is ended here: the selection tool is how
    // the user finishes it.
    if (vs.empty() && endDraw) {
        auto* lastCurve = dynamic_cast<CBezier*>(last);
        if (lastCurve && last->getName() == curve) {
            if (pBezier)
                pBezier->initLBezier();
            lastCurve->setBlockon();
        } else if (lastCurve && last->getName() == circle) {
            lastCurve->initLBezier();
            lastCurve->setBlockon();
        }
    }
    endDraw = false;

    for (CFigure* f : vs) {
        const CString name = f->getName();
        if (name == curve || name == circle) {
            if (auto* b = dynamic_cast<CBezier*>(f))
                b->setBlockon();
        }
        if (name != kTextName && name != kGroupName)
            f->select_full();
    }
    cleardraw(hdc);
}

void CDraw::SelectRotState(bool value)
{
    const CVector origin(0, 0, 1, 1);
    for (CFigure* f : fig) {
        if (!f->inselectedstate())
            continue;
        f->setRotClick(value);
        f->rotateSM(nullptr, 0, origin, origin, false);
    }
}

void CDraw::getBinfo(CVector point)
{
    // Nothing selected: the bar keeps what it shows.
    if (vs.empty())
        return;
    CFigure* f = vs.front();
    const bool segment = f->takeinfo(point);
    const FINFO info = f->getInfo();
    // A measure the figure does not have (a group's length, a circle's angle) keeps
    // the record's marker -1: it goes out as NaN, which the bar shows as nothing.
    const float none = std::numeric_limits<float>::quiet_NaN();
    float length = info.distance < 0 ? none : float(info.distance);
    float angle = !segment && info.angle == -1 ? none : float(info.angle * 360.0 / (2 * 3.14159265358979));
    float area = info.surface < 0 ? none : float(info.surface);
    // A few figures selected together (a plate's lines and the arcs of its rounded
    // corners) are measured as one outline: their length together, and the area they
    // enclose where they join into one closed loop.
    if (vs.size() > 1 && vs.size() <= kMeasuredTogether) {
        double together = 0, enclosed = 0;
        CFigure::measureTogether(vs, together, enclosed);
        length = float(together);
        area = enclosed < 0 ? none : float(enclosed);
    }
    CString name = info.name;
    // The point reported is the centre of the figure's box (world).
    const CVector c = f->getbox(nullptr).center();
    float x = float(c.x);
    float y = float(c.y);
    float z = float(c.z);

    void* record[7] = {&length, &angle, &area, &name, &x, &y, &z};
    notify("selectinfo", record);
}

FINFO CDraw::getobif()
{
    if (vs.empty())
        return FINFO();
    return vs.front()->getInfo();
}

void CDraw::setobjinfo(CString aut, CString desc, CString name, double cost)
{
    if (vs.empty())
        return;
    FINFO info;
    if (!aut.IsEmpty())
        info.author = aut;
    if (!desc.IsEmpty())
        info.description = desc;
    if (!name.IsEmpty())
        info.name = name;
    if (cost != 0.0)
        info.cost = cost;
    vs.front()->setinfo(info);
}

void CDraw::editobj(CVector point)
{
    for (CFigure* f : fig) {
        const FLAYER layer = f->getLayer();
        if (layer.clear || layer.lock)
            continue;
        B = f->PtinRegion(point);
        if (B) {
            f->editobj(point);
            return;
        }
    }
}

void CDraw::editobj(CDC* hdc)
{
    for (CFigure* f : fig)
        if (f->transselectedstate())
            f->editobj(hdc);
}

void CDraw::setText(CString /*text*/) {}
