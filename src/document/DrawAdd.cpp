// CDraw: the adding operations of the programmatic interface. The DXF reader, the
// command language and the automation objects build figures, layers and text styles
// here from explicit arguments; each figure-making call appends exactly one figure at
// the end of the list (the DXF reader moves it into a block right after the call).
#include "document/Draw.h"

#include "annotation/TextZar.h"
#include "curves/Bezier.h"
#include "document/ListCtrl.h"
#include "platform/CharFormat.h"
#include "platform/Truncate.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <numbers>

namespace {

constexpr double kDegree = 2.0 * std::numbers::pi / 360.0;

// A point built from floats: z 0, w 1.
CVector planePoint(double x, double y) { return CVector(x, y, 0, 1); }

// Character height in twips for a height in drawing units, as the text figure
// measures it in the current view, kept inside the range of the record's field.
double twips(double height, CDC* hdc)
{
    const double t = height * CTextZar::twipsPerUnit(hdc);
    if (!std::isfinite(t))
        return 0;
    // LONG is the record's 32-bit field, not the C library's long.
    return std::clamp(t, double(std::numeric_limits<LONG>::min()), double(std::numeric_limits<LONG>::max()));
}

void setFace(CHARFORMAT& cf, const std::string& face)
{
    std::memset(cf.szFaceName, 0, sizeof cf.szFaceName);
    std::memcpy(cf.szFaceName, face.data(), std::min(face.size(), sizeof cf.szFaceName - 1));
}

}  // namespace

// ---- shared append ---------------------------------------------------------------------

bool CDraw::inDrawing(const CFigure* f) const
{
    return f && std::find(fig.begin(), fig.end(), f) != fig.end();
}

void CDraw::appendAdded(CFigure* f)
{
    std::unique_ptr<CFigure> owned(f);
    f->updatecore();
    appendBuilt(owned.release());
}

void CDraw::appendBuilt(CFigure* f)
{
    std::unique_ptr<CFigure> owned(f);
    const CString h = nextHandle();
    std::string handle = h.toStdString();
    f->setHandle(handle);
    FLAYER layer = currlayer;
    f->setLayer(layer);
    f->setcorevecor();
    appendRegistered(owned.release(), h, "create");
}

// ---- two-point forms ---------------------------------------------------------------------

void CDraw::AddLine(double left, double top, double right, double bottom)
{
    // A fresh prototype rather than pLine: the interactive tool may be in the middle of
    // a polyline there, which would swallow this segment (and the tool's own state
    // would be lost).
    CLine proto;
    proto.setPtsBegin(planePoint(left, top));
    proto.create(planePoint(right, bottom));
    proto.getCharge();
    commitCopy(proto, new CLine(), "create");
}

void CDraw::AddRectangle(double left, double top, double right, double bottom)
{
    AddRectangle(planePoint(left, top), planePoint(right, bottom));
}

void CDraw::AddRectangle(CVector b, CVector e)
{
    CRectangle proto;
    proto.setPtsBegin(b);
    proto.create(e);
    proto.getCharge();
    commitCopy(proto, new CRectangle(), "create");
}

// ---- direct appends ----------------------------------------------------------------------

void CDraw::AddLine(const std::vector<CVector>& v)
{
    if (!v.empty())
        v_current = v.back();
    appendAdded(new CLine(v));
}

void CDraw::AddSpline(const std::vector<CVector>& v, bool _fit, CDC* hdc)
{
    if (!v.empty())
        v_current = v.back();
    std::vector<CVector> points = v;
    appendBuilt(new CBezier(3, points, _fit, hdc));
}

void CDraw::AddSpline2(const std::vector<CVector>& v, const std::vector<float>& fv, bool _fit, CDC* hdc)
{
    if (!v.empty())
        v_current = v.back();
    std::vector<CVector> points = v;
    std::vector<float> knots = fv;
    appendBuilt(new CBezier(3, points, knots, _fit, hdc));
}

void CDraw::AddSpline2(const std::vector<CVector>& v, const std::vector<double>& knots, CDC* hdc, int degree)
{
    if (!v.empty())
        v_current = v.back();
    std::vector<CVector> points = v;
    appendBuilt(new CBezier(degree, points, knots, hdc));
}

bool CDraw::appendShape(CCercle* c)
{
    if (!c->hasShape()) {
        delete c;  // nothing to add: the caller hears of it
        return false;
    }
    appendBuilt(c);
    return true;
}

bool CDraw::AddCircle(CVector v, double radius)
{
    v_current = v;
    return appendShape(new CCercle(v, radius, false));
}

bool CDraw::AddCircle(CVector p1, CVector p2, CVector p3)
{
    v_current = p3;
    return appendShape(new CCercle(p1, p2, p3, false));
}

bool CDraw::AddCircle(CVector p1, CVector p2)
{
    v_current = p2;
    return appendShape(new CCercle(p1, p2, false));
}

bool CDraw::AddArc(CVector p1, double radius, double startangle, double endangle, bool exact)
{
    const double start = startangle * kDegree;
    const CVector from = p1 + polarc(radius, start, false);
    return appendArc(p1, from, endangle * kDegree - start, exact);
}

bool CDraw::AddArc(CVector p1, CVector p2, float radius)
{
    return appendArc(p1, p2, double(radius));
}

bool CDraw::AddArc(CVector p1, CVector p2, CVector p3)
{
    v_current = p3;
    auto* arc = new CCercle();
    arc->drawArc(p1, p2, p3);
    return appendShape(arc);
}

bool CDraw::AddArc(CVector p1, CVector p2)
{
    v_current = p2;
    auto* arc = new CCercle();
    arc->drawArc(p1, p2);
    return appendShape(arc);
}

CTextZar* CDraw::newText(CDC* hdc, CHARFORMAT& cf, double& height, const std::string& facename, bool ownHeight)
{
    auto* text = new CTextZar();
    text->getfont(cf);
    cf.dwMask = CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_CHARSET | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE |
                CFM_STRIKEOUT;
    cf.dwEffects = 0;
    cf.yOffset = 0;
    cf.crTextColor = 0;

    auto style = std::find_if(vecstyle.begin(), vecstyle.end(),
                              [&facename](const FSTYLE& s) { return s.name == facename; });
    if (style != vecstyle.end()) {
        // A style's width factor widens the characters; the height stays the one given.
        if (style->fixed_height != 0.0f && !(ownHeight && height > 0))
            height = style->fixed_height;
        setFace(cf, style->font);
        text->setFStyle(&*style);
    } else {
        setFace(cf, facename);
    }
    // The height given is that of the capitals (a DXF text's); the characters' size
    // is their em, larger by what the font's capitals leave free above them. The text
    // keeps the height given, which its export writes back.
    text->keepHeight(height);
    height = CTextZar::emForHeight(height, cf);
    const double exact = twips(height, hdc);
    cf.yHeight = exact > 0 ? std::max<LONG>(1, truncInt32(exact)) : truncInt32(exact);
    return text;
}

void CDraw::finishText(CDC* hdc, CTextZar* text, CHARFORMAT& cf, double height)
{
    const double exact = twips(height, hdc);
    // The text took cf when it was filled (assign, assignPlaced). The record holds
    // whole twips; the characters keep the height exactly, so that a small text keeps
    // its size and the DXF writer gives back the height it was given.
    if (cf.yHeight != 0 && exact != double(cf.yHeight))
        text->rich->scaleHeights(exact / double(cf.yHeight));
    appendAdded(text);
}

void CDraw::AddText(CDC* hdc, CVector& v, std::string& _text, float yheight, std::string facename)
{
    v_current = v;
    CHARFORMAT cf;
    double height = yheight;
    CTextZar* text = newText(hdc, cf, height, facename);
    text->assign(hdc, v, CString(_text), &cf);
    finishText(hdc, text, cf, height);
}

void CDraw::AddPlacedText(CDC* hdc, CVector anchor, CVector xdir, CVector ydir, double fx, int vertical,
                          const std::string& content, double height, const std::string& facename, const char* para,
                          double wrapWidth, double widthFactor, double lineSpacing)
{
    v_current = anchor;
    CHARFORMAT cf;
    CTextZar* text = newText(hdc, cf, height, facename, true);
    text->assignPlaced(hdc, anchor, xdir, ydir, fx, vertical, height, CString(content), &cf, wrapWidth, widthFactor,
                       lineSpacing);
    if (para)
        text->setpara(para);
    finishText(hdc, text, cf, height);
}

// ---- layers, styles, viewport ------------------------------------------------------------

void CDraw::AddLayer(std::string& layer_name, int layer_status, int layer_color, std::string& layer_linetype,
                     int /*layer_lineweight*/)
{
    if (_tcl) {
        try {
            _tcl->InsertItem(_tcl->GetItemCount(), CString(layer_name), 0);
        } catch (const std::exception&) {
            // The layer bar's failure does not keep the layer out of the drawing.
        }
    }
    FLAYER layer;
    layer.handle = 1;
    layer.name = CString(layer_name);
    layer.on = layer_color > 0;
    layer.clear = false;
    layer.line_color = layer_color;
    layer.line_type = CString(layer_linetype);
    layer.lock = layer_status != 0;
    veclayer.push_back(layer);
}

void CDraw::AddTextStyle(std::string& style_name, std::string font_file, float fixed_height, float width_factor)
{
    FSTYLE style;
    style.handle = 1;
    style.name = style_name;
    style.font = font_file.empty() ? style_name : font_file;
    style.fixed_height = fixed_height;
    style.width_factor = width_factor;
    // A style read again as it stands (the library, read for every drawing) is listed once.
    for (const FSTYLE& have : vecstyle)
        if (have.name == style.name && have.font == style.font && have.fixed_height == style.fixed_height &&
            have.width_factor == style.width_factor)
            return;
    vecstyle.push_back(style);
}

void CDraw::AddViewport(CDC*, CVector& v0_wcs, CVector&, CVector&, CVector&, CVector&, float, float paper_width,
                        float)
{
    const double u1 = CVector::getscrtop().x - CVector::getscrbot().x;
    // Axes are directions (w 0), the origin a point (w 1): the frame stays affine. The
    // view's origin keeps the depth of the standard frame (n along the view axis), as
    // every named view does: at depth 0 the eye would sit in the drawing plane, and the
    // points the tools and snaps put there would leave it.
    CVector origin = v0_wcs;
    origin.z += CVector::n;
    origin.w = 1;
    setWorld(CVector(1, 0, 0, 0), CVector(0, 1, 0, 0), CVector(0, 0, 1, 0), origin);
    // A viewport without a paper width (or a view without extent) gives no zoom.
    if (!(paper_width != 0.0f) || !std::isfinite(paper_width))
        return;
    const double u = std::fabs(u1 / double(paper_width));
    if (!(u > 0) || !std::isfinite(u))
        return;
    setzoomrat(1.0 / u, nullptr);
}

// ---- removal and access ------------------------------------------------------------------

void CDraw::Delete(int i)
{
    candraw = true;
    if (i < 0 || i >= int(fig.size()))
        return;
    // Through eraseFigure the selection and every other reference to it go as well.
    eraseFigure(fig[std::size_t(i)]);
}

void CDraw::deleteFigure(int i)
{
    candraw = true;
    if (i >= 0 && i < int(fig.size()))
        removeFigure(fig[std::size_t(i)]);
}

CFigure* CDraw::getFigure(int i)
{
    if (i < 0 || i >= int(fig.size()))
        return nullptr;
    return fig[std::size_t(i)];
}

short CDraw::getFigures()
{
    return short(std::min<std::size_t>(fig.size(), SHRT_MAX));
}
