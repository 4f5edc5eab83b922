// CDraw: construction, the new document, destruction, the one path by which figures
// enter the list, deleting the selection, the style setters of the selection and the
// removal of a figure together with every reference the drawing keeps to it.
#include "document/Draw.h"

#include "annotation/DimA.h"
#include "annotation/TextZar.h"
#include "curves/Bezier.h"
#include "figures/Image.h"
#include "document/Memento.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <unordered_map>
#include <unordered_set>

bool CDraw::snap = false;

namespace {

const char* const kImageName = "CImage";
const char* const kTextName = "CTextZar";
const char* const kGroupName = "CLibS";

// Whether f can leave the drawing as it is, kept by its undo record instead of a copy:
// nothing outside it refers to it or is referred to by it (no notification, hence no
// constraint, in either direction), and no editor window of a text was made over
// it. Any other is recorded as a copy and deleted, so that its links and its editor
// go with it as before.
bool standsAlone(const CFigure* f)
{
    if (!f->observers.empty() || !f->subjects().empty())
        return false;
    if (f->name == kTextName) {
        auto* text = dynamic_cast<CTextZar*>(const_cast<CFigure*>(f));
        if (!text)
            return false;
        const CTxtED* editor = text->editor();
        return !editor || !editor->widget();
    }
    if (f->name == kGroupName) {
        const auto* group = dynamic_cast<const CLibS*>(f);
        if (!group)
            return false;
        for (const CFigure* child : group->elem)
            if (child && !standsAlone(child))
                return false;
    }
    return true;
}

// Removes f from the clip-shape list of g and, for a group, of its children.
template <typename T>
void deleteAll(std::vector<T*>& v)
{
    for (T*& p : v) {
        delete p;
        p = nullptr;
    }
    v.clear();
}

template <typename T>
void emptyStack(std::stack<T>& s)
{
    s = std::stack<T>();
}

}  // namespace

CDraw::CDraw()
{
    // The texts follow the zoom of the drawing's camera. Installed here, not by a
    // static initialiser, which the linker drops with its file when nothing else of
    // that file is used.
    CTextZar::setZoomSource([] { return double(CCAM::zoom_r); });
    resetState();
    resetViewAndLayers();
    pBezier = new CBezier();
    image = new CImage();
}

CDraw::~CDraw()
{
    deleteAll(fig);
    fit = 0;
    undoList.clear();
    redoList.clear();
    undocList.clear();
    redocList.clear();
    deleteAll(cpy);
    // The blocks: every one is in vblocks once (blocks names a part of them).
    blocks.clear();
    current_block = nullptr;
    deleteAll(vblocks);
    delete pBezier;
    delete textcad;
    delete IA;
    delete image;
}

void CDraw::resetState()
{
    m_pointMode = false;
    version = 0;
    count = 0;
    fit = 0;
    sfit = 0;
    sefit = 0;
    m = 0;
    ms = 0;
    nbc = 0;
    ita = 0;
    v0 = CVector(0, 0, 1, 1);
    v_current = v0;
    positions[1] = v0;
    mouseon = bck = cdel = B = Bminus = selected = menuselect = endDraw = change = valid = false;
    candraw = true;
    rzoom = 0.5;
    Dim = nullptr;
    DimL = nullptr;
    snap_fig = nullptr;
}

void CDraw::resetViewAndLayers()
{
    initVect();
    VinitVect();
    cam.initCam();
    veclayer.clear();
    currlayer.name = "Normal";
    currlayer.on = true;
    currlayer.lock = false;
    currlayer.clear = false;
    veclayer.push_back(currlayer);
}

void CDraw::Init()
{
    // Figure destructors do not throw, so every figure is released.
    deleteAll(fig);
    fit = 0;
    vs.clear();
    sfig.clear();
    blocks.clear();
    // Nothing may keep pointing at the figures just deleted: the working pointers,
    // the two-click object (which holds its picked figures), the pick lists and the
    // clip shapes of the clipboard copies, which survive a new document.
    curr_fig = nullptr;
    std::fill(std::begin(m_building), std::end(m_building), nullptr);
    delete IA;
    IA = nullptr;
    m_breakPoints.clear();
    m_pointPicks.clear();
    m_edgePicks.clear();
    for (CFigure* c : cpy)
        dropAllClipShapes(c);

    delete pBezier;
    pBezier = nullptr;
    redoList.clear();
    undoList.clear();
    emptyStack(undostack);
    emptyStack(redostack);

    resetState();
    resetViewAndLayers();
    pBezier = new CBezier();
}

void CDraw::create(CFigure* f, int i)
{
    if (!f || i != -1)
        return;
    // A figure already in the list would be owned twice. The index rules most
    // figures out at once; the list is searched only for one it may hold. An index
    // that lost step with the list (a fresh drawing, an open, an undo) reads it once
    // here, so that the creations that follow need no search.
    m_index.follow(fig);
    if (m_index.mayHold(fig, f) && std::find(fig.begin(), fig.end(), f) != fig.end())
        return;
    const CString h = nextHandle();
    std::string handle = h.toStdString();
    f->setHandle(handle);
    FLAYER layer = currlayer;
    f->setLayer(layer);
    vhan.push_back(h);
    ++sfit;
    ++count;
    fig.push_back(f);
    fit = int(fig.size());
    m_index.appended(fig);
    candraw = true;
    // An action adding figures together (an import placing its inserts) records them
    // all at its end: a record of each would name figures a stopped import takes out.
    if (!m_adding)
        recordCreation(f, "create");
}

void CDraw::recordCreation(CFigure* f, const char* action)
{
    // Images are not recorded, as in forundo.
    if (!f || f->getName() == kImageName)
        return;
    // A bare "create" record names the figure, which is what undo removes, and copies
    // it only if it is asked for its state. The interactive commits ("create line",
    // "create spline", ...) keep a copy at once: the extension of the figure they made
    // ("create update ...") is undone to the state that copy holds.
    if (std::strcmp(action, "create") == 0)
        undoList.pushNaming("create", f);
    else
        undoList.push(CString(action), new CMemento(f));
}

void CDraw::deleteObject(CDC*)
{
    // Every selected figure in one pass. A selected figure that left the list (or is
    // selected twice) is neither recorded nor logged again; the handles of the others
    // are logged in the order of the selection.
    const std::vector<CFigure*> selection = vs;
    removeFigures(selection, &undoList, true, true);
    vs.clear();
    candraw = true;
}

bool CDraw::removeFigure(CFigure* f)
{
    // A figure that left the list (or was listed twice in the selection) is gone:
    // neither recorded nor touched again.
    const auto it = std::find(fig.begin(), fig.end(), f);
    if (it == fig.end())
        return false;
    auto* m = new CMemento(f);
    m->setPlace(std::size_t(it - fig.begin()));
    undoList.push("delete", m);
    vhan.push_back(CString(f->gethandle().c_str()));
    ++sfit;
    return eraseFigure(f);
}

bool CDraw::eraseFigure(CFigure* f)
{
    auto it = std::find(fig.begin(), fig.end(), f);
    if (it == fig.end())
        return false;
    fig.erase(it);
    fit = int(fig.size());
    forgetFigure(f);
    delete f;
    candraw = true;
    return true;
}

std::size_t CDraw::removeFigures(const std::vector<CFigure*>& figures, CHistory* into, bool withImages,
                                 bool logHandles)
{
    std::unordered_map<const CFigure*, uint64_t> gone;
    gone.reserve(figures.size());
    for (CFigure* f : figures)
        if (f)
            gone.emplace(f, 0);
    if (gone.empty())
        return 0;
    // The positions of the listed ones, each met once (a key of 1 marks it met).
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < fig.size(); ++i) {
        const auto it = gone.find(fig[i]);
        if (it == gone.end() || it->second != 0)
            continue;
        it->second = 1;
        at.push_back(i);
    }
    std::erase_if(gone, [](const auto& entry) { return entry.second == 0; });
    if (at.empty())
        return 0;
    // The handles in the order of figures, each once (a key of 2 marks it logged).
    if (logHandles)
        for (CFigure* f : figures)
            if (const auto it = f ? gone.find(f) : gone.end(); it != gone.end() && it->second == 1) {
                it->second = 2;
                vhan.push_back(CString(f->gethandle().c_str()));
                ++sfit;
            }
    // Recorded before the removal, so that the removal hands each memento its
    // figure's key. Each place is counted after the removals before it. A figure
    // that stands alone is its own recorded state (the record owns it from now on);
    // any other is copied and deleted.
    std::vector<bool> kept(at.size(), false);
    if (into) {
        const CTypeName deleted("delete");
        for (std::size_t j = 0; j < at.size(); ++j) {
            CFigure* f = fig[at[j]];
            if (!withImages && f->name == kImageName)
                continue;
            kept[j] = standsAlone(f);
            auto* m = kept[j] ? CMemento::holding(f) : new CMemento(f);
            m->setPlace(at[j] - j);
            into->push(deleted, m);
        }
    }
    std::vector<CFigure*> leaving;
    leaving.reserve(at.size());
    std::size_t out = 0, next = 0;
    for (std::size_t i = 0; i < fig.size(); ++i) {
        if (next < at.size() && at[next] == i) {
            if (!kept[next])
                leaving.push_back(fig[i]);
            ++next;
            continue;
        }
        fig[out++] = fig[i];
    }
    fig.resize(out);
    fit = int(fig.size());
    m_index.listChanged();
    forgetFigures(gone);
    for (CFigure* f : leaving)
        delete f;
    candraw = true;
    return at.size();
}

void CDraw::forgetFigure(const CFigure* f)
{
    std::unordered_map<const CFigure*, uint64_t> gone{{f, 0}};
    forgetFigures(gone);
}

namespace {

// Drops from the clip-shape lists of g (and, for a group, of its children) every
// figure leaving answers true for.
template <typename Leaving>
void dropClipShapes(CFigure* g, const Leaving& leaving)
{
    if (!g)
        return;
    if (g->hasExtras() && !g->extrasView().clipshape.empty())
        std::erase_if(g->extras().clipshape, leaving);
    if (g->name != kGroupName)
        return;
    if (auto* group = dynamic_cast<CLibS*>(g)) {
        for (CFigure* child : group->elem)
            dropClipShapes(child, leaving);
    }
}

}  // namespace

void CDraw::forgetFigures(std::unordered_map<const CFigure*, uint64_t>& gone)
{
    if (gone.empty())
        return;
    for (auto& entry : gone)
        entry.second = CMemento::newGoneKey();
    auto leaving = [&gone](const CFigure* f) { return f && gone.count(f) != 0; };
    if (!vs.empty() && leaving(vs[0]))
        m_breakPoints.clear();
    std::erase_if(vs, leaving);
    std::erase_if(sfig, leaving);
    if (leaving(curr_fig))
        curr_fig = nullptr;
    for (CFigure*& b : m_building)
        if (leaving(b))
            b = nullptr;
    if (leaving(snap_fig))
        snap_fig = nullptr;
    auto names = [&leaving](const std::pair<CFigure*, int>& p) { return leaving(p.first); };
    std::erase_if(m_pointPicks, names);
    std::erase_if(m_edgePicks, names);
    for (CFigure* g : fig)
        dropClipShapes(g, leaving);
    for (CFigure* c : cpy)
        dropClipShapes(c, leaving);
    // Recorded states of the figures lose their pointer to them (a figure brought back
    // by undo takes its place through the key they share); recorded states of others
    // lose them as clip shapes.
    for (const CHistory* h : {&undoList, &redoList}) {
        for (const CUndoRecord& r : h->records()) {
            if (CAddedFigures* a = r.added(); a && !a->owned)
                a->markGone(gone);
            // A naming record not yet asked for its copy holds no clip shapes; it
            // takes a memento only when its own figure leaves.
            if (const CFigure* named = r.named(); named && !leaving(named))
                continue;
            CMemento* m = r.memento();
            if (!m)
                continue;
            dropClipShapes(m->madeCopy(), leaving);
            if (const auto it = m->getF() ? gone.find(m->getF()) : gone.end(); it != gone.end())
                m->markGone(it->second);
        }
    }
}

void CDraw::dropAllClipShapes(CFigure* g)
{
    if (!g)
        return;
    if (g->hasExtras())
        g->extras().clipshape.clear();
    if (g->name != kGroupName)
        return;
    if (auto* group = dynamic_cast<CLibS*>(g)) {
        for (CFigure* child : group->elem)
            dropAllClipShapes(child);
    }
}

void CDraw::setLcolor(CDC* hdc, uint32_t color, uint32_t bcolor)
{
    touch();
    if (bcolor != CFigure::kNoFillColour)
        solidColour = bcolor;
    for (CFigure* f : vs) {
        candraw = true;
        if (f->getName() != kTextName) {
            f->setLcolor(hdc, color, bcolor);
            continue;
        }
        // A text figure colours its edited text, and only while it is being edited.
        auto* text = dynamic_cast<CTextZar*>(f);
        if (text && text->WndVisible()) {
            f->setLcolor(hdc, color, bcolor);
            break;
        }
    }
}

void CDraw::setlinestyle(uint32_t lst)
{
    touch();
    // A figure of a hidden layer is never changed, whatever state it was left in.
    for (CFigure* f : fig)
        if (f->transselectedstate() && !f->getLayer().clear)
            f->setlistyle(lst);
}

void CDraw::setlinewidth(double sl)
{
    touch();
    for (CFigure* f : fig)
        if (f->transselectedstate() && !f->getLayer().clear)
            f->setliwidth(sl);
}

void CDraw::setChamfparam(double ld)
{
    CDimA::setChamfParam(ld);
}

void CDraw::setFiltparam(double lk)
{
    CDimA::setFiltParam(lk);
}

