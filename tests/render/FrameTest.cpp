// The renderer's registry and its frame: registration without duplicates, meshes
// leaving when destroyed, registrations reaching the drawing's renderer, frames that
// have nothing to draw, and a lit triangle rendered through the global view into an
// off-screen image.
#include "RenderFixture.h"

#include "platform/DC.h"
#include "curves/CurveRender.h"
#include "render/Render.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace {

bool registered(const CRender& r, const CMesh* m)
{
    const auto& list = r.regions();
    return std::find(list.begin(), list.end(), m) != list.end();
}

}  // namespace

class FrameTest : public RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        CRender::install();
        CVector::setScreen(200, 150);
        img = QImage(200, 150, QImage::Format_RGB32);
        img.fill(QColor(10, 20, 30));
        dc = flipped(img);
    }
    // The drawing view's mapping: logical y grows upwards, device y downwards.
    static std::unique_ptr<CDC> flipped(QImage& image)
    {
        auto d = CDC::fromImage(image);
        d->SetMapMode(MM_ANISOTROPIC);
        d->SetWindowExt(1, 1);
        d->SetViewportExt(1, -1);
        return d;
    }
    void TearDown() override
    {
        CRender::Edraw(nullptr);
        RenderTest::TearDown();
    }

    // One world triangle facing +z (its device pixels through the projection, y
    // flipped by the view's mapping) under a light far above it; diffuse 0.5 and
    // ambient 0.102 over the material (1, 0.5, 0.2): 0.602 x 255 = 153.5 -> 153,
    // 76.8 -> 76, 30.7 -> 30.
    CMesh* litTriangle()
    {
        auto* m = new CMesh;
        m->setLight(&lit);
        lit.S_diff = CCVector(0.5, 0.5, 0.5);
        lit.G_amb = CCVector(0.102, 0.102, 0.102);
        lit.M_diff = CCVector(1, 0.5, 0.2);
        lit.lsou = CVector(0, 0, 1e6, 1);
        lit.view = CVector(0, 0, 1e3, 1);
        const CVector at[3] = {CVector(-30, -20, 0, 1), CVector(30, -20, 0, 1), CVector(0, 30, 0, 1)};
        CVertex* v[3];
        for (int i = 0; i < 3; ++i) {
            v[i] = m->addVertex(new CVertex(at[i], 0, 0, -1), false);
            v[i]->n = CVector(0, 0, 1, 0);
            CVector p = at[i];
            const CVector d = p.getDepth();
            px[i] = {d.x, -d.y};
        }
        new CTriangle(v[0], v[1], v[2]);
        return m;
    }

    // Inside the projected triangle by more than margin pixels (positive), outside by
    // more than margin (negative), or near its edges (0).
    int side(double x, double y, double margin) const
    {
        double worst = 1e300;
        double best = -1e300;
        for (int i = 0; i < 3; ++i) {
            const auto& a = px[i];
            const auto& b = px[(i + 1) % 3];
            const auto& c = px[(i + 2) % 3];
            const double ex = b.first - a.first, ey = b.second - a.second;
            const double len = std::hypot(ex, ey);
            const double sc = (ex * (c.second - a.second) - ey * (c.first - a.first)) > 0 ? 1 : -1;
            const double d = sc * (ex * (y - a.second) - ey * (x - a.first)) / len;
            worst = std::min(worst, d);
            best = std::max(best, d);
        }
        if (worst > margin)
            return 1;
        if (worst < -margin)
            return -1;
        return 0;
    }

    QImage img;
    std::unique_ptr<CDC> dc;
    std::pair<double, double> px[3];
};

TEST_F(FrameTest, RegistryKeepsOneEntryPerMesh)
{
    CRender r;
    CMesh a, b;
    r.addRegion(&a);
    r.addRegion(&a);
    r.addRegion(&b);
    ASSERT_EQ(r.regions().size(), 2u);
    EXPECT_EQ(r.regions()[0], &a);
    CMesh other;
    r.removeRegion(&other);
    EXPECT_EQ(r.regions().size(), 2u);
    r.removeRegion(&a);
    ASSERT_EQ(r.regions().size(), 1u);
    EXPECT_EQ(r.regions()[0], &b);
}

TEST_F(FrameTest, RegistrationsReachTheDrawingsRendererAndDestroyedMeshesLeave)
{
    EXPECT_EQ(CMesh::render, &CRender::document());
    auto* m = new CMesh;
    m->RWRender();
    m->RWRender();
    EXPECT_TRUE(registered(CRender::document(), m));
    EXPECT_EQ(std::count(CRender::document().regions().begin(), CRender::document().regions().end(), m), 1);
    delete m;
    EXPECT_FALSE(registered(CRender::document(), m));
}

TEST_F(FrameTest, FramesWithNothingToDrawLeaveTheImageAlone)
{
    const QImage before = img.copy();
    // No frame open: nothing drawn, no depth buffer made.
    CMesh* m = litTriangle();
    m->RWRender();
    m->redraw = true;
    EXPECT_EQ(CRender::Edraw(dc.get()), 0);
    EXPECT_EQ(CMesh::zbuffer, nullptr);
    EXPECT_TRUE(m->redraw);
    // A frame whose meshes are not flagged for redrawing.
    m->redraw = false;
    CRender::Bdraw(dc.get());
    ASSERT_NE(CMesh::zbuffer, nullptr);
    EXPECT_EQ(CRender::depthWidth(), 200);
    EXPECT_EQ(CRender::depthHeight(), 150);
    EXPECT_TRUE(std::isinf(CRender::depth()[0]) && CRender::depth()[0] > 0);
    EXPECT_EQ(CRender::Edraw(dc.get()), 0);
    EXPECT_EQ(CMesh::zbuffer, nullptr);
    // A flagged mesh that nobody gave a light record.
    m->setLight(nullptr);
    m->redraw = true;
    CRender::Bdraw(dc.get());
    EXPECT_EQ(CRender::Edraw(dc.get()), 0);
    EXPECT_FALSE(m->redraw);
    EXPECT_EQ(img, before);
    delete m;
}

TEST_F(FrameTest, LitTriangleIsRenderedIntoTheImage)
{
    CMesh* m = litTriangle();
    m->RWRender();
    m->redraw = true;
    for (const auto& p : px) {
        ASSERT_GT(p.first, 5);
        ASSERT_LT(p.first, 195);
        ASSERT_GT(p.second, 5);
        ASSERT_LT(p.second, 145);
    }
    CRender::Bdraw(dc.get());
    EXPECT_EQ(CRender::Edraw(dc.get()), 1);
    EXPECT_FALSE(m->redraw);
    int inside = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            const int s = side(x, y, 1.5);
            if (s > 0) {
                ++inside;
                EXPECT_EQ(qRed(c), 153) << x << "," << y;
                EXPECT_EQ(qGreen(c), 76) << x << "," << y;
                EXPECT_EQ(qBlue(c), 30) << x << "," << y;
            } else if (s < 0) {
                EXPECT_EQ(c, qRgb(10, 20, 30)) << x << "," << y;
            }
        }
    EXPECT_GT(inside, 100);
    // The next frame draws the mesh only when it is flagged again.
    img.fill(QColor(10, 20, 30));
    CRender::Bdraw(dc.get());
    EXPECT_EQ(CRender::Edraw(dc.get()), 0);
    EXPECT_EQ(img.pixel(int(px[2].first), int((px[0].second + px[2].second) / 2)), qRgb(10, 20, 30));
    delete m;
}

TEST_F(FrameTest, ImageResizedDuringAFrameGetsADepthBufferOfItsSize)
{
    CMesh* m = litTriangle();
    m->RWRender();
    m->redraw = true;
    CRender::Bdraw(dc.get());
    img = QImage(100, 60, QImage::Format_RGB32);
    img.fill(QColor(10, 20, 30));
    dc = flipped(img);
    // The triangle's top rows (device rows 55 to 59) fall inside the smaller image.
    EXPECT_EQ(CRender::Edraw(dc.get()), 1);
    EXPECT_EQ(qRed(img.pixel(99, 58)), 153);
    EXPECT_EQ(CMesh::zbuffer, nullptr);
    delete m;
}

TEST_F(FrameTest, InstallMakesTheCurveRendererFirstAndLeavesTheDrawingsCurrent)
{
    CRender::install();  // again: nothing changes
    ASSERT_NE(curves::render, nullptr);
    EXPECT_EQ(curves::render, &CRender::curveModule());
    EXPECT_NE(curves::render, &CRender::document());
    EXPECT_EQ(CMesh::render, &CRender::document());
    CMesh m;
    m.RWRender();
    EXPECT_TRUE(registered(CRender::document(), &m));
    EXPECT_TRUE(curves::render->regions().empty());
    // A frame run on the curve module's renderer has nothing to draw.
    m.setLight(&lit);
    m.redraw = true;
    CRender::Bdraw(dc.get());
    EXPECT_EQ(curves::render->displayTri(dc.get()), 0);
    EXPECT_TRUE(m.redraw);
    CRender::Edraw(dc.get());
}

TEST_F(FrameTest, MeshFrameAndViewHandOverReachTheRenderer)
{
    CMesh* m = litTriangle();
    m->RWRender();
    // The frame as the view's paint opens and closes it, through the mesh.
    CMesh::Bdraw(dc.get());
    EXPECT_TRUE(CMesh::inFrame());
    m->redraw = true;
    EXPECT_EQ(CMesh::Edraw(dc.get()), 1);
    EXPECT_FALSE(CMesh::inFrame());
    EXPECT_EQ(qRed(img.pixel(int(px[2].first), int((px[0].second + px[2].second) / 2))), 153);
    // The view the drawing hands to the mesh reaches the renderer too.
    auto* someView = reinterpret_cast<CZarView*>(&lit);
    CMesh::setWnd(someView);
    EXPECT_EQ(CRender::view, someView);
    CMesh::setWnd(nullptr);
    EXPECT_EQ(CRender::view, nullptr);
    // Taken out, the frame opens nothing and meshes no longer register.
    CRender::uninstall();
    CMesh::Bdraw(dc.get());
    EXPECT_FALSE(CMesh::inFrame());
    EXPECT_EQ(CMesh::Edraw(dc.get()), 0);
    CMesh other;
    other.RWRender();
    EXPECT_FALSE(other.isRendered());
    EXPECT_TRUE(CRender::document().regions().empty());
    CRender::install();
    delete m;
}

// A mesh shaded alone without relighting keeps the colours its corners were last lit
// with (here set by hand to pure green), projected afresh into the open frame; its
// triangles answer whether they cover no area on the screen. addtoRender hands the
// mesh to the renderer and flags it for the open frame.
TEST_F(FrameTest, MeshDisplayedWithoutRelightingAndAddedToTheFrame)
{
    CMesh* m = litTriangle();
    // Outside a frame nothing is drawn.
    EXPECT_EQ(m->displayTri(dc.get(), nullptr, nullptr, nullptr, 0, 0, nullptr), 0);
    for (auto it = m->vbegin(); it != m->vend(); ++it) {
        it->second->rgbdiff = {0, 1, 0, 0};
        it->second->rgbspec = {0, 0, 0, 0};
        it->second->p = CPoint(-50, -50);  // stale: displayTri projects again
    }
    CRender::Bdraw(dc.get());
    EXPECT_EQ(m->displayTri(dc.get(), nullptr, nullptr, nullptr, 4, 0, &lit), 1);
    const int cx = int(px[2].first), cy = int((px[0].second + px[2].second) / 2);
    // Green over the material (1, 0.5, 0.2): (0, 127, 0).
    EXPECT_EQ(img.pixel(cx, cy), qRgb(0, 127, 0));
    for (auto it = m->vbegin(); it != m->vend(); ++it)
        EXPECT_NE(it->second->p, CPoint(-50, -50));
    CRender::Edraw(dc.get());

    // The triangle's corners projected to distinct pixels: not degenerate; three
    // corners on one line are.
    CTriangle* t = *m->tbegin();
    EXPECT_FALSE(t->isDegenerate(dc.get()));
    CMesh flat;
    CVertex* a = flat.addVertex(new CVertex(CVector(-30, 0, 0, 1), 0, 0, -1), false);
    CVertex* b = flat.addVertex(new CVertex(CVector(0, 0, 5, 1), 0, 0, -1), false);
    CVertex* c = flat.addVertex(new CVertex(CVector(30, 0, 0, 1), 0, 0, -1), false);
    auto* line = new CTriangle(a, b, c);
    a->p = c->p = CPoint(-1, -1);
    EXPECT_TRUE(line->isDegenerate(dc.get()));
    EXPECT_NE(a->p, c->p) << "the corners are projected afresh";

    // addtoRender: registered; flagged only inside a frame.
    EXPECT_FALSE(m->isRendered());
    m->addtoRender();
    EXPECT_TRUE(m->isRendered());
    EXPECT_FALSE(m->redraw);
    img.fill(QColor(10, 20, 30));
    CRender::Bdraw(dc.get());
    m->addtoRender();
    EXPECT_TRUE(m->redraw);
    EXPECT_EQ(CRender::Edraw(dc.get()), 1);
    EXPECT_EQ(qRed(img.pixel(cx, cy)), 153);
    delete m;
}

// Of two overlapping surfaces the one nearer the eye shows, in the orthographic views
// along the axes, in an isometric one and in perspective: a red triangle and a blue
// one of the same shape in two parallel planes across the line of sight, one moved
// towards the eye and one away from it; each is drawn both before and after the other.
TEST_F(FrameTest, TheSurfaceNearerTheEyeHidesTheOneBehindItInEveryView)
{
    struct Case {
        const char* view;
        bool perspective;
        int across;  // the world axis the planes stand across: 0 x, 1 y, 2 z
    };
    const Case cases[] = {{"front", false, 2}, {"back", false, 2}, {"top", false, 1},
                          {"left", false, 0},  {"SE", false, 2},   {"front", true, 2}};
    for (const Case& c : cases) {
        // (u, v) in the plane, w across it.
        auto point = [&c](double u, double v, double w) {
            const double p[3][3] = {{w, u, v}, {u, w, v}, {u, v, w}};
            return CVector(p[c.across][0], p[c.across][1], p[c.across][2], 1);
        };
        for (bool redFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.view) + (c.perspective ? " in perspective" : "") +
                         (redFirst ? ", red first" : ", blue first"));
            reset();
            CVector::setScreen(200, 150);
            CTVector tv;
            tv.initVect();
            tv.VinitVect();
            CAABB none;
            tv.InitCamView(c.view, none);
            if (c.perspective)
                CVector::setperspective();
            light red = lit, blue = lit;
            for (light* l : {&red, &blue}) {
                l->S_diff = CCVector(0, 0, 0);
                l->G_amb = CCVector(1, 1, 1);
            }
            red.M_diff = CCVector(1, 0, 0);
            blue.M_diff = CCVector(0, 0, 1);
            auto make = [&point](light* l, double w) {
                auto* m = new CMesh;
                m->setLight(l);
                const CVector at[3] = {point(-40, -40, w), point(40, -40, w), point(0, 40, w)};
                CVertex* v[3];
                for (int i = 0; i < 3; ++i) {
                    v[i] = m->addVertex(new CVertex(at[i], 0, 0, -1), false);
                    v[i]->n = point(0, 0, 1);
                    v[i]->n.w = 0;
                }
                new CTriangle(v[0], v[1], v[2]);
                m->RWRender();
                m->redraw = true;
                return m;
            };
            // Which plane lies nearer the eye follows from the view's depth coordinate.
            CVector a = point(0, -10, 5), b = point(0, -10, -5), middle = point(0, -10, 0), va, vb;
            a.getDepth(&va);
            b.getDepth(&vb);
            ASSERT_NE(va.z, vb.z);
            const double nearW = va.z < vb.z ? 5 : -5;
            CMesh* first = make(redFirst ? &red : &blue, redFirst ? nearW : -nearW);
            CMesh* second = make(redFirst ? &blue : &red, redFirst ? -nearW : nearW);
            img.fill(QColor(10, 20, 30));
            CRender::Bdraw(dc.get());
            EXPECT_EQ(CRender::Edraw(dc.get()), 2);
            const CVector pixel = middle.getDepth();
            const QPoint at(int(pixel.x), int(-pixel.y));
            ASSERT_TRUE(img.rect().contains(at));
            EXPECT_EQ(img.pixel(at), qRgb(255, 0, 0));
            delete first;
            delete second;
        }
    }
}

// A facet beside the outline of a smooth surface, turned a little towards the eye,
// whose vertex normals lie on either side of the line of sight, as they do where a
// curved surface turns away from the viewer. Lit from the side the normals point to,
// the whole facet is bright: it is lit on the side the viewer sees, not each corner
// on the side its own normal happens to turn to the eye. In the front view and in
// the back view, which looks the other way along the same axis.
TEST_F(FrameTest, AFacetBesideTheOutlineIsLitOnTheSideTheViewerSees)
{
    for (const char* view : {"front", "back"}) {
        SCOPED_TRACE(view);
        reset();
        CVector::setScreen(200, 150);
        CTVector tv;
        tv.initVect();
        tv.VinitVect();
        CAABB none;
        tv.InitCamView(view, none);
        // +1 when world +z points towards the eye.
        CVector near(0, 0, 10, 1), far(0, 0, -10, 1), vn, vf;
        near.getDepth(&vn);
        far.getDepth(&vf);
        const double eye = vn.z < vf.z ? 1 : -1;
        light l = lit;
        l.S_diff = CCVector(1, 1, 1);
        l.G_amb = CCVector(0, 0, 0);
        l.M_diff = CCVector(1, 1, 1);
        l.lsou = CVector(1e6, 0, 0, 1);
        auto* m = new CMesh;
        m->setLight(&l);
        // The plane x + 0.2 eye z = 0: its normal (1, 0, 0.2 eye) leans towards the eye.
        const CVector at[3] = {CVector(0, -40, 0, 1), CVector(0, 40, 0, 1), CVector(-40, 0, 200 * eye, 1)};
        const CVector normal[3] = {CVector(1, 0, 0.3 * eye, 0), CVector(1, 0, 0.3 * eye, 0),
                                   CVector(1, 0, -0.1 * eye, 0)};
        CVertex* v[3];
        for (int i = 0; i < 3; ++i) {
            v[i] = m->addVertex(new CVertex(at[i], 0, 0, -1), false);
            v[i]->n = normal[i];
            CVector p = at[i];
            const CVector d = p.getDepth();
            px[i] = {d.x, -d.y};
        }
        new CTriangle(v[0], v[1], v[2]);
        m->RWRender();
        m->redraw = true;
        img.fill(QColor(10, 20, 30));
        CRender::Bdraw(dc.get());
        EXPECT_EQ(CRender::Edraw(dc.get()), 1);
        int inside = 0, dark = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (side(x, y, 1.5) > 0) {
                    ++inside;
                    dark += qRed(img.pixel(x, y)) < 200;
                }
        EXPECT_GT(inside, 300);
        EXPECT_EQ(dark, 0);
        delete m;
    }
}

// A closed barrel turned about the y axis, its seam made of two columns of vertices
// at the same points as a revolved surface has, seen from an isometric view far off
// the picture's corner: shaded all over inside its outline, without a pinhole, and
// nothing shaded outside the outline of its points.
TEST_F(FrameTest, AClosedTurnedSurfaceShadesWithoutPinholesOrSlivers)
{
    reset();
    CVector::setScreen(400, 300);
    img = QImage(400, 300, QImage::Format_RGB32);
    img.fill(QColor(10, 20, 30));
    dc = flipped(img);
    CTVector tv;
    tv.initVect();
    tv.VinitVect();
    CAABB none;
    tv.InitCamView("SE", none);
    light l = lit;
    l.S_diff = CCVector(0.6, 0.6, 0.6);
    l.G_amb = CCVector(0.3, 0.3, 0.3);
    l.M_diff = CCVector(1, 0.2, 0.2);
    l.lsou = CVector(400, 600, 800, 1);
    auto* m = new CMesh;
    m->setLight(&l);
    constexpr int kAround = 30, kRings = 12;
    std::vector<std::vector<CVertex*>> ring(kRings + 1);
    for (int j = 0; j <= kRings; ++j)
        for (int i = 0; i <= kAround; ++i) {
            const double a = 2 * 3.14159265358979 * i / kAround, y = -70 + 140.0 * j / kRings;
            const double r = 40 + 25 * std::sin(3.14159265358979 * j / kRings);
            auto* v = m->addVertex(new CVertex(CVector(r * std::cos(a), y, r * std::sin(a), 1), 0, 0, -1), false);
            v->n = CVector(std::cos(a), 0, std::sin(a), 0);
            ring[j].push_back(v);
        }
    for (int j = 0; j < kRings; ++j)
        for (int i = 0; i < kAround; ++i) {
            new CTriangle(ring[j][i], ring[j][i + 1], ring[j + 1][i + 1]);
            new CTriangle(ring[j + 1][i + 1], ring[j + 1][i], ring[j][i]);
        }
    m->RWRender();
    m->redraw = true;
    CRender::Bdraw(dc.get());
    EXPECT_EQ(CRender::Edraw(dc.get()), 2 * kAround * kRings);
    // The outline: the convex hull of the projected points (the barrel is convex).
    std::vector<QPointF> pts;
    for (const auto& r : ring)
        for (CVertex* v : r) {
            CVector p = v->v;
            const CVector d = p.getDepth();
            pts.push_back(QPointF(d.x, -d.y));
        }
    std::sort(pts.begin(), pts.end(), [](QPointF a, QPointF b) { return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y()); });
    auto cross = [](QPointF o, QPointF a, QPointF b) {
        return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
    };
    std::vector<QPointF> hull;
    for (int pass = 0; pass < 2; ++pass) {
        const std::size_t start = hull.size();
        for (const QPointF& p : pts) {
            while (hull.size() >= start + 2 && cross(hull[hull.size() - 2], hull.back(), p) <= 0)
                hull.pop_back();
            hull.push_back(p);
        }
        hull.pop_back();
        std::reverse(pts.begin(), pts.end());
    }
    // Signed distance to the hull: positive inside.
    auto inside = [&hull](double x, double y) {
        double d = 1e300;
        for (std::size_t k = 0; k < hull.size(); ++k) {
            const QPointF a = hull[k], b = hull[(k + 1) % hull.size()];
            const double len = std::hypot(b.x() - a.x(), b.y() - a.y());
            d = std::min(d, ((b.x() - a.x()) * (y - a.y()) - (b.y() - a.y()) * (x - a.x())) / len);
        }
        return d;
    };
    const QRgb background = qRgb(10, 20, 30);
    int in = 0, holes = 0, outside = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const double d = inside(x, y);
            const bool shadedHere = img.pixel(x, y) != background;
            if (d > 1.5) {
                ++in;
                holes += !shadedHere;
            } else if (d < -1.5) {
                outside += shadedHere;
            }
        }
    EXPECT_GT(in, 5000);
    EXPECT_EQ(holes, 0);
    EXPECT_EQ(outside, 0);
    delete m;
}
