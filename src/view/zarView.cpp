// CZarView: construction, the tool and sub-tool commands, the command and update
// tables and the update rules that show the tool state as radio and check marks.
#include "view/zarView.h"

#include "platform/RichText.h"

#include "annotation/TextZar.h"
#include "document/Draw.h"
#include "mesh/Mesh.h"
#include "platform/DC.h"

#include <algorithm>
#include <vector>

namespace {

// The document version of the records that the meshes write: the drawing's version.
int drawingVersion(CZarView* view)
{
    // The view may be null, and a view has no drawing until setDrawing is called, so both pointers
    // are tested before the version is read.
    CDraw* d = view ? view->GetDrawing() : nullptr;
    // Without a drawing the meshes still need a version for their records, so the mesh default
    // stands in.
    return d ? d->version : CMesh::defaultVersion;
}

using Handler = void (CZarView::*)();

// One row of the command table. Handler is a pointer to a member function without arguments or
// result, so a command that needs its id or a parameter needs its own handler.
struct CommandEntry {
    UINT id;
    Handler handler;
};

// The view's message map of commands.
const std::vector<CommandEntry>& commandMap()
{
    // The table is a local static, built at the first call and shared by OnCmdMsg and
    // hasCommandHandler. Both search it from the front, so if an id were entered twice, the later
    // row would never run. A new command needs its row here, and a row in buildUpdateMap if its
    // item is to show a mark or a state of its own.
    static const std::vector<CommandEntry> map = {
        {5040, &CZarView::OnCercle},
        {5030, &CZarView::OnLine},
        {5032, &CZarView::OnRectangle},
        {5036, &CZarView::OnRectanglefree},
        {5043, &CZarView::OnTbselect},
        {5045, &CZarView::OnTbrotate},
        {40268, &CZarView::OnTbscale},
        {5000, &CZarView::OnText},
        {5106, &CZarView::OnAlignbyline},
        {5076, &CZarView::On2cercle},
        {5077, &CZarView::On3cercle},
        {5038, &CZarView::OnPolyb},
        {5034, &CZarView::OnSqline},
        {5078, &CZarView::OnArc},
        {5079, &CZarView::On3arcopen},
        {5080, &CZarView::On3arcclose},
        {40213, &CZarView::OnDrawArcstartcenterend},
        {57637, &CZarView::OnEditPaste},
        {5092, &CZarView::OnDiml},
        {5093, &CZarView::OnDimA},
        {5091, &CZarView::OnDimho},
        {5094, &CZarView::OnDimvert},
        {5095, &CZarView::OnDim1free},
        {5097, &CZarView::OnDimrad},
        {5096, &CZarView::OnDimcdia},
        {5128, &CZarView::OnDimlh},
        {5127, &CZarView::OnDimlv},
        {5081, &CZarView::OnEclipse},
        {5047, &CZarView::OnPerp},
        {5101, &CZarView::OnRecarraycopy},
        {5060, &CZarView::OnAngcopy},
        {5061, &CZarView::OnCopyral},
        {5062, &CZarView::OnCopybycenter},
        {5059, &CZarView::OnCopyline},
        {5129, &CZarView::OnCopylinenocopy},
        {5100, &CZarView::OnFlih},
        {5099, &CZarView::OnFilpvert},
        {5102, &CZarView::OnMirrornocopy},
        {5063, &CZarView::OnSlide},
        {5064, &CZarView::OnTbmirror},
        {5131, &CZarView::OnOffset},
        {5126, &CZarView::OnChamfer},
        {5125, &CZarView::OnFillet},
        {5161, &CZarView::OnTrim},
        {5137, &CZarView::OnImage},
        {40129, &CZarView::OnCampad},
        {40229, &CZarView::OnViewPanLeft},
        {40230, &CZarView::OnViewPanRight},
        {40231, &CZarView::OnViewPanUp},
        {40232, &CZarView::OnViewPanDown},
        {40282, &CZarView::OnCamswiv},
        {40130, &CZarView::OnCamrot},
        {40157, &CZarView::OnFreecamera},
        {40195, &CZarView::OnCamerarotation},
        {40143, &CZarView::OnPtselect},
        {40196, &CZarView::OnBucketfill},
        {40225, &CZarView::OnDrawBox},
        {40235, &CZarView::OnEditCamera},
        {40236, &CZarView::OnDrawSolidSphere},
        {40302, &CZarView::OnDrawPlane},
        {40308, &CZarView::OnLeader},
        {40309, &CZarView::OnMultLine},
        {40281, &CZarView::OnModifyJoin},
        {40325, &CZarView::OnModifyClip},
        {CZarView::kTwoCircleLine, &CZarView::OnTwoCircleLine},
        // Sub-tools.
        {5003, &CZarView::OnTaddnode},
        {5004, &CZarView::OnTdeletenode},
        {5005, &CZarView::OnTbreakcurve},
        {5006, &CZarView::OnTclosecurve},
        {40327, &CZarView::OnModifyPointconstraint},
        {40328, &CZarView::OnModifyVectorconstraint},
        {40331, &CZarView::OnModifyHorizontalconstraint},
        {40335, &CZarView::OnModifyVerticalconstraint},
        {40330, &CZarView::OnModifyPerpendicularconstraint},
        {40329, &CZarView::OnModifyParallelconstraint},
        // Edit and arrangement (zarViewEdit.cpp).
        {57634, &CZarView::OnEditCopy},
        {57635, &CZarView::OnEditCut},
        {5138, &CZarView::OnEditDel},
        {57643, &CZarView::OnEditUndo},
        {57644, &CZarView::OnEditRedo},
        {5007, &CZarView::OnGroup},
        {5008, &CZarView::OnGroupup},
        {5013, &CZarView::OnSendtofront},
        {5009, &CZarView::OnSendtobackgrd},
        {5010, &CZarView::OnSendforward},
        {5011, &CZarView::OnSendbackward},
        {5027, &CZarView::OnSnapon},
        {5019, &CZarView::OnSnapmidpoint},
        {5020, &CZarView::OnSnapendpoint},
        {5021, &CZarView::OnSnappen},
        {5022, &CZarView::OnIntersetpt},
        {5023, &CZarView::OnSnapctr},
        {5024, &CZarView::OnSnapnear},
        {5025, &CZarView::OnSnaptan},
        {5026, &CZarView::OnSnapquad},
        {5028, &CZarView::OnSnapoff},
        {5037, &CZarView::OnToolsGrid},
        {5039, &CZarView::OnToolsPaper},
        {5015, &CZarView::OnBpercent},
        {40288, &CZarView::OnParaLeft},
        {40289, &CZarView::OnParaCenter},
        {40291, &CZarView::OnParaJustify},
        {40290, &CZarView::OnParaRight},
        {5084, &CZarView::OnDialogFont},
        {40322, &CZarView::OnSnap},
        // Commands with a parameter or settings dialog (zarViewEdit.cpp).
        {5053, &CZarView::OnLinewidthCustom},
        {5123, &CZarView::OnGeometry},
        {40275, &CZarView::OnProperties},
        {40234, &CZarView::OnEditLight},
        {40197, &CZarView::OnTransparency},
        // Line styles, named views and snap planes (zarViewStyle.cpp).
        {5042, &CZarView::OnEeeSolid},
        {5046, &CZarView::OnDash},
        {5044, &CZarView::OnDot},
        {5115, &CZarView::OnDashDot},
        {5116, &CZarView::OnDashdotdot},
        {5048, &CZarView::OnDoubledot},
        {5104, &CZarView::OnBl},
        {5051, &CZarView::OnLinewidthThin},
        {5050, &CZarView::OnLinewidthNormal},
        {5052, &CZarView::OnLinewidthThick},
        {5134, &CZarView::OnEditAlayer},
        {40142, &CZarView::OnButton40142},
        {40149, &CZarView::OnFrontview},
        {40150, &CZarView::OnBackview},
        {40151, &CZarView::OnLeftview},
        {40152, &CZarView::OnRightview},
        {40147, &CZarView::OnTopview},
        {40148, &CZarView::OnBottomview},
        {40156, &CZarView::OnNortheast},
        {40158, &CZarView::OnNorthwestview},
        {40160, &CZarView::OnSoutheastview},
        {40159, &CZarView::OnSouthwestview},
        {40218, &CZarView::OnSnapfront},
        {40219, &CZarView::OnSnapleft},
        {40220, &CZarView::OnSnaptop},
        // Surfaces and modelling (zarViewModel.cpp).
        {40133, &CZarView::OnSurfa},
        {40175, &CZarView::OnSurface3d},
        {40135, &CZarView::Onsurfrev},
        {40178, &CZarView::OnSurfacerevolved},
        {40136, &CZarView::Onsurfext},
        {40177, &CZarView::OnSurfacetabulated},
        {40138, &CZarView::Onsurfcoon},
        {40279, &CZarView::Onsurfext3},
        {40167, &CZarView::OnSurfacecone},
        {40278, &CZarView::Onsuftext2},
        {40134, &CZarView::OnTdegp},
        {40141, &CZarView::OnVol},
        {40233, &CZarView::OnEditSmooth},
        {40276, &CZarView::OnModifySurfacecap},
        {40222, &CZarView::OnTransform2Ffd},
        {40223, &CZarView::OnTransform3Ffd},
        {40224, &CZarView::OnTransform4Ffd},
        {5107, &CZarView::OnToolCustom},
        {5055, &CZarView::OnHelpOnline},
        {5108, &CZarView::OnToolOption},
        {5041, &CZarView::OnToolsLcolor},
        {5158, &CZarView::OnTblib},
        {40179, &CZarView::OnShape2dwired},
        {40181, &CZarView::OnShape3dwire},
        {40186, &CZarView::OnShapeflat},
        {40187, &CZarView::OnShapeflatedgeon},
        {40184, &CZarView::OnShapegourand},
        {40188, &CZarView::OnShapegourandedgeon},
        {40189, &CZarView::OnSolidbox},
        {40192, &CZarView::OnSolidcone},
        {40191, &CZarView::OnSolidcylinder},
        {40194, &CZarView::OnSolidrorus},
        {40190, &CZarView::OnSolidshpere},
        {40193, &CZarView::OnSolidwedge},
        {40170, &CZarView::OnSurafce2dsolid},
        {40174, &CZarView::OnSurface3dmesh},
        {40165, &CZarView::OnSurfacebox},
        {40163, &CZarView::OnSurfacedish},
        {40169, &CZarView::OnSurfacedome},
        {40173, &CZarView::OnSurfaceedge},
        {40176, &CZarView::OnSurfaceruled},
        {40171, &CZarView::OnSurfacesphere},
        {40168, &CZarView::OnSurfacespyramid},
        {40172, &CZarView::OnSurfacetorus},
        {40166, &CZarView::OnSurfacewedge},
        {40201, &CZarView::OnRender},
        {40208, &CZarView::OnRenderprefer},
        {40202, &CZarView::OnLight},
        {40205, &CZarView::OnFog},
        {57632, &CZarView::OnEditClear},
        {40285, &CZarView::OnModifyFloodfill},
        // Size, zoom, page and printing.
        {ID_EFFECT_ZOOMIN, &CZarView::OnEffectZoomin},
        {ID_EFFECT_ZOOMOUT, &CZarView::OnEffectZoomout},
        {ID_FITPAGE, &CZarView::OnFitpage},
        {ID_NPAGE, &CZarView::OnNpage},
        {ID_PAGESETUP, &CZarView::OnPageSetup},
        {ID_FILE_PRINT_SETUP, &CZarView::OnFilePrintSetup},
        {ID_FILE_PRINT, &CZarView::OnFilePrint},
        {ID_FILE_PRINT_PREVIEW, &CZarView::OnFilePrintPreview},
    };
    // The reference stays valid after the return because the vector is static; callers can keep
    // iterators into it.
    return map;
}

// The update rules of the view.
enum class Rule {
    Tool,       // radio mark on when menu equals the value
    SubTool,    // radio mark on when submenu equals the value
    // The one rule that sets two things: the enabled state comes from m_grouped and the radio mark
    // from submenu.
    Ungroup,    // enabled by m_grouped, radio mark on while ungroup is the sub-tool
    View,       // radio mark on when selectedview equals the value
    Plane,      // radio mark on when selectedplane equals the value
    SnapCheck,  // check mark from snap_menu
    CheckOff,   // check mark always off
    CheckOn,    // check mark always on
    Paste,      // enabled by m_bpastenow
    // An entry with this rule makes OnUpdateCmdUI answer true without touching the item, whereas
    // an id with no entry makes it answer false.
    Nothing,    // leaves the item as it is
    // Needed for commands that do have a handler in commandMap: UpdateCmdUI would otherwise take
    // the handler as proof that the item works and leave it enabled.
    Disabled,   // a command without an action: shown disabled
};

// One row of the update table. The rule decides which field of the view the value is compared
// with.
struct UpdateEntry {
    UINT id;
    Rule rule;
    // An enumerator of MENU, SUBMENU, SELECTEDVIEW or SELECTEDPLANE, kept as a plain int. The
    // numbers overlap: 1 is Line under Tool, deletenode under SubTool, back under View and ptop
    // under Plane, so a value means nothing without its rule. The rules that compare nothing carry
    // 0.
    int value;
};

// Builds the table in two ways: rows with individual values are written out, and ids that share
// the Disabled or Nothing rule are appended from plain lists and ranges. OnUpdateCmdUI takes the
// first row with a matching id, so a row written out at the top would win over an appended one.
std::vector<UpdateEntry> buildUpdateMap()
{
    using V = CZarView;
    // Only constants go into the rows, never the view's current state. That is why one table can
    // be built once and serve every later update.
    std::vector<UpdateEntry> m = {
        // Tool commands with their radio mark.
        {5040, Rule::Tool, V::Circle}, {5030, Rule::Tool, V::Line}, {5032, Rule::Tool, V::Rectangle},
        {5036, Rule::Tool, V::Rectanglefree}, {5043, Rule::Tool, V::select}, {5045, Rule::Tool, V::rotate},
        {40268, Rule::Tool, V::scale}, {5000, Rule::Tool, V::text}, {5076, Rule::Tool, V::circle2},
        {5077, Rule::Tool, V::circle3}, {5038, Rule::Tool, V::polybezier}, {5034, Rule::Tool, V::sqline},
        {5078, Rule::Tool, V::arc}, {5079, Rule::Tool, V::arc2}, {5080, Rule::Tool, V::arc3},
        {40213, Rule::Tool, V::arc32}, {5092, Rule::Tool, V::DimL}, {5093, Rule::Tool, V::DimA},
        {5091, Rule::Tool, V::DimH}, {5094, Rule::Tool, V::DimV}, {5095, Rule::Tool, V::DimF},
        {5097, Rule::Tool, V::DimR}, {5096, Rule::Tool, V::DimD}, {5128, Rule::Tool, V::DimLH},
        {5127, Rule::Tool, V::DimLV}, {5081, Rule::Tool, V::ellipse}, {5047, Rule::Tool, V::perpline},
        {5101, Rule::Tool, V::copyrec}, {5060, Rule::Tool, V::copyang}, {5061, Rule::Tool, V::copyanglin},
        {5062, Rule::Tool, V::copybycenter}, {5059, Rule::Tool, V::copyline},
        {5129, Rule::Tool, V::copylinenocopy}, {5100, Rule::Tool, V::fliph}, {5099, Rule::Tool, V::flipv},
        {5102, Rule::Tool, V::mirrornocopy}, {5063, Rule::Tool, V::slide}, {5064, Rule::Tool, V::mirror},
        {5131, Rule::Tool, V::offset}, {5126, Rule::Tool, V::chamf}, {5125, Rule::Tool, V::filt},
        {5161, Rule::Tool, V::trim}, {5137, Rule::Tool, V::image}, {40157, Rule::Tool, V::campad},
        {40195, Rule::Tool, V::camrot}, {40143, Rule::Tool, V::spoint}, {40196, Rule::Tool, V::fill},
        // Tools that no command chooses.
        {40288, Rule::Tool, V::paraLeft}, {40289, Rule::Tool, V::paraCenter},
        {40290, Rule::Tool, V::paraRight}, {40291, Rule::Tool, V::paraJustify},
        {5098, Rule::Tool, V::DimT}, {5049, Rule::Tool, V::tangline},
        // Sub-tools.
        {5003, Rule::SubTool, V::addnode}, {5004, Rule::SubTool, V::deletenode},
        {5005, Rule::SubTool, V::breakcurve}, {5006, Rule::SubTool, V::closecurve},
        {5007, Rule::SubTool, V::group}, {5009, Rule::SubTool, V::sendbgr},
        {5013, Rule::SubTool, V::sendfront}, {5010, Rule::SubTool, V::sendforward},
        {5011, Rule::SubTool, V::sendbackward}, {5008, Rule::Ungroup, V::ungroup},
        // Camera presets and snap planes.
        {40149, Rule::View, V::front}, {40150, Rule::View, V::back}, {40147, Rule::View, V::top},
        {40148, Rule::View, V::bottom}, {40151, Rule::View, V::left}, {40152, Rule::View, V::right},
        {40156, Rule::View, V::ne}, {40158, Rule::View, V::nw}, {40159, Rule::View, V::sw},
        {40160, Rule::View, V::se},
        {40218, Rule::Plane, V::pfront}, {40220, Rule::Plane, V::ptop}, {40219, Rule::Plane, V::pleft},
        {5027, Rule::SnapCheck, 0}, {57667, Rule::CheckOff, 0}, {57637, Rule::Paste, 0},
        {5055, Rule::CheckOn, 0},
    };
    // The shading modes, the rendering items, the solids and the surfaces of the menus
    // that have no action: disabled, so that the menus promise nothing they do not do.
    const UINT disabled[] = {40179, 40181, 40186, 40187, 40184, 40188, 40201, 40208, 40202, 40205,
                             40189, 40192, 40191, 40194, 40190, 40193, 40170, 40174, 40165, 40163,
                             40169, 40173, 40176, 40171, 40168, 40172, 40166};
    // These ids also have rows in commandMap, so OnCmdMsg still runs their handlers if such an id
    // is sent by another way than the menu; the rule governs what the item shows.
    for (UINT id : disabled)
        m.push_back({id, Rule::Disabled, 0});
    // Update handlers that leave their items alone.
    const UINT nothing[] = {57634, 57635, 57643, 57644, 57632, 5138, 5028, 5037, 5042, 5086, 5087, 5123,
                            40129, 40130, 40138, 40141, 40167, 40175, 40177, 40178, 40197, 40275, 40276,
                            40278, 40281, 40282, 40285};
    for (UINT id : nothing)
        m.push_back({id, Rule::Nothing, 0});
    // Both ends of a range belong to it: {5019, 5021} gives 5019, 5020 and 5021. Id 5022 lies
    // between the first two ranges and gets no row, so OnUpdateCmdUI answers false for it, yet
    // UpdateCmdUI leaves it as it is because commandMap has a handler for it.
    const std::pair<UINT, UINT> ranges[] = {{5019, 5021}, {5023, 5026}, {40133, 40136},
                                            {40222, 40224}, {40229, 40235}};
    // The test is <=, so that the upper end is entered too; {40222, 40224} adds three rows.
    for (auto [a, b] : ranges)
        for (UINT id = a; id <= b; ++id)
            m.push_back({id, Rule::Nothing, 0});
    return m;
}

const std::vector<UpdateEntry>& updateMap()
{
    // Kept static so that the lists are expanded once and not at each menu or toolbar update.
    static const std::vector<UpdateEntry> map = buildUpdateMap();
    return map;
}

}  // namespace

// ---- construction -------------------------------------------------------------------

CZarView::CZarView(QWidget* parent)
    : CScrollView(parent),
      bmp(new CBitmap),
      siv(new SCROLLINFO),
      sih(new SCROLLINFO),
      pen(PS_SOLID, 1, RGB(12, 12, 250))
{
    // The meshes' records take the document version through the view.
    CMesh::versionHook = &drawingVersion;
    // Runs after the initialiser list has allocated bmp, siv and sih. No drawing is attached yet,
    // so a mesh version asked for at this point through the hook is the default one.
    Create();
    enableSymbolDrops();
}

// Frees what the view owns: the memory context, the two scroll records and the off-screen image.
// The drawing, the host and the camera dialog are only pointed to and are left alone. The image
// goes last, after the context it may be selected into.
CZarView::~CZarView()
{
    // The program ends normally: its autosave copy is no longer needed.
    removeAutosave();
    // The memory context starts as null, so a view that never got one skips this block.
    if (hmdc) {
        // The former bitmap goes back first, so that bmp is no longer selected in the context when
        // it is deleted below. A null oldbmp means there is nothing to put back.
        if (oldbmp)
            hmdc->SelectObject(oldbmp);
        // DeleteDC gives up the device context itself; the delete after it frees the CDC object
        // that wrapped it. Both are needed, in this order.
        hmdc->DeleteDC();
        delete hmdc;
    }
    delete siv;
    delete sih;
    delete bmp;
    // The static window pointers of the meshes and texts must not outlive the view.
    if (CMesh::view == this)
        CMesh::setWnd(nullptr);
    // The pointer is cleared only if it still names this view. Another view may have registered
    // itself since, and its registration must survive.
    if (CTextZar::wd == this)
        CTextZar::setWnd(nullptr);
    // The text editor's parent is the viewport widget and not the view, hence the different
    // comparison. The base class is still alive in this destructor body, so viewport() can be
    // called here.
    if (CTxtED::parentWindow() == viewport())
        CTxtED::setParentWindow(nullptr);
}

// ---- command dispatch ---------------------------------------------------------------

bool CZarView::OnCmdMsg(UINT id)
{
    // A linear search that runs the first match and returns at once. For id 5030 it finds OnLine,
    // which calls setTool(Line). The answer true means that a handler was found and called, not
    // that it changed something: several handlers do nothing.
    for (const CommandEntry& e : commandMap())
        if (e.id == id) {
            (this->*e.handler)();
            return true;
        }
    // An unknown id leaves the view unchanged, and the caller can offer it elsewhere.
    return false;
}

// Asks the same table that OnCmdMsg dispatches from, so the two cannot disagree about an id.
// Nothing is run.
bool CZarView::hasCommandHandler(UINT id) const
{
    const auto& map = commandMap();
    return std::any_of(map.begin(), map.end(), [id](const CommandEntry& e) { return e.id == id; });
}

// Looks up the row of the item's id and compares its value with the view's state at this moment.
// ui must not be null, since its id is read without a test.
bool CZarView::OnUpdateCmdUI(CCmdUI* ui)
{
    const auto& map = updateMap();
    const auto it = std::find_if(map.begin(), map.end(), [ui](const UpdateEntry& e) { return e.id == ui->m_nID; });
    // Without a row the item is not touched, and the false tells the caller that no rule applied.
    if (it == map.end())
        return false;
    switch (it->rule) {
    // The mark is set both on and off, so the item of the previous tool loses its mark at its next
    // update. With menu equal to Line, id 5030 gets true and id 5040, whose value is Circle, gets
    // false.
    case Rule::Tool: ui->SetRadio(menu == it->value); break;
    case Rule::SubTool: ui->SetRadio(submenu == it->value); break;
    case Rule::Ungroup:
        // The item's availability depends on m_grouped, whatever the current sub-tool is. The
        // radio mark below it compares with the enumerator directly and does not use the row's
        // value.
        ui->Enable(m_grouped != 0);
        ui->SetRadio(submenu == ungroup);
        break;
    case Rule::View: ui->SetRadio(selectedview == it->value); break;
    case Rule::Plane: ui->SetRadio(selectedplane == it->value); break;
    case Rule::SnapCheck: ui->SetCheck(snap_menu); break;
    case Rule::CheckOff: ui->SetCheck(0); break;
    case Rule::CheckOn: ui->SetCheck(1); break;
    case Rule::Paste: ui->Enable(m_bpastenow != 0); break;
    // Listed so that the switch names every rule; the function still answers true.
    case Rule::Nothing: break;
    case Rule::Disabled: ui->Enable(false); break;
    }
    return true;
}

// The entry point for menus and toolbars, with OnUpdateCmdUI as its first half.
void CZarView::UpdateCmdUI(CCmdUI* ui)
{
    // Must come before the test below, which reads the m_enableChanged flag that a rule may have
    // set. The result is ignored because a missing row and a rule that only sets a mark are
    // treated alike.
    OnUpdateCmdUI(ui);
    // A decision already made by a rule stands, for either state. Otherwise the item is disabled
    // if OnCmdMsg would find no handler for it. The flag must be clear when ui arrives: one left
    // set from an earlier item would skip this test.
    if (!ui->m_enableChanged && !hasCommandHandler(ui->m_nID))
        ui->Enable(false);
}

// ---- tool commands --------------------------------------------------------------------

void CZarView::OnCercle() { setTool(Circle); }
// The tool commands go through setTool and do not assign menu themselves, because setTool also
// abandons a circle or arc construction under way. A bare assignment would leave its click
// counters standing.
void CZarView::OnLine() { setTool(Line); }
void CZarView::OnRectangle() { setTool(Rectangle); }
void CZarView::OnRectanglefree() { setTool(Rectanglefree); }

// Returns to plain selection, with no sub-tool active. Unlike OnPtselect it neither sets change
// nor invalidates the window itself.
void CZarView::OnTbselect()
{
    setTool(select);
    // Sub-tools act within select and spoint. A deletenode left from earlier would otherwise still
    // be in force under the newly chosen selection tool.
    submenu = nothing;
    // The tool change above stands even without a drawing; only the call on the drawing is
    // skipped.
    if (!m_objects)
        return;
    // The drawing gets a context with the view's mapping mode already set. Each preparedDC needs
    // its ReleaseDC, so an early return must not be put between the two.
    CDC* dc = preparedDC();
    m_objects->setBmode(dc);
    ReleaseDC(dc);
}

void CZarView::OnTbscale() { setTool(scale); }
void CZarView::OnText() { setTool(text); }
void CZarView::OnAlignbyline() { setTool(alignbyline); }
void CZarView::On2cercle() { setTool(circle2); }
void CZarView::On3cercle() { setTool(circle3); }
void CZarView::OnPolyb() { setTool(polybezier); }
void CZarView::OnSqline() { setTool(sqline); }
void CZarView::OnArc() { setTool(arc); }
// The command names and the tool names do not match by number: the open three-point command
// chooses arc2, the closed one arc3, and the start, centre, end command arc32.
void CZarView::On3arcopen() { setTool(arc2); }
void CZarView::On3arcclose() { setTool(arc3); }
void CZarView::OnDrawArcstartcenterend() { setTool(arc32); }
// Pasting is a tool like the others: this command only makes it current and does not read the
// clipboard.
void CZarView::OnEditPaste() { setTool(paste); }
void CZarView::OnDiml() { setTool(DimL); }
void CZarView::OnDimA() { setTool(DimA); }
void CZarView::OnDimho() { setTool(DimH); }
void CZarView::OnDimvert() { setTool(DimV); }
void CZarView::OnDim1free() { setTool(DimF); }
void CZarView::OnDimrad() { setTool(DimR); }
void CZarView::OnDimcdia() { setTool(DimD); }
void CZarView::OnDimlh() { setTool(DimLH); }
void CZarView::OnDimlv() { setTool(DimLV); }
void CZarView::OnEclipse() { setTool(ellipse); }
void CZarView::OnPerp() { setTool(perpline); }
void CZarView::OnCopyline() { setTool(copyline); }
void CZarView::OnCopylinenocopy() { setTool(copylinenocopy); }
void CZarView::OnMirrornocopy() { setTool(mirrornocopy); }
void CZarView::OnSlide() { setTool(slide); }
void CZarView::OnTbmirror() { setTool(mirror); }
void CZarView::OnTrim() { setTool(trim); }
void CZarView::OnImage() { setTool(image); }
void CZarView::OnCampad() { setTool(campad); }
// The four pan commands all choose the same tool and keep no direction. None of them moves the
// camera itself.
void CZarView::OnViewPanLeft() { setTool(campad); }
void CZarView::OnViewPanRight() { setTool(campad); }
void CZarView::OnViewPanUp() { setTool(campad); }
void CZarView::OnViewPanDown() { setTool(campad); }
void CZarView::OnCamswiv() { setTool(camsw); }

// Chooses the same tool as OnFreecamera and OnCamerarotation, but also gives the drawing a
// default-constructed CVector as its centre. The other two leave the centre as it was.
void CZarView::OnCamrot()
{
    setTool(camrot);
    // A view without a drawing still changes its tool.
    if (m_objects)
        m_objects->setCenter(CVector());
}

void CZarView::OnFreecamera() { setTool(camrot); }
void CZarView::OnCamerarotation() { setTool(camrot); }

// The point-selection counterpart of OnTbselect, with setVmode on the drawing in place of
// setBmode, followed by a full repaint.
void CZarView::OnPtselect()
{
    setTool(spoint);
    // Clears a sub-tool chosen under select, so that point selection starts without one.
    submenu = nothing;
    if (m_objects) {
        CDC* dc = preparedDC();
        m_objects->setVmode(dc);
        ReleaseDC(dc);
    }
    // Set before the window is invalidated, because the screen paint regenerates the off-screen
    // image only when change is set; without it the paint could copy the old image. This happens
    // even when no drawing is attached.
    change = 1;
    // The false asks for no background erase. The paint covers the window from the off-screen
    // image, so erasing first would only add flicker.
    Invalidate(false);
}

void CZarView::OnBucketfill() { setTool(fill); }
void CZarView::OnDrawBox() { setTool(box); }
void CZarView::OnDrawSolidSphere() { setTool(sphere); }
void CZarView::OnDrawPlane() { setTool(plane); }
void CZarView::OnLeader() { setTool(leader); }
void CZarView::OnMultLine() { setTool(multline); }
// MENU has no join tool of its own; the join command works through extend.
void CZarView::OnModifyJoin() { setTool(extend); }
void CZarView::OnModifyClip() { setTool(clip); }
void CZarView::OnTwoCircleLine() { setTool(C2L); }

// ---- sub-tool commands ------------------------------------------------------------------

void CZarView::OnTaddnode() { submenu = addnode; }
// The sub-tool commands assign submenu and leave menu alone, so the current tool stays selected
// and setTool's abandoning of constructions does not take place. The choice lasts until another
// command replaces it; OnTbselect and OnPtselect reset it to nothing.
void CZarView::OnTdeletenode() { submenu = deletenode; }
void CZarView::OnTbreakcurve() { submenu = breakcurve; }
void CZarView::OnTclosecurve() { submenu = closecurve; }

// The constraint commands set two fields that belong together: submenu names the family and the
// mode field the kind within it.
void CZarView::OnModifyPointconstraint()
{
    submenu = pointconstraint;
    pointconstraint_mode = pointconstraint_item;
}

void CZarView::OnModifyVectorconstraint()
{
    submenu = vectorconstraint;
    // The mode must be set here too. After a horizontal constraint it would otherwise still be
    // horizontal, and this general command would act as that one.
    vectorconstraint_mode = vectorconstraint_item;
}

void CZarView::OnModifyHorizontalconstraint()
{
    // Horizontal, vertical, perpendicular and parallel all share the sub-tool vectorconstraint, so
    // submenu alone cannot tell them apart; code that needs the kind must read
    // vectorconstraint_mode as well.
    submenu = vectorconstraint;
    vectorconstraint_mode = horizontal;
}

void CZarView::OnModifyVerticalconstraint()
{
    submenu = vectorconstraint;
    vectorconstraint_mode = vertical;
}

void CZarView::OnModifyPerpendicularconstraint()
{
    submenu = vectorconstraint;
    vectorconstraint_mode = perpendicular;
}

void CZarView::OnModifyParallelconstraint()
{
    submenu = vectorconstraint;
    // The last of the modes that a command here can choose. The enumerators collinear, equal and
    // angular have no row in commandMap.
    vectorconstraint_mode = parallel;
}

// ---- shared helpers ------------------------------------------------------------------------

CDC* CZarView::preparedDC()
{
    // The context belongs to the caller from here on and must go back through ReleaseDC after use.
    CDC* dc = GetDC();
    // Called without print information, so the context gets the screen's mapping and not that of a
    // printed page.
    OnPrepareDC(dc);
    return dc;
}

// dc must already be prepared, for instance by preparedDC, since the result is in whatever units
// its mapping mode gives.
CRect CZarView::logicalClient(CDC* dc)
{
    CRect r;
    GetClientRect(&r);
    dc->DPtoLP(&r);
    // With y upwards the bottom edge converts to a smaller number than the top. At 96 dots per
    // inch, a client of 960 by 480 pixels in MM_LOMETRIC converts to (0, 0)-(2540, -1270);
    // normalised, its top is -1270 and its bottom 0. Without this step the height would come out
    // negative.
    r.NormalizeRect();
    return r;
}
