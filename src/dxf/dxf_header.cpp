// The HEADER and CLASSES sections and the model- and paper-space block definitions,
// written as constant text in the same line shape as the export's tables (only
// $HANDSEED and $CLAYER follow the file). The export opens with them and writes the
// block definitions into its BLOCKS section.
#include "dxf/dxf_file.h"

#include "dxf/DxfLines.h"
#include "geometry/AABB.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace dxf::lines;

namespace {

// Fixed GUIDs in registry form (38 characters with the braces): the file's identity
// does not change from one writing to the next.
constexpr const char* kFingerprintGuid = "{7E5C1A52-3B9D-4C21-A6F4-0D9E8B2C5A17}";
constexpr const char* kVersionGuid = "{B1D4E8F3-62A7-4F0C-9E35-8C7A1D2F4B96}";

// One group of a variable: the code line and the value text that follows it. With integer set,
// {70, "6"} is written as five blanks and a 6. Handles such as "BA" and "44" are not integers here
// and go out unpadded.
struct Group {
    int code;
    const char* value;
    bool integer;  // an integer value, right-aligned in six columns; else written as it is
};

// Variables that start from the same groups share one row, so a changed value changes for every
// variable named in that row. To give one variable a value of its own, move its name to a new row,
// as $PSVPSCALE has beside the other 1.0 values.
struct HeaderValue {
    std::vector<Group> groups;
    const char* variables;  // the variables that carry these groups, separated by blanks
};

// The constant half of the header. The row order does not matter, since kHeaderOrder decides what
// is written when. For $HANDSEED, $INSUNITS and $MEASUREMENT the row supplies the group code
// alone, because writeVariable puts in its own value. For $EXTMIN, $EXTMAX, $LIMMIN, $LIMMAX,
// $LTSCALE and $PSVPSCALE the value is the fallback without extents.
const std::vector<HeaderValue>& headerValues()
{
    static const std::vector<HeaderValue> values = {
        {{{1, "AC1024", false}},
         "$ACADVER"},
        {{{70, "6", true}},
         "$ACADMAINTVER $SPLINETYPE $SURFTAB1 $SURFTAB2 $SURFTYPE $SURFU $SURFV"},
        {{{3, "ANSI_1252", false}},
         "$DWGCODEPAGE"},
        {{{10, "0.0", false}, {20, "0.0", false}, {30, "0.0", false}},
         "$INSBASE $UCSORG $UCSORGTOP $UCSORGBOTTOM $UCSORGLEFT $UCSORGRIGHT $UCSORGFRONT $UCSORGBACK $PUCSORG $PUCSORGTOP $PUCSORGBOTTOM $PUCSORGLEFT $PUCSORGRIGHT $PUCSORGFRONT $PUCSORGBACK $PINSBASE $PEXTMIN $PEXTMAX"},
        {{{10, "1.000000000000000E+20", false}, {20, "1.000000000000000E+20", false}, {30, "1.000000000000000E+20", false}},
         "$EXTMIN"},
        {{{10, "-1.000000000000000E+20", false}, {20, "-1.000000000000000E+20", false}, {30, "-1.000000000000000E+20", false}},
         "$EXTMAX"},
        {{{10, "0.0", false}, {20, "0.0", false}},
         "$LIMMIN $PLIMMIN"},
        {{{10, "420.0", false}, {20, "297.0", false}},
         "$LIMMAX $PLIMMAX"},
        {{{70, "0", true}},
         "$ORTHOMODE $QTEXTMODE $DISPSILH $DIMTOL $DIMLIM $DIMTIH $DIMTOH $DIMSE1 $DIMSE2 $DIMALT $DIMTIX $DIMSOXD $DIMSAH $DIMCLRD $DIMCLRE $DIMCLRT $DIMJUST $DIMSD1 $DIMSD2 $DIMTOLJ $DIMALTZ $DIMALTTZ $DIMUPT $DIMAUNIT $DIMADEC $DIMAZIN $DIMFRAC $DIMTMOVE $DIMFXLON $DIMTFILL $DIMTFILLCLR $DIMARCSYM $DIMTXTDIRECTION $AUNITS $AUPREC $LIMCHECK $SKPOLY $ANGDIR $PDMODE $SPLFRAME $UCSORTHOVIEW $PUCSORTHOVIEW $USERI1 $USERI2 $USERI3 $USERI4 $USERI5 $TILEMODE $PLIMCHECK $UNITMODE $PLINEGEN $CMLJUST"},
        {{{70, "1", true}},
         "$REGENMODE $FILLMODE $MIRRTEXT $ATTMODE $DIMTAD $DIMASO $DIMSHO $DIMTOFL $USRTIMER $WORLDVIEW $VISRETAIN $PSLTSCALE $PROXYGRAPHICS $MEASUREMENT"},
        {{{40, "1.0", false}},
         "$LTSCALE $TRACEWID $CELTSCALE $DIMSCALE $DIMLFAC $DIMTFAC $DIMFXL $SKETCHINC"},
        {{{40, "1.0", false}},
         "$PSVPSCALE"},  // one without extents; see paperScale
        {{{40, "2.5", false}},
         "$TEXTSIZE $DIMASZ $DIMTXT $DIMCEN"},
        {{{7, "Standard", false}},
         "$TEXTSTYLE $DIMTXSTY"},
        {{{6, "ByLayer", false}},
         "$CELTYPE"},
        {{{62, "256", true}},
         "$CECOLOR $INTERFERECOLOR"},
        {{{40, "0.625", false}},
         "$DIMEXO $DIMGAP"},
        {{{40, "3.75", false}},
         "$DIMDLI"},
        {{{40, "0.0", false}},
         "$DIMRND $DIMDLE $DIMTP $DIMTM $DIMTSZ $DIMTVP $DIMALTRND $ELEVATION $PELEVATION $THICKNESS $CHAMFERA $CHAMFERB $CHAMFERC $CHAMFERD $PDSIZE $PLINEWID $USERR1 $USERR2 $USERR3 $USERR4 $USERR5 $CAMERAHEIGHT $LOFTMAG1 $LOFTMAG2 $NORTHDIRECTION $SHADOWPLANELOCATION"},
        {{{40, "1.25", false}},
         "$DIMEXE"},
        {{{70, "8", true}},
         "$DIMZIN $DIMTZIN $SPLINESEGS"},
        {{{1, "", false}},
         "$DIMBLK $DIMPOST $DIMAPOST $DIMBLK1 $DIMBLK2 $DIMLDRBLK $HYPERLINKBASE $STYLESHEET $PROJECTNAME"},
        {{{70, "3", true}},
         "$DIMALTD $DIMALTTD $DIMATFIT $SHADEDGE"},
        {{{40, "0.03937007874016", false}},
         "$DIMALTF"},
        {{{2, "ISO-25", false}},
         "$DIMSTYLE"},
        {{{70, "2", true}},
         "$DIMDEC $DIMTDEC $DIMALTU $DIMLUNIT $LUNITS"},
        {{{70, "44", true}},
         "$DIMDSEP"},
        {{{70, "-2", true}},
         "$DIMLWD $DIMLWE"},
        {{{40, "0.7853981633974483", false}},
         "$DIMJOGANG"},
        {{{6, "", false}},
         "$DIMLTYPE $DIMLTEX1 $DIMLTEX2"},
        {{{70, "4", true}},
         "$LUPREC $INSUNITS"},
        {{{40, "10.0", false}},
         "$FILLETRAD"},
        {{{1, ".", false}},
         "$MENU"},
        {{{40, "2458417.169004618", false}},
         "$TDCREATE $TDUPDATE"},
        {{{40, "2458417.127337963", false}},
         "$TDUCREATE $TDUUPDATE"},
        {{{40, "0.0000000116", false}},
         "$TDINDWG $TDUSRTIMER"},
        {{{50, "0.0", false}},
         "$ANGBASE"},
        {{{5, "BA", false}},
         "$HANDSEED"},
        {{{2, "", false}},
         "$UCSBASE $UCSNAME $UCSORTHOREF $PUCSBASE $PUCSNAME $PUCSORTHOREF"},
        {{{10, "1.0", false}, {20, "0.0", false}, {30, "0.0", false}},
         "$UCSXDIR $PUCSXDIR"},
        {{{10, "0.0", false}, {20, "1.0", false}, {30, "0.0", false}},
         "$UCSYDIR $PUCSYDIR"},
        {{{70, "70", true}},
         "$SHADEDIF"},
        {{{70, "64", true}},
         "$MAXACTVP"},
        {{{70, "3020", true}},
         "$TREEDEPTH"},
        {{{2, "Standard", false}},
         "$CMLSTYLE"},
        {{{40, "20.0", false}},
         "$CMLSCALE"},
        {{{370, "-1", true}},
         "$CELWEIGHT"},
        {{{280, "0", true}},
         "$ENDCAPS $JOINSTYLE $INDEXCTL $HALOGAP $OBSLTYPE $INTERSECTIONDISPLAY $CSHADOW"},
        {{{290, "1", true}},
         "$LWDISPLAY $XEDIT $PSTYLEMODE $EXTNAMES $REALWORLDSCALE"},
        {{{380, "0", true}},
         "$CEPSNTYPE"},
        {{{2, kFingerprintGuid, false}},
         "$FINGERPRINTGUID"},
        {{{2, kVersionGuid, false}},
         "$VERSIONGUID"},
        {{{290, "0", true}},
         "$OLESTARTUP $CAMERADISPLAY"},
        {{{280, "127", true}},
         "$SORTENTS"},
        {{{280, "1", true}},
         "$HIDETEXT $LOFTNORMALS $LIGHTGLYPHDISPLAY $TILEMODELIGHTSYNCH $SOLIDHIST $SHOWHIST"},
        {{{280, "2", true}},
         "$XCLIPFRAME $DIMASSOC $DWFFRAME $DGNFRAME"},
        {{{70, "257", true}},
         "$OBSCOLOR $INTERSECTIONCOLOR"},
        {{{40, "50.0", false}},
         "$LENSLENGTH"},
        {{{40, "2.0", false}},
         "$STEPSPERSEC $3DDWFPREC"},
        {{{40, "6.0", false}},
         "$STEPSIZE"},
        {{{40, "5.0", false}},
         "$PSOLWIDTH"},
        {{{40, "80.0", false}},
         "$PSOLHEIGHT"},
        {{{40, "1.570796326794897", false}},
         "$LOFTANG1 $LOFTANG2"},
        {{{70, "7", true}},
         "$LOFTPARAM"},
        {{{40, "37.795", false}},
         "$LATITUDE"},
        {{{40, "-122.394", false}},
         "$LONGITUDE"},
        {{{70, "-8000", true}},
         "$TIMEZONE"},
        {{{347, "44", false}},
         "$CMATERIAL"},
    };
    // The reference stays valid for the rest of the program, which groupsByVariable relies on: its
    // map points into these rows.
    return values;
}

// The header variables in the order they are written.
const char* const kHeaderOrder[] = {
    "$ACADVER", "$ACADMAINTVER", "$DWGCODEPAGE", "$INSBASE", "$EXTMIN", "$EXTMAX",
    "$LIMMIN", "$LIMMAX", "$ORTHOMODE", "$REGENMODE", "$FILLMODE", "$QTEXTMODE",
    "$MIRRTEXT", "$LTSCALE", "$ATTMODE", "$TEXTSIZE", "$TRACEWID", "$TEXTSTYLE",
    "$CLAYER", "$CELTYPE", "$CECOLOR", "$CELTSCALE", "$DISPSILH", "$DIMSCALE",
    "$DIMASZ", "$DIMEXO", "$DIMDLI", "$DIMRND", "$DIMDLE", "$DIMEXE",
    "$DIMTP", "$DIMTM", "$DIMTXT", "$DIMCEN", "$DIMTSZ", "$DIMTOL",
    "$DIMLIM", "$DIMTIH", "$DIMTOH", "$DIMSE1", "$DIMSE2", "$DIMTAD",
    "$DIMZIN", "$DIMBLK", "$DIMASO", "$DIMSHO", "$DIMPOST", "$DIMAPOST",
    "$DIMALT", "$DIMALTD", "$DIMALTF", "$DIMLFAC", "$DIMTOFL", "$DIMTVP",
    "$DIMTIX", "$DIMSOXD", "$DIMSAH", "$DIMBLK1", "$DIMBLK2", "$DIMSTYLE",
    "$DIMCLRD", "$DIMCLRE", "$DIMCLRT", "$DIMTFAC", "$DIMGAP", "$DIMJUST",
    "$DIMSD1", "$DIMSD2", "$DIMTOLJ", "$DIMTZIN", "$DIMALTZ", "$DIMALTTZ",
    "$DIMUPT", "$DIMDEC", "$DIMTDEC", "$DIMALTU", "$DIMALTTD", "$DIMTXSTY",
    "$DIMAUNIT", "$DIMADEC", "$DIMALTRND", "$DIMAZIN", "$DIMDSEP", "$DIMATFIT",
    "$DIMFRAC", "$DIMLDRBLK", "$DIMLUNIT", "$DIMLWD", "$DIMLWE", "$DIMTMOVE",
    "$DIMFXL", "$DIMFXLON", "$DIMJOGANG", "$DIMTFILL", "$DIMTFILLCLR", "$DIMARCSYM",
    "$DIMLTYPE", "$DIMLTEX1", "$DIMLTEX2", "$DIMTXTDIRECTION", "$LUNITS", "$LUPREC",
    "$SKETCHINC", "$FILLETRAD", "$AUNITS", "$AUPREC", "$MENU", "$ELEVATION",
    "$PELEVATION", "$THICKNESS", "$LIMCHECK", "$CHAMFERA", "$CHAMFERB", "$CHAMFERC",
    "$CHAMFERD", "$SKPOLY", "$TDCREATE", "$TDUCREATE", "$TDUPDATE", "$TDUUPDATE",
    "$TDINDWG", "$TDUSRTIMER", "$USRTIMER", "$ANGBASE", "$ANGDIR", "$PDMODE",
    "$PDSIZE", "$PLINEWID", "$SPLFRAME", "$SPLINETYPE", "$SPLINESEGS", "$HANDSEED",
    "$SURFTAB1", "$SURFTAB2", "$SURFTYPE", "$SURFU", "$SURFV", "$UCSBASE",
    "$UCSNAME", "$UCSORG", "$UCSXDIR", "$UCSYDIR", "$UCSORTHOREF", "$UCSORTHOVIEW",
    "$UCSORGTOP", "$UCSORGBOTTOM", "$UCSORGLEFT", "$UCSORGRIGHT", "$UCSORGFRONT", "$UCSORGBACK",
    "$PUCSBASE", "$PUCSNAME", "$PUCSORG", "$PUCSXDIR", "$PUCSYDIR", "$PUCSORTHOREF",
    "$PUCSORTHOVIEW", "$PUCSORGTOP", "$PUCSORGBOTTOM", "$PUCSORGLEFT", "$PUCSORGRIGHT", "$PUCSORGFRONT",
    "$PUCSORGBACK", "$USERI1", "$USERI2", "$USERI3", "$USERI4", "$USERI5",
    "$USERR1", "$USERR2", "$USERR3", "$USERR4", "$USERR5", "$WORLDVIEW",
    "$SHADEDGE", "$SHADEDIF", "$TILEMODE", "$MAXACTVP", "$PINSBASE", "$PLIMCHECK",
    "$PEXTMIN", "$PEXTMAX", "$PLIMMIN", "$PLIMMAX", "$UNITMODE", "$VISRETAIN",
    "$PLINEGEN", "$PSLTSCALE", "$TREEDEPTH", "$CMLSTYLE", "$CMLJUST", "$CMLSCALE",
    "$PROXYGRAPHICS", "$MEASUREMENT", "$CELWEIGHT", "$ENDCAPS", "$JOINSTYLE", "$LWDISPLAY",
    "$INSUNITS", "$HYPERLINKBASE", "$STYLESHEET", "$XEDIT", "$CEPSNTYPE", "$PSTYLEMODE",
    "$FINGERPRINTGUID", "$VERSIONGUID", "$EXTNAMES", "$PSVPSCALE", "$OLESTARTUP", "$SORTENTS",
    "$INDEXCTL", "$HIDETEXT", "$XCLIPFRAME", "$HALOGAP", "$OBSCOLOR", "$OBSLTYPE",
    "$INTERSECTIONDISPLAY", "$INTERSECTIONCOLOR", "$DIMASSOC", "$PROJECTNAME", "$CAMERADISPLAY", "$LENSLENGTH",
    "$CAMERAHEIGHT", "$STEPSPERSEC", "$STEPSIZE", "$3DDWFPREC", "$PSOLWIDTH", "$PSOLHEIGHT",
    "$LOFTANG1", "$LOFTANG2", "$LOFTMAG1", "$LOFTMAG2", "$LOFTPARAM", "$LOFTNORMALS",
    "$LATITUDE", "$LONGITUDE", "$NORTHDIRECTION", "$TIMEZONE", "$LIGHTGLYPHDISPLAY", "$TILEMODELIGHTSYNCH",
    "$CMATERIAL", "$SOLIDHIST", "$SHOWHIST", "$DWFFRAME", "$DGNFRAME", "$REALWORLDSCALE",
    "$INTERFERECOLOR", "$CSHADOW", "$SHADOWPLANELOCATION",
};

// Each variable's groups, looked up by name.
const std::map<std::string, const std::vector<Group>*>& groupsByVariable()
{
    // Built once, at the first call, by a lambda run at once; later calls find the finished map.
    static const std::map<std::string, const std::vector<Group>*> byName = [] {
        std::map<std::string, const std::vector<Group>*> m;
        for (const HeaderValue& v : headerValues()) {
            std::istringstream names(v.variables);
            std::string name;
            // Extraction splits at blanks. A name listed in two rows would take the groups of the
            // later one, without any notice, so a name belongs in one row.
            while (names >> name)
                m[name] = &v.groups;
        }
        return m;
    }();
    // The pointers in the map lead into the static table of headerValues, which is const and never
    // reallocated.
    return byName;
}

// Right-aligns the text in width columns: "-8000" in six becomes one blank and -8000. Text that is
// already as long or longer comes back whole, never cut.
std::string padded(const char* integerText, std::size_t width)
{
    std::string s(integerText);
    // The test has to come first: the sizes are unsigned, so the difference for a longer text
    // would wrap to a huge count of blanks.
    if (s.size() < width)
        s.insert(0, width - s.size(), ' ');
    return s;
}

// The values that follow the file: $HANDSEED, the next handle not used in it, and
// $CLAYER, the current layer's name.
struct FileValues {
    // Already hexadecimal text, as dxf::hex made it, and written as it is.
    std::string handseed;
    std::string currentLayer;
    // Not owned: it points at the caller's extents, which have to live until the header is
    // written. Null keeps the constant extents, limits and scales.
    const DxfExtents* extents = nullptr;
    int units = 4;  // $INSUNITS
};

// The value of the variable's point group i that follows the drawing's extents, or
// null when the variable keeps its constant.
std::string extentValue(const std::string& name, std::size_t i, const DxfExtents* e)
{
    // The index guard keeps i inside the three-element min and max. An empty string, not a zero,
    // tells writeVariable to keep the constant, since 0 is a proper coordinate.
    if (e == nullptr || i > 2)
        return {};
    if (name == "$EXTMIN")
        return dxf::real(e->min[i]);
    if (name == "$EXTMAX")
        return dxf::real(e->max[i]);
    // Limits are two-dimensional, with groups 10 and 20 and no 30. $PLIMMIN and $PLIMMAX match
    // none of these names, so the paper limits stay at the A3 sheet whatever the drawing holds.
    if (name == "$LIMMIN" && i < 2)
        return dxf::real(e->min[i]);
    if (name == "$LIMMAX" && i < 2)
        return dxf::real(e->max[i]);
    return {};
}

// The paper sheet of $PLIMMAX, in drawing units.
constexpr double kSheetWidth = 420, kSheetHeight = 297;

// $PSVPSCALE, the scale at which new paper-space viewports show model space, and the
// one at which readers print the file when not told to fit it: the largest scale of the
// 1-2-5 series (1:20, 1:50, 2:1...) at which the drawing's extents fit the sheet. A
// scale of zero would print every entity as a point. 0 without extents; written, the
// constant (one) then stays.
double paperScaleValue(const DxfExtents* e)
{
    // Zero serves as "no scale" for both callers, paperScale and lineTypeScale, and they turn it
    // into an empty string.
    if (e == nullptr || !e->valid)
        return 0;
    const double w = e->max[0] - e->min[0], h = e->max[1] - e->min[1];
    // A drawing that is a single point has no size to fit. One side of zero is accepted, as a
    // horizontal line has a width to go by. Written as a negation, the test also turns away sizes
    // that are NaN.
    if (!(w > 0 || h > 0))
        return 0;
    // The tighter side decides, and a side of zero gives infinity so that it never does. For a
    // drawing of 1000 by 500, 420/1000 = 0.42 and 297/500 = 0.594, so fits is 0.42.
    const double fits = std::min(w > 0 ? kSheetWidth / w : HUGE_VAL, h > 0 ? kSheetHeight / h : HUGE_VAL);
    // From 1:1,000,000 (the smallest the six written decimals hold) to 5000:1.
    double scale = 1e-6;
    // The candidates rise from 1e-6 to 5000, so the last one that passes is the largest. With fits
    // at 0.42, 0.2 passes and 0.5 does not, which leaves 0.2, or 1:5. The small tolerance keeps a
    // drawing that fills the sheet exactly from dropping a step through rounding: 840 wide gives
    // 0.5. A drawing too large for any candidate keeps 1e-6.
    for (int decade = -6; decade <= 3; ++decade)
        for (const double step : {1.0, 2.0, 5.0})
            if (step * std::pow(10.0, decade) <= fits * (1 + 1e-12))
                scale = step * std::pow(10.0, decade);
    return scale;
}

// Empty when there is no scale, so that writeVariable falls back to the constant one.
std::string paperScale(const DxfExtents* e)
{
    const double scale = paperScaleValue(e);
    return scale > 0 ? dxf::real(scale) : std::string();
}

// $LTSCALE: the line types' patterns are millimetres on paper; printed at the paper
// scale, a dash stays as long on the sheet as the program's pen draws it.
std::string lineTypeScale(const DxfExtents* e)
{
    const double scale = paperScaleValue(e);
    // The inverse of the paper scale undoes the shrinking. At 0.2 the factor is 5: a dash of 3 is
    // 15 units long in the drawing and prints as 3 mm again. The test above zero also guards the
    // division.
    return scale > 0 ? dxf::real(1.0 / scale) : std::string();
}

// Writes one variable: code 9 and the name, then each group's code and value on lines of their
// own. The value is the one that follows the file where there is one, else the constant.
void writeVariable(CStdioFile& f, const std::string& name, const FileValues& file)
{
    // Has to be handled before the lookup: $CLAYER stands in kHeaderOrder but has no row in
    // headerValues, and at() below would throw for it.
    if (name == "$CLAYER") {
        // Written as the LAYER table writes the name, so the two are the same text.
        text(f, 9, name);
        text(f, 8, file.currentLayer);
        return;
    }
    // Throws std::out_of_range for a name without a row, so a variable added to kHeaderOrder needs
    // its row in headerValues too.
    const std::vector<Group>& groups = *groupsByVariable().at(name);
    // $INSBASE's point codes, the "9" of $EXTMIN and its first "10" carry no blanks.
    const bool insbase = name == "$INSBASE";
    const bool extmin = name == "$EXTMIN";
    if (extmin)
        bare(f, "9");
    else
        f.WriteString(dxf::code(9).append("\n").c_str());
    bare(f, name);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const Group& g = groups[i];
        // The 20 and 30 of $EXTMIN go out in the usual aligned form, as does the 9 of $INSBASE.
        if (insbase || (extmin && i == 0))
            bare(f, std::to_string(g.code));
        else
            f.WriteString(dxf::code(g.code).append("\n").c_str());
        // Empty for a variable that does not depend on the extents, and for those that do when
        // there are none. Both scales ignore i, which is right for them because they have a single
        // group.
        const std::string extent = name == "$PSVPSCALE" ? paperScale(file.extents)
                                   : name == "$LTSCALE" ? lineTypeScale(file.extents)
                                                        : extentValue(name, i, file.extents);
        // The values that always follow the file are tested first, the extents next, and the
        // table's constant comes last. $MEASUREMENT has to agree with $INSUNITS, so both are taken
        // from units: 1 (inches) gives 0, and any other unit gives 1.
        if (name == "$HANDSEED")
            bare(f, file.handseed);
        else if (name == "$INSUNITS")
            bare(f, padded(std::to_string(file.units).c_str(), 6));
        else if (name == "$MEASUREMENT")
            bare(f, padded(file.units == 1 ? "0" : "1", 6));  // 0 imperial, 1 metric
        else if (!extent.empty())
            bare(f, extent);
        else
            bare(f, g.integer ? padded(g.value, 6) : std::string(g.value));
    }
}

// The parts of a CLASS record that differ from class to class, written as groups 1, 2, 3 and 90 in
// that order.
struct ClassRecord {
    const char* record;
    const char* className;
    const char* application;
    int proxyFlags;
};

}  // namespace

// For a file with nothing but the fixed handles: 0xBA is the first one above them. The defaults of
// the longer form supply layer "0", no extents and millimetres.
void initdxf(CStdioFile& f)
{
    initdxf(f, 0xBA);
}

// A box is taken whole or not at all: all three axes are checked before min or max changes, so a
// box with one bad coordinate leaves the extents as they were.
void DxfExtents::add(const CAABB& b)
{
    if (b.isEmpty())
        return;
    for (int i = 0; i < 3; ++i) {
        const double lo = i == 0 ? b.min.x : i == 1 ? b.min.y : b.min.z;
        const double hi = i == 0 ? b.max.x : i == 1 ? b.max.y : b.max.z;
        // The bound of 1e19 keeps real extents clear of the 1e20 that stands for "no extents" in
        // $EXTMIN and $EXTMAX. One stray figure that far out would also shrink the paper scale to
        // its minimum.
        if (!std::isfinite(lo) || !std::isfinite(hi) || lo > hi || std::fabs(lo) > 1e19 || std::fabs(hi) > 1e19)
            return;
    }
    const double lo[3] = {b.min.x, b.min.y, b.min.z}, hi[3] = {b.max.x, b.max.y, b.max.z};
    for (int i = 0; i < 3; ++i) {
        // The first box replaces the initial zeros instead of being merged with them. Otherwise
        // the origin would always count: a lone box from x = 10 to 20 would give 0 to 20.
        min[i] = valid ? std::min(min[i], lo[i]) : lo[i];
        max[i] = valid ? std::max(max[i], hi[i]) : hi[i];
    }
    // Set after the loop, since the loop reads it on each axis to tell the first box from later
    // ones.
    valid = true;
}

// The header comes first in the file, so the caller has to know the next free handle and the
// extents before it writes any entity. A handseed not above every handle used would let a reader
// give out a handle twice.
void initdxf(CStdioFile& f, std::uint64_t handseed, const std::string& currentLayer, const DxfExtents* extents,
             int units)
{
    // Lives for this call alone; the layer name is copied, the extents are only pointed to.
    const FileValues values{dxf::hex(handseed), currentLayer, extents, units};
    // The opening pair goes out bare, its code without the leading blanks that text gives the
    // codes after it.
    bare(f, "0");
    bare(f, "SECTION");
    text(f, 2, "HEADER");
    for (const char* name : kHeaderOrder)
        writeVariable(f, name, values);
    text(f, 0, "ENDSEC");

    text(f, 0, "SECTION");
    text(f, 2, "CLASSES");
    // Kept in the order written. The classes are those of objects, not of entities, which is why
    // 281 is 0 for all of them below.
    const ClassRecord classes[] = {
        {"ACDBDICTIONARYWDFLT", "AcDbDictionaryWithDefault", "ObjectDBX Classes", 0},
        {"VISUALSTYLE", "AcDbVisualStyle", "ObjectDBX Classes", 4095},
        {"MATERIAL", "AcDbMaterial", "ObjectDBX Classes", 1153},
        {"SCALE", "AcDbScale", "ObjectDBX Classes", 1153},
        {"SUN", "AcDbSun", "SCENEOE", 1153},
        {"DICTIONARYVAR", "AcDbDictionaryVar", "ObjectDBX Classes", 0},
    };
    for (const ClassRecord& c : classes) {
        text(f, 0, "CLASS");
        text(f, 1, c.record);
        text(f, 2, c.className);
        text(f, 3, c.application);
        // The proxy flags and instance counts take nine columns.
        num(f, 90, c.proxyFlags, 9);
        num(f, 91, 4, 9);
        // 280 says whether the class was a proxy when the file was written, and 281 whether its
        // instances are entities; 0 is no for both.
        num(f, 280, 0);
        num(f, 281, 0);
    }
    text(f, 0, "ENDSEC");
}

namespace {

// One block's BLOCK and ENDBLK records; paper-space records carry 67 1.
void writeBlock(CStdioFile& f, const char* name, const char* beginHandle, const char* endHandle,
                const char* owner, bool paperSpace)
{
    text(f, 0, "BLOCK");
    text(f, 5, beginHandle);
    // The owner of a block is its BLOCK_RECORD, so this handle has to be the one that the
    // BLOCK_RECORD table gives the block of the same name.
    text(f, 330, owner);
    text(f, 100, "AcDbEntity");
    if (paperSpace)
        num(f, 67, 1);
    text(f, 8, "0");
    text(f, 100, "AcDbBlockBegin");
    text(f, 2, name);
    num(f, 70, 0);
    // The base point is the origin, so coordinates in the block need no offset.
    text(f, 10, "0.0");
    text(f, 20, "0.0");
    text(f, 30, "0.0");
    text(f, 3, name);
    text(f, 1, name);

    // ENDBLK is a record with a handle of its own but the same owner. It follows at once, with no
    // entities between: those of model space stand in the ENTITIES section.
    text(f, 0, "ENDBLK");
    text(f, 5, endHandle);
    text(f, 330, owner);
    text(f, 100, "AcDbEntity");
    if (paperSpace)
        num(f, 67, 1);
    text(f, 8, "0");
    text(f, 100, "AcDbBlockEnd");
}

}  // namespace

// The handles are constants and have to stay unique in the file and below the $HANDSEED of 0xBA
// that the short initdxf writes; the highest here is 0x7B.
void writedxf_block_init(CStdioFile& f)
{
    writeBlock(f, "*Model_Space", "20", "21", "1F", false);
    // The last argument adds the 67 1 to both records, which marks them as paper space.
    writeBlock(f, "*Paper_Space", "7A", "7B", "78", true);
}
