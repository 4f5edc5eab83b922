// CDraw: the Edit menu's internal clipboard (copy, cut, paste at a clicked point),
// grouping the selection into one group figure and dissolving it again, and the
// arrange commands that move a selected figure within the drawing order.
#include "document/Draw.h"

#include "document/SelectionState.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

const char* const kGroupName = "CLibS";

bool listed(const std::vector<CFigure*>& fig, const CFigure* f)
{
    return std::find(fig.begin(), fig.end(), f) != fig.end();
}

// The layer records of g's members, members of member groups included, in pre-order.
void collectLayers(const CLibS& g, std::vector<FLAYER>& out)
{
    for (CFigure* c : g.elem) {
        if (!c)
            continue;
        out.push_back(c->getLayer());
        if (auto* sub = dynamic_cast<CLibS*>(c))
            collectLayers(*sub, out);
    }
}

// Gives the members back the records collectLayers took, each to itself only.
void restoreLayers(CLibS& g, const std::vector<FLAYER>& layers, size_t& k)
{
    for (CFigure* c : g.elem) {
        if (!c || k >= layers.size())
            continue;
        FLAYER l = layers[k++];
        c->CFigure::setLayer(l);
        if (auto* sub = dynamic_cast<CLibS*>(c))
            restoreLayers(*sub, layers, k);
    }
}

}  // namespace

void CDraw::copy()
{
    for (CFigure*& c : cpy)
        delete c;
    cpy.clear();
    for (CFigure* f : vs) {
        if (!f)
            continue;
        const CVector c = f->getCenter();
        cpy.push_back(f->translatep(c, c));
    }
}

void CDraw::cut(CDC* hdc)
{
    copy();
    deleteObject(hdc);
}

void CDraw::paste(CDC* hdc, CVector point)
{
    // The copies land where the other tools place a point: on the snapped click.
    if (snap)
        snapClick(point, hdc);
    // The clipboard moves as one piece: the centre of the box of all its figures goes
    // to the click, so the pasted figures keep their places towards each other.
    CAABB all;
    all.empty();
    for (CFigure* c : cpy)
        if (c)
            all.add(c->getbox(nullptr));
    if (all.isEmpty())
        return;
    CVector from = all.center();
    from.w = 1;
    point.w = 1;
    std::vector<CFigure*> made;
    for (CFigure* c : cpy) {
        if (!c)
            continue;
        c->setMultselect(false);
        CFigure* copy = c->translatep(from, point);
        create(copy, -1);
        made.push_back(copy);
    }
    candraw = true;
    if (made.empty())
        return;
    // The pasted figures are the selection afterwards, so that a move or a delete
    // that follows acts on them.
    for (CFigure* f : vs)
        zar::document::showUnselected(f);
    vs = made;
    // A copy carries the pick state its original had when it was copied: each starts
    // unselected, so that the selection step below selects it.
    for (CFigure* f : vs) {
        zar::document::showUnselected(f);
        f->setMultselect(true);
    }
    showSelection(hdc, point);
}

std::string CDraw::groupTooDeepMessage()
{
    const std::string most = std::to_string(CLibS::kMaxNesting);
    return "Cannot group these figures: the group would be nested more than " + most +
           " deep, and a drawing file keeps groups at most " + most + " deep";
}

bool CDraw::group(CDC*)
{
    // The members: the selected figures still in the list, each once. A figure
    // picked twice or already gone must not be copied, recorded or deleted twice.
    std::vector<CFigure*> members;
    for (CFigure* f : vs)
        if (f && listed(fig, f) && !listed(members, f))
            members.push_back(f);
    if (members.size() < 2)
        return true;
    int deepest = 0;
    for (const CFigure* f : members)
        deepest = std::max(deepest, CLibS::nesting(f));
    if (deepest + 1 > CLibS::kMaxNesting)
        return false;

    candraw = true;
    auto* g = new CLibS();
    for (CFigure* f : members)
        g->add(f);
    // The memento is a full copy of the member (a group member with its own
    // children), so undoing the grouping brings each one back whole, at its place.
    removeFigures(members, &undoList, false);
    // The group goes on the current layer; its members stay on their own layers
    // (create hands the layer to a group's members too).
    std::vector<FLAYER> layers;
    collectLayers(*g, layers);
    create(g, -1);
    size_t k = 0;
    restoreLayers(*g, layers, k);
    vs.clear();
    sefit = 0;
    return true;
}

void CDraw::ungroup(CDC*)
{
    CLibS* g = nullptr;
    for (CFigure* f : vs) {
        if (f && f->getName() == kGroupName && listed(fig, f)) {
            g = dynamic_cast<CLibS*>(f);
            if (g)
                break;
        }
    }
    if (!g)
        return;

    // Copies of the members, taken before the group goes.
    std::vector<CFigure*> members = g->degroup();
    // The memento keeps the group with copies of all its members for undo.
    forundo(g, "delete");
    eraseFigure(g);
    for (CFigure* m : members)
        create(m, -1);
    vs.clear();
}

void CDraw::pos(CString posit)
{
    const int n = int(fig.size());
    int i = 0;
    while (i < n && !(fig[i] && fig[i]->inselectedstate()))
        ++i;
    if (i == n)
        return;
    m_index.listChanged();
    if (posit == "front")
        std::swap(fig[i], fig[n - 1]);
    else if (posit == "back")
        std::swap(fig[i], fig[0]);
    else if (posit == "front1") {
        if (i + 1 < n)
            std::swap(fig[i], fig[i + 1]);
    } else if (posit == "back1") {
        if (i > 0)
            std::swap(fig[i], fig[i - 1]);
    }
}

void CDraw::copyf()
{
}

void CDraw::group(CLibS& g)
{
    for (CFigure* f : vs)
        if (f && listed(fig, f))
            g.add(f);
}
