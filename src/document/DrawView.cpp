// CDraw: what the drawing view asks of the drawing to choose what it shows and to
// print it: camera steps and zoom, the screen size, the page frame, the print page
// with its scale, the camera set-up for a printed page and its restoration, and the
// dimension units that the page-setup dialog edits.
#include "document/Draw.h"
#include "document/DrawShown.h"

#include "annotation/DimText.h"
#include "annotation/TextZar.h"
#include "figures/LibS.h"
#include "mesh/Mesh.h"
#include "mesh/Vertex.h"
#include "platform/DC.h"
#include "platform/Truncate.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace zar::document {

void forEachShown(const CDraw& d, const std::function<void(CFigure*)>& visit)
{
    std::set<std::string> seen;
    for (const FLAYER& layer : d.veclayer) {
        if (!seen.insert(layer.name.toStdString()).second || layer.clear)
            continue;
        for (CFigure* f : d.fig)
            if (f && f->getLayer().name == layer.name)
                visit(f);
    }
    for (CFigure* f : d.fig)
        if (f && seen.count(f->getLayer().name.toStdString()) == 0)
            visit(f);
}

std::vector<CFigure*> shownFigures(const CDraw& d)
{
    std::vector<CFigure*> out;
    forEachShown(d, [&out](CFigure* f) { out.push_back(f); });
    return out;
}

CAABB figureBox(CFigure& f)
{
    // A group's box is its members'; any other figure's is the box of the vertices
    // of its mesh, read in place, which for a curve, circle or surface are the points
    // on the figure itself (never its control points) and for a text its frame.
    if (dynamic_cast<CLibS*>(&f))
        return f.getbox(nullptr);
    return f.CFigure::getbox(nullptr);
}

CAABB shownBox(const CDraw& d)
{
    CAABB b;
    forEachShown(d, [&b](CFigure* f) { b.add(figureBox(*f)); });
    return b;
}

namespace {

// A world point's view coordinates, on the near plane under perspective.
CVector onViewPlane(const CVector& p)
{
    CVector c = p.camxyz();
    if (CVector::getPerspective() && c.z != 0) {
        c.x *= CVector::n / c.z;
        c.y *= CVector::n / c.z;
    }
    return c;
}

}  // namespace

void viewExtent(const CAABB& b, double& x0, double& y0, double& x1, double& y1)
{
    x0 = y0 = HUGE_VAL;
    x1 = y1 = -HUGE_VAL;
    for (int i = 0; i < 8; ++i) {
        const CVector c = onViewPlane(b.corner(i));
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
}

bool shownViewExtent(const CDraw& d, double& x0, double& y0, double& x1, double& y1)
{
    double a0 = HUGE_VAL, b0 = HUGE_VAL, a1 = -HUGE_VAL, b1 = -HUGE_VAL;
    auto add = [&](const CVector& p) {
        const CVector c = onViewPlane(p);
        a0 = std::min(a0, c.x);
        a1 = std::max(a1, c.x);
        b0 = std::min(b0, c.y);
        b1 = std::max(b1, c.y);
    };
    forEachShown(d, [&add](CFigure* f) {
        if (dynamic_cast<CLibS*>(f)) {
            const CAABB b = f->getbox(nullptr);
            if (!b.isEmpty())
                for (int i = 0; i < 8; ++i)
                    add(b.corner(i));
            return;
        }
        for (const CVertex* v : f->getMesh()->getVertexList())
            add(v->v);
    });
    if (!(a0 <= a1) || !(b0 <= b1))
        return false;
    x0 = a0;
    y0 = b0;
    x1 = a1;
    y1 = b1;
    return true;
}

CRect pixelBounds(const CAABB& b)
{
    CRect r(0, 0, 0, 0);
    for (int i = 0; i < 8; ++i) {
        const CPoint p = b.corner(i);
        if (i == 0) {
            r = CRect(p, p);
            continue;
        }
        r.left = std::min(r.left, p.x);
        r.right = std::max(r.right, p.x);
        r.top = std::min(r.top, p.y);
        r.bottom = std::max(r.bottom, p.y);
    }
    return r;
}

bool viewIsTurned()
{
    // A step in depth that moves the point in the view plane.
    constexpr double kStep = 1000.0;
    const CVector a = CVector(0, 0, 0, 1).camxyz(), b = CVector(0, 0, kStep, 1).camxyz();
    return std::abs(a.x - b.x) > 1e-6 * kStep || std::abs(a.y - b.y) > 1e-6 * kStep;
}

namespace {

// The pixel of a point of the view plane (view units, on the near plane under
// perspective), unrounded.
CVector viewPlanePixel(double x, double y)
{
    const double px = (2 * x / (CVector::r - CVector::l) + 1) * CVector::Sx / 2;
    const double py = (2 * y / (CVector::t - CVector::b) + 1) * CVector::Sy / 2;
    return CVector(px, py, 0, 1);
}

// A perspective view printed: the page shows the picture the screen shows, from the
// same eye, along the same axes and with the screen's near distance, only scaled (the
// print zoom scales the view plane about the eye's axis) and placed on the page by its
// corner. Moving the eye or taking the near distance from the page would show another
// picture. Fitted, the print zoom is the page's fit of the picture; otherwise the page's
// scale holds at the depth of the drawing's middle, where a length of the drawing is as
// long on paper as in a parallel view. The screen grows, where the picture's corner lies
// far from the eye's axis, until the page from that corner lies on it, where the shaded
// surfaces hold their points.
CPoint preparePerspectivePage(CDraw& d)
{
    d.candraw = true;
    d.forundoc(&d.cam, "Scale");
    double factor = d.print_scale;
    CAABB shown = shownBox(d);
    if (!d.fittopage && !shown.isEmpty()) {
        // At zoom 1 a length at view depth z shows n / z times as long.
        const double depth = shown.center().camxyz().z;
        const double atDepth = CVector::n / depth;
        if (depth > 0 && std::isfinite(atDepth) && atDepth > 0)
            factor *= atDepth;
    }
    d.cam.zoom(float(factor));
    double x0, y0, x1, y1;
    if (!shownViewExtent(d, x0, y0, x1, y1))
        x0 = y0 = x1 = y1 = 0;
    const CSize page = d.printextent;
    const CSize screen = CVector::getScreen();
    // Half the screen each way, in view units, that holds the page from the corner.
    const double halfX = std::max({double(screen.cx) / 2, -x0 + 1, x0 + page.cx + 1});
    const double halfY = std::max({double(std::abs(screen.cy)) / 2, -y0 + 1, y0 + page.cy + 1});
    if (std::isfinite(halfX) && std::isfinite(halfY) && (halfX > screen.cx / 2.0 || halfY > std::abs(screen.cy) / 2.0))
        CVector::setScreen(clampInt32(int64_t(2 * std::ceil(halfX))), clampInt32(int64_t(2 * std::ceil(halfY))));
    const CVector corner = viewPlanePixel(x0, y0);
    return CPoint(truncInt32(corner.x), truncInt32(corner.y));
}

}  // namespace

CPoint prepareCameraForPage(CDraw& d, bool topLeft)
{
    if (!topLeft && CVector::getPerspective())
        return preparePerspectivePage(d);
    const CAABB b = shownBox(d);
    // The top-left corner in the front view; without shown figures the world origin.
    CVector t = b.isEmpty() ? CVector(0, 0, 0, 1) : CVector(b.min.x, b.max.y, b.min.z, 1);
    const CAABB kept = d.box;
    d.box = b;
    // The reset camera keeps the screen's near distance: a page's screen is the page,
    // far larger than the window, whose near distance would pass the far one and turn
    // the order of the depths round, so that shaded surfaces behind would hide those
    // in front. With the screen's the page's depths are the window's.
    const double screenNear = CVector::n;
    d.cam.initCam();
    CVector::n = screenNear;
    CAABB corner;
    corner.add(t);
    // A printed page of a turned view (a 3-D view, whose turn the world carries)
    // shows the drawing as the view shows it, and another corner of the box at its
    // top left: the eye moves across the view, along its own axes, onto the least x
    // and y of the box as the view shows it, which is where the page starts.
    const bool turned = !topLeft && !b.isEmpty() && viewIsTurned();
    if (turned) {
        double x0, y0, x1, y1;
        if (!shownViewExtent(d, x0, y0, x1, y1))
            viewExtent(b, x0, y0, x1, y1);
        if (std::isfinite(x0) && std::isfinite(y0))
            d.cam.Translate(d.cam.vrx * x0 + d.cam.vry * y0);
    } else if (topLeft) {
        d.cam.setcamtopleft(&corner);
    } else {
        d.cam.setcamorigin(&corner);
    }
    // The print zoom keeps the camera on the corner: unlike the zoom command it does
    // not move onto the selection, so what is selected does not shift the page.
    d.candraw = true;
    d.forundoc(&d.cam, "Scale");
    d.cam.zoom(d.print_scale);
    d.box = kept;
    // The corner's pixel: the screen's centre, where the eye's axis meets it.
    return turned ? CPoint(truncInt32(CVector::Sx / 2), truncInt32(CVector::Sy / 2)) : CPoint(t);
}

}  // namespace zar::document

namespace {

using zar::document::shownBox;
using zar::document::shownFigures;

// The distance of two world points on the screen, in view units (pixels to a factor)
// and unrounded: a drawing of a few units spans a few pixels at the reset zoom, where
// whole pixels would miss its extent by a large part of it.
double pixelDistance(CVector a, CVector b)
{
    const CVector pa = zar::document::onViewPlane(a), pb = zar::document::onViewPlane(b);
    return std::hypot(pa.x - pb.x, pa.y - pb.y);
}

}  // namespace

// ---- camera steps and zoom ---------------------------------------------------------

bool CDraw::translatecam(int sens, CVector prevpoint, CVector postpoint)
{
    cam.Translate(sens, prevpoint, postpoint);
    mouse.setPrevPos(mouse.getPostPos());
    candraw = true;
    return true;
}

double CDraw::getzoomrat()
{
    return CCAM::zoom_r;
}

void CDraw::setzoomrat(double zr, CFigure* f)
{
    candraw = true;
    forundoc(&cam, "Scale");
    if (f) {
        CAABB b = f->box;
        cam.setcamorigin(&b);
    } else if (!vs.empty()) {
        CAABB b;
        for (CFigure* s : vs)
            if (s)
                b.add(s->getbox(nullptr));
        if (!b.isEmpty())
            cam.setcamorigin(&b);
    }
    cam.zoom(float(zr));
}

void CDraw::setinitzoom()
{
    candraw = true;
    forundoc(&cam, "Init");
    cam.initZoom();
    cam.setcamorigin(nullptr);
    cam.zoom(1.0f);
}

void CDraw::setfitzoom(double& d)
{
    candraw = true;
    forundoc(&cam, "Extent");
    cam.initZoom();
    cam.zoom(1.0f);
    // What is fitted: the boxes of the figures on shown layers; the page frame only
    // when there is none, so that figures far from the page are not shown off-centre
    // beside it.
    CAABB fb = shownBox(*this);
    if (fb.isEmpty())
        fb = page.getbox(nullptr);
    if (fb.isEmpty()) {
        cam.setcamorigin(nullptr);
        cam.zoom(1.0f);
        rzoom = d = 1.0;
        return;
    }
    // The eye moves across the view, along its own axes, onto the centre of the box
    // as the view shows it, which then stands at the window's centre. The view's
    // turn (a 3-D view, whose turn the world carries) and the eye's depth stay.
    double x0, y0, x1, y1;
    zar::document::viewExtent(fb, x0, y0, x1, y1);
    const double across = (x0 + x1) / 2, up = (y0 + y1) / 2;
    if (std::isfinite(across) && std::isfinite(up))
        cam.Translate(cam.vrx * across + cam.vry * up);
    const double u = fitZoomFor(fb);
    rzoom = u;
    d = u;
    cam.zoom(float(u));
}

double CDraw::fitZoomFor(const CAABB& b)
{
    // The box's extent in the view plane over the window's, less a margin on every
    // side, at zoom 1 (view units are then logical units of the window).
    constexpr double kMargin = 0.04;
    double x0, y0, x1, y1;
    zar::document::viewExtent(b, x0, y0, x1, y1);
    // The view volume's edges are the window's in view units.
    const double W = std::abs(CVector::r - CVector::l) * (1 - 2 * kMargin);
    const double H = std::abs(CVector::t - CVector::b) * (1 - 2 * kMargin);
    // A window without extent, or a box of one point, leaves the factor at 1.
    const double ux = W > 0 ? (x1 - x0) / W : 0, uy = H > 0 ? (y1 - y0) / H : 0;
    const double u = std::max(ux, uy);
    return u > 0 && std::isfinite(u) ? u : 1.0;
}

void CDraw::setCenter(CVector)
{
    for (CFigure* f : fig) {
        if (!f || !f->transselectedstate())
            continue;
        bool hidden = false;
        for (const FLAYER& layer : veclayer)
            if (layer.name == f->getLayer().name) {
                hidden = layer.clear;
                break;
            }
        if (hidden)
            continue;
        CAABB b = f->box;
        cam.setcamorigin(&b);
        return;
    }
}

// ---- screen and window -------------------------------------------------------------

void CDraw::setpixel(int w, int h)
{
    // The new screen sets the near distance and with it the front work plane; the view
    // the drawing shows (an opened drawing's, in the work plane it was saved in) is
    // carried into the new front work plane and back into its own.
    cam.takeRecordedFrame();
    CVector::setScreen(w, h);
    CCAM nearFromFov;  // its construction sets the near distance from the default fov
    CTVector frame;
    frame.initVect();
    cam.adoptRecordedFrame();
}

CSize CDraw::setpixel0(int w, int h)
{
    const CSize before = CVector::getScreen();
    CVector::setScreen(w, h);
    return before;
}

void CDraw::setWnd(CZarView* view)
{
    CMesh::setWnd(view);
    CTextZar::setWnd(view);
}

// ---- page frame and print page ---------------------------------------------------

void CDraw::setPage(CSize size)
{
    pushTransform();
    initVect();
    endT();
    VpushTransform();
    VinitVect();
    VendT();
    CRectangle frame(CVector(CPoint(0, 0)), CVector(CPoint(size.cx, size.cy)));
    VpopTransform();
    popTransform();
    page = frame;
    page.TranslateTo(CVector::getcamor());
}

CRect CDraw::getPage()
{
    page.updatecore();
    if (page.ptbegin.size() < 3)
        return CRect(0, 0, 0, 0);
    const CPoint a = page.ptbegin[0], c = page.ptbegin[2];
    return CRect(a, c);
}

void CDraw::setPrintPage(CRect r, float f)
{
    forundoc(&cam, "Init");
    cam.initZoom();
    // A perspective picture is the eye's: the page keeps the eye, its axes and the
    // near distance, and only the zoom starts again (see prepareCameraForPage).
    if (!CVector::getPerspective())
        cam.initCam();
    cam.zoom(1.0f);
    printpage = CRectangle(CVector(CPoint(r.left, r.top)), CVector(CPoint(r.right, r.bottom)));
    printextent = CSize(std::abs(int(r.Width())), std::abs(int(r.Height())));
    print_scale = f;
}

CRect CDraw::getPrintPage()
{
    printpage.updatecore();
    CAABB b = printpage.getbox(nullptr);
    const CPoint a = b.corner(0), c = b.corner(3);
    return CRect(a, c);
}

void CDraw::fitToPage(bool fit)
{
    fittopage = fit;
}

float CDraw::getFitPrintRatio()
{
    const CAABB p = printpage.getbox(nullptr);
    const CAABB q = shownBox(*this);
    if (q.isEmpty() || p.isEmpty())
        return 1.0f;
    double W = pixelDistance(p.corner(1), p.corner(0)), H = pixelDistance(p.corner(2), p.corner(0));
    double w = pixelDistance(q.corner(1), q.corner(0)), h = pixelDistance(q.corner(2), q.corner(0));
    if (zar::document::viewIsTurned() || CVector::getPerspective()) {
        // A turned view (a 3-D view) shows the box turned, and the page's rectangle,
        // laid along the world's axes, turned with it; a perspective view shows it as
        // the eye sees it: the drawing's extent across the view against the page's
        // size, both in view units at the print camera's zoom.
        double x0, y0, x1, y1;
        if (!zar::document::shownViewExtent(*this, x0, y0, x1, y1))
            zar::document::viewExtent(q, x0, y0, x1, y1);
        w = x1 - x0;
        h = y1 - y0;
        W = printextent.cx;
        H = printextent.cy;
    }
    // A print page without extent cannot be filled: keep the scale at 1.
    if (!(W > 0) || !(H > 0))
        return 1.0f;
    const double rx = w / W;
    const double r = H * rx < h ? h / H : rx;
    return r > 0 ? float(r) : 1.0f;
}

CPoint CDraw::PreparePrint()
{
    return zar::document::prepareCameraForPage(*this, false);
}

void CDraw::endPrint()
{
    // The two newest camera records are the print page's and the print zoom's.
    undoc(false);
    undoc(false);
    cam.Update();
    candraw = true;
}

void CDraw::drawforbmp(CDC* dc)
{
    // A printed page or an exported picture shows the figures without the marks of
    // the selection.
    const CFigure::MarksHidden noMarks;
    pLine.setRDC(dc);
    std::set<CFigure*> shown;
    for (CFigure* f : shownFigures(*this))
        shown.insert(f);
    for (CFigure* f : fig)
        if (f && shown.count(f))
            f->draw(dc);
}

// ---- dimension units ---------------------------------------------------------------

void CDraw::getdimL(int& type, int& unit, int& precision)
{
    static const char* const kinds[] = {"linear-inch", "linear-feet", "linear-millimeter", "linear-centimeter", "linear-meter"};
    for (int i = 0; i < 5; ++i)
        if (CDimText::style == CString(kinds[i])) {
            type = 1;
            unit = i + 1;
        }
    if (CDimText::style == CString("linear-architect")) {
        type = 2;
        unit = 1;
    } else if (CDimText::style == CString("linear-fractional")) {
        type = 4;
        unit = 1;
    }
    precision = CDimText::precision_type;
}

void CDraw::setdimL(int type, int unit, int precision)
{
    static const char* const kinds[] = {"linear-inch", "linear-feet", "linear-millimeter", "linear-centimeter", "linear-meter"};
    if (type == 1 && unit >= 1 && unit <= 5)
        CDimText::style = kinds[unit - 1];
    else if (type == 2)
        CDimText::style = "linear-architect";
    else if (type == 3)
        CDimText::style = "linear-feet";
    else if (type == 4)
        CDimText::style = "linear-fractional";
    CDimText::precision_type = precision;
}

void CDraw::getdimA(int& type, int& precision)
{
    type = CDimText::astyle == CString("angle-degree") ? 2 : 1;
    precision = CDimText::aprecision_type;
}

void CDraw::setdimA(int type, int precision)
{
    CDimText::astyle = type == 2 ? "angle-degree" : "angle-radian";
    CDimText::aprecision_type = precision;
}
