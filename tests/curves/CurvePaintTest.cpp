// A curve figure's outline on screen: a circle, an arc and a cubic curve, their
// samples computed when read or held, paint exactly the lines from the pixel of each
// sample to the next, drawn one by one, at zooms where many samples share a pixel and
// where they are far apart, in copy and NOT-XOR modes, with solid, dashed and wide
// pens, in the view's 0.1 mm mapping; painted again, from the pixels kept of the
// paint before, and after every change of the figure, the view or the mapping.
#include "curves/Cercle.h"
#include "figures/Line.h"
#include "figure/FigureFixture.h"
#include "platform/DC.h"
#include "platform/Gdi.h"

#include <QImage>

#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using CurvePaintTest = FigureTest;

QImage noisyImage(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    std::mt19937 rng(841);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, 0xFF000000u | (rng() & 0xFFFFFFu));
    return img;
}

int countDifferent(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// The edges of the figure's chain of samples as separate lines, each end the pixel
// of its own sample.
void drawEdgeByEdge(CDC& dc, const CFigure& f)
{
    const std::vector<CVector> pts = f.mesh.chain().pointList();
    std::vector<POINT> pairs;
    for (std::size_t k = 0; k < std::size_t(f.mesh.Ecount()); ++k) {
        pairs.push_back(CPoint(pts[k]));
        pairs.push_back(CPoint(pts[(k + 1) % pts.size()]));
    }
    dc.LineSegments(pairs.data(), int(pairs.size()));
}

struct Shape {
    const char* name;
    std::function<CFigure*()> make;
};

const std::vector<Shape>& shapes()
{
    const auto P = [](double x, double y) { return CVector(x, y, 0, 1); };
    static const std::vector<Shape> all = {
        {"circle", [=] { return new CCercle(P(3, -7), 40, false); }},
        {"arc",
         [=] {
             auto* a = new CCercle();
             a->drawArc(P(-20, 10), P(25, 10), 2 * std::numbers::pi / 3);
             return a;
         }},
        {"curve",
         [=] {
             std::vector<CVector> pts = {P(-60, -30), P(-20, 50), P(20, -50), P(60, 30)};
             return new CBezier(3, pts, false, nullptr);
         }},
    };
    return all;
}

// The image a drawing makes on a copy of original through a context in the view's
// 0.1 mm mapping with its viewport origin at origin.
QImage renderOn(const QImage& original, const std::function<void(CDC&)>& draw, int style = PS_SOLID, int width = 1,
                int rop = R2_COPYPEN, CPoint origin = CPoint(0, 0))
{
    QImage img = original;
    auto dc = CDC::fromImage(img);
    dc->SetMapMode(MM_LOMETRIC);
    dc->SetViewportOrg(origin.x, origin.y);
    CPen p(style, width, RGB(20, 200, 90));
    dc->SelectObject(&p);
    dc->SetROP2(rop);
    draw(*dc);
    dc.reset();
    return img;
}

TEST_F(CurvePaintTest, OutlineIsTheLinesBetweenThePixelsOfItsSamples)
{
    struct Pen {
        const char* name;
        int style, width;
    };
    const Pen pens[] = {{"solid", PS_SOLID, 1}, {"dash", PS_DASH, 1}, {"wide", PS_SOLID, 12}};
    const QImage original = noisyImage(480, 360);
    for (const Shape& shape : shapes()) {
        for (const bool held : {false, true}) {
            std::unique_ptr<CFigure> f(shape.make());
            ASSERT_GT(f->mesh.Ecount(), 100) << shape.name;
            if (held)
                f->mesh.chainPoints();
            ASSERT_EQ(f->mesh.chain().computed(), !held) << shape.name;
            for (const double zoom : {1.0, 0.5, 3.0}) {
                for (const Pen& pen : pens) {
                    for (const int rop : {R2_COPYPEN, R2_NOTXORPEN}) {
                        const std::string name = std::string(shape.name) + (held ? " held" : " computed") + " zoom " +
                                                 std::to_string(zoom) + " " + pen.name + " rop " + std::to_string(rop);
                        CVector::resetGlobalView();
                        CTVector tv;
                        tv.initVect();
                        tv.VinitVect();
                        CVector::zoom(zoom);
                        const auto render = [&](const std::function<void(CDC&)>& draw) {
                            return renderOn(original, draw, pen.style, pen.width, rop);
                        };
                        const QImage reference = render([&](CDC& dc) { drawEdgeByEdge(dc, *f); });
                        const QImage painted = render([&](CDC& dc) { f->mesh.displayEdge(&dc); });
                        ASSERT_GT(countDifferent(reference, original), 0) << name << ": nothing drawn";
                        EXPECT_EQ(countDifferent(painted, reference), 0) << name;
                        // Painted again at the same view, from what the first paint kept.
                        const QImage again = render([&](CDC& dc) { f->mesh.displayEdge(&dc); });
                        EXPECT_EQ(countDifferent(again, reference), 0) << name << " painted again";
                    }
                }
            }
        }
    }
}

// Each step changes what a repaint must show (the figure, the view, the context's
// mapping) or goes back to a view painted before; the paint that follows must be the
// edge-by-edge drawing of the figure as it stands, never the pixels of an earlier one,
// and the figure's box (asked at every paint) the box of its points as they stand.
TEST_F(CurvePaintTest, ARepaintAndTheBoxFollowEveryChangeOfFigureViewAndMapping)
{
    struct Step {
        const char* name;
        std::function<void(std::unique_ptr<CFigure>&, const Shape&, CPoint&)> apply;
    };
    const Step steps[] = {
        {"same view", [](auto&, auto&, CPoint&) {}},
        {"figure moved", [](auto& f, auto&, CPoint&) { f->Translate(CVector(7.3, -4.1, 0, 0)); }},
        {"mesh moved",
         [](auto& f, auto&, CPoint&) {
             f->mesh.select = CMesh::all;
             f->mesh.translate(CVector(0, 0, 0, 1), CVector(-3, 9, 0, 1));
         }},
        {"zoomed in", [](auto&, auto&, CPoint&) { CVector::zoom(2.5); }},
        {"zoomed out", [](auto&, auto&, CPoint&) { CVector::zoom(0.4); }},
        {"zoomed back", [](auto&, auto&, CPoint&) { CVector::zoom(2.5); }},
        {"viewport moved", [](auto&, auto&, CPoint& origin) { origin = CPoint(13, -6); }},
        {"viewport back", [](auto&, auto&, CPoint& origin) { origin = CPoint(0, 0); }},
        {"panned", [](auto&, auto&, CPoint&) { CVector::translatecamxy(CVector(31, -17, 0, 0)); }},
        // A new figure of the same kind likely takes the place in memory of the one
        // just deleted.
        {"figure replaced",
         [](auto& f, const Shape& shape, CPoint&) {
             f.reset();
             f.reset(shape.make());
             f->Translate(CVector(-11, 5, 0, 0));
         }},
    };
    const QImage original = noisyImage(480, 360);
    for (const Shape& shape : shapes()) {
        for (const bool held : {false, true}) {
            CVector::resetGlobalView();
            CTVector tv;
            tv.initVect();
            tv.VinitVect();
            CPoint origin(0, 0);
            std::unique_ptr<CFigure> f(shape.make());
            for (const Step& step : steps) {
                step.apply(f, shape, origin);
                if (held)
                    f->mesh.chainPoints();
                const std::string name = std::string(shape.name) + (held ? " held, " : " computed, ") + step.name;
                ASSERT_TRUE(f->mesh.isDerived()) << name;
                CAABB points;
                for (const CVector& p : f->mesh.getVectors())
                    points.add(p);
                for (int read = 0; read < 2; ++read) {
                    const CAABB box = f->getbox(nullptr);
                    EXPECT_EQ(box.min, points.min) << name;
                    EXPECT_EQ(box.max, points.max) << name;
                }
                for (const int rop : {R2_COPYPEN, R2_NOTXORPEN}) {
                    const auto render = [&](const std::function<void(CDC&)>& draw) {
                        return renderOn(original, draw, PS_SOLID, 1, rop, origin);
                    };
                    const QImage reference = render([&](CDC& dc) { drawEdgeByEdge(dc, *f); });
                    ASSERT_GT(countDifferent(reference, original), 0) << name << ": nothing drawn";
                    EXPECT_EQ(countDifferent(render([&](CDC& dc) { f->mesh.displayEdge(&dc); }), reference), 0) << name;
                }
            }
        }
    }
}

// Pixels of a that differ from b, and whether each lies beside (or on) ink of the
// reference, the pixels where reference differs from original.
struct Difference {
    int pixels = 0;
    int astray = 0;  // not beside any ink of the reference
};

Difference differenceBeside(const QImage& a, const QImage& reference, const QImage& original)
{
    Difference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) == reference.pixel(x, y))
                continue;
            ++d.pixels;
            bool beside = false;
            for (int dy = -1; dy <= 1 && !beside; ++dy)
                for (int dx = -1; dx <= 1 && !beside; ++dx) {
                    const int u = x + dx, v = y + dy;
                    beside = u >= 0 && v >= 0 && u < a.width() && v < a.height() &&
                             reference.pixel(u, v) != original.pixel(u, v);
                }
            d.astray += beside ? 0 : 1;
        }
    return d;
}

// The image a drawing makes on a copy of original through a context whose logical
// unit is pixels device pixels (y up), its viewport origin at (200, 150).
QImage renderScaled(const QImage& original, const std::function<void(CDC&)>& draw, double pixels)
{
    QImage img = original;
    auto dc = CDC::fromImage(img);
    dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetWindowExt(100000, 100000);
    dc->SetViewportExt(int(100000 * pixels), -int(100000 * pixels));
    dc->SetViewportOrg(200, 150);
    CPen p(PS_SOLID, 1, RGB(20, 200, 90));
    dc->SelectObject(&p);
    draw(*dc);
    dc.reset();
    return img;
}

// A curve a few pixels across is drawn from the few samples its pixels need, none of
// them kept beside the figure, and looks as the lines through all its samples do;
// shown larger after that first paint (a zoom) it is drawn from all of them again, as
// smooth as ever, and a paint of the same view repeats the first.
TEST_F(CurvePaintTest, ASmallCurveIsDrawnFromTheSamplesItsPixelsNeedAndInFullWhenZoomedIn)
{
    const QImage original = noisyImage(480, 360);
    int fewDrawn = 0, differing = 0, ink = 0;
    for (const Shape& shape : shapes()) {
        for (const double pixels : {0.004, 0.01, 0.025, 0.06, 0.1, 0.15}) {
            for (const double shift : {0.0, 0.37, 1.61}) {
                const std::string name = std::string(shape.name) + " at " + std::to_string(pixels) + " shift " +
                                         std::to_string(shift);
                std::unique_ptr<CFigure> f(shape.make());
                f->Translate(CVector(shift * 13, -shift * 7, 0, 0));
                ASSERT_TRUE(f->mesh.chain().computed()) << name;
                CChainStore::setCacheLimit(0);  // nothing cached before
                CChainStore::setCacheLimit(std::size_t(32) << 20);
                const auto render = [&](const std::function<void(CDC&)>& draw, double at) {
                    return renderScaled(original, draw, at);
                };
                const QImage reference = render([&](CDC& dc) { drawEdgeByEdge(dc, *f); }, pixels);
                const QImage first = render([&](CDC& dc) { f->mesh.displayEdge(&dc); }, pixels);
                const bool few = CChainStore::cachedBytes() == 0;
                fewDrawn += few ? 1 : 0;
                // At most a few pixels beside the line differ, where the whole chain
                // turns within a pixel between two samples drawn.
                const Difference d = differenceBeside(first, reference, original);
                EXPECT_LE(d.pixels, 4) << name;
                EXPECT_EQ(d.astray, 0) << name;
                differing += d.pixels;
                ink += countDifferent(reference, original);
                EXPECT_EQ(countDifferent(render([&](CDC& dc) { f->mesh.displayEdge(&dc); }, pixels), first), 0)
                    << name << " painted again";
                // Zoomed in: every sample again, exactly the lines through them.
                for (const double larger : {0.5, 2.0}) {
                    const QImage zoomed = render([&](CDC& dc) { f->mesh.displayEdge(&dc); }, larger);
                    EXPECT_GT(CChainStore::cachedBytes(), 0u) << name << " zoomed in";
                    EXPECT_EQ(countDifferent(zoomed, render([&](CDC& dc) { drawEdgeByEdge(dc, *f); }, larger)), 0)
                        << name << " zoomed in to " << larger;
                }
            }
        }
    }
    // Most of these were small enough to be drawn from few samples, and what differs
    // is a small part of the ink.
    EXPECT_GE(fewDrawn, 30);
    EXPECT_LE(differing * 50, ink) << differing << " of " << ink;
}

// A curve smaller than a pixel, moved by tenths of a pixel across a pixel's edges:
// within one pixel it paints nothing, as its lines do; across an edge it paints, as
// its lines do but for the few pixels of a small curve; either way the pen ends at
// the pixel of its last sample.
TEST_F(CurvePaintTest, ACurveWithinAPixelPaintsNothingAndEndsThePenAtItsLastSample)
{
    const QImage original = noisyImage(480, 360);
    int within = 0, across = 0;
    for (const Shape& shape : shapes()) {
        for (const double pixels : {0.002, 0.004, 0.008}) {
            for (int tenth = 0; tenth < 10; ++tenth) {
                const std::string name = std::string(shape.name) + " at " + std::to_string(pixels) + ", " +
                                         std::to_string(tenth) + " tenths on";
                std::unique_ptr<CFigure> f(shape.make());
                const double step = 0.1 / pixels;  // a tenth of a pixel in drawing units
                f->Translate(CVector(tenth * step, tenth * step * 0.7, 0, 0));
                const std::vector<CVector> pts = f->mesh.chain().pointList();
                const CPoint end = CPoint(pts[std::size_t(f->mesh.Ecount()) % pts.size()]);
                const QImage reference = renderScaled(original, [&](CDC& dc) { drawEdgeByEdge(dc, *f); }, pixels);
                CPoint pen;
                const std::size_t keptBefore = CMesh::outlineBytes();
                const QImage painted = renderScaled(original, [&](CDC& dc) {
                    dc.MoveTo(-7777, 8888);
                    f->mesh.displayEdge(&dc);
                    pen = dc.GetCurrentPosition();
                }, pixels);
                EXPECT_EQ(pen, end) << name;
                if (countDifferent(reference, original) == 0) {
                    ++within;
                    EXPECT_EQ(countDifferent(painted, original), 0) << name;
                    continue;
                }
                // Across an edge it is drawn from its few samples as any small curve
                // (whose pixels are kept for a repaint), not taken for one pixel.
                ++across;
                EXPECT_GT(CMesh::outlineBytes(), keptBefore) << name;
                const Difference d = differenceBeside(painted, reference, original);
                EXPECT_LE(d.pixels, 4) << name;
                EXPECT_EQ(d.astray, 0) << name;
            }
        }
    }
    EXPECT_GT(within, 10);
    EXPECT_GT(across, 10);
}

// Many small circles and arcs at odd places, painted together: the same pixels as
// the lines through all their samples.
TEST_F(CurvePaintTest, ManySmallCirclesLookAsTheLinesThroughAllTheirSamples)
{
    const QImage original = noisyImage(480, 360);
    std::vector<std::unique_ptr<CFigure>> figures;
    for (int i = 0; i < 300; ++i) {
        const CVector c = P(-580 + 3.93 * i, -420 + 2.71 * (i % 97) + 0.13 * (i % 7));
        if (i % 3 == 2) {
            auto* a = new CCercle();
            a->drawArc(c, c + CVector(2 + i % 11, 1.7, 0, 0), 1.0 + 0.01 * i);
            figures.emplace_back(a);
        } else {
            figures.emplace_back(new CCercle(c, 0.8 + 0.07 * i, false));
        }
    }
    const QImage reference = renderOn(original, [&](CDC& dc) {
        for (const auto& f : figures)
            drawEdgeByEdge(dc, *f);
    });
    const QImage painted = renderOn(original, [&](CDC& dc) {
        for (const auto& f : figures)
            f->mesh.displayEdge(&dc);
    });
    const Difference d = differenceBeside(painted, reference, original);
    EXPECT_LE(d.pixels, 10);
    EXPECT_EQ(d.astray, 0);
}

// The kept pixels stay within their limit however many figures are painted, and with
// no room at all every paint is still the figure's.
TEST_F(CurvePaintTest, KeptPixelsStayWithinTheirLimit)
{
    const QImage original = noisyImage(480, 360);
    for (const std::size_t limit : {std::size_t(0), std::size_t(4096)}) {
        CMesh::setOutlineLimit(limit);
        std::vector<std::unique_ptr<CFigure>> circles;
        for (int i = 0; i < 60; ++i)
            circles.emplace_back(new CCercle(P(-200 + 7 * i, 3 * (i % 9)), 15 + i % 5, false));
        const auto paintAll = [&](CDC& dc) {
            for (const auto& c : circles)
                c->mesh.displayEdge(&dc);
        };
        const QImage reference = renderOn(original, [&](CDC& dc) {
            for (const auto& c : circles)
                drawEdgeByEdge(dc, *c);
        });
        for (int pass = 0; pass < 2; ++pass) {
            EXPECT_EQ(countDifferent(renderOn(original, paintAll), reference), 0) << limit << " pass " << pass;
            EXPECT_LE(CMesh::outlineBytes(), limit);
        }
        if (limit > 0) {
            EXPECT_GT(CMesh::outlineBytes(), 0u);
        }
        circles.clear();
        EXPECT_EQ(CMesh::outlineBytes(), 0u) << "the figures' end forgets their pixels";
    }
    CMesh::setOutlineLimit(CMesh::kOutlineLimit);
}

// A chain of a few points (a line, a short polyline) keeps neither pixels nor bounds:
// a drawing of a million lines would fill the room kept for curves. Its paints and
// boxes are still those of its own points, first time and after.
TEST_F(CurvePaintTest, ShortChainsKeepNoPixelsNorBoundsAndPaintAsTheirEdges)
{
    const QImage original = noisyImage(480, 360);
    const auto P = [](double x, double y) { return CVector(x, y, 0, 1); };
    struct Case {
        const char* what;
        std::vector<CVector> points;
    };
    const Case cases[] = {
        {"a line", {P(-150, -40), P(170, 95)}},
        {"a line along x", {P(-200, 30), P(200, 30)}},
        {"a short polyline", {P(-90, -90), P(0, 80), P(60, -70), P(120, 60), P(180, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMesh::setOutlineLimit(CMesh::kOutlineLimit);
        CLine line(c.points);
        ASSERT_TRUE(line.mesh.derive());
        ASSERT_LT(line.mesh.Vcount(), int(CMesh::kKeptFrom));
        CAABB points;
        points.empty();
        for (const CVector& p : c.points)
            points.add(p);
        const QImage reference = renderOn(original, [&](CDC& dc) { drawEdgeByEdge(dc, line); });
        ASSERT_GT(countDifferent(reference, original), 0) << "nothing drawn";
        for (int pass = 0; pass < 2; ++pass) {
            EXPECT_EQ(countDifferent(renderOn(original, [&](CDC& dc) { line.mesh.displayEdge(&dc); }), reference), 0)
                << "pass " << pass;
            line.updatecore();
            EXPECT_EQ(line.box.min(), points.min);
            EXPECT_EQ(line.box.max(), points.max);
            EXPECT_EQ(CMesh::outlineBytes(), 0u) << "pass " << pass;
        }
    }
    // A curve's chain still keeps its pixels.
    CCercle circle(P(3, -7), 40, false);
    (void)renderOn(original, [&](CDC& dc) { circle.mesh.displayEdge(&dc); });
    EXPECT_GT(CMesh::outlineBytes(), 0u);
}

}  // namespace
