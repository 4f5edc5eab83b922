// The layers of the drawing: adding, removing, reordering, hiding, making current,
// locking and unlocking, the list of the layer bar, and the copies of the layer
// record that the figures keep (which decide whether a figure can be picked).
#include "support/FigureState.h"
#include "document/Draw.h"
#include "document/ListCtrl.h"
#include "document/Memento.h"
#include "figures/Line.h"
#include "geometry/TVector.h"
#include "mesh/Edge.h"
#include "mesh/Mesh.h"
#include "mesh/Vertex.h"
#include "platform/MemFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

CVector P(double x, double y) { return CVector(x, y, 0, 1); }

CFigure* segment(double y)
{
    auto* f = new CFigure();
    CVertex* a = f->mesh.addVertex(new CVertex(P(0, y), 0, 0, -1), false);
    CVertex* b = f->mesh.addVertex(new CVertex(P(10, y), 1, 0, -1), false);
    new CEdge(a, b, -1);
    f->updatecore();
    return f;
}

struct Item {
    std::string text;
    int image;
    bool operator==(const Item&) const = default;
};

void PrintTo(const Item& i, std::ostream* os) { *os << "{" << i.text << ", " << i.image << "}"; }

std::vector<Item> items(const CListCtrl& l)
{
    std::vector<Item> out;
    for (int i = 0; i < l.GetItemCount(); ++i)
        out.push_back({l.GetItemText(i).toStdString(), l.GetItemImage(i)});
    return out;
}

// The rows the layer bar shows for the drawing's layers as they are: the last first,
// locked, hidden or shown, the current one marked.
std::vector<Item> rowsOf(const CDraw& d)
{
    std::vector<Item> rows;
    for (const FLAYER& l : d.veclayer)
        rows.insert(rows.begin(), {l.name.toStdString(), l.lock ? 3 : l.name == d.currlayer.name ? 2 : l.clear ? 1 : 0});
    return rows;
}

class LayersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset();
        draw = std::make_unique<CDraw>();
    }
    void TearDown() override
    {
        draw.reset();
        reset();
    }
    static void reset()
    {
        resetFigureState();
    }

    // A figure created on the current layer.
    CFigure* create(double y = 0)
    {
        CFigure* f = segment(y);
        draw->create(f);
        return f;
    }
    std::vector<std::string> layerNames() const
    {
        std::vector<std::string> out;
        for (const FLAYER& l : draw->veclayer)
            out.push_back(l.name.toStdString());
        return out;
    }
    // Layers "Normal", "A", "B" in this order; the list shows them.
    void threeLayers()
    {
        draw->addlayer(list, "A");
        draw->addlayer(list, "B");
    }
    // Figures on "Normal", "A", "B", one each, created while each layer is current.
    std::vector<CFigure*> oneFigurePerLayer()
    {
        std::vector<CFigure*> out;
        for (const char* name : {"Normal", "A", "B"}) {
            std::string s = name;
            draw->setCurrentLayer(s);
            out.push_back(create());
        }
        return out;
    }

    std::unique_ptr<CDraw> draw;
    CListCtrl list;
};

TEST_F(LayersTest, ANewDrawingHasTheOneCurrentLayerNormal)
{
    ASSERT_EQ(layerNames(), std::vector<std::string>{"Normal"});
    const FLAYER& l = draw->veclayer[0];
    EXPECT_TRUE(l.on);
    EXPECT_FALSE(l.lock);
    EXPECT_FALSE(l.clear);
    EXPECT_EQ(l.handle, 0);
    EXPECT_EQ(draw->currlayer.name, "Normal");
    CFigure* f = create();
    EXPECT_EQ(f->getLayer().name, "Normal");
    EXPECT_TRUE(f->getLayer().on);
}

TEST_F(LayersTest, AddedLayersGoAtTheEndAndTheListShowsTheLastLayerFirst)
{
    list.InsertItem(0, "stale", 1);  // initlayer starts from an empty list
    threeLayers();
    ASSERT_EQ(layerNames(), (std::vector<std::string>{"Normal", "A", "B"}));
    const FLAYER& a = draw->veclayer[1];
    EXPECT_EQ(a.handle, 1);
    EXPECT_TRUE(a.on);
    EXPECT_FALSE(a.lock);
    EXPECT_FALSE(a.clear);
    EXPECT_EQ(draw->currlayer.name, "Normal");  // adding does not change the current layer
    EXPECT_EQ(draw->_tcl, &list);

    CListCtrl bar;
    draw->initlayer(bar);
    // B, A, Normal from the top, each on (image 0); then the current layer is marked.
    EXPECT_EQ(items(bar), (std::vector<Item>{{"B", 0}, {"A", 0}, {"Normal", 2}}));
    EXPECT_EQ(draw->laylist, &bar);
    draw->addlayer(bar, "C");
    EXPECT_EQ(items(bar).back(), (Item{"C", 0}));  // shown at the bottom

    // The remembered list is filled again by the form without arguments.
    bar.DeleteAllItems();
    draw->initlayer();
    EXPECT_EQ(bar.GetItemCount(), 4);
}

TEST_F(LayersTest, MakingALayerCurrentLeavesOnlyItsFiguresPickable)
{
    threeLayers();
    std::vector<CFigure*> f = oneFigurePerLayer();  // B is current now
    CListCtrl bar;
    // B current, the others shown though not active: B 2, A 0, Normal 0.
    draw->initlayer(bar);
    ASSERT_EQ(items(bar), (std::vector<Item>{{"B", 2}, {"A", 0}, {"Normal", 0}}));
    draw->setclayer("A", 0);  // hidden, and then made current: shown again

    draw->setcurlayer(bar, "A");
    EXPECT_EQ(draw->currlayer.name, "A");
    EXPECT_FALSE(draw->veclayer[1].clear);
    EXPECT_TRUE(draw->veclayer[1].on);
    EXPECT_FALSE(draw->veclayer[0].on);
    EXPECT_FALSE(draw->veclayer[2].on);  // one active layer, after it as well as before
    EXPECT_FALSE(f[0]->getLayer().on);
    EXPECT_TRUE(f[1]->getLayer().on);
    EXPECT_FALSE(f[1]->getLayer().clear);
    EXPECT_FALSE(f[2]->getLayer().on);
    EXPECT_EQ(f[2]->getLayer().name, "B");  // other figures keep their own layer
    EXPECT_EQ(items(bar), (std::vector<Item>{{"B", 0}, {"A", 2}, {"Normal", 0}}));
    CFigure* g = create();
    EXPECT_EQ(g->getLayer().name, "A");
    EXPECT_TRUE(g->getLayer().on);

    // The DXF reader's form does the same without a list.
    std::string normal = "Normal";
    draw->setCurrentLayer(normal);
    EXPECT_EQ(draw->currlayer.name, "Normal");
    EXPECT_TRUE(f[0]->getLayer().on);
    EXPECT_FALSE(f[1]->getLayer().on);
    EXPECT_FALSE(g->getLayer().on);
    EXPECT_FALSE(draw->veclayer[1].on);

    // An unknown name changes nothing, in the layers or in the list.
    draw->setcurlayer(bar, "nowhere");
    EXPECT_EQ(draw->currlayer.name, "Normal");
    EXPECT_EQ(items(bar), (std::vector<Item>{{"B", 0}, {"A", 2}, {"Normal", 0}}));
}

TEST_F(LayersTest, LockingMakesTheLayerCurrentWithNoFigurePickable)
{
    threeLayers();
    std::vector<CFigure*> f = oneFigurePerLayer();
    CListCtrl bar;
    draw->initlayer(bar);
    draw->setclayer("A", 0);

    draw->lockcurlayer(bar, "A");
    const FLAYER& a = draw->veclayer[1];
    EXPECT_TRUE(a.lock);
    EXPECT_FALSE(a.on);
    EXPECT_FALSE(a.clear);
    EXPECT_EQ(draw->currlayer.name, "A");
    EXPECT_TRUE(draw->currlayer.lock);
    EXPECT_TRUE(f[1]->getLayer().lock);
    EXPECT_FALSE(f[1]->getLayer().on);
    EXPECT_TRUE(f[2]->getLayer().on);  // the other figures are not touched
    EXPECT_FALSE(f[2]->getLayer().lock);
    EXPECT_EQ(bar.GetItemImage(1), 3);

    draw->unlockcurlayer(bar, "A");
    EXPECT_FALSE(a.lock);
    EXPECT_TRUE(a.on);
    EXPECT_FALSE(f[1]->getLayer().lock);
    EXPECT_TRUE(f[1]->getLayer().on);
    EXPECT_EQ(bar.GetItemImage(1), 4);
}

TEST_F(LayersTest, HidingTogglesAndTheFiguresFollow)
{
    threeLayers();
    std::vector<CFigure*> f = oneFigurePerLayer();
    draw->candraw = false;
    draw->setclayer("A", 0);
    EXPECT_TRUE(draw->veclayer[1].clear);
    EXPECT_TRUE(f[1]->getLayer().clear);
    EXPECT_FALSE(f[0]->getLayer().clear);
    EXPECT_TRUE(draw->candraw);
    draw->setclayer("A", 0);
    EXPECT_FALSE(draw->veclayer[1].clear);
    EXPECT_FALSE(f[1]->getLayer().clear);
}

TEST_F(LayersTest, ReorderingMovesOneLayerOnePlace)
{
    struct Case {
        const char* op;
        const char* layer;
        std::vector<std::string> after;
    };
    const std::vector<Case> cases{
        {"up", "Normal", {"Normal", "A", "B"}},  // already first
        {"up", "B", {"Normal", "B", "A"}},
        {"up", "A", {"A", "Normal", "B"}},
        {"down", "B", {"Normal", "A", "B"}},     // already last
        {"down", "Normal", {"A", "Normal", "B"}},
        {"down", "A", {"Normal", "B", "A"}},
        {"down", "nowhere", {"Normal", "A", "B"}},
    };
    for (const Case& c : cases) {
        SetUp();
        threeLayers();
        draw->candraw = false;
        CString name = c.layer;
        if (std::string(c.op) == "up")
            draw->uplayer(name);
        else
            draw->downlayer(name);
        EXPECT_EQ(layerNames(), c.after) << c.op << " " << c.layer;
        const std::vector<std::string> before{"Normal", "A", "B"};
        EXPECT_EQ(draw->candraw, layerNames() != before)
            << c.op << " " << c.layer;
    }
}

TEST_F(LayersTest, RemovingALayerDeletesItsFiguresAndEveryReferenceToThem)
{
    threeLayers();
    std::string normal = "Normal", a = "A";
    CFigure* n1 = create(0);
    draw->setCurrentLayer(a);
    CFigure* a1 = create(10);
    CFigure* a2 = create(20);
    draw->setCurrentLayer(normal);
    CFigure* n2 = create(30);
    draw->vs = {a1, n2, a2};
    draw->curr_fig = a2;
    const size_t recorded = draw->vmemento.size();

    CString name = "A";
    draw->removelayer(name);
    EXPECT_EQ(layerNames(), (std::vector<std::string>{"Normal", "B"}));
    EXPECT_EQ(draw->fig, (std::vector<CFigure*>{n1, n2}));  // order kept
    EXPECT_EQ(draw->fit, 2);
    EXPECT_EQ(draw->vs, std::vector<CFigure*>{n2});
    EXPECT_EQ(draw->curr_fig, nullptr);
    // Each removal is recorded as a deletion, so undo can bring the figures back.
    EXPECT_EQ(draw->vmemento.size(), recorded + 2);
    EXPECT_EQ(draw->undoList.top(), "delete");
    EXPECT_EQ(draw->currlayer.name, "Normal");

    CString unknown = "nowhere";
    draw->removelayer(unknown);
    EXPECT_EQ(draw->fit, 2);
    EXPECT_EQ(layerNames().size(), 2u);
}

TEST_F(LayersTest, RemovingTheCurrentLayerMakesAnotherCurrent)
{
    threeLayers();
    CListCtrl bar;
    draw->initlayer(bar);
    draw->setcurlayer(bar, "B");
    CString b = "B";
    draw->removelayer(b);
    // New figures go on a layer that exists, so they are drawn and can be picked.
    EXPECT_EQ(draw->currlayer.name, "Normal");
    EXPECT_TRUE(draw->veclayer[0].on);
    CFigure* f = create();
    EXPECT_EQ(f->getLayer().name, "Normal");
    EXPECT_TRUE(f->getLayer().on);
    EXPECT_EQ(bar.GetItemImage(2), 2);  // "Normal", the last item, is marked current

    // The last layer stays: a drawing always has one layer for its figures.
    CString normal = "Normal", a = "A";
    draw->removelayer(a);
    draw->removelayer(normal);
    EXPECT_EQ(layerNames(), std::vector<std::string>{"Normal"});
    EXPECT_EQ(draw->fig, std::vector<CFigure*>{f});
}

TEST_F(LayersTest, TheFirstLayerOfANameWins)
{
    CListCtrl bar;
    draw->addlayer(bar, "A");
    draw->addlayer(bar, "A");
    ASSERT_EQ(draw->veclayer.size(), 3u);
    draw->setclayer("A", 0);
    EXPECT_TRUE(draw->veclayer[1].clear);
    EXPECT_FALSE(draw->veclayer[2].clear);
    draw->lockcurlayer(bar, "A");
    EXPECT_TRUE(draw->veclayer[1].lock);
    EXPECT_FALSE(draw->veclayer[2].lock);
    // Both list items carry the name, and both show the lock.
    EXPECT_EQ(items(bar), (std::vector<Item>{{"A", 3}, {"A", 3}}));

    CString a = "A";
    draw->removelayer(a);  // the first goes; figures of the name go with it
    ASSERT_EQ(draw->veclayer.size(), 2u);
    EXPECT_EQ(draw->veclayer[1].name, "A");
    EXPECT_FALSE(draw->veclayer[1].lock);
}

// The drawing as its file holds it: figures in order with their layers, the current
// layer and the layer list with every flag.
std::vector<uint8_t> saved(CDraw& d)
{
    CMemFile out;
    d.save(nullptr, out);
    return out.bytes();
}

struct LayerState {
    std::string name;
    bool on, lock, clear;
    bool operator==(const LayerState&) const = default;
};

void PrintTo(const LayerState& l, std::ostream* os)
{
    *os << "{" << l.name << (l.on ? " on" : "") << (l.lock ? " locked" : "") << (l.clear ? " hidden" : "") << "}";
}

std::vector<LayerState> states(const std::vector<FLAYER>& layers)
{
    std::vector<LayerState> out;
    for (const FLAYER& l : layers)
        out.push_back({l.name.toStdString(), l.on, l.lock, l.clear});
    return out;
}

// Each figure's copy of its layer record agrees with the layer list: its lock and
// hidden flags are its layer's, and it is on (can be picked) only on the current
// layer when that is not locked.
void expectFiguresFollowTheirLayers(const CDraw& d)
{
    for (const CFigure* f : d.fig) {
        const FLAYER& own = f->getLayer();
        const FLAYER* layer = nullptr;
        for (const FLAYER& l : d.veclayer)
            if (l.name == own.name) {
                layer = &l;
                break;
            }
        ASSERT_NE(layer, nullptr) << own.name.c_str();
        EXPECT_EQ(own.lock, layer->lock) << own.name.c_str();
        EXPECT_EQ(own.clear, layer->clear) << own.name.c_str();
        EXPECT_EQ(own.on, own.name == d.currlayer.name && !layer->lock) << own.name.c_str();
    }
}

// Removing a layer is one step: one undo gives the drawing back as it was, byte for
// byte (every figure in its place, the layers with their flags, the current layer),
// with the list showing it; one redo removes the layer and its figures again. Cases
// of which layer goes and what state the layers were in.
TEST_F(LayersTest, RemovingALayerIsOneStepThatUndoAndRedoTakeWhole)
{
    struct Case {
        const char* what;
        const char* removed;
        const char* current;   // made current before the removal
        const char* locked;    // locked (and so made current) after that, or null
        const char* hidden;    // hidden, or null
        bool withList;         // the layer bar's list is the drawing's
    };
    const Case cases[] = {
        {"another layer than the current one", "A", "Normal", nullptr, nullptr, true},
        {"the current layer", "A", "A", nullptr, nullptr, true},
        {"the current layer, without a list", "B", "B", nullptr, nullptr, false},
        {"a hidden layer", "B", "Normal", nullptr, "B", true},
        {"beside a locked current layer", "B", "A", "A", nullptr, true},
        {"the locked current layer", "A", "A", "A", nullptr, true},
        {"the first layer", "Normal", "A", nullptr, "B", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        CListCtrl bar;
        draw->addlayer(bar, "A");
        draw->addlayer(bar, "B");
        if (c.withList)
            draw->initlayer(bar);
        // Figures of the three layers in turn, then in another order.
        for (const char* name : {"Normal", "A", "B", "A", "A", "Normal", "B", "A"}) {
            draw->resumeLayer(name);
            draw->create(new CLine(P(0, 10.0 * double(draw->fig.size())), P(50, 10.0 * double(draw->fig.size()))));
        }
        draw->setcurlayer(bar, c.current);
        if (c.locked)
            draw->lockcurlayer(bar, c.locked);
        if (c.hidden)
            draw->setclayer(c.hidden, 0);
        draw->vs = {draw->fig[1], draw->fig[2]};  // a figure of A and one of B selected
        const std::vector<uint8_t> before = saved(*draw);
        const std::vector<LayerState> layersBefore = states(draw->veclayer);
        const std::vector<CFigure*> figuresBefore = draw->fig;
        const std::vector<Item> rowsBefore = rowsOf(*draw);
        const std::size_t on = draw->figuresOnLayer(c.removed);
        ASSERT_GT(on, 1u);

        CString name = c.removed;
        draw->removelayer(name);
        ASSERT_EQ(draw->fig.size(), figuresBefore.size() - on);
        for (const CFigure* f : draw->fig)
            EXPECT_NE(f->getLayer().name, CString(c.removed));
        const std::vector<uint8_t> after = saved(*draw);
        const std::vector<LayerState> layersAfter = states(draw->veclayer);
        const std::vector<Item> rowsAfter = rowsOf(*draw);

        std::string cmd;
        draw->undo(cmd, true);
        EXPECT_EQ(draw->fig, figuresBefore) << "one undo gives every figure back in its place";
        EXPECT_EQ(states(draw->veclayer), layersBefore);
        EXPECT_TRUE(saved(*draw) == before) << "the drawing saved after the undo differs";
        if (c.withList) {
            EXPECT_EQ(items(bar), rowsBefore);
        }
        expectFiguresFollowTheirLayers(*draw);

        draw->redo(nullptr, cmd);
        EXPECT_EQ(states(draw->veclayer), layersAfter);
        if (c.withList) {
            EXPECT_EQ(items(bar), rowsAfter) << "the rows after the redo are those the removal left";
        }
        EXPECT_TRUE(saved(*draw) == after) << "the drawing saved after the redo differs";
        expectFiguresFollowTheirLayers(*draw);
        draw->undo(cmd, true);
        EXPECT_TRUE(saved(*draw) == before) << "undone a second time";
        EXPECT_EQ(draw->fig.size(), figuresBefore.size());
    }
}

// The lock of a layer is the drawing's until the user makes the layer current: it
// goes into the file and comes back when the file is opened (also for the current
// layer, which locking makes current), and the figures of a locked layer, whose own
// records do not keep the lock, take it again.
TEST_F(LayersTest, ALockStaysThroughTheFileUntilTheUserMakesTheLayerCurrent)
{
    threeLayers();
    for (const char* name : {"Normal", "A", "B", "B"}) {
        draw->resumeLayer(name);
        draw->create(new CLine(P(0, 10.0 * double(draw->fig.size())), P(50, 10.0 * double(draw->fig.size()))));
    }
    CListCtrl bar;
    draw->initlayer(bar);
    draw->lockcurlayer(bar, "B");
    draw->setcurlayer(bar, "Normal");
    draw->lockcurlayer(bar, "A");  // A current and locked, B locked
    ASSERT_EQ(draw->currlayer.name, "A");
    const std::vector<uint8_t> file = saved(*draw);

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "opened" : "opened again after a save");
        resetFigureState();
        CDraw opened;
        CMemFile in(pass == 0 ? file : saved(*draw));
        opened.open(nullptr, in);
        CListCtrl shown;
        opened.initlayer(shown);
        EXPECT_EQ(opened.currlayer.name, "A");
        EXPECT_TRUE(opened.currlayer.lock);
        EXPECT_EQ(states(opened.veclayer),
                  (std::vector<LayerState>{{"Normal", false, false, false}, {"A", false, true, false},
                                           {"B", false, true, false}}));
        EXPECT_EQ(items(shown), (std::vector<Item>{{"B", 3}, {"A", 3}, {"Normal", 0}}));
        expectFiguresFollowTheirLayers(opened);
        // A figure made on the locked current layer cannot be picked either.
        CFigure* g = new CLine(P(0, 99), P(50, 99));
        opened.create(g);
        EXPECT_TRUE(g->getLayer().lock);
        EXPECT_FALSE(g->getLayer().on);
        if (pass == 0)
            continue;
        // Made current by the user, a locked layer is unlocked: its figures can be
        // picked again.
        opened.setcurlayer(shown, "B");
        EXPECT_FALSE(opened.veclayer[2].lock);
        EXPECT_TRUE(opened.veclayer[1].lock);
        expectFiguresFollowTheirLayers(opened);
    }
}

}  // namespace
