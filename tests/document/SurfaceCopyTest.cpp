// Surfaces through the drawing's copies and transforms: every way a copy is made
// (clipboard, undo of a delete, redo of a creation, arrays, polar and mirror copies,
// the scaled copy) gives a surface whose mesh is its original's, vertex for vertex and
// triangle for triangle, which shades with its own light record and is handed to the
// renderer when drawn; and a move, turn, scale or mirror carries every vertex with its
// normal (caps and bent surfaces included) and the box with them.
#include "DrawingFixture.h"
#include "curves/Bezier.h"
#include "figures/Line.h"
#include "mesh/Triangle.h"
#include "mesh/Vertex.h"
#include "platform/MemFile.h"
#include "surfaces/FFD.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

CVector P(double x, double y, double z = 0) { return CVector(x, y, z, 1); }

// What a mesh holds, by vertex id: place and normal; and its triangles by their
// corners' ids.
struct MeshShot {
    std::map<int, std::pair<CVector, CVector>> vertices;
    std::vector<std::array<int, 3>> triangles;

    explicit MeshShot(CMesh& m)
    {
        for (const auto& [id, v] : m.vertices())
            vertices[id] = {v->v, v->getNormal()};
        for (const CTriangle* t : m.tris())
            triangles.push_back({t->sit->sit, t->sjt->sit, t->skt->sit});
    }
};

double dist(const CVector& a, const CVector& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// A stand-in renderer: the meshes handed to it and not yet gone.
std::vector<CMesh*> g_regions;

class SurfaceCopyTest : public DrawingFixture {
protected:
    SurfaceCopyTest() : DrawingFixture("surfacecopytest_") {}
    // The surfaces every copy and transform is tried on.
    struct Kind {
        const char* name;
        std::function<CBezier*()> make;
    };
    std::vector<Kind> surfaceKinds()
    {
        return {
            {"wall", [this] { return wall(); }},
            {"smoothed capped vase", [this] { return vase(); }},
            {"wall with a lattice", [this] { return bentWall(); }},
        };
    }
    void SetUp() override
    {
        DrawingFixture::SetUp();
        CTVector tv;
        tv.initVect();
        tv.VinitVect();
        CFFD::install();
        g_regions.clear();
        CMesh::addRegionHook = [](CRender*, CMesh* m) { g_regions.push_back(m); };
        CMesh::removeRegionHook = [](CRender*, CMesh* m) {
            g_regions.erase(std::remove(g_regions.begin(), g_regions.end(), m), g_regions.end());
        };
        CMesh::setRender(reinterpret_cast<CRender*>(&g_regions));
    }
    void TearDown() override
    {
        draw.reset();
        CMesh::addRegionHook = nullptr;
        CMesh::removeRegionHook = nullptr;
        CMesh::setRender(nullptr);
        CMesh::zbuffer = nullptr;
        g_regions.clear();
        CBezier::EXTRUSC = 100.0f;
        DrawingFixture::TearDown();
    }

    // Selected as a click on it leaves it.
    void select(CFigure* f)
    {
        f->linestate = CFigure::D1;
        f->setMultselect(true);
        draw->vs.push_back(f);
    }
    void deselect()
    {
        // As a click on empty paper leaves them: no pick state, no click.
        for (CFigure* f : draw->vs) {
            f->linestate = CFigure::D0;
            f->setMultselect(false);
            f->setclick(false);
        }
        draw->vs.clear();
    }
    // The surfaces made from the curves given, as the surface commands make them, in
    // a fill colour, shown once.
    CBezier* build(const char* kind, std::vector<CFigure*> curves, int extent)
    {
        for (CFigure* c : curves) {
            draw->create(c, -1);
            select(c);
        }
        EXPECT_EQ(draw->surface(kind, 0, 0, 0, dc.get(), extent), 1);
        deselect();
        auto* s = dynamic_cast<CBezier*>(draw->fig.back());
        select(s);
        draw->setLcolor(dc.get(), RGB(0, 0, 0), RGB(200, 120, 40));
        deselect();
        s->draw(dc.get());
        return s;
    }
    // The wall: a spline through four points extruded 150.
    CBezier* wall()
    {
        std::vector<CVector> pts = {P(0, 0), P(100, 150), P(200, -50), P(300, 100)};
        return build("extrus", {new CBezier(3, pts, true, nullptr)}, 150);
    }
    // The vase: a profile revolved about an upright axis, smoothed 30 x 30, closed at
    // both ends.
    CBezier* vase()
    {
        std::vector<CVector> pts = {P(100, 0), P(150, 100), P(80, 200), P(120, 300)};
        CBezier* s = build("revol", {new CLine(P(0, 0), P(0, 300)), new CBezier(3, pts, true, nullptr)}, 100);
        s->smooth(30, 30, -1);
        s->cap0(true, true);
        s->draw(dc.get());
        return s;
    }
    // The wall with a lattice laid around it.
    CBezier* bentWall()
    {
        CBezier* s = wall();
        s->setFFDon("2x2x2");
        EXPECT_NE(s->lattice(), nullptr);
        s->setselectmode(full);  // the figure as the user leaves it: the lattice unshown
        s->draw(dc.get());
        return s;
    }
    // The figure drawn inside a renderer frame, as a view paints: it is handed to the
    // renderer and left to it, nothing stroked or filled into the image.
    void expectShadedWhenDrawn(CBezier* s)
    {
        const QImage before = image.copy();
        float depth = 0;
        CMesh::zbuffer = &depth;
        s->draw(dc.get());
        CMesh::zbuffer = nullptr;
        EXPECT_TRUE(s->mesh.isRendered());
        EXPECT_NE(std::find(g_regions.begin(), g_regions.end(), &s->mesh), g_regions.end());
        EXPECT_TRUE(s->mesh.redraw) << "not flagged for the frame's shading";
        EXPECT_EQ(s->mesh.s_light(), &s->shadingLight()) << "shades with another figure's light record";
        EXPECT_TRUE(image == before) << "drawn as edges or a flat fill rather than left to the renderer";
    }
    // copy's mesh is original's moved by offset: the same vertices, normals and
    // triangles.
    static void expectSameMesh(const MeshShot& original, CBezier* copy, const CVector& offset)
    {
        const MeshShot got(copy->mesh);
        ASSERT_EQ(got.vertices.size(), original.vertices.size());
        EXPECT_EQ(got.triangles, original.triangles);
        for (const auto& [id, pn] : original.vertices) {
            const auto it = got.vertices.find(id);
            ASSERT_NE(it, got.vertices.end()) << "vertex " << id;
            EXPECT_LT(dist(it->second.first, pn.first + offset), 1e-6) << "vertex " << id;
            EXPECT_LT(dist(it->second.second, pn.second), 1e-6) << "normal of vertex " << id;
        }
        EXPECT_EQ(copy->bcolor, RGB(200, 120, 40));
    }
    static CVector firstVertex(CBezier* s) { return s->mesh.vertices().begin()->second->v; }
};

TEST_F(SurfaceCopyTest, EveryCopyIsItsOriginalAndShades)
{
    struct Path {
        const char* name;
        // Makes the copy of s in the drawing and answers it.
        std::function<CBezier*(CBezier*)> make;
    };
    const Path paths[] = {
        {"generateCopy",
         [this](CBezier* s) {
             auto* c = dynamic_cast<CBezier*>(s->generateCopy());
             draw->create(c, -1);
             return c;
         }},
        {"clipboard copy and paste",
         [this](CBezier* s) {
             select(s);
             draw->copy();
             deselect();
             draw->paste(dc.get(), P(500, 400));
             deselect();
             return dynamic_cast<CBezier*>(draw->fig.back());
         }},
        {"delete and undo",
         [this](CBezier* s) {
             select(s);
             draw->deleteObject(dc.get());
             std::string cmd;
             draw->undo(cmd, true);
             return dynamic_cast<CBezier*>(draw->fig.back());
         }},
        {"undo and redo of the creation",
         [this](CBezier*) {
             std::string cmd;
             draw->undo(cmd, true);  // the colour
             draw->undo(cmd, true);  // the surface
             draw->redo(dc.get(), cmd);
             draw->redo(dc.get(), cmd);
             return dynamic_cast<CBezier*>(draw->fig.back());
         }},
        {"rectangular array",
         [this](CBezier* s) {
             select(s);
             draw->pastearray(dc.get(), false, 1, 2, 400, 0, 1, 0);
             deselect();
             return dynamic_cast<CBezier*>(draw->fig.back());
         }},
    };
    const std::vector<Kind> kinds = surfaceKinds();
    for (const Kind& k : kinds)
        for (const Path& p : paths) {
            SCOPED_TRACE(std::string(k.name) + ", " + p.name);
            TearDown();
            SetUp();
            CBezier* s = k.make();
            const MeshShot original(s->mesh);
            const CVector at = firstVertex(s);
            ASSERT_GT(original.triangles.size(), 0u);
            CBezier* c = p.make(s);
            ASSERT_NE(c, nullptr);
            ASSERT_TRUE(c->isSurface());
            expectSameMesh(original, c, firstVertex(c) - at);
            image.fill(Qt::white);
            expectShadedWhenDrawn(c);
            expectSameMesh(original, c, firstVertex(c) - at);
        }
}

TEST_F(SurfaceCopyTest, TurnedAndMirroredCopiesShadeWithTheirOwnLight)
{
    CBezier* s = vase();
    const std::size_t triangles = s->mesh.tris().size();
    select(s);
    ASSERT_TRUE(draw->copyRSparam(dc.get(), 90, 2, 1, 0, false));
    auto* axis = new CLine(P(400, -100), P(400, 400));
    draw->create(axis, -1);
    draw->mirror(axis, false);
    draw->copy(axis, false);  // the automation's Copy: the centre to its mirror image
    draw->copy2(0.5f);
    deselect();
    std::vector<CBezier*> copies;
    for (CFigure* f : draw->fig)
        if (auto* b = dynamic_cast<CBezier*>(f); b && b != s && b->isSurface())
            copies.push_back(b);
    // Two turned, and at least one mirrored, one moved across and one scaled (the later
    // commands also copy the copies left in a selected state).
    ASSERT_GE(copies.size(), 5u);
    for (CBezier* c : copies) {
        EXPECT_EQ(c->mesh.tris().size(), triangles);
        image.fill(Qt::white);
        expectShadedWhenDrawn(c);
    }
    // The original goes first: the copies still shade with their own records.
    draw->vs = {s};
    draw->deleteObject(dc.get());
    for (CBezier* c : copies)
        EXPECT_EQ(c->mesh.s_light(), &c->shadingLight());
}

// A 3 x 3 linear map about a centre, then a shift.
struct Affine {
    double m[3][3];
    CVector centre;
    CVector shift = CVector(0, 0, 0, 0);

    CVector point(const CVector& p) const
    {
        const double d[3] = {p.x - centre.x, p.y - centre.y, p.z - centre.z};
        double r[3];
        for (int i = 0; i < 3; ++i)
            r[i] = m[i][0] * d[0] + m[i][1] * d[1] + m[i][2] * d[2];
        return CVector(centre.x + r[0] + shift.x, centre.y + r[1] + shift.y, centre.z + r[2] + shift.z, 1);
    }
    // The normal of the mapped surface: det(m) m^-T n, made unit (the cofactor matrix).
    CVector normal(const CVector& n) const
    {
        auto c = [&](int i, int j) {
            const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            return m[i1][j1] * m[i2][j2] - m[i1][j2] * m[i2][j1];
        };
        const double r[3] = {c(0, 0) * n.x + c(0, 1) * n.y + c(0, 2) * n.z, c(1, 0) * n.x + c(1, 1) * n.y + c(1, 2) * n.z,
                             c(2, 0) * n.x + c(2, 1) * n.y + c(2, 2) * n.z};
        const double len = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
        return CVector(r[0] / len, r[1] / len, r[2] / len, 0);
    }
};

TEST_F(SurfaceCopyTest, MovesTurnsScalesAndMirrorsCarryTheWholeMeshWithItsNormals)
{
    const double c45 = std::sqrt(0.5);
    struct Case {
        const char* name;
        // Transforms the selected surface s; answers the map it should have made.
        std::function<Affine(CBezier*)> apply;
    };
    const Case cases[] = {
        {"move",
         [this](CBezier* s) {
             s->Translate(CVector(40, -30, 20, 0));
             return Affine{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, P(0, 0), CVector(40, -30, 20, 0)};
         }},
        {"rotate 45 in the work plane",
         [this, c45](CBezier* s) {
             const CVector c = s->getRotateCenter();
             draw->rotate(45, 0);
             return Affine{{{c45, -c45, 0}, {c45, c45, 0}, {0, 0, 1}}, c};
         }},
        {"rotate 45 about x",
         [this, c45](CBezier* s) {
             const CVector c = s->getRotateCenter();
             draw->rotate(45, 1);
             return Affine{{{1, 0, 0}, {0, c45, -c45}, {0, c45, c45}}, c};
         }},
        {"scale 1.5",
         [this](CBezier* s) {
             const CVector c = s->getbox(nullptr).center();
             draw->scale(1.5f, 0);
             return Affine{{{1.5, 0, 0}, {0, 1.5, 0}, {0, 0, 1.5}}, c};
         }},
        {"scale along x",
         [this](CBezier* s) {
             const CVector c = s->getbox(nullptr).center();
             draw->scale(2.0f, 1);
             return Affine{{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}, c};
         }},
        {"mirror about x = 400",
         [this](CBezier*) {
             auto* axis = new CLine(P(400, -100), P(400, 400));
             draw->create(axis, -1);
             draw->mirror(axis, true);
             return Affine{{{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, P(400, 0)};
         }},
    };
    const std::vector<Kind> kinds = surfaceKinds();
    for (const Kind& k : kinds)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(k.name) + ", " + c.name);
            TearDown();
            SetUp();
            CBezier* s = k.make();
            const MeshShot before(s->mesh);
            select(s);
            const Affine map = c.apply(s);
            // The transformed surface: the one in the drawing that is one (a mirror may
            // put a new figure in the source's place).
            CBezier* moved = nullptr;
            for (CFigure* f : draw->fig)
                if (auto* b = dynamic_cast<CBezier*>(f); b && b->isSurface())
                    moved = b;
            ASSERT_NE(moved, nullptr);
            deselect();
            // At once, and after the next draw made the samples again from the net.
            for (int pass = 0; pass < 2; ++pass) {
                SCOPED_TRACE(pass == 0 ? "before a draw" : "after a draw");
                const MeshShot after(moved->mesh);
                ASSERT_EQ(after.vertices.size(), before.vertices.size());
                EXPECT_EQ(after.triangles, before.triangles);
                CAABB expectedBox;
                int wrongPlaces = 0, wrongNormals = 0;
                for (const auto& [id, pn] : before.vertices) {
                    const auto it = after.vertices.find(id);
                    ASSERT_NE(it, after.vertices.end());
                    CVector p = map.point(pn.first);
                    expectedBox.add(p);
                    wrongPlaces += dist(it->second.first, p) > 1e-6 * (1 + dist(p, CVector(0, 0, 0, 1)));
                    wrongNormals += dist(it->second.second, map.normal(pn.second)) > 1e-6;
                }
                EXPECT_EQ(wrongPlaces, 0);
                EXPECT_EQ(wrongNormals, 0);
                EXPECT_LT(dist(moved->box.min(), expectedBox.min), 1e-4);
                EXPECT_LT(dist(moved->box.max(), expectedBox.max), 1e-4);
                const std::vector<CVector> h = moved->handles();
                ASSERT_GT(h.size(), 8u);
                EXPECT_LT(dist(h[8], expectedBox.center()), 1e-4) << "the handles keep the old box";
                moved->draw(dc.get());
            }
        }
}

}  // namespace

namespace {

// A surface as a file gives it back, or as a copy starts: in the curve tool's first
// state, with the curve it was made from still in its construction polygon.
TEST_F(SurfaceCopyTest, SelectToolAndNodeDragsKeepASurfaceASurface)
{
    CBezier* s = wall();
    CMemFile out;
    s->savefile(out);
    CMemFile in(out.bytes(), "t.tkd");
    auto* read = new CBezier(in);
    draw->create(read, -1);
    ASSERT_TRUE(read->isSurface());
    ASSERT_EQ(read->lstate, CFigure::L1);
    const MeshShot before(read->mesh);

    // The select tool chosen while it is selected.
    select(read);
    draw->setBmode(dc.get());
    deselect();
    read->draw(dc.get());
    ASSERT_TRUE(read->isSurface());
    expectSameMesh(before, read, CVector(0, 0, 0, 0));

    // A drag of the net point at the wall's first corner in point mode: the corner
    // sample goes with it, the rest of the mesh keeps its triangles.
    const CVector corner = read->C[0];
    ASSERT_TRUE(read->PtinNode(corner, 0));
    read->translate(nullptr, dc.get(), corner, corner + CVector(0, 0, -40, 0));
    read->draw(dc.get());
    const MeshShot after(read->mesh);
    EXPECT_EQ(after.triangles, before.triangles);
    ASSERT_EQ(after.vertices.size(), before.vertices.size());
    EXPECT_LT(dist(after.vertices.at(0).first, before.vertices.at(0).first + CVector(0, 0, -40, 0)), 1e-6);
}

}  // namespace
