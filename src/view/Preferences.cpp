// The user's page, dimension formats and snapping kept in the program's settings, in
// the sections "Paper" and "Snap".
#include "view/Preferences.h"

#include "annotation/DimText.h"
#include "document/Draw.h"
#include "document/SnapPages.h"
#include "platform/Settings.h"
#include "view/zarView.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace zar::preferences {

namespace {

constexpr const char* kPaper = "Paper";
constexpr const char* kSnap = "Snap";

// The kinds a dimension label knows; a stored kind not among them is not taken.
constexpr const char* kLengthKinds[] = {"linear-meter",      "linear-centimeter", "linear-millimeter", "linear-feet",
                                        "linear-inch",       "linear-architect",  "linear-fractional"};
constexpr const char* kAngleKinds[] = {"angle-degree", "angle-radian"};
// The most precision positions of the dialog's lists.
constexpr int kMaxLengthPrecision = 7;
constexpr int kMaxAnglePrecision = 5;

bool known(const CString& kind, const char* const* kinds, std::size_t count)
{
    return std::any_of(kinds, kinds + count, [&](const char* k) { return kind == k; });
}

CString storedKind(const char* entry, const CString& current, const char* const* kinds, std::size_t count)
{
    const CString stored = GetProfileString(kPaper, entry, current.c_str());
    return known(stored, kinds, count) ? stored : current;
}

int storedInt(const char* section, const char* entry, int current, int low, int high)
{
    const int v = GetProfileInt(section, entry, current);
    return v >= low && v <= high ? v : current;
}

// A length or scale: finite and above 0, else the current value stays.
float storedPositive(const char* section, const char* entry, float current)
{
    const double v = GetProfileDouble(section, entry, double(current));
    return v > 0 && v < 1e30 ? float(v) : current;
}

// Any finite value a float holds.
float storedFloat(const char* section, const char* entry, float current)
{
    const double v = GetProfileDouble(section, entry, double(current));
    return std::fabs(v) < 1e30 ? float(v) : current;
}

int storedSwitch(const char* section, const char* entry, int current)
{
    return storedInt(section, entry, current != 0 ? 1 : 0, 0, 1);
}

// The sheet's switches and values by their names in the settings.
struct SwitchEntry {
    const char* name;
    int CSnapObjectPage::* field;
};
constexpr SwitchEntry kObjectSwitches[] = {
    {"AppInt", &CSnapObjectPage::m_appint},     {"Center", &CSnapObjectPage::m_center},
    {"EndPoint", &CSnapObjectPage::m_endpoint}, {"Extension", &CSnapObjectPage::m_exten},
    {"Intersection", &CSnapObjectPage::m_inter}, {"MidPoint", &CSnapObjectPage::m_midpoint},
    {"Nearest", &CSnapObjectPage::m_nearest},   {"Parallel", &CSnapObjectPage::m_para},
    {"Perpendicular", &CSnapObjectPage::m_perp}, {"ObjectSnapOn", &CSnapObjectPage::m_snapon},
    {"Tangent", &CSnapObjectPage::m_tangent},   {"TrackingOn", &CSnapObjectPage::m_trackingon},
};
struct ValueEntry {
    const char* name;
    float CSnapGridPage::* field;
    bool positive;  // a spacing: above 0
};
constexpr ValueEntry kGridValues[] = {
    {"Angle", &CSnapGridPage::m_angle, false},
    {"GridXSpacing", &CSnapGridPage::m_gridxspacing, true},
    {"GridYSpacing", &CSnapGridPage::m_gridyspacing, true},
    {"PolarDistance", &CSnapGridPage::m_polardistance, false},
    {"XBase", &CSnapGridPage::m_xbase, false},
    {"YBase", &CSnapGridPage::m_ybase, false},
    {"SnapXSpacing", &CSnapGridPage::m_snapxspacing, true},
    {"SnapYSpacing", &CSnapGridPage::m_snapyspacing, true},
};

}  // namespace

void load(CZarView& view, CDraw* drawing, CDC* dc)
{
    CZarView::SCA& m = view.m_mode;
    m.unit = storedSwitch(kPaper, "Metric", m.unit);
    m.wu = storedPositive(kPaper, "WorldUnits", m.wu);
    m.pu = storedPositive(kPaper, "PaperUnits", m.pu);
    m.delta = m.wu / m.pu;
    m.map_mode = m.unit != 0 ? MM_LOMETRIC : MM_LOENGLISH;

    CDimText::style = storedKind("Length", CDimText::style, kLengthKinds, std::size(kLengthKinds));
    CDimText::precision_type =
        storedInt(kPaper, "LengthPrecision", CDimText::precision_type, 1, kMaxLengthPrecision);
    CDimText::astyle = storedKind("Angle", CDimText::astyle, kAngleKinds, std::size(kAngleKinds));
    CDimText::aprecision_type =
        storedInt(kPaper, "AnglePrecision", CDimText::aprecision_type, 1, kMaxAnglePrecision);

    CDraw* d = drawing;
    if (!d)
        return;
    d->fitToPage(storedSwitch(kPaper, "Fit", d->fittopage ? 1 : 0) != 0);
    // The dialog object carries the fit flag into the printing.
    view.presetPaper();

    // The engine's values are the defaults of what the settings do not hold.
    CSnapGridPage grid;
    CSnapObjectPage object;
    CPolarTrackPage polar;
    d->getsnap({&grid, &object, &polar});
    grid.m_gridon = storedSwitch(kSnap, "GridOn", grid.m_gridon);
    grid.m_snapon = storedSwitch(kSnap, "SnapOn", grid.m_snapon);
    for (const ValueEntry& e : kGridValues)
        grid.*e.field = e.positive ? storedPositive(kSnap, e.name, grid.*e.field) : storedFloat(kSnap, e.name, grid.*e.field);
    for (const SwitchEntry& e : kObjectSwitches)
        object.*e.field = storedSwitch(kSnap, e.name, object.*e.field);
    d->setsnap({&grid, &object, &polar}, dc);

    // The magnet shows what the clicks get: both come from the one stored switch, and
    // the sheet's switches are taken up again as the magnet would take them.
    view.setSnapping(storedSwitch(kSnap, "Snapping", view.snap_menu) != 0);
}

void savePaper(const CZarView& view, const CDraw* drawing)
{
    const CZarView::SCA& m = view.m_mode;
    WriteProfileInt(kPaper, "Metric", m.unit != 0 ? 1 : 0);
    WriteProfileDouble(kPaper, "WorldUnits", double(m.wu));
    WriteProfileDouble(kPaper, "PaperUnits", double(m.pu));
    if (drawing)
        WriteProfileInt(kPaper, "Fit", drawing->fittopage ? 1 : 0);
    WriteProfileString(kPaper, "Length", CDimText::style.c_str());
    WriteProfileInt(kPaper, "LengthPrecision", CDimText::precision_type);
    WriteProfileString(kPaper, "Angle", CDimText::astyle.c_str());
    WriteProfileInt(kPaper, "AnglePrecision", CDimText::aprecision_type);
}

void saveSnap(CDraw& drawing, bool snapping)
{
    CSnapGridPage grid;
    CSnapObjectPage object;
    CPolarTrackPage polar;
    drawing.getsnap({&grid, &object, &polar});
    WriteProfileInt(kSnap, "GridOn", grid.m_gridon != 0 ? 1 : 0);
    WriteProfileInt(kSnap, "SnapOn", grid.m_snapon != 0 ? 1 : 0);
    for (const ValueEntry& e : kGridValues)
        WriteProfileDouble(kSnap, e.name, double(grid.*e.field));
    for (const SwitchEntry& e : kObjectSwitches)
        WriteProfileInt(kSnap, e.name, object.*e.field != 0 ? 1 : 0);
    WriteProfileInt(kSnap, "Snapping", snapping ? 1 : 0);
}

}  // namespace zar::preferences
