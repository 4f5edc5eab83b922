// The view's style, camera, surface and modelling commands, each run through the
// view's command table with its dialog answered by the test: what reaches the drawing
// (the figures' pens, the camera, the snap plane, the new surfaces), whether the view
// regenerates, and that Cancel changes nothing.
#include "ViewFixture.h"

#include "annotation/DimA.h"
#include "curves/Bezier.h"
#include "figures/Line.h"
#include "geometry/TVector.h"
#include "platform/Settings.h"
#include "render/Render.h"
#include "view/ViewHost.h"

#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using zar::viewtest::kClientH;
using zar::viewtest::kClientW;
using zar::viewtest::ViewTest;
using V = CZarView;

namespace {

CVector P(double x, double y, double z = 0) { return CVector(x, y, z, 1); }

// A view whose dialogs answer from the test: ok chooses OK or Cancel; each dialog
// records the fields it was opened with.
class ModelView : public CZarView {
public:
    template <class F>
    bool answer(F& f, const F& given, F& seen)
    {
        ++asked;
        seen = f;
        if (ok)
            f = given;
        return ok;
    }
    bool askThickness(CThickDFields& f) override { return answer(f, thick, thickSeen); }
    bool askSmooth(CSmoothDFields& f) override { return answer(f, smooth, smoothSeen); }
    bool askCap(CDlgCapFields& f) override { return answer(f, cap, capSeen); }
    bool askCustomWidth(CCustomWidthFields& f) override { return answer(f, width, widthSeen); }
    bool askChamfer(CChamfDFields& f) override { return answer(f, chamfer, chamferSeen); }
    bool askRecArray(CRecArrayFields& f) override { return answer(f, array, arraySeen); }
    bool askProperties(COBJEditFields& f) override { return answer(f, props, propsSeen); }
    bool askOptions() override
    {
        ++asked;
        return ok;
    }
    bool openAddress(const CString& address) override
    {
        opened.push_back(address);
        return true;
    }

    bool ok = false;
    int asked = 0;
    CThickDFields thick, thickSeen;
    CSmoothDFields smooth, smoothSeen;
    CDlgCapFields cap, capSeen;
    CCustomWidthFields width, widthSeen;
    CChamfDFields chamfer, chamferSeen;
    CRecArrayFields array, arraySeen;
    COBJEditFields props, propsSeen;
    std::vector<CString> opened;
};

class RecordingHost : public CViewHost {
public:
    void documentModified() override { ++modified; }
    int modified = 0;
};

class ModelCommandsTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        mv = new ModelView;
        view.reset(mv);
        view->setDrawing(draw.get());
        view->setHost(&host);
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->show();
        setClientSize(kClientW, kClientH);
        startScreen();
        CTVector tv;
        tv.initVect();
        tv.VinitVect();
    }
    void TearDown() override
    {
        CBezier::EXTRUSC = 100.0f;
        CVector::setplanesnap("front");
        ViewTest::TearDown();
    }
    // A line in the drawing, selected by a click on its middle (with Ctrl after the
    // first, so that the selection grows).
    CLine* line(CVector a, CVector b) { return selectedLine(*draw, a, b); }
    CLine* selectedLine(CDraw& d, CVector a, CVector b)
    {
        auto* l = new CLine(a, b);
        d.create(l, -1);
        CDC* dc = view->GetDC();
        view->OnPrepareDC(dc);
        const CVector mid((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2, 1);
        d.select(false, d.vs.empty() ? 0 : 1, mid, dc);
        view->ReleaseDC(dc);
        EXPECT_TRUE(l->inselectedstate());
        return l;
    }
    // Three selected profiles: an axis and two lines beside it.
    void threeCurves()
    {
        line(P(0, 0), P(0, 80));
        line(P(30, 0), P(40, 80));
        line(P(60, 0), P(50, 80));
    }
    // A selected surface made from two selected lines, all three selected.
    void selectedSurface(CDraw& d)
    {
        for (double x : {0.0, 40.0})
            selectedLine(d, P(x, 0), P(x + 10, 60));
        CDC* dc = view->GetDC();
        d.surface("loft", 0, 0, 0, dc, 100);
        view->ReleaseDC(dc);
        CFigure* s = d.fig.back();
        s->select_full();
        s->setMultselect(true);
        d.vs.push_back(s);
    }
    CBezier* figureAt(std::size_t i) const { return dynamic_cast<CBezier*>(draw->fig.at(i)); }
    bool run(UINT id) { return view->OnCmdMsg(id); }

    ModelView* mv = nullptr;
    RecordingHost host;
};

// ---- line styles and widths --------------------------------------------------------------------

TEST_F(ModelCommandsTest, StyleAndWidthCommandsSetTheSelectionsPenAndRegenerate)
{
    struct Row {
        UINT id;
        int style;  // expected pen style, -1: the one it had
        int width;  // expected pen width, -1: the one it had
        bool regenerates;
    };
    // The pen widths are whole pixels: 0.5 becomes 0.
    const Row rows[] = {
        {5042, PS_SOLID, -1, true},     {5046, PS_DASH, -1, true},   {5044, PS_DOT, -1, true},
        {5115, PS_DASHDOT, -1, true},   {5116, PS_DASHDOTDOT, -1, true},
        {5048, -1, -1, false},          {5104, -1, -1, false},       {5051, -1, 0, true},
        {5050, -1, 1, true},            {5052, -1, 3, true},         {5134, -1, -1, true},
    };
    CLine* selected = line(P(-50, 0), P(50, 0));
    auto* other = new CLine(P(-50, 40), P(50, 40));
    draw->create(other, -1);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        for (CFigure* f : {static_cast<CFigure*>(selected), static_cast<CFigure*>(other)}) {
            f->setlistyle(7);
            f->setliwidth(5);
        }
        view->change = 0;
        ASSERT_TRUE(run(r.id));
        EXPECT_EQ(selected->lstyle & 0xF, r.style < 0 ? 7 : r.style);
        EXPECT_EQ(selected->lwidth, r.width < 0 ? 5 : r.width);
        EXPECT_EQ(other->lstyle & 0xF, 7);
        EXPECT_EQ(other->lwidth, 5);
        EXPECT_EQ(view->change, r.regenerates ? 1 : 0);
    }
}

TEST_F(ModelCommandsTest, CustomWidthTakesTheDialogsWidthAndCancelKeepsThePen)
{
    CLine* l = line(P(-50, 0), P(50, 0));
    l->setliwidth(2);
    mv->width.m_cwidth = 6.7;
    view->change = 0;
    mv->ok = false;
    run(5053);
    EXPECT_EQ(l->lwidth, 2);
    EXPECT_EQ(view->change, 0);
    mv->ok = true;
    run(5053);
    EXPECT_EQ(l->lwidth, 6);
    EXPECT_EQ(view->change, 1);
}

// ---- parameters of the editing tools -----------------------------------------------------------

TEST_F(ModelCommandsTest, ChamferAndFilletSetTheirToolAndCancelKeepsThePreviousLength)
{
    struct Row {
        UINT id;
        V::MENU tool;
        double* param;
    };
    const Row rows[] = {{5126, V::chamf, &CDimA::la}, {5125, V::filt, &CDimA::ra}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        *r.param = 4.0;
        view->menu = V::select;
        mv->chamfer.m_chlgth = 12;
        mv->ok = false;
        run(r.id);
        EXPECT_EQ(view->menu, r.tool);
        EXPECT_DOUBLE_EQ(*r.param, 4.0);
        mv->ok = true;
        run(r.id);
        EXPECT_EQ(view->menu, r.tool);
        EXPECT_DOUBLE_EQ(*r.param, 12.0);
    }
}

TEST_F(ModelCommandsTest, OffsetArrayCopiesOnOkAndCancelKeepsTheOffsetTool)
{
    line(P(-50, 0), P(50, 0));
    mv->array.m_rnb = 2;
    mv->array.m_cnb = 3;
    mv->array.m_dx = 10;
    mv->array.m_dy = 20;
    // The offset array lies in the work plane: the level fields play no part.
    mv->array.m_nblevel = 3;
    mv->array.m_lspacing = 7;
    mv->ok = false;
    draw->candraw = false;
    run(5131);
    EXPECT_EQ(view->menu, V::offset);
    EXPECT_EQ(draw->fig.size(), 1u);
    EXPECT_FALSE(draw->candraw);
    EXPECT_EQ(mv->asked, 1);
    // The array is asked of the drawing on OK only: it then wants a redraw.
    draw->candraw = false;
    mv->ok = true;
    run(5131);
    EXPECT_EQ(view->menu, V::select);
    EXPECT_TRUE(draw->candraw);
    // Two rows of three places, columns 10 apart along x and rows 20 apart along y,
    // row by row; the source's own place is left out.
    struct Place {
        double x, y;
    };
    const Place places[] = {{10, 0}, {20, 0}, {0, 20}, {10, 20}, {20, 20}};
    ASSERT_EQ(draw->fig.size(), 6u);
    for (std::size_t i = 0; i < std::size(places); ++i) {
        const CAABB& box = draw->fig[i + 1]->box;
        SCOPED_TRACE(i);
        EXPECT_NEAR(box.min.x, -50 + places[i].x, 1e-9);
        EXPECT_NEAR(box.max.x, 50 + places[i].x, 1e-9);
        EXPECT_NEAR(box.min.y, places[i].y, 1e-9);
        EXPECT_NEAR(box.max.y, places[i].y, 1e-9);
        EXPECT_NEAR(box.min.z, 0, 1e-9);
        EXPECT_NEAR(box.max.z, 0, 1e-9);
    }
}

// ---- camera and snap planes ---------------------------------------------------------------------

// The world frame the camera looks through, and the projection.
struct Camera {
    CVector p[4];
    unsigned char perspective;
};

Camera camera() { return {{CVector::vecx, CVector::vecy, CVector::vecz, CVector::vec0}, CVector::getPerspective()}; }

bool same(const CVector& a, const CVector& b)
{
    return std::abs(a.x - b.x) < 1e-6 && std::abs(a.y - b.y) < 1e-6 && std::abs(a.z - b.z) < 1e-6;
}

bool same(const Camera& a, const Camera& b)
{
    return same(a.p[0], b.p[0]) && same(a.p[1], b.p[1]) && same(a.p[2], b.p[2]) && same(a.p[3], b.p[3]) &&
           a.perspective == b.perspective;
}

TEST_F(ModelCommandsTest, NamedViewsTurnTheCameraRememberThePresetAndRegenerate)
{
    struct Row {
        UINT id;
        V::SELECTEDVIEW preset;
        const char* name;
    };
    const Row rows[] = {
        {40149, V::front, "front"}, {40150, V::back, "back"}, {40151, V::left, "left"},
        {40152, V::right, "right"}, {40147, V::top, "top"},   {40148, V::bottom, "bottom"},
        {40156, V::ne, "NE"},       {40158, V::nw, "NW"},     {40160, V::se, "SE"},
        {40159, V::sw, "SW"},
    };
    line(P(-50, 0), P(50, 30, 20));
    std::vector<Camera> seen;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The camera the drawing gives for the name, from the start camera.
        CVector::resetGlobalView();
        startScreen();
        draw->perpective(r.name);
        const Camera expected = camera();
        CVector::resetGlobalView();
        startScreen();
        view->selectedview = r.preset == V::front ? V::back : V::front;
        view->change = 0;
        ASSERT_TRUE(run(r.id));
        EXPECT_EQ(view->selectedview, r.preset);
        EXPECT_EQ(view->change, 1);
        EXPECT_TRUE(same(camera(), expected));
        CCmdUI ui(r.id);
        view->UpdateCmdUI(&ui);
        EXPECT_TRUE(ui.m_radio);
        EXPECT_EQ(ui.m_check, 1);
        seen.push_back(camera());
    }
    // The views differ from one another: top is not front, NE is not SW.
    EXPECT_FALSE(same(seen[0], seen[4]));
    EXPECT_FALSE(same(seen[6], seen[9]));
}

// The camera dialog's values are the camera the view shows: in each named view the eye
// stands on the side it is named for, the near distance from the origin, and the same
// values sent back (as the dialog sends them on an edit) leave the view as it was.
TEST_F(ModelCommandsTest, TheCameraValuesAreThoseOfTheViewShownAndLookingFromThemKeepsIt)
{
    const double n = CVector::n;
    const double third = std::acos(-1.0) / 3;  // the tilt of the corner views
    const double side = n / std::sqrt(2.0) * std::sin(third), up = n * std::cos(third);
    struct Row {
        UINT id;
        const char* name;
        CVector eye;
    };
    const Row rows[] = {
        {40149, "front", P(0, 0, n)},       {40150, "back", P(0, 0, -n)},
        {40147, "top", P(0, n, 0)},         {40151, "left", P(n, 0, 0)},
        {40160, "SE", P(-side, side, up)},  {40158, "NW", P(side, -side, up)},
    };
    const CVector probe = P(120, -40, 60);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(run(r.id));
        float p[3] = {}, t[3] = {}, fn[2] = {};
        int fov = 0;
        void* g0[3] = {&p[0], &p[1], &p[2]};
        void* g1[3] = {&t[0], &t[1], &t[2]};
        void* g2[2] = {&fn[0], &fn[1]};
        void* g3[1] = {&fov};
        void** groups[4] = {g0, g1, g2, g3};
        draw->getcampara(groups);
        EXPECT_NEAR(p[0], r.eye.x, 1e-2);
        EXPECT_NEAR(p[1], r.eye.y, 1e-2);
        EXPECT_NEAR(p[2], r.eye.z, 1e-2);
        const CPoint before = probe;
        draw->LookAt(P(p[0], p[1], p[2]), P(t[0], t[1], t[2]));
        const CPoint after = probe;
        EXPECT_NEAR(after.x, before.x, 1);
        EXPECT_NEAR(after.y, before.y, 1);
    }
}

// "Left" looks along the x axis, y up: the work plane's x runs against world z, its y
// along world y, and its depth along world x, from the near distance out. A world point
// (X, Y, Z) is then drawn where the front view draws (-Z, Y, 0), whatever its X; the
// plane snap becomes the left plane.
TEST_F(ModelCommandsTest, LeftViewPlacesTheCameraOnTheXAxis)
{
    run(40149);
    const CVector aside[] = {P(40, -20), P(-15, 60), P(0, 0)};
    std::vector<CPoint> frontPixels;
    for (CVector p : aside)
        frontPixels.push_back(CPoint(p));
    const double n = CVector::n;
    view->change = 0;
    ASSERT_TRUE(run(40151));
    EXPECT_EQ(view->change, 1);
    EXPECT_EQ(CVector::getplanesnap(), CVector::left);
    const CVector frame[] = {CVector::vecx, CVector::vecy, CVector::vecz, CVector::vec0};
    const CVector expected[] = {P(0, 0, -1), P(0, 1, 0), P(1, 0, 0), P(n, 0, 0)};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(same(frame[i], expected[i])) << "column " << i;
    // (-Z, Y) of each point above, at three depths along x.
    const CVector seen[] = {P(0, -20, -40), P(-70, 60, 15), P(90, 0, 0)};
    for (int i = 0; i < 3; ++i) {
        CVector p = seen[i];
        EXPECT_EQ(CPoint(p), frontPixels[std::size_t(i)]) << i;
    }
}

TEST_F(ModelCommandsTest, PerspectiveTogglesTheProjectionAndRegenerates)
{
    const unsigned char before = CVector::getPerspective();
    view->change = 0;
    run(40142);
    EXPECT_NE(CVector::getPerspective(), before);
    EXPECT_EQ(view->change, 1);
    run(40142);
    EXPECT_EQ(CVector::getPerspective(), before);
}

TEST_F(ModelCommandsTest, SnapPlanesSetThePlaneWithoutRegenerating)
{
    struct Row {
        UINT id;
        V::SELECTEDPLANE plane;
        CVector::PLANESNAP snap;
    };
    const Row rows[] = {{40220, V::ptop, CVector::top}, {40219, V::pleft, CVector::left}, {40218, V::pfront, CVector::front}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        view->change = 0;
        run(r.id);
        EXPECT_EQ(view->selectedplane, r.plane);
        EXPECT_EQ(CVector::getplanesnap(), r.snap);
        EXPECT_EQ(view->change, 0);
    }
}

// ---- surfaces ---------------------------------------------------------------------------------------

TEST_F(ModelCommandsTest, SurfaceCommandsBuildTheirKindWithTheDialogsThicknessAndCaps)
{
    struct Row {
        UINT id;
        int made;  // from the three profiles
        bool regenerates;
    };
    // loft and the general extrusion: one of all; the revolutions: one a profile after
    // the axis; the tabulated surface: one a curve; along a path: one a curve before
    // the last; the patch between four curves: none from three, and without its four
    // curves it does not ask for a thickness (the user is told to select them).
    const Row rows[] = {
        {40133, 1, false}, {40175, 1, false}, {40135, 2, true},  {40178, 2, false}, {40177, 3, false},
        {40138, 1, false}, {40279, 1, false}, {40278, 2, false}, {40167, 0, false},
    };
    for (bool ok : {true, false}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(std::to_string(r.id) + (ok ? " OK" : " Cancel"));
            TearDown();
            SetUp();
            threeCurves();
            mv->ok = ok;
            mv->thick.m_thickness = 6;
            mv->thick.m_ctop = 1;
            view->change = 0;
            ASSERT_TRUE(run(r.id));
            EXPECT_EQ(mv->asked, r.id == 40167 ? 0 : 1);
            EXPECT_EQ(mv->thickSeen.ext, 0);
            ASSERT_EQ(draw->fig.size(), 3u + std::size_t(r.made));
            for (std::size_t i = 3; i < draw->fig.size(); ++i) {
                CBezier* s = figureAt(i);
                ASSERT_NE(s, nullptr);
                EXPECT_TRUE(s->isSurface());
                // A thickness gives the surface its second layer, 6 units off.
                EXPECT_EQ(s->ncp2, ok ? 1 : 0);
            }
            EXPECT_EQ(view->change, r.regenerates ? 1 : 0);
        }
    }
}

TEST_F(ModelCommandsTest, ExtrusionAsksForItsLengthAndBuildsOnlyOnOk)
{
    threeCurves();
    mv->thick.m_ext = 45.9f;
    mv->ok = false;
    run(40136);
    EXPECT_EQ(mv->thickSeen.ext, 1);
    EXPECT_EQ(draw->fig.size(), 3u);
    mv->ok = true;
    run(40136);
    ASSERT_EQ(draw->fig.size(), 6u);
    // The length is the dialog's, truncated: 45.
    for (std::size_t i = 3; i < 6; ++i)
        EXPECT_NEAR(figureAt(i)->C[2].z - figureAt(i)->C[0].z, 45, 1e-9);
}

TEST_F(ModelCommandsTest, LoftFromThreeCurvesIsOneSurfaceAndSimpleRevolutionTwo)
{
    struct Row {
        UINT id;
        std::size_t made;
    };
    for (const Row& r : {Row{40133, 1}, Row{40135, 2}}) {
        SCOPED_TRACE(r.id);
        TearDown();
        SetUp();
        threeCurves();
        mv->ok = true;
        run(r.id);
        ASSERT_EQ(draw->fig.size(), 3u + r.made);
        for (std::size_t i = 3; i < draw->fig.size(); ++i) {
            ASSERT_NE(figureAt(i), nullptr);
            EXPECT_TRUE(figureAt(i)->isSurface());
            EXPECT_GT(figureAt(i)->getMesh()->Tcount(), 0);
        }
        // The profiles themselves stay lines.
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(draw->fig[i]->getName(), "CLine");
    }
}

TEST_F(ModelCommandsTest, ANewSurfaceShowsShadedBeforeAnyFullRedraw)
{
    // The loft does not regenerate the drawing: the surface it draws into the
    // off-screen image must already be shaded there, not only its edges.
    CRender::install();
    changed();
    paint();
    const CVector c = world(QPoint(kClientW / 2, kClientH / 2));
    line(P(c.x - 150, c.y - 100), P(c.x - 150, c.y + 100));
    line(P(c.x + 150, c.y - 100), P(c.x + 150, c.y + 100));
    mv->ok = true;
    run(40133);
    ASSERT_EQ(draw->fig.size(), 3u);
    const QImage& img = paint();
    int background = 0;
    for (int y = kClientH / 2 - 10; y < kClientH / 2 + 10; ++y)
        for (int x = kClientW / 2 - 10; x < kClientW / 2 + 10; ++x)
            background += img.pixel(x, y) == qRgb(255, 255, 255);
    CRender::uninstall();
    EXPECT_EQ(background, 0);
}

// ---- modelling on the selection ---------------------------------------------------------------------

// What the drawing's modelling calls leave to see: the figures and, for curves and
// surfaces, their sampling, degree, net, lattice, mesh and depth.
std::string fingerprint(CDraw& d)
{
    std::string s = std::to_string(d.fig.size());
    for (CFigure* f : d.fig) {
        s += "|" + f->getName().toStdString();
        if (auto* b = dynamic_cast<CBezier*>(f))
            s += " " + std::to_string(b->N) + "," + std::to_string(b->N1) + "," + std::to_string(b->N2) + " d" +
                 std::to_string(b->deg) + " n" + std::to_string(b->ncp) + "," + std::to_string(b->ncp1) + "," +
                 std::to_string(b->ncp2) + (b->surf ? " s" : "") + (b->vol ? " v" : "") + (b->ffd ? " f" : "") +
                 " m" + std::to_string(b->getMesh()->Vcount()) + "," + std::to_string(b->getMesh()->Tcount()) +
                 " z" + std::to_string(b->box.min().z) + "," + std::to_string(b->box.max().z);
    }
    return s;
}

TEST_F(ModelCommandsTest, ModellingCommandsHandTheirValuesToTheDrawing)
{
    // Each command, run through the view, leaves the drawing as the drawing's own call
    // with the command's values leaves the same scene: the values reach the drawing.
    struct Row {
        UINT id;
        bool ok;
        std::function<void(CDraw&, CDC*)> direct;  // null: the command changes nothing
        bool regenerates;
    };
    const std::vector<Row> rows = {
        {40134, true, [](CDraw& d, CDC* dc) { d.degel(dc); }, false},
        {40141, true, [](CDraw& d, CDC* dc) { d.volume(dc); }, false},
        {40233, true, [](CDraw& d, CDC*) { d.smooth(3, 5, -1); }, false},
        {40233, false, nullptr, false},
        {40276, true, [](CDraw& d, CDC*) { d.cap(true, false, false); }, true},
        {40276, false, nullptr, true},
        {40222, true, [](CDraw& d, CDC*) { d.setFFD("2x2x2"); }, false},
        {40223, true, [](CDraw& d, CDC*) { d.setFFD("3x3x3"); }, false},
        {40224, true, [](CDraw& d, CDC*) { d.setFFD("4x4x4"); }, false},
    };
    const auto scene = [this](CDraw& d) { selectedSurface(d); };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.id) + (r.ok ? " OK" : " Cancel"));
        // The drawing's own call first, on a fresh drawing.
        TearDown();
        SetUp();
        scene(*draw);
        if (r.direct) {
            CDC* dc = view->GetDC();
            view->OnPrepareDC(dc);
            r.direct(*draw, dc);
            view->ReleaseDC(dc);
        }
        const std::string expected = fingerprint(*draw);
        TearDown();
        SetUp();
        scene(*draw);
        mv->ok = r.ok;
        mv->smooth = {3, 5, -1};
        mv->cap = {0, 0, 1};  // "Polygon", "Top" only
        view->change = 0;
        ASSERT_TRUE(run(r.id));
        EXPECT_EQ(fingerprint(*draw), expected);
        EXPECT_EQ(view->change, r.regenerates ? 1 : 0);
    }
}

TEST_F(ModelCommandsTest, SmoothAndCapDialogsOpenOnTheirStartValues)
{
    selectedSurface(*draw);
    run(40233);
    EXPECT_EQ(mv->smoothSeen.m_us, -1);
    EXPECT_EQ(mv->smoothSeen.m_vs, -1);
    EXPECT_EQ(mv->smoothSeen.m_ws, -1);
    run(40276);
    // The cap method starts at "Grid".
    EXPECT_EQ(mv->capSeen.m_style, 1);
    EXPECT_EQ(mv->asked, 2);
}

TEST_F(ModelCommandsTest, SurfaceCommandsThatWouldAddNothingToSeeSayWhatToChangeAndAddNothing)
{
    struct Row {
        const char* what;
        UINT id;
        std::function<void()> scene;
        bool asks;         // the dialog shows before the refusal
        const char* says;  // the start of the message
    };
    const Row rows[] = {
        {"volume of nothing", 40141, [] {}, false, "Select a surface"},
        {"volume of a line", 40141, [this] { line(P(0, 0), P(50, 50)); }, false,
         "Select a surface"},
        {"smoothing of nothing", 40233, [] {}, false, "Select a surface"},
        {"smoothing of a line", 40233, [this] { line(P(0, 0), P(50, 50)); }, false,
         "Select a surface"},
        {"smoothing past the limit", 40233, [this] { selectedSurface(*draw); }, true,
         "These counts"},
        {"extrusion of 0", 40136, [this] { line(P(0, 0), P(50, 50)); }, true,
         "An extrusion of 0"},
        {"revolution of a line on its axis", 40135,
         [this] {
             line(P(0, 0), P(0, 300));
             line(P(0, 350), P(0, 500));
         },
         false, "The profile lies on the axis"},
        {"revolution of a line on its axis, reversed", 40178,
         [this] {
             line(P(0, 0), P(0, 300));
             line(P(0, 250), P(0, -40));
         },
         false, "The profile lies on the axis"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TearDown();
        SetUp();
        r.scene();
        CCaptureMessageSink sink;
        CMessageSinkScope scope(&sink);
        mv->ok = true;
        mv->thick.m_ext = 0;
        mv->smooth = {400, 400, -1};  // 401 x 401 sample points
        const std::string before = fingerprint(*draw);
        const std::size_t figures = draw->fig.size();
        ASSERT_TRUE(run(r.id));
        EXPECT_EQ(mv->asked, r.asks ? 1 : 0);
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_EQ(sink.messages[0].Left(int(std::strlen(r.says))), CString(r.says)) << sink.messages[0].c_str();
        EXPECT_EQ(draw->fig.size(), figures);
        EXPECT_EQ(fingerprint(*draw), before);
    }
}

// ---- properties, options, help and the empty commands ------------------------------------------------

TEST_F(ModelCommandsTest, PropertiesShowNoDialogWithoutASelection)
{
    for (UINT id : {5123u, 40275u}) {
        mv->ok = true;
        run(id);
        EXPECT_EQ(mv->asked, 0) << id;
    }
}

TEST_F(ModelCommandsTest, OptionsSheetMarksTheDocumentOnlyOnOk)
{
    mv->ok = false;
    run(5107);
    EXPECT_EQ(host.modified, 0);
    mv->ok = true;
    run(5107);
    EXPECT_EQ(host.modified, 1);
    EXPECT_EQ(mv->asked, 2);
}

TEST_F(ModelCommandsTest, OnlineHelpOpensOnlyAWebAddressAndShowsItsCheckMark)
{
    // The settings of this test only.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string ini = dir.filePath("zar.ini").toStdString();
    setSettingsFile(ini.c_str());
    struct Row {
        const char* address;
        bool opens;
    };
    const Row rows[] = {
        {"https://example.org/help/", true}, {"http://example.org/zar", true},
        {"file:///bin/sh", false},            {"/usr/bin/xterm", false},
        {"javascript:alert(1)", false},        {"", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.address);
        WriteProfileString("Help", "Online", r.address);
        mv->opened.clear();
        run(5055);
        ASSERT_EQ(mv->opened.size(), r.opens ? 1u : 0u);
        if (r.opens) {
            EXPECT_EQ(mv->opened[0], CString(r.address));
        }
    }
    DeleteProfileEntry("Help", "Online");
    mv->opened.clear();
    run(5055);
    ASSERT_EQ(mv->opened.size(), 1u);
    EXPECT_EQ(mv->opened[0], CString(V::kOnlineHelpDefault));
    CCmdUI ui(5055);
    view->UpdateCmdUI(&ui);
    EXPECT_EQ(ui.m_check, 1);
    EXPECT_TRUE(ui.m_enabled);
    setSettingsFile("");
}

TEST_F(ModelCommandsTest, EmptyCommandsAreServedAndChangeNothing)
{
    line(P(-50, 0), P(50, 0));
    const std::string before = fingerprint(*draw);
    const V::MENU tool = view->menu;
    for (UINT id : {5108u, 5041u, 5158u, 40179u, 40181u, 40186u, 40187u, 40184u, 40188u, 40189u, 40192u, 40191u,
                    40194u, 40190u, 40193u, 40170u, 40174u, 40165u, 40163u, 40169u, 40173u, 40176u, 40171u, 40168u,
                    40172u, 40166u, 40201u, 40208u, 40202u, 40205u, 57632u, 40285u}) {
        view->change = 0;
        EXPECT_TRUE(run(id)) << id;
        EXPECT_EQ(view->change, 0) << id;
        EXPECT_EQ(view->menu, tool) << id;
    }
    EXPECT_EQ(fingerprint(*draw), before);
    EXPECT_EQ(mv->asked, 0);
}

}  // namespace
