// The figure base class: its defaults, copying (copy, add, generateCopy, the copy
// constructor), the style setters, deleteobj, the point-list set-up, the click
// notification and the carrying of the mesh through the world matrix.
#include "FigureFixture.h"

#include "figure/Observer.h"
#include "platform/DC.h"
#include "platform/Gdi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Keeps the messages in arrival order and the data pointer of the latest call, so a test can check
// both how often it was notified and what came with it.
class Recorder : public CObserver {
public:
    void SendNotify(CString message, void** data) override
    {
        messages.push_back(message);
        lastData = data;
    }
    std::vector<CString> messages;
    // Starts as a non-null marker that is never dereferenced. A later check for nullptr can then
    // pass only if SendNotify really stored a null.
    void** lastData = reinterpret_cast<void**>(1);
};

// Compares x, y and z to within a few units in the last place. The w component is not compared, so
// a null vector and the point (0, 0, 0) count as equal here.
void expectSamePoints(const std::vector<CVector>& a, const std::vector<CVector>& b)
{
    // A fatal failure returns from this helper alone, which keeps the loop from indexing past the
    // shorter list; the calling test carries on.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_DOUBLE_EQ(a[i].x, b[i].x) << i;
        EXPECT_DOUBLE_EQ(a[i].y, b[i].y) << i;
        EXPECT_DOUBLE_EQ(a[i].z, b[i].z) << i;
    }
}

} // namespace

TEST_F(FigureTest, DefaultFigureHasTheDocumentedDefaults)
{
    CFigure f;
    EXPECT_EQ(f.OpClstate, CFigure::open);
    EXPECT_FALSE(f.cl);
    EXPECT_FALSE(f.brk);
    EXPECT_EQ(f.lstyle, 0x10200);
    EXPECT_EQ(f.lwidth, 1);
    EXPECT_EQ(f.fillAlpha(), 1.0);
    EXPECT_EQ(f.getdistprec(), 5.0);
    EXPECT_EQ(f.angle, 0.0);
    // Style and hatch are read through penBrush(), while the colour is read straight from lplb.
    EXPECT_EQ(f.penBrush().lbStyle, 0u);
    EXPECT_EQ(f.lplb.lbColor, 0x020F0F0Fu);
    EXPECT_EQ(f.penBrush().lbHatch, 0u);
    EXPECT_EQ(f.bcolor, 0u);
    EXPECT_EQ(f.styleCount(), 0u);
    EXPECT_EQ(f.styleDashes(), nullptr);
    EXPECT_EQ(f.name, "CFigure");
    EXPECT_EQ(f.getName(), "CFigure");
    EXPECT_EQ(f.mode_texture, CFigure::none);
    EXPECT_EQ(f.tex_vert_mode, CFigure::backcolor);
    EXPECT_TRUE(f.extrasView().texture_file.IsEmpty());
    EXPECT_EQ(f.texels(), nullptr);
    EXPECT_EQ(f.hatchGrid(), nullptr);
    EXPECT_EQ(f.texHeight(), 0);
    EXPECT_EQ(f.texWidth(), 0);
    EXPECT_EQ(f.linestate, CFigure::D0);
    EXPECT_EQ(f.lstate, CFigure::L1);
    EXPECT_EQ(f.rotstate, CFigure::R0);
    EXPECT_EQ(f.snapstate, CFigure::O);
    EXPECT_EQ(f.uncount, 1);
    EXPECT_TRUE(f.box.isEmpty());
    EXPECT_TRUE(f.ptbegin.empty());
    EXPECT_TRUE(f.ptend.empty());
    EXPECT_TRUE(f.ia().core.empty());
    EXPECT_EQ(f.mesh.Vcount(), 0);
    // The figure's own layer copy is visible and on; its name is empty.
    EXPECT_TRUE(f.layer.name().IsEmpty());
    EXPECT_TRUE(f.layer.on());
    EXPECT_FALSE(f.layer.clear());
    EXPECT_FALSE(f.layer.lock());
    EXPECT_EQ(f.extrasView().myinfo.cost, -1.0);
    EXPECT_EQ(f.extrasView().myinfo.distance, -1.0);
    // v0 and the points set from it are the null vector (w 0, not a point).
    for (const CVector* p : std::initializer_list<const CVector*>{&f.extrasView().v0, &f.ia().prevrotateCenter, &f.extrasView().refline, &f.ia().ptsBegin, &f.ia().ptsEnd, &f.ia().prevVangle}) {
        EXPECT_EQ(p->x, 0.0);
        EXPECT_EQ(p->y, 0.0);
        EXPECT_EQ(p->z, 0.0);
        // This is the check that tells the null vector from the origin: P(0, 0) has the same x, y
        // and z but w 1.
        EXPECT_EQ(p->w, 0.0);
    }
    // The device context is static, and another test here sets it to a local CDC. When both run in
    // one process, this holds only because the state is reset between tests.
    EXPECT_EQ(CFigure::getDC(), nullptr);
    EXPECT_TRUE(f.getIsready());
}

TEST_F(FigureTest, GenerateCopyIsIndependentOfItsSource)
{
    // The figures keep this pointer rather than a copy of the pattern, so the array has to outlive
    // them all; static storage ensures that.
    static DWORD dashes[2] = {4, 2};
    auto src = std::make_unique<CFigure>();
    chain(src->mesh, {P(0, 0), P(10, 0), P(10, 5)});
    src->ptbegin = {P(0, 0), P(10, 0)};
    src->ptend = {P(10, 0), P(10, 5)};
    src->ia().core = {P(1, 1)};
    // Width and height differ on purpose: 2 wide and 3 high gives six texels, and a copy that
    // swapped the two sizes would show up below.
    grid(*src, 2, 3);
    src->extras().trans_col = 0x00FF00FF;
    src->setUserStyle(dashes, 2);
    src->handle = "2A";
    src->layer.setName("walls");
    src->extras().myinfo.author = "me";
    src->extras().texture_file = "t.png";
    src->tex_vert_mode = CFigure::image_texture;

    // The caller owns what generateCopy returns, so it goes straight into a unique_ptr.
    std::unique_ptr<CFigure> copy(src->generateCopy());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name, "CFigure");
    EXPECT_EQ(copy->handle, "2A");
    EXPECT_EQ(copy->layer.name(), "walls");
    EXPECT_EQ(copy->extrasView().myinfo.author, "me");
    EXPECT_EQ(copy->extrasView().texture_file, "t.png");
    EXPECT_EQ(copy->tex_vert_mode, CFigure::image_texture);
    EXPECT_EQ(copy->extrasView().trans_col, 0x00FF00FFu);
    // The dash pattern is shared, owned by neither.
    EXPECT_EQ(copy->styleDashes(), dashes);
    EXPECT_EQ(copy->styleCount(), 2u);
    // Grid and mesh are copies, not shared.
    ASSERT_NE(copy->texels(), nullptr);
    EXPECT_NE(copy->texels(), src->texels());
    EXPECT_NE(copy->mesh.Vertex(0), src->mesh.Vertex(0));
    EXPECT_EQ(copy->mesh.Ecount(), 2);

    // Deleting the source leaves the copy whole.
    src.reset();
    // The source is gone from here on, so a grid, vertex or list still shared with it would now be
    // read after its release.
    EXPECT_EQ(copy->texWidth(), 2);
    EXPECT_EQ(copy->texHeight(), 3);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(copy->texels()[i].g, float(2 * i)) << i;
    expectSamePoints(meshPoints(*copy), {P(0, 0), P(10, 0), P(10, 5)});
    expectSamePoints(copy->ptbegin, {P(0, 0), P(10, 0)});
    expectSamePoints(copy->ptend, {P(10, 0), P(10, 5)});
    // Each vertex knows the mesh it belongs to. A copied vertex must name the copy's mesh, since
    // the source's no longer exists.
    EXPECT_EQ(copy->mesh.Vertex(1)->getMesh(), &copy->mesh);

    // And the other way round: deleting a copy leaves its source whole.
    std::unique_ptr<CFigure> second(copy->generateCopy());
    copy.reset();
    // The last of the six texels: b is 3 * 5 = 15, unchanged after two generations of copying.
    EXPECT_EQ(second->texels()[5].b, 15.0f);
    expectSamePoints(meshPoints(*second), {P(0, 0), P(10, 0), P(10, 5)});
    EXPECT_EQ(dashes[0], 4u);
}

TEST_F(FigureTest, CopyTakesOverTheCommonStateOnly)
{
    CFigure src;
    src.libst = true;
    src.OpClstate = CFigure::close;
    src.cl = true;
    src.bcolor = 0x123456;
    src.lstyle = 0x10201;
    src.lwidth = 4;
    src.setFillAlpha(0.5);
    src.angle = 1.25;
    src.extras().refl = {0.5f, 2.0f};
    src.linestate = CFigure::D3;
    // This field and the four after it are ones copy leaves alone. Each gets a value different
    // from a new figure's, otherwise the checks below would pass even if it were copied.
    src.lcolor = 0xABCDEF;
    src.rotstate = CFigure::R2;
    src.select = full;
    src.extras().blend_radius = 7;
    src.rotateCenter = P(3, 4);

    CFigure dst;
    dst.extras().texture_file = "own.png";
    grid(dst, 1, 1);
    // Remembered so that the check after the copy compares the pointer itself: the grid must be
    // kept, not replaced by an equal one.
    col* ownGrid = dst.texels();
    dst.copy(&src);

    EXPECT_TRUE(dst.libst);
    EXPECT_EQ(dst.OpClstate, CFigure::close);
    EXPECT_TRUE(dst.cl);
    EXPECT_EQ(dst.bcolor, 0x123456u);
    EXPECT_EQ(dst.lstyle, 0x10201);
    EXPECT_EQ(dst.lwidth, 4);
    EXPECT_EQ(dst.fillAlpha(), 0.5);
    EXPECT_EQ(dst.angle, 1.25);
    EXPECT_EQ(dst.extrasView().refl, (std::vector<float>{0.5f, 2.0f}));
    EXPECT_EQ(dst.linestate, CFigure::D3);
    // An empty source path and a source without grid keep this figure's own.
    EXPECT_EQ(dst.extrasView().texture_file, "own.png");
    EXPECT_EQ(dst.texels(), ownGrid);
    EXPECT_EQ(dst.texWidth(), 1);
    // Not copied: line colour, other state machines, selection mode, gradient, centre.
    EXPECT_EQ(dst.lcolor, 0u);
    EXPECT_EQ(dst.rotstate, CFigure::R0);
    EXPECT_EQ(dst.select, pnt);
    EXPECT_EQ(dst.extrasView().blend_radius, 0.0);
    EXPECT_EQ(dst.rotateCenter.get().x, 0.0);

    // A source with a grid replaces the grid by a same-size copy.
    grid(src, 3, 1);
    src.extras().trans_col = 7;
    dst.copy(&src);
    EXPECT_EQ(dst.texWidth(), 3);
    EXPECT_EQ(dst.texHeight(), 1);
    EXPECT_EQ(dst.extrasView().trans_col, 7u);
    ASSERT_NE(dst.texels(), src.texels());
    // Texel 2 lies beyond the old one-texel grid, so its r of 2 shows that the whole new grid was
    // copied.
    EXPECT_EQ(dst.texels()[2].r, 2.0f);
}

// With source and target the same object, emptying the target first would destroy what is about to
// be read. Mesh, point list and grid must all survive both ways of copying.
TEST_F(FigureTest, CopyOntoItselfKeepsTheFigure)
{
    CFigure f;
    chain(f.mesh, {P(0, 0), P(5, 0)});
    f.ptbegin = {P(0, 0)};
    grid(f, 2, 2);
    f.copy(&f);
    f = f;
    EXPECT_EQ(f.mesh.Vcount(), 2);
    EXPECT_EQ(f.ptbegin.size(), 1u);
    ASSERT_NE(f.texels(), nullptr);
    EXPECT_EQ(f.texels()[3].r, 3.0f);
}

TEST_F(FigureTest, CopyConstructorAndAssignmentCopyTheFigure)
{
    CFigure src;
    chain(src.mesh, {P(1, 1), P(2, 2)});
    src.handle = "7";
    Recorder watcher;
    // Registered before either copy is made, so an empty observer list in the copies means the
    // list was left out, not that there was nothing to take.
    src.RegisterInterest(&watcher);

    CFigure constructed(src);
    EXPECT_EQ(constructed.handle, "7");
    EXPECT_EQ(constructed.mesh.Vcount(), 2);
    // A copy is watched by nobody: the source's observers stay with the source.
    EXPECT_TRUE(constructed.observers.empty());

    CFigure assigned;
    assigned = src;
    EXPECT_EQ(assigned.mesh.Ecount(), 1);
    EXPECT_TRUE(assigned.observers.empty());
}

TEST_F(FigureTest, AddAppendsListsAndMesh)
{
    CFigure a, b;
    chain(a.mesh, {P(0, 0), P(1, 0)});
    chain(b.mesh, {P(5, 5), P(6, 5), P(7, 5)});
    a.ptbegin = {P(0, 0)};
    b.ptbegin = {P(5, 5), P(6, 5)};
    // A stack object: clipshape holds plain pointers, and neither a nor b may delete the figure
    // they point at.
    CFigure clipper;
    b.extras().clipshape = {&clipper};
    b.box.empty();
    CVector corner = P(9, 9);
    b.box.add(corner);

    a.add(&b);
    EXPECT_EQ(a.ptbegin.size(), 3u);
    EXPECT_DOUBLE_EQ(a.ptbegin[2].x, 6.0);
    ASSERT_EQ(a.extrasView().clipshape.size(), 1u);
    EXPECT_EQ(a.extrasView().clipshape[0], &clipper);
    EXPECT_EQ(a.mesh.Vcount(), 5);
    // One edge from a and two from b. The two chains are not joined, as a joining edge would make
    // four.
    EXPECT_EQ(a.mesh.Ecount(), 3);
    // The 9 can only come from b's box, because no mesh or list point in this test reaches that
    // far.
    EXPECT_DOUBLE_EQ(a.box.corner(0).x, 9.0);
    EXPECT_EQ(b.mesh.Vcount(), 3);

    // Adding a figure to itself doubles it.
    b.add(&b);
    EXPECT_EQ(b.ptbegin.size(), 4u);
    EXPECT_EQ(b.mesh.Vcount(), 6);
}

TEST_F(FigureTest, StyleSetters)
{
    CFigure f;
    struct StyleCase {
        unsigned long in;
        int out;
    };
    // Each result is the input with the bits of 0x10200 set. The third case already has them and
    // stays the same, where plain addition would give 0x20400.
    for (const StyleCase& c : {StyleCase{0, 0x10200}, StyleCase{PS_DASH, 0x10201}, StyleCase{0x10200, 0x10200},
                               StyleCase{PS_USERSTYLE | PS_ENDCAP_ROUND, 0x10207}}) {
        f.setlistyle(c.in);
        EXPECT_EQ(f.lstyle, c.out) << c.in;
    }
    struct WidthCase {
        double in;
        int out;
    };
    // The width is cut towards zero, not rounded or floored: 2.9 gives 2 and -1.5 gives -1. Zero
    // and negative results are kept as they are.
    for (const WidthCase& c : {WidthCase{2.9, 2}, WidthCase{0.2, 0}, WidthCase{-1.5, -1}, WidthCase{7.0, 7}}) {
        f.setliwidth(c.in);
        EXPECT_EQ(f.lwidth, c.out) << c.in;
    }

    // An image fill is set up first, so that the checks after setLcolor show it being removed.
    grid(f, 2, 2);
    f.extras().texture_file = "x.png";
    f.tex_vert_mode = CFigure::image_texture;
    f.mode_texture = CFigure::wrap;
    // The first colour goes to both the pen brush and lcolor, the second to bcolor; the call also
    // turns cl on.
    f.setLcolor(nullptr, 0x0000FF, 0x00FF00);
    EXPECT_EQ(f.lplb.lbColor, 0x0000FFu);
    EXPECT_EQ(f.lcolor, 0x0000FFu);
    EXPECT_EQ(f.bcolor, 0x00FF00u);
    EXPECT_TRUE(f.cl);
    EXPECT_TRUE(f.extrasView().texture_file.IsEmpty());
    EXPECT_EQ(f.tex_vert_mode, CFigure::backcolor);
    EXPECT_EQ(f.mode_texture, CFigure::none);
    // Plain colour: the texture grid is gone.
    EXPECT_EQ(f.texels(), nullptr);
    EXPECT_EQ(f.texWidth(), 0);
    f.unfill(nullptr);
    EXPECT_FALSE(f.cl);
}

TEST_F(FigureTest, DeleteobjEmptiesTheFigureButKeepsIt)
{
    CFigure f;
    chain(f.mesh, {P(0, 0), P(1, 1)});
    f.ptbegin = {P(0, 0)};
    f.ptend = {P(1, 1)};
    // Moved off its start value, as click is below, so that the checks afterwards prove a reset.
    f.linestate = CFigure::D2;
    f.click = true;
    f.deleteobj();
    EXPECT_EQ(f.mesh.Vcount(), 0);
    EXPECT_EQ(f.mesh.Ecount(), 0);
    EXPECT_TRUE(f.ptbegin.empty());
    EXPECT_TRUE(f.ptend.empty());
    EXPECT_EQ(f.linestate, CFigure::D0);
    // Both layer flags end up the reverse of a new figure's, which starts on and not clear.
    EXPECT_FALSE(f.layer.on());
    EXPECT_TRUE(f.layer.clear());
    EXPECT_FALSE(f.click);
}

TEST_F(FigureTest, PointListSetUp)
{
    // In a multiple selection updatecore keeps the click lists, so the lists
    // handed in are what the figure holds afterwards.
    CFigure f;
    f.multiselect = true;
    f.createobj({P(1, 0), P(2, 0)}, {P(2, 0), P(3, 0)});
    expectSamePoints(f.ptbegin, {P(1, 0), P(2, 0)});
    expectSamePoints(f.ptend, {P(2, 0), P(3, 0)});

    f.ia().ptsBegin = P(7, 7);
    f.ia().ptsEnd = P(8, 8);
    // Appends one pair, ptsBegin to the begin list and ptsEnd to the end list, so each grows from
    // 2 to 3 and the new point is at index 2.
    f.createvec();
    ASSERT_EQ(f.ptbegin.size(), 3u);
    EXPECT_DOUBLE_EQ(f.ptbegin[2].y, 7.0);
    ASSERT_EQ(f.ptend.size(), 3u);
    EXPECT_DOUBLE_EQ(f.ptend[2].x, 8.0);

    // Despite its name this replaces the lists: three begin points become one, and the empty
    // second argument clears the end list.
    f.addvec({P(4, 4)}, {});
    EXPECT_EQ(f.ptbegin.size(), 1u);
    EXPECT_TRUE(f.ptend.empty());

    // Otherwise the begin list follows the mesh.
    CMesh m;
    chain(m, {P(0, 0), P(3, 4)});
    f.multiselect = false;
    // The mesh is copied in, so m keeps its own vertices and the figure gets different ones with
    // the same positions.
    f.createobj(&m);
    EXPECT_EQ(f.mesh.Vcount(), 2);
    EXPECT_NE(f.mesh.Vertex(0), m.Vertex(0));
    expectSamePoints(f.ptbegin, {P(0, 0), P(3, 4)});
    EXPECT_DOUBLE_EQ(f.getstartPoint().x, 0.0);
    // getpt returns a newly allocated list that the caller must delete.
    std::unique_ptr<std::vector<CVector>> pts(f.getpt());
    expectSamePoints(*pts, {P(0, 0), P(3, 4)});
}

TEST_F(FigureTest, SmallAccessorsAndStatics)
{
    CFigure f;
    EXPECT_TRUE(f.setgline(true, false) == false);
    EXPECT_TRUE(f.glineb);
    EXPECT_FALSE(f.glinee);
    f.setintersect(true, P(1, 2));
    // Each call adds its point to snapv, even with false, while the flag and vintersect keep only
    // the latest call's values.
    f.setintersect(false, P(3, 4));
    EXPECT_FALSE(f.intersectv);
    EXPECT_EQ(f.ia().snapv.size(), 2u);
    EXPECT_DOUBLE_EQ(f.ia().vintersect.x, 3.0);
    FLAYER l;
    l.name = "L1";
    l.lock = true;
    l.line_type = "DASHED";
    // Lock and line type come back from the figure in memory, although its stored record leaves
    // them out.
    f.setLayer(l);
    EXPECT_EQ(f.getLayer().line_type, "DASHED");
    EXPECT_TRUE(f.getLayer().lock);
    f.lclear(true);
    EXPECT_TRUE(f.layer.clear());
    f.setrecselect(1);
    EXPECT_EQ(f.getrecselect(), CFigure::vsca);
    // A 3 changes nothing: the mode set by the 1 before it is still returned.
    f.setrecselect(3);
    EXPECT_EQ(f.getrecselect(), CFigure::vsca);

    f.ia().pc = P(5, 6);
    // Copies this figure's ia().pc into the static corepoint, which every figure shares, so the
    // latest call decides its value.
    f.setcorevecor();
    EXPECT_DOUBLE_EQ(CFigure::corepoint.x, 5.0);
    CDC dc;
    CFigure::setRDC(&dc);
    EXPECT_EQ(CFigure::getDC(), &dc);
    // The text hooks answer (0, 0) on every figure but text.
    EXPECT_EQ(f.textend(nullptr), CPoint(0, 0));
    CString key = "a";
    EXPECT_EQ(f.kbmovecurs(nullptr, key), CPoint(0, 0));
    EXPECT_TRUE(f.draw(false, nullptr, P(0, 0)));
    EXPECT_EQ(f.getVector(), nullptr);
}

TEST_F(FigureTest, ClickNotificationReachesObservers)
{
    // Declared first and so destroyed last: both observers go away while the figure they watch
    // still exists.
    CFigure f;
    Recorder r;
    CFigure other;
    r.messages.clear();
    f.RegisterInterest(&r);
    other.setInterest(&f);  // the other figure now watches f
    f.sendclickNotify();
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], "click");
    EXPECT_EQ(r.lastData, nullptr);
    // Observers are kept in the order they registered: the recorder at 0, the other figure at 1.
    ASSERT_EQ(f.observers.size(), 2u);
    EXPECT_EQ(f.observers[1], &other);
}

TEST_F(FigureTest, ObserverFigureLeavingUnregisters)
{
    CFigure f;
    {
        // The inner block ends the watcher's life before f's. Its destructor must take it off f's
        // list.
        CFigure watcher;
        watcher.setInterest(&f);
        EXPECT_EQ(f.observers.size(), 1u);
    }
    EXPECT_TRUE(f.observers.empty());
    // Has no check of its own: a pointer left in the list would make this call a destroyed figure.
    f.sendclickNotify();
}

TEST_F(FigureTest, UpdateMeshCarriesVerticesAndRotationCentre)
{
    CFigure f;
    chain(f.mesh, {P(1, 2, 3), P(-4, 0, 1)});
    f.rotateCenter = P(1, 1, 0);
    CTVector tv;
    // The saved matrix must come back after the update, or the translation would stay in force for
    // whatever runs next.
    tv.pushTransform();
    tv.pushUnit();
    tv.Translate(CVector(10, -5, 2, 1));
    tv.endT();
    // Writes the current matrix into the stored points, so they stay moved after the pop: (1, 2,
    // 3) plus (10, -5, 2) gives (11, -3, 5). The rotation centre moves likewise, from (1, 1, 0) to
    // (11, -4, 2).
    f.UpdateMesh();
    tv.popTransform();
    expectSamePoints(meshPoints(f), {P(11, -3, 5), P(6, -5, 3)});
    EXPECT_NEAR(f.rotateCenter.get().x, 11.0, 1e-12);
    EXPECT_NEAR(f.rotateCenter.get().y, -4.0, 1e-12);
    EXPECT_NEAR(f.rotateCenter.get().z, 2.0, 1e-12);
    EXPECT_NEAR(f.getPoint(0.0f).x, 11.0, 1e-9);
}

TEST_F(FigureTest, DestructorReleasesBothGrids)
{
    // Run under the sanitizer build, a leak of either grid fails this test.
    auto* f = new CFigure();
    grid(*f, 4, 4);
    // The figure takes ownership of this grid as it does of the texels. It is allocated with new[]
    // like them, so the release must use the array form.
    f->extras().hatch = new col[16];
    CFigure* base = f;
    delete base;
    SUCCEED();
}
