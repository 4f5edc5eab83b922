// The layers of the drawing: adding, removing, reordering, hiding, making current,
// locking and unlocking, the list of the layer bar, and the copies of the layer
// record that the figures keep (which decide whether a figure can be picked).
#include "support/FigureState.h"
#include "document/Draw.h"
#include "document/ListCtrl.h"
#include "document/Memento.h"
#include "geometry/TVector.h"
#include "mesh/Edge.h"
#include "mesh/Mesh.h"
#include "mesh/Vertex.h"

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

}  // namespace
