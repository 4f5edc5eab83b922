// The interaction state of the drawing view: every tool command chooses its tool and
// shows (or not) its radio mark, the sub-tool commands, the update rules, and the
// start values.
#include "ViewFixture.h"

#include <string>
#include <vector>

using zar::viewtest::ViewTest;
using zar::viewtest::kClientH;
using zar::viewtest::kClientW;
using V = CZarView;

namespace {

enum class Mark { Radio, None };

// The mark belongs to the command and not to the tool, because several commands can share a tool:
// 40130, 40157 and 40195 all choose camrot, yet only 40195 is expected to show the radio mark.
struct ToolCase {
    UINT id;
    V::MENU tool;
    Mark mark;
};

// Every command that chooses a tool, with the tool and whether its item shows the
// radio mark while that tool is current. The flips and the copy by centre end in
// the selection tool once they have acted; the edit-command tests cover them.
const std::vector<ToolCase> kToolCommands = {
    {5040, V::Circle, Mark::Radio}, {5030, V::Line, Mark::Radio}, {5032, V::Rectangle, Mark::Radio},
    {5036, V::Rectanglefree, Mark::Radio}, {5043, V::select, Mark::Radio}, {5045, V::rotate, Mark::Radio},
    {40268, V::scale, Mark::Radio}, {5000, V::text, Mark::Radio}, {5106, V::alignbyline, Mark::None},
    {5076, V::circle2, Mark::Radio}, {5077, V::circle3, Mark::Radio}, {5038, V::polybezier, Mark::Radio},
    {5034, V::sqline, Mark::Radio}, {5078, V::arc, Mark::Radio}, {5079, V::arc2, Mark::Radio},
    {5080, V::arc3, Mark::Radio}, {40213, V::arc32, Mark::Radio}, {57637, V::paste, Mark::None},
    {5092, V::DimL, Mark::Radio}, {5093, V::DimA, Mark::Radio}, {5091, V::DimH, Mark::Radio},
    {5094, V::DimV, Mark::Radio}, {5095, V::DimF, Mark::Radio}, {5097, V::DimR, Mark::Radio},
    {5096, V::DimD, Mark::Radio}, {5128, V::DimLH, Mark::Radio}, {5127, V::DimLV, Mark::Radio},
    {5081, V::ellipse, Mark::Radio}, {5047, V::perpline, Mark::Radio}, {5101, V::copyrec, Mark::Radio},
    {5060, V::copyang, Mark::Radio}, {5061, V::copyanglin, Mark::Radio},
    {5059, V::copyline, Mark::Radio}, {5129, V::copylinenocopy, Mark::Radio},
    {5102, V::mirrornocopy, Mark::Radio}, {5063, V::slide, Mark::Radio},
    {5064, V::mirror, Mark::Radio}, {5131, V::offset, Mark::Radio}, {5126, V::chamf, Mark::Radio},
    {5125, V::filt, Mark::Radio}, {5161, V::trim, Mark::Radio}, {5137, V::image, Mark::Radio},
    {40129, V::campad, Mark::None}, {40229, V::campad, Mark::None}, {40230, V::campad, Mark::None},
    {40231, V::campad, Mark::None}, {40232, V::campad, Mark::None}, {40282, V::camsw, Mark::None},
    {40130, V::camrot, Mark::None}, {40157, V::camrot, Mark::None}, {40195, V::camrot, Mark::Radio},
    {40143, V::spoint, Mark::Radio}, {40196, V::fill, Mark::Radio}, {40225, V::box, Mark::None},
    {40235, V::camset, Mark::None}, {40236, V::sphere, Mark::None}, {40302, V::plane, Mark::None},
    {40308, V::leader, Mark::None}, {40309, V::multline, Mark::None}, {40281, V::extend, Mark::None},
    {40325, V::clip, Mark::None},
};

// Runs the view's update rule for one command on a fresh CCmdUI and returns the result by value,
// so no check or enabled state carries over from an earlier query. It sends no command; tests
// change the view first and then ask.
CCmdUI updated(CZarView& v, UINT id)
{
    CCmdUI ui(id);
    v.UpdateCmdUI(&ui);
    return ui;
}

}  // namespace

TEST_F(ViewTest, StartsWithTheSelectionToolAndNoSubTool)
{
    // A view not yet painted.
    view = std::make_unique<CZarView>();
    EXPECT_EQ(view->menu, V::select);
    EXPECT_EQ(view->submenu, V::nothing);
    EXPECT_EQ(view->change, 1);
    EXPECT_EQ(view->zoomrat, 1.0);
    EXPECT_EQ(view->selectedview, V::front);
    EXPECT_EQ(view->selectedplane, V::pfront);
    // The cast gives both sides the same unsigned type for the comparison.
    EXPECT_EQ(view->m_mode.map_mode, UINT(MM_LOMETRIC));
    // The height is negative because y grows upwards in MM_LOMETRIC, so a page hanging down from
    // the origin runs to negative y.
    EXPECT_EQ(view->m_mode.Sg, CSize(850, -1100));
    // Wrapping the text in std::string compares the characters; two bare char pointers would be
    // compared by address.
    EXPECT_EQ(std::string(view->m_mode.str.c_str()), "inch");
    // The timer must already run after construction alone, since nothing has shown or painted this
    // view.
    EXPECT_TRUE(view->hasTimer(1));
    // Pins the size of the tool list, so a change to that count has to be made here as well.
    EXPECT_EQ(V::kToolCount, 74);
}

TEST_F(ViewTest, EveryToolCommandChoosesItsToolAndShowsItsMark)
{
    for (const ToolCase& c : kToolCommands) {
        SCOPED_TRACE("command " + std::to_string(c.id));
        // Without this reset a command that did nothing could pass on the tool left by the row
        // before: 40129, 40229 and 40230 follow each other and all expect campad.
        view->menu = V::init;  // a tool no command chooses
        // An unhandled command ends the whole test here, while the EXPECT checks below let the
        // remaining rows run.
        ASSERT_TRUE(view->OnCmdMsg(c.id));
        EXPECT_EQ(view->menu, c.tool);
        const CCmdUI ui = updated(*view, c.id);
        // The query comes while the command's own tool is current, so a row with Mark::None proves
        // that its item stays unmarked even then.
        EXPECT_EQ(ui.m_check, c.mark == Mark::Radio ? 1 : 0);
        if (c.mark == Mark::Radio) {
            EXPECT_TRUE(ui.m_radio);
            // Another tool takes the mark off.
            view->menu = V::init;
            EXPECT_EQ(updated(*view, c.id).m_check, 0);
        }
    }
}

TEST_F(ViewTest, TheCameraCommandShowsItsMarkWhileWalkingIn)
{
    view->OnCmdMsg(40157);
    EXPECT_EQ(view->menu, V::camrot);
    // The item's mark does not follow the tool its own command chooses: 40157 has just selected
    // camrot and is still unmarked. It appears only once 40129 has switched to campad, and 40129
    // itself stays unmarked.
    EXPECT_EQ(updated(*view, 40157).m_check, 0);
    view->OnCmdMsg(40129);
    EXPECT_EQ(view->menu, V::campad);
    EXPECT_EQ(updated(*view, 40157).m_check, 1);
    EXPECT_EQ(updated(*view, 40129).m_check, 0);
}

TEST_F(ViewTest, SelectionAndNodeToolsEndTheSubTool)
{
    for (UINT id : {5043u, 40143u}) {
        // Set again for each id, so that V::nothing can only come from the command under test.
        view->submenu = V::addnode;
        view->OnCmdMsg(id);
        EXPECT_EQ(view->submenu, V::nothing) << id;
    }
    // Cleared first, so the 1 below shows that the command itself raised the flag.
    view->change = 0;
    view->OnCmdMsg(40143);
    EXPECT_EQ(view->change, 1);
}

TEST_F(ViewTest, SubToolCommandsSetSubToolAndConstraintKindButKeepTheTool)
{
    struct Case {
        UINT id;
        V::SUBMENU sub;
        // An int rather than the enum, so that -1 can stand beside the enumerators; the check
        // below reads any negative value as "expect the starting mode".
        int vectorMode;  // -1: not changed
    };
    const Case cases[] = {
        {5003, V::addnode, -1},         {5004, V::deletenode, -1},
        {5005, V::breakcurve, -1},      {5006, V::closecurve, -1},
        {40327, V::pointconstraint, -1}, {40328, V::vectorconstraint, V::vectorconstraint_item},
        {40331, V::vectorconstraint, V::horizontal}, {40335, V::vectorconstraint, V::vertical},
        {40330, V::vectorconstraint, V::perpendicular}, {40329, V::vectorconstraint, V::parallel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        view->menu = V::Line;
        // Both starting modes are values that no row expects as a new one, so an unwanted write
        // shows up. After 5003 the vector mode must still be angular, while after 40331 it must be
        // horizontal.
        view->vectorconstraint_mode = V::angular;
        view->pointconstraint_mode = V::fix;
        ASSERT_TRUE(view->OnCmdMsg(c.id));
        EXPECT_EQ(view->menu, V::Line);
        EXPECT_EQ(view->submenu, c.sub);
        EXPECT_EQ(int(view->vectorconstraint_mode), c.vectorMode < 0 ? int(V::angular) : c.vectorMode);
        // Only 40327 may touch the point constraint; the vector constraint commands must leave it
        // at fix.
        EXPECT_EQ(view->pointconstraint_mode, c.id == 40327 ? V::pointconstraint_item : V::fix);
    }
}

TEST_F(ViewTest, SubToolItemsShowTheirMark)
{
    const std::pair<UINT, V::SUBMENU> cases[] = {
        {5003, V::addnode},   {5004, V::deletenode}, {5005, V::breakcurve},
        {5006, V::closecurve}, {5007, V::group},      {5009, V::sendbgr},
        {5013, V::sendfront}, {5010, V::sendforward}, {5011, V::sendbackward},
    };
    for (auto [id, sub] : cases) {
        // The sub-tool is set directly and no command is sent, so this covers the update rules
        // alone.
        view->submenu = sub;
        EXPECT_EQ(updated(*view, id).m_check, 1) << id;
        view->submenu = V::nothing;
        EXPECT_EQ(updated(*view, id).m_check, 0) << id;
    }
}

TEST_F(ViewTest, PasteAndUngroupAreEnabledOnceAndForGood)
{
    // Relies on a fresh view from the fixture, with neither flag set yet.
    EXPECT_FALSE(updated(*view, 57637).m_enabled);
    EXPECT_FALSE(updated(*view, 5008).m_enabled);
    // The flags are set by hand, so nothing has to be copied or grouped to enable the two items.
    view->m_bpastenow = 1;
    view->m_grouped = 1;
    EXPECT_TRUE(updated(*view, 57637).m_enabled);
    EXPECT_TRUE(updated(*view, 5008).m_enabled);
    view->OnCmdMsg(57637);  // choosing paste does not use the permission up
    EXPECT_TRUE(updated(*view, 57637).m_enabled);
    // The mark on 5008 follows the current sub-tool, separately from the flag that enables the
    // item.
    view->submenu = V::ungroup;
    EXPECT_EQ(updated(*view, 5008).m_check, 1);
}

TEST_F(ViewTest, ItemsWithoutCommandAreDisabledAndParagraphItemsShowNoMark)
{
    // "Tangent" and the text dimension: an update rule but no command.
    for (UINT id : {5049u, 5098u}) {
        const CCmdUI ui = updated(*view, id);
        EXPECT_FALSE(ui.m_enabled) << id;
        EXPECT_EQ(ui.m_check, 0) << id;
    }
    for (UINT id : {40288u, 40289u, 40290u, 40291u})
        for (const ToolCase& c : kToolCommands) {
            // The view is not reset between commands, so each item is queried after every tool in
            // turn. A failure message names the item only, not the command that preceded it.
            view->OnCmdMsg(c.id);
            EXPECT_EQ(updated(*view, id).m_check, 0) << id;
        }
    EXPECT_FALSE(updated(*view, 1).m_enabled);  // an id the view knows nothing of
    EXPECT_FALSE(view->OnCmdMsg(1));
}

TEST_F(ViewTest, PresetPlaneSnapAndHelpMarks)
{
    const std::pair<UINT, V::SELECTEDVIEW> views[] = {
        {40149, V::front}, {40150, V::back}, {40147, V::top}, {40148, V::bottom}, {40151, V::left},
        {40152, V::right}, {40156, V::ne},   {40158, V::nw},  {40159, V::sw},     {40160, V::se},
    };
    for (auto [id, preset] : views) {
        view->selectedview = preset;
        // Each preset is checked against all ten items, which also catches a mark that stays on or
        // appears twice: with front selected, 40149 must show 1 and the other nine 0.
        for (auto [other, p2] : views)
            EXPECT_EQ(updated(*view, other).m_check, p2 == preset ? 1 : 0) << other;
    }
    const std::pair<UINT, V::SELECTEDPLANE> planes[] = {{40218, V::pfront}, {40220, V::ptop}, {40219, V::pleft}};
    for (auto [id, plane] : planes) {
        view->selectedplane = plane;
        for (auto [other, p2] : planes)
            EXPECT_EQ(updated(*view, other).m_check, p2 == plane ? 1 : 0) << other;
    }
    view->snap_menu = 1;
    EXPECT_EQ(updated(*view, 5027).m_check, 1);
    view->snap_menu = 0;
    EXPECT_EQ(updated(*view, 5027).m_check, 0);
    EXPECT_EQ(updated(*view, 57667).m_check, 0);
}

TEST_F(ViewTest, MeshRecordsTakeTheDrawingsVersionThroughTheView)
{
    // The fallback of 2 differs from both versions given to the drawing below, so each result
    // tells which source answered.
    CMesh::setDocumentVersion(2);
    CMesh::setWnd(view.get());
    draw->version = 1;
    EXPECT_EQ(CMesh::getDocumentVersion(), 1);
    // Zero must count as a real version of the drawing and not as "unset", which would give the
    // fallback 2.
    draw->version = 0;
    EXPECT_EQ(CMesh::getDocumentVersion(), 0);
    // With no drawing attached the fallback answers again, and it must still be 2 after the
    // drawing's versions were read.
    view->setDrawing(nullptr);
    EXPECT_EQ(CMesh::getDocumentVersion(), 2);
    // Attached again so that the view is destroyed while it still holds a drawing.
    view->setDrawing(draw.get());
    view.reset();  // a view going away leaves no window pointer behind
    EXPECT_EQ(CMesh::view, nullptr);
}
