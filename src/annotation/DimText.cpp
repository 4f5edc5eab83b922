// CDimText and CDimArrow: the unit settings and formatting of dimension labels, and
// the arrow head's outline and attachment.
#include "annotation/DimText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

CString CDimText::style = "linear-meter";
int32_t CDimText::precision_type = 1;
CString CDimText::astyle = "angle-degree";
int32_t CDimText::aprecision_type = 1;

CDimText::~CDimText() = default;

void CDimText::resetStatics()
{
    style = "linear-meter";
    precision_type = 1;
    astyle = "angle-degree";
    aprecision_type = 1;
}

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kMmPerFoot = 304.8;

// One decimal unit: its name in the settings, what one drawing unit is in it, the
// most digits it shows and the suffix after the number.
struct DecimalUnit {
    const char* name;
    double perUnit;  // drawing units per shown unit
    int32_t maxPrecision;
    const char* suffix;
};

constexpr DecimalUnit kLengths[] = {
    {"linear-meter", 1000.0, 5, " m"},           {"linear-centimeter", 10.0, 3, " cm"},
    {"linear-millimeter", 1.0, 2, " mm"},        {"linear-feet", kMmPerFoot, 4, " '"},
    {"linear-inch", kMmPerInch, 3, " \""},
};

constexpr DecimalUnit kAngles[] = {
    {"angle-degree", 2 * 3.14159265358979 / 360.0, 3, " deg"},
    {"angle-radian", 1.0, 5, " r"},
};

// The number shown with p - 1 digits after the point, p clamped into 1 .. most.
CString decimal(const DecimalUnit& unit, float u, int32_t p)
{
    const int digits = std::clamp<int32_t>(p, 1, unit.maxPrecision) - 1;
    // The shown value is held in single precision, like every measure of a figure.
    const float shown = float(u / unit.perUnit);
    CString s;
    s.Format("%.*f", digits, double(shown));
    return s + unit.suffix;
}

// Greatest common divisor of two positive counts.
long gcd(long a, long b)
{
    while (b != 0) {
        const long t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// u millimetres as inches rounded to 1/2^(p-1) inch, p clamped into 1 .. 7: the whole
// inches and the reduced fraction, e.g. "48 5/8"; architect splits off the feet first
// ("4'-0 5/8"). The inch sign ends both.
CString imperial(float u, int32_t p, bool architect)
{
    const long denominator = 1L << (std::clamp<int32_t>(p, 1, 7) - 1);
    const double inches = double(u) / kMmPerInch;
    long steps = std::lround(std::fabs(inches) * double(denominator));
    const bool negative = inches < 0 && steps != 0;
    const long wholeInches = steps / denominator;
    steps %= denominator;

    CString s = negative ? "-" : "";
    CString part;
    long inchPart = wholeInches;
    if (architect) {
        part.Format("%ld'-", wholeInches / 12);
        s += part;
        inchPart = wholeInches % 12;
    }
    part.Format("%ld", inchPart);
    s += part;
    if (steps != 0) {
        const long g = gcd(steps, denominator);
        part.Format(" %ld/%ld", steps / g, denominator / g);
        s += part;
    }
    return s + "\"";
}

}  // namespace

bool CDimText::format(const CString& kind, float u, CString& text)
{
    const bool length = kind == "linear-meter" || kind == "radius-meter" || kind == "diameter-meter";
    if (!length) {
        for (const DecimalUnit& a : kAngles)
            if (astyle == a.name) {
                text = decimal(a, u, aprecision_type);
                return true;
            }
        return false;
    }

    CString number;
    if (style == "linear-architect" || style == "linear-fractional") {
        number = imperial(u, precision_type, style == "linear-architect");
    } else {
        // An unknown length unit shows millimetres, the drawing's own unit.
        const DecimalUnit* unit = &kLengths[2];
        for (const DecimalUnit& l : kLengths)
            if (style == l.name)
                unit = &l;
        number = decimal(*unit, u, precision_type);
    }
    if (kind == "radius-meter")
        text = "R " + number;
    else if (kind == "diameter-meter")
        text = "D " + number;
    else
        text = number;
    return true;
}

void CDimText::initText(CString _style, CDC* hdc, CVector v, float u)
{
    CString text;
    if (!format(_style, u, text))
        return;
    assign(hdc, v, text, nullptr);
}

// ---- the arrow head ---------------------------------------------------------------------

CDimArrow::~CDimArrow() = default;

void CDimArrow::Arrow()
{
    const bool sized = length > 0;
    const double l = length, w = length / 3;
    const CVector p0 = sized ? CVector(0, 0, 0, 1) : CVector(CPoint(0, 0));
    const CVector p1 = sized ? CVector(l, w / 2, 0, 1) : CVector(CPoint(30, 5));
    const CVector p2 = sized ? CVector(0, w, 0, 1) : CVector(CPoint(0, 10));
    const CLine outline(std::vector<CVector>{p0, p1, p2, p0});
    copy(&outline);
    cancharge = true;
}

void CDimArrow::initArrow(int _style, CFigure& line, float u1, float u2, int u, bool dir)
{
    if (_style != 0)
        return;
    Arrow();
    if (dir)
        setRefLine(1.0f, 2.5f);
    else
        setRefLine(2.5f, 1.0f);
    connectTo(&line, u1, u2, u);
}
