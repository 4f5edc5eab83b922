// The view's edit and arrangement commands, driven through its command table on a
// view that is never shown: undo and redo repaint the window by themselves, the
// command states follow the clipboard and group flags, and clipboard, groups, drawing
// order, flips, colour, snapping and the dialog copies reach the drawing.
//
// The view maps 0.1 mm per logical unit at 96 pixels per inch, y upwards, at camera
// zoom 1: a figure drawn with the line tool between two pixels is painted on them.
#include "ViewFixture.h"

#include "platform/Message.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <vector>

using zar::viewtest::kClientH;
using zar::viewtest::kClientW;
using zar::viewtest::ViewTest;
using V = CZarView;

namespace {

constexpr double kUnitsPerPixel = 254.0 / 96.0;

// A view whose parameter dialogs answer from the test instead of the user.
class EditView : public CZarView {
public:
    bool askArrayAngle(CArrayAngleFields& f) override
    {
        ++asked;
        if (ok)
            f = angle;
        return ok;
    }
    bool askRecArray(CRecArrayFields& f) override
    {
        ++asked;
        if (ok)
            f = array;
        return ok;
    }
    bool askNumCopy(CNumCopyFields& f) override
    {
        ++asked;
        if (ok)
            f = offset;
        return ok;
    }
    bool ok = false;
    int asked = 0;
    CArrayAngleFields angle;
    CRecArrayFields array;
    CNumCopyFields offset;
};

class EditTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        edit = new EditView;
        view.reset(edit);
        view->setDrawing(draw.get());
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->show();
        setClientSize(kClientW, kClientH);
        // The global view on the logical client area, as the view's start-up sets it.
        CDC* dc = view->GetDC();
        view->OnPrepareDC(dc);
        CRect r(0, 0, kClientW, kClientH);
        dc->DPtoLP(&r);
        r.NormalizeRect();
        view->ReleaseDC(dc);
        draw->setpixel(r.Width(), r.Height());
        empty = paint();
    }

    void send(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held)
    {
        const QPointF local(p);
        QMouseEvent e(type, local, view->viewport()->mapToGlobal(local), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &e);
    }
    void click(QPoint p)
    {
        send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    }
    void drag(QPoint from, QPoint to)
    {
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, from + QPoint(1, 1), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    // A line drawn with the line tool from pixel a to pixel b; then the select tool.
    CFigure* drawLine(QPoint a, QPoint b)
    {
        view->OnLine();
        drag(a, b);
        view->OnTbselect();
        paint();
        return draw->fig.back();
    }
    // What a command's own refresh shows: the pending paint runs, and nothing else
    // asks for one.
    const QImage& shown()
    {
        view->UpdateWindow();
        return view->windowImage();
    }
    bool run(UINT id) { return view->OnCmdMsg(id); }
    CCmdUI state(UINT id)
    {
        CCmdUI ui(id);
        view->UpdateCmdUI(&ui);
        return ui;
    }
    // How many pixels of box differ between a and b.
    static int differing(const QImage& a, const QImage& b, QRect box)
    {
        int n = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    }

    EditView* edit = nullptr;  // owned by view
    QImage empty;              // the window with no figure
};

bool reddish(QRgb c) { return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80; }

}  // namespace

// ---- undo and redo ---------------------------------------------------------------------

TEST_F(EditTest, UndoAndRedoOfALineRepaintTheWindowThemselves)
{
    const QRect box(95, 75, 111, 81);  // around the line from (100, 80) to (200, 150)
    drawLine(QPoint(100, 80), QPoint(200, 150));
    const QImage drawn = view->windowImage();
    ASSERT_GT(differing(drawn, empty, box), 50) << "the line is on the window";

    // Undo alone (no other paint request) takes the line's pixels off the window.
    ASSERT_TRUE(run(57643));
    EXPECT_EQ(draw->fit, 0);
    EXPECT_EQ(differing(shown(), empty, box), 0);

    // Redo brings them back.
    ASSERT_TRUE(run(57644));
    EXPECT_EQ(draw->fit, 1);
    EXPECT_GT(differing(shown(), empty, box), 50);
    EXPECT_EQ(differing(view->windowImage(), drawn, box), 0);
}

TEST_F(EditTest, UndoAndRedoWithNothingToDoKeepTheWindow)
{
    ASSERT_TRUE(run(57643));
    ASSERT_TRUE(run(57644));
    EXPECT_EQ(draw->fit, 0);
    EXPECT_EQ(differing(shown(), empty, QRect(0, 0, kClientW, kClientH)), 0);
}

// ---- command states --------------------------------------------------------------------

TEST_F(EditTest, EditCommandsAreEnabledAndPasteWaitsForCopyCutOrDelete)
{
    for (UINT id : {57634u, 57635u, 5138u, 57643u, 57644u, 5007u, 5009u, 5010u, 5011u, 5013u, 5027u})
        EXPECT_TRUE(state(id).m_enabled) << id;
    EXPECT_FALSE(state(57637).m_enabled);

    // Each of copy, cut and delete enables paste, even with nothing selected, and
    // paste stays enabled after it was used.
    for (UINT id : {57634u, 57635u, 5138u}) {
        view->m_bpastenow = 0;
        ASSERT_TRUE(run(id));
        EXPECT_TRUE(state(57637).m_enabled) << id;
        run(57637);
        click(QPoint(300, 250));
        EXPECT_TRUE(state(57637).m_enabled) << id;
    }
}

TEST_F(EditTest, UngroupWaitsForTheFirstGroupAndStaysEnabled)
{
    EXPECT_FALSE(state(5008).m_enabled);
    ASSERT_TRUE(run(5007));  // nothing selected: no group is made, ungroup is enabled
    EXPECT_EQ(draw->fit, 0);
    EXPECT_TRUE(state(5008).m_enabled);
    EXPECT_EQ(view->submenu, V::nothing);
    EXPECT_EQ(state(5007).m_check, 0);
    ASSERT_TRUE(run(5008));
    EXPECT_TRUE(state(5008).m_enabled);
    EXPECT_EQ(state(5008).m_check, 0);
}

TEST_F(EditTest, OrderCommandsLeaveTheirSubToolMarked)
{
    const std::pair<UINT, V::SUBMENU> order[] = {
        {5013, V::sendfront}, {5009, V::sendbgr}, {5010, V::sendforward}, {5011, V::sendbackward}};
    for (auto [id, sub] : order) {
        ASSERT_TRUE(run(id));
        EXPECT_EQ(view->submenu, sub) << id;
        for (auto [other, s2] : order)
            EXPECT_EQ(state(other).m_check, s2 == sub ? 1 : 0) << id << " " << other;
    }
}

// ---- clipboard ---------------------------------------------------------------------------

TEST_F(EditTest, CopyKeepsTheWindowCutTakesTheLineAndPastePutsItAtTheClick)
{
    const QRect box(95, 95, 111, 11);
    CFigure* line = drawLine(QPoint(100, 100), QPoint(200, 100));
    drag(QPoint(80, 80), QPoint(220, 120));  // the window selects the line
    ASSERT_EQ(draw->vs.size(), 1u);
    const CVector centre = line->getCenter();
    paint();

    // Copy: the drawing and the window stay as they are.
    ASSERT_TRUE(run(57634));
    EXPECT_EQ(draw->fit, 1);
    EXPECT_EQ(draw->cpy.size(), 1u);
    EXPECT_EQ(view->change, 0);

    // Cut: the line leaves the drawing and the window.
    ASSERT_TRUE(run(57635));
    EXPECT_EQ(draw->fit, 0);
    EXPECT_EQ(draw->cpy.size(), 1u);
    EXPECT_EQ(differing(shown(), empty, box), 0);

    // Paste at a click 60 pixels lower: a line of the same length centred there.
    ASSERT_TRUE(run(57637));
    EXPECT_EQ(view->menu, V::paste);
    click(QPoint(150, 160));
    ASSERT_EQ(draw->fit, 1);
    const CVector at = draw->fig.back()->getCenter();
    const CVector expected = world(QPoint(150, 160));
    EXPECT_NEAR(at.x, expected.x, 1.0);
    EXPECT_NEAR(at.y, expected.y, 1.0);
    EXPECT_NEAR(centre.y - at.y, 60 * kUnitsPerPixel, 1.5);
}

TEST_F(EditTest, DeleteTakesTheSelectionAndUndoBringsItBack)
{
    const QRect box(45, 55, 211, 11);
    drawLine(QPoint(50, 60), QPoint(250, 60));
    const QImage drawn = view->windowImage();
    click(QPoint(150, 60));
    ASSERT_EQ(draw->vs.size(), 1u);
    ASSERT_TRUE(run(5138));
    EXPECT_EQ(draw->fit, 0);
    EXPECT_EQ(differing(shown(), empty, box), 0);
    ASSERT_TRUE(run(57643));
    EXPECT_EQ(draw->fit, 1);
    EXPECT_GT(differing(shown(), empty, box), 100);
}

// ---- groups and order --------------------------------------------------------------------

TEST_F(EditTest, GroupMakesOneFigureAndUngroupGivesTheMembersBack)
{
    drawLine(QPoint(50, 60), QPoint(150, 60));
    drawLine(QPoint(50, 200), QPoint(250, 200));
    drag(QPoint(20, 20), QPoint(300, 260));
    ASSERT_EQ(draw->vs.size(), 2u);
    ASSERT_TRUE(run(5007));
    ASSERT_EQ(draw->fit, 1);
    EXPECT_EQ(draw->fig[0]->getName(), CString("CLibS"));
    EXPECT_EQ(view->change, 1);

    paint();
    drag(QPoint(20, 20), QPoint(300, 260));
    ASSERT_EQ(draw->vs.size(), 1u);
    ASSERT_TRUE(run(5008));
    ASSERT_EQ(draw->fit, 2);
    for (CFigure* f : draw->fig)
        EXPECT_EQ(f->getName(), CString("CLine"));
}

// A vertical line crosses a horizontal one: the later in the drawing order paints the
// crossing. The selected vertical line shows in the selection colour, the other in its
// own, so the crossing tells which is on top. The order commands repaint by themselves.
TEST_F(EditTest, OrderCommandsChangeWhichLinePaintsTheCrossing)
{
    CFigure* across = drawLine(QPoint(40, 100), QPoint(260, 100));
    CFigure* upright = drawLine(QPoint(150, 40), QPoint(150, 260));
    click(QPoint(150, 230));
    ASSERT_EQ(draw->vs.size(), 1u);
    ASSERT_EQ(draw->vs[0], upright);
    paint();
    const QPoint crossing(150, 100);
    const QRgb uprightColour = view->windowImage().pixel(150, 200);
    const QRgb acrossColour = view->windowImage().pixel(200, 100);
    ASSERT_NE(uprightColour, acrossColour);
    ASSERT_EQ(view->windowImage().pixel(crossing), uprightColour);

    const struct {
        UINT id;
        bool uprightFirst;  // where the upright line lies in the order afterwards
        QRgb atCrossing;
    } steps[] = {
        {5009, true, acrossColour},    // to the back
        {5013, false, uprightColour},  // to the front
        {5011, true, acrossColour},    // one backward
        {5010, false, uprightColour},  // one forward
    };
    for (const auto& s : steps) {
        ASSERT_TRUE(run(s.id));
        EXPECT_EQ(s.uprightFirst ? draw->fig.front() : draw->fig.back(), upright) << s.id;
        EXPECT_EQ(shown().pixel(crossing), s.atCrossing) << s.id;
    }
    EXPECT_EQ(draw->fig.front(), across);
}

TEST_F(EditTest, ChangeColorPaintsTheSelectionInTheNewColour)
{
    drawLine(QPoint(150, 40), QPoint(150, 260));
    click(QPoint(150, 230));
    ASSERT_EQ(draw->vs.size(), 1u);
    view->OnChangeColor(RGB(255, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(view->change, 1);
    click(QPoint(350, 30));  // empty space: the line is no longer selected
    ASSERT_TRUE(draw->vs.empty());
    EXPECT_TRUE(reddish(paint().pixel(150, 200)));
}

// ---- flips, snapping -------------------------------------------------------------------------

TEST_F(EditTest, FlipHorizontallyThenVerticallyTurnsTheLineBack)
{
    CFigure* line = drawLine(QPoint(100, 120), QPoint(200, 120));
    click(QPoint(125, 120));
    ASSERT_EQ(draw->vs.size(), 1u);
    const std::vector<CVector> before = line->mesh.getVectors();
    ASSERT_EQ(before.size(), 2u);
    const double half = std::abs(before[1].x - before[0].x) / 2;

    ASSERT_TRUE(run(5100));
    EXPECT_EQ(view->menu, V::select);
    EXPECT_EQ(view->change, 1);
    const std::vector<CVector> turned = line->mesh.getVectors();
    ASSERT_EQ(turned.size(), 2u);
    // A quarter turn about the centre: vertical, as long as before.
    EXPECT_NEAR(turned[0].x, turned[1].x, 1e-3);
    EXPECT_NEAR(std::abs(turned[1].y - turned[0].y) / 2, half, 1e-3);

    ASSERT_TRUE(run(5099));
    EXPECT_EQ(view->menu, V::select);
    const std::vector<CVector> back = line->mesh.getVectors();
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(back[i].x, before[i].x, 1e-3) << i;
        EXPECT_NEAR(back[i].y, before[i].y, 1e-3) << i;
    }
}

TEST_F(EditTest, SnappingOnTwiceReturnsToTheFirstState)
{
    ASSERT_EQ(view->snap_menu, 0);
    ASSERT_TRUE(run(5027));
    EXPECT_EQ(view->snap_menu, 1);
    EXPECT_TRUE(CDraw::snap);
    EXPECT_EQ(state(5027).m_check, 1);
    ASSERT_TRUE(run(5027));
    EXPECT_EQ(view->snap_menu, 0);
    EXPECT_FALSE(CDraw::snap);
    EXPECT_EQ(state(5027).m_check, 0);
}

// ---- copy commands with a dialog -----------------------------------------------------------

TEST_F(EditTest, RectangularArrayOnOkCopiesAndCancelKeepsTheTool)
{
    drawLine(QPoint(60, 60), QPoint(100, 60));
    click(QPoint(70, 60));
    ASSERT_EQ(draw->vs.size(), 1u);

    ASSERT_TRUE(run(5101));  // cancelled
    EXPECT_EQ(edit->asked, 1);
    EXPECT_EQ(view->menu, V::copyrec);
    EXPECT_EQ(draw->fit, 1);

    edit->ok = true;
    edit->array.m_rnb = 2;
    edit->array.m_cnb = 3;
    edit->array.m_dx = 100;
    edit->array.m_dy = 50;
    ASSERT_TRUE(run(5101));
    EXPECT_EQ(edit->asked, 2);
    EXPECT_EQ(draw->fit, 6);  // 2 x 3 places, the source's own left out
    EXPECT_EQ(view->menu, V::select);
    EXPECT_EQ(view->change, 1);  // the copies are shown
}

TEST_F(EditTest, PolarCopiesTruncateTheLevelDistanceAndParallelCopyEndsInSelect)
{
    CFigure* line = drawLine(QPoint(60, 60), QPoint(100, 60));
    click(QPoint(70, 60));
    ASSERT_EQ(draw->vs.size(), 1u);

    ASSERT_TRUE(run(5060));  // cancelled: the tool stays
    EXPECT_EQ(view->menu, V::copyang);
    ASSERT_TRUE(run(5061));
    EXPECT_EQ(view->menu, V::copyanglin);
    EXPECT_EQ(draw->fit, 1);
    ASSERT_TRUE(run(5062));  // cancelled, yet back to select
    EXPECT_EQ(view->menu, V::select);

    // One copy a quarter turn on, on two levels 2.9 apart: the levels lie 2 apart.
    edit->ok = true;
    edit->angle.m_anglrot = 90;
    edit->angle.m_nbcopy = 1;
    edit->angle.m_nblevel = 2;
    edit->angle.m_dlevel = 2.9f;
    ASSERT_TRUE(run(5060));
    EXPECT_EQ(view->menu, V::select);
    ASSERT_GT(draw->fit, 1);
    std::vector<double> zs;
    for (CFigure* f : draw->fig)
        if (f != line)
            for (const CVector& v : f->mesh.getVectors())
                zs.push_back(v.z);
    ASSERT_FALSE(zs.empty());
    for (double z : zs)
        EXPECT_TRUE(std::abs(z) < 1e-6 || std::abs(z - 2.0) < 1e-6) << z;
    EXPECT_NE(std::find_if(zs.begin(), zs.end(), [](double z) { return std::abs(z - 2.0) < 1e-6; }), zs.end());
}

TEST_F(EditTest, ViewWithoutAHostShowsNoDialogAndWithoutADrawingDoesNothing)
{
    CZarView plain;
    CArrayAngleFields a;
    CRecArrayFields r;
    CNumCopyFields n;
    EXPECT_FALSE(plain.askArrayAngle(a));
    EXPECT_FALSE(plain.askRecArray(r));
    EXPECT_FALSE(plain.askNumCopy(n));
    // No drawing: every edit command runs without touching one.
    for (UINT id : {57634u, 57635u, 5138u, 57643u, 57644u, 5007u, 5008u, 5009u, 5010u, 5011u, 5013u, 5027u,
                    5100u, 5099u, 5060u, 5061u, 5062u, 5101u, 5045u, 5037u})
        EXPECT_TRUE(plain.OnCmdMsg(id)) << id;
    plain.OnChangeColor(0, 0);
}

// The grid goes into the off-screen image only: a paint that copies the image shows
// it, the next regeneration takes it away again.
TEST_F(EditTest, GridCommandDrawsIntoTheImageUntilTheNextRegeneration)
{
    auto gridPixels = [](const QImage& im) {
        int n = 0;
        for (int y = 0; y < im.height(); ++y)
            for (int x = 0; x < im.width(); ++x)
                n += (im.pixel(x, y) & 0xffffff) == 0x0c0cfa;  // red 12, green 12, blue 250
        return n;
    };
    ASSERT_EQ(gridPixels(empty), 0);
    ASSERT_TRUE(run(5037));  // no rectangle for the grid yet: nothing is drawn
    view->bmpchange = 1;
    EXPECT_EQ(gridPixels(paint()), 0);

    // 0.1 mm units, y upwards: 100 units wide, 100 high below the top edge, so three
    // lines each way, 50 units (about 19 pixels) apart.
    view->inter = CRect(0, -100, 100, 0);
    ASSERT_TRUE(run(5037));
    view->bmpchange = 1;
    EXPECT_GT(gridPixels(paint()), 20);
    view->change = 1;
    draw->candraw = true;
    EXPECT_EQ(gridPixels(paint()), 0);
}

// The group command refuses a group that the drawing file could not keep: its message
// says why, and the group and the line stay as they were.
TEST_F(EditTest, GroupPastTheDepthTheFileKeepsIsRefusedWithItsReason)
{
    draw->AddLine(0, 0, 100, 0);
    for (int level = 1; level <= CLibS::kMaxNesting; ++level) {
        draw->AddLine(0, float(level), 100, float(level));
        ASSERT_TRUE(draw->Group(draw->fig[0], draw->fig[1]));
    }
    CFigure* deep = draw->fig[0];
    CFigure* line = drawLine(QPoint(50, 200), QPoint(250, 200));
    for (CFigure* f : {deep, line})
        draw->Select(f, nullptr, true);
    ASSERT_EQ(draw->vs.size(), 2u);
    CCaptureMessageSink messages;
    CMessageSinkScope scope(&messages);
    ASSERT_TRUE(run(5007));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0], CDraw::groupTooDeepMessage().c_str());
    ASSERT_EQ(draw->fig.size(), 2u);
    EXPECT_EQ(draw->fig[0], deep);
    EXPECT_EQ(draw->fig[1], line);
    EXPECT_EQ(CLibS::nesting(deep), CLibS::kMaxNesting);
}
