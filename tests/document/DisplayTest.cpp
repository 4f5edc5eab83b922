// Painting the drawing onto an off-screen image: the background, the axis cross, the
// figures layer by layer (hidden layers and off-screen figures skipped), the trace
// line and the failure message. The view of a new drawing maps world (x, y) to the
// logical pixel (550 + x, -425 + y); the image's device context puts logical y
// -850 .. 0 on rows 0 .. 850, so world (x, y) lands on image pixel (550 + x, 425 + y).
#include "support/FigureState.h"
#include "document/Draw.h"
#include "document/ListCtrl.h"
#include "geometry/TVector.h"
#include "mesh/Edge.h"
#include "mesh/Mesh.h"
#include "mesh/Vertex.h"
#include "platform/DC.h"
#include "platform/Message.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

CVector P(double x, double y) { return CVector(x, y, 0, 1); }

// A filled square patch between two world corners, in one colour: it paints the
// pixels of its box, so what covers what can be read off the image.
class Patch : public CFigure {
public:
    Patch(double x0, double y0, double x1, double y1, COLORREF c) : colour(c)
    {
        const std::vector<CVector> pts{P(x0, y0), P(x1, y0), P(x1, y1), P(x0, y1)};
        std::vector<CVertex*> v;
        for (size_t i = 0; i < pts.size(); ++i)
            v.push_back(mesh.addVertex(new CVertex(pts[i], float(i), 0, -1), false));
        for (size_t i = 0; i < v.size(); ++i)
            new CEdge(v[i], v[(i + 1) % v.size()], -1);
        updatecore();
        lo = P(x0, y0);
        hi = P(x1, y1);
    }
    void draw(CDC* dc) override
    {
        ++draws;
        const CPoint a = lo, b = hi;
        RECT r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
        dc->FillSolidRect(&r, colour);
    }
    COLORREF colour;
    CVector lo, hi;
    int draws = 0;
};

// A figure whose drawing fails.
class Broken : public Patch {
public:
    using Patch::Patch;
    void draw(CDC*) override { throw std::runtime_error("cannot draw"); }
};

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset();
        draw = std::make_unique<CDraw>();  // built on the fresh view, as a new drawing
        image = QImage(1100, 851, QImage::Format_RGB32);
        image.fill(Qt::white);
        dc = CDC::fromImage(image);
        dc->SetViewportOrg(0, 850);
    }
    void TearDown() override
    {
        if (HasFailure())
            image.save(QDir::tempPath() + "/displaytest_" +
                       QString(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".png");
        dc.reset();
        draw.reset();
        reset();
    }
    static void reset()
    {
        resetFigureState();
    }

    // Appends f on the named layer (the current one when empty).
    template <typename F>
    F* put(F* f, const char* layer = "")
    {
        draw->create(f);
        if (*layer) {
            FLAYER l = f->getLayer();
            l.name = layer;
            f->setLayer(l);
        }
        return f;
    }
    void addLayer(const char* name)
    {
        CListCtrl list;
        draw->addlayer(list, name);
    }
    // Colour of the image pixel under world (x, y).
    COLORREF at(int x, int y) const
    {
        const QRgb c = image.pixel(550 + x, 425 + y);
        return RGB(qRed(c), qGreen(c), qBlue(c));
    }
    void display() { draw->display(dc.get(), dc.get()); }

    std::unique_ptr<CDraw> draw;
    QImage image;
    std::unique_ptr<CDC> dc;
};

TEST_F(DisplayTest, LayerOrderDecidesWhatCoversWhat)
{
    addLayer("A");
    // Within "Normal" the later figure covers the earlier; "A" comes after "Normal".
    put(new Patch(0, 0, 40, 40, kRed));
    put(new Patch(20, 20, 60, 60, kBlue));
    put(new Patch(30, 0, 50, 10, kGreen), "A");
    display();
    EXPECT_EQ(at(10, 10), kRed);
    EXPECT_EQ(at(30, 30), kBlue);   // blue over red: later in the list
    EXPECT_EQ(at(35, 5), kGreen);   // green over red: later layer
    EXPECT_EQ(at(55, 55), kBlue);

    CString a = "A";
    draw->uplayer(a);  // "A" first: the figures of "Normal" now cover it
    EXPECT_TRUE(draw->candraw);
    image.fill(Qt::white);
    display();
    EXPECT_EQ(at(35, 5), kRed);
    EXPECT_EQ(at(45, 5), kGreen);   // outside the red patch
}

TEST_F(DisplayTest, HiddenLayersAndOffScreenFiguresAreNotDrawn)
{
    addLayer("A");
    Patch* shown = put(new Patch(-10, -10, 10, 10, kRed));
    Patch* hidden = put(new Patch(100, 100, 120, 120, kGreen), "A");
    // The screen spans x -550 .. 550 and y -425 .. 425 in world units.
    Patch* right = put(new Patch(551, 0, 600, 10, kBlue));
    Patch* below = put(new Patch(0, -500, 10, -426, kBlue));
    Patch* onEdge = put(new Patch(550, 0, 600, 10, kBlue));  // touches the right edge
    draw->setclayer("A", 0);
    EXPECT_TRUE(hidden->getLayer().clear);  // the figure's copy follows its layer

    display();
    EXPECT_EQ(shown->draws, 1);
    EXPECT_EQ(hidden->draws, 0);
    EXPECT_EQ(right->draws, 0);
    EXPECT_EQ(below->draws, 0);
    EXPECT_EQ(onEdge->draws, 1);
    EXPECT_EQ(at(110, 110), RGB(255, 255, 255));
    // box encloses exactly the drawn figures: x -10 .. 600, y -10 .. 10.
    EXPECT_DOUBLE_EQ(draw->box.min.x, -10);
    EXPECT_DOUBLE_EQ(draw->box.max.x, 600);
    EXPECT_DOUBLE_EQ(draw->box.min.y, -10);
    EXPECT_DOUBLE_EQ(draw->box.max.y, 10);
    EXPECT_FALSE(draw->candraw);

    draw->setclayer("A", 0);  // toggled back: shown again
    EXPECT_FALSE(hidden->getLayer().clear);
    display();
    EXPECT_EQ(hidden->draws, 1);
    EXPECT_EQ(at(110, 110), kGreen);
}

TEST_F(DisplayTest, FiguresOfADuplicatedOrMissingLayerAreDrawnOnce)
{
    addLayer("A");
    addLayer("A");
    Patch* onA = put(new Patch(0, 0, 10, 10, kRed), "A");
    Patch* orphan = put(new Patch(20, 0, 30, 10, kGreen), "Gone");
    display();
    EXPECT_EQ(onA->draws, 1);
    // A figure whose layer does not exist stays visible instead of being lost.
    EXPECT_EQ(orphan->draws, 1);
    EXPECT_EQ(at(25, 5), kGreen);
}

TEST_F(DisplayTest, DisplayTracesTheTimeAndTheNumberOfFiguresDrawn)
{
    put(new Patch(0, 0, 10, 10, kRed));
    put(new Patch(20, 0, 30, 10, kRed));
    put(new Patch(2000, 0, 2010, 10, kRed));  // off screen
    CTraceCapture trace;
    display();
    ASSERT_EQ(trace.lines.size(), 1u);
    int ms = -1, n = -1;
    ASSERT_EQ(std::sscanf(trace.lines[0].toStdString().c_str(), "time spend to Display:%d for %d number of elements", &ms,
                          &n),
              2)
        << trace.lines[0].toStdString();
    EXPECT_GE(ms, 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(trace.lines[0].toStdString().back(), '\n');
}

TEST_F(DisplayTest, AFailingFigureShowsDisplayErrorAndEndsThePass)
{
    CCaptureMessageSink sink;
    CMessageSinkScope scope(&sink);
    Patch* before = put(new Patch(0, 0, 10, 10, kRed));
    put(new Broken(20, 0, 30, 10, kGreen));
    Patch* after = put(new Patch(40, 0, 50, 10, kBlue));
    display();
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0], "Display Error");
    EXPECT_EQ(sink.types[0] & MB_TYPEMASK, MB_OK);
    EXPECT_EQ(before->draws, 1);
    EXPECT_EQ(at(5, 5), kRed);  // what was drawn before stays
    EXPECT_EQ(after->draws, 0);
    EXPECT_FALSE(draw->candraw);
}

TEST_F(DisplayTest, RegenerationPaintsBackgroundFrameAndAxesOnlyWhenNeeded)
{
    image.fill(QColor(0, 0, 255));
    draw->candraw = false;
    const CRect none = draw->grid(dc.get(), dc.get(), CSize(1100, -850));
    EXPECT_EQ(none.left | none.top | none.right | none.bottom, 0);
    EXPECT_EQ(at(200, 200), kBlue);  // nothing drawn

    draw->grid(dc.get(), CAABB());  // a redraw request
    EXPECT_TRUE(draw->candraw);
    CTraceCapture trace;
    const CRect painted = draw->grid(dc.get(), dc.get(), CSize(1100, -850));
    EXPECT_FALSE(draw->candraw);
    EXPECT_NE(painted.left | painted.top | painted.right | painted.bottom, 0);
    ASSERT_EQ(trace.lines.size(), 1u);  // an empty drawing still traces its 0 figures
    EXPECT_NE(trace.lines[0].toStdString().find("for 0 number"), std::string::npos);

    const COLORREF white = RGB(255, 255, 255), frame = RGB(12, 12, 0);
    // Image pixel (x, y) is logical (x, y - 850): the frame runs along logical
    // x = 0, x = 1100, y = 0 and y = -850, that is image column 0, row 850, row 0.
    const auto px = [this](int x, int y) {
        const QRgb c = image.pixel(x, y);
        return RGB(qRed(c), qGreen(c), qBlue(c));
    };
    EXPECT_EQ(px(0, 300), frame);
    EXPECT_EQ(px(500, 0), frame);
    EXPECT_EQ(px(500, 850), frame);
    EXPECT_EQ(px(300, 300), white);
    EXPECT_EQ(px(1000, 700), white);
    // The axes start at the camera origin, world (0, 0): x along +x for 100 units,
    // y 100 units along world y (downwards on this image, rows 425 .. 525).
    EXPECT_EQ(at(50, 0), frame);
    EXPECT_EQ(at(0, 50), frame);
    EXPECT_EQ(at(50, 50), white);
    EXPECT_EQ(at(-50, 0), white);
    EXPECT_EQ(at(0, -50), white);
}

TEST_F(DisplayTest, TheGridIsDrawnOverThePageWhileItIsOn)
{
    // A page of 200 x 100 units centred on the origin and a grid spacing of 50.
    draw->page = CRectangle(P(-100, -50), P(100, 50));
    draw->snappy.m_gridon = 1;
    draw->snappy.m_gridxspacing = 50;
    draw->grid(dc.get(), dc.get(), CSize(1100, -850));
    const COLORREF grey = RGB(0xC0, 0xC0, 0xC0);
    // Lines through the page at x = -50 and 50 and at y = -50 + 50 = 0 ... : the line
    // x = 50 between the x axis' end pixels is grey away from the axes.
    EXPECT_EQ(at(50, 30), grey);
    EXPECT_EQ(at(-50, -30), grey);
    EXPECT_EQ(at(25, 30), RGB(255, 255, 255));

    draw->snappy.m_gridon = 0;
    draw->candraw = true;
    image.fill(Qt::white);
    draw->grid(dc.get(), dc.get(), CSize(1100, -850));
    EXPECT_EQ(at(50, 30), RGB(255, 255, 255));
}

TEST_F(DisplayTest, ClearDrawRequestsARedrawAndRemembersTheSelectionBox)
{
    draw->candraw = false;
    draw->cleardraw(dc.get());
    EXPECT_TRUE(draw->candraw);
    EXPECT_TRUE(draw->prevsbox.isEmpty());

    Patch* a = put(new Patch(0, 0, 10, 10, kRed));
    Patch* b = put(new Patch(-30, 5, -20, 40, kRed));
    draw->vs = {a, b};
    draw->candraw = false;
    draw->cleardraw(dc.get());
    EXPECT_TRUE(draw->candraw);
    EXPECT_DOUBLE_EQ(draw->prevsbox.min.x, -30);
    EXPECT_DOUBLE_EQ(draw->prevsbox.max.x, 10);
    EXPECT_DOUBLE_EQ(draw->prevsbox.min.y, 0);
    EXPECT_DOUBLE_EQ(draw->prevsbox.max.y, 40);

    // displayselect leaves the picture as it is.
    draw->displayselect(dc.get());
    EXPECT_EQ(at(5, 5), RGB(255, 255, 255));
}

// The index keeps a coarser box than the figure's for its culling: what is drawn, and
// the box of it, are decided by the figure's own box, to the last digit.
TEST_F(DisplayTest, LinesJustBesideTheScreenEdgeAreCulledByTheirExactBox)
{
    // The screen ends at x 550 and y -425: the first two lines start a hair beyond.
    put(new CLine({P(550.0000001, 0), P(600, 5)}));
    put(new CLine({P(0, -425.00000003), P(5, -500)}));
    put(new CLine({P(-10.1, -10.3), P(550, 10.7)}));  // drawn, touching the edge
    for (int pass = 0; pass < 2; ++pass) {  // the second paint reads the boxes kept
        display();
        EXPECT_EQ(draw->box.min.x, -10.1);
        EXPECT_EQ(draw->box.max.x, 550);
        EXPECT_EQ(draw->box.min.y, -10.3);
        EXPECT_EQ(draw->box.max.y, 10.7);
    }
}

TEST_F(DisplayTest, ALineFigureIsDrawnThroughItsOwnDrawing)
{
    CLine* line = put(new CLine({P(-100, 0), P(100, 0)}));
    line->lplb.lbColor = RGB(0, 0, 0);
    display();
    EXPECT_EQ(at(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(at(0, 10), RGB(255, 255, 255));
}

}  // namespace

namespace {

// A line's own pixels on the picture: those of its colour.
int pixelsOf(const QImage& img, COLORREF c)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            n += RGB(qRed(p), qGreen(p), qBlue(p)) == c;
        }
    return n;
}

// A patch whose box is not that of its vertices: its getbox answers a box of its own.
class BoxedPatch : public Patch {
public:
    using Patch::Patch;
    CAABB getbox(CDC*) override
    {
        ++boxes;
        CAABB b;
        b.add(lo);
        b.add(hi);
        return b;
    }
    int boxes = 0;
};

}  // namespace

// The display reads which figures may show, and their boxes, from the drawing's index:
// a figure moved, turned into view or out of it between two paints is drawn where it
// is now, also when a vertex is written straight through the mesh.
TEST_F(DisplayTest, FiguresMovedBetweenTwoPaintsAreDrawnWhereTheyAreNow)
{
    CLine* line = put(new CLine({P(-100, 0), P(100, 0)}));
    line->lplb.lbColor = kBlue;
    display();
    EXPECT_EQ(at(0, 0), kBlue);

    struct Step {
        const char* what;
        std::function<void()> change;
        bool shown;
        int x, y;  // a pixel of the line when shown
    };
    const Step steps[] = {
        {"moved off the screen", [&] { line->Translate(CVector(2000, 0, 0, 0)); }, false, 0, 0},
        {"moved back up", [&] { line->Translate(CVector(-2000, 200, 0, 0)); }, true, 0, 200},
        {"a vertex written through the mesh",
         [&] {
             for (auto& [id, v] : line->mesh.vertices())
                 v->updatev(P(v->v.x, -300));
         },
         true, 0, -300},
    };
    for (const Step& s : steps) {
        s.change();
        image.fill(Qt::white);
        draw->candraw = true;
        display();
        if (s.shown)
            EXPECT_EQ(at(s.x, s.y), kBlue) << s.what;
        else
            EXPECT_EQ(pixelsOf(image, kBlue), 0) << s.what;
    }
}

// A figure of a class whose box is its own is asked for it at every paint: the index
// keeps the box of the vertices only for the line family's classes.
TEST_F(DisplayTest, AFigureThatAnswersItsOwnBoxIsAskedForIt)
{
    // Its vertices lie off the screen, its box and its picture on it.
    auto* patch = put(new BoxedPatch(1000, 1000, 1010, 1010, kRed));
    patch->lo = P(0, 0);
    patch->hi = P(10, 10);
    display();
    EXPECT_GE(patch->boxes, 1);
    EXPECT_EQ(patch->draws, 1);
    EXPECT_EQ(at(5, 5), kRed);
}

// A view of part of a large drawing draws the figures near it and the drawn box holds
// exactly them, whichever way the figures were listed; a figure listed twice (the
// index cannot answer then) is still drawn for each place, as before.
TEST_F(DisplayTest, AViewOfPartOfALargeDrawingDrawsTheFiguresItShows)
{
    std::vector<Patch*> patches;
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j)
            patches.push_back(put(new Patch(-4000 + 200 * i, -4000 + 200 * j, -3990 + 200 * i, -3990 + 200 * j, kGreen)));
    display();
    int drawn = 0;
    for (const Patch* p : patches) {
        const bool inView = p->lo.x <= 550 && p->hi.x >= -550 && p->lo.y <= 425 && p->hi.y >= -425;
        EXPECT_EQ(p->draws, inView ? 1 : 0) << p->lo.x << "," << p->lo.y;
        drawn += inView;
    }
    EXPECT_EQ(drawn, 5 * 5);  // x and y -400 .. 400 in steps of 200
    EXPECT_DOUBLE_EQ(draw->box.min.x, -400);
    EXPECT_DOUBLE_EQ(draw->box.max.x, 410);
    EXPECT_DOUBLE_EQ(draw->box.min.y, -400);
    EXPECT_DOUBLE_EQ(draw->box.max.y, 410);

    Patch* twice = patches[20 * 40 + 20];  // at (0, 0)
    draw->fig.push_back(twice);
    display();
    EXPECT_EQ(twice->draws, 1 + 2);
    draw->fig.pop_back();
}
