// CDraw: the page grid that the snap engine's grid display asks for, the full-screen
// crosshair marker drawn over it, and the picture export: the camera set-up of an
// exported picture and the writing of a bitmap as a PNG, JPEG or BMP file.
#include "document/Draw.h"
#include "document/DrawShown.h"

#include "geometry/TVector.h"
#include "platform/DC.h"
#include "platform/File.h"
#include "platform/Gdi.h"
#include "platform/Picture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// The crosshair through pixel p across a screen of size s, in NOT-XOR so that a
// second call at the same place erases it.
void drawCross(CDC* dc, CPoint p, CPoint s)
{
    CPen pen(PS_SOLID, 1, RGB(0xFF, 0, 0));
    CPen* old = dc->SelectObject(&pen);
    const int rop = dc->SetROP2(R2_NOTXORPEN);
    dc->MoveTo(p.x, 0);
    dc->LineTo(p.x, s.y);
    dc->MoveTo(0, p.y);
    dc->LineTo(s.x, p.y);
    dc->SetROP2(rop);
    dc->SelectObject(old);
}

// The screen extent in pixels under the default front view.
CPoint crossExtent(const CCAM& cam)
{
    CTVector frame;
    frame.pushTransform();
    frame.initVect();
    frame.VpushTransform();
    frame.VinitVect();
    CVector screen = cam.getScreen();
    const CPoint p = screen;
    frame.VpopTransform();
    frame.popTransform();
    return p;
}

}  // namespace

namespace {

// Grid lines closer than this many pixels are thinned out to every second, fourth...
constexpr double kFinestGridPixels = 4;
// More lines than this along one axis are never drawn (a screen has fewer pixels).
constexpr double kMostGridLines = 20000;

}  // namespace

void CDraw::displaygrid(CDC* dc, float spacing, CVector base)
{
    if (!dc || !std::isfinite(spacing) || !(spacing > 0))
        return;
    // The grid covers what the screen shows: the screen's corners (logical points)
    // taken into the drawing and measured along the frame's axes, the lines drawn
    // through the nodes of the grid (base + k spacing) that lie between them.
    const CVector xa = CVector().getcoorx(), ya = CVector().getcoory();
    const CVector size = CVector::sgetscrtop();
    const int w = int(size.x), h = int(size.y);
    if (w == 0 || h == 0)
        return;
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    const CPoint corners[4] = {CPoint(0, 0), CPoint(w, 0), CPoint(0, h), CPoint(w, h)};
    for (int i = 0; i < 4; ++i) {
        const CVector p{corners[i]};
        const double u = p.dot(xa), v = p.dot(ya);
        u0 = i == 0 ? u : std::min(u0, u);
        u1 = i == 0 ? u : std::max(u1, u);
        v0 = i == 0 ? v : std::min(v0, v);
        v1 = i == 0 ? v : std::max(v1, v);
    }
    if (!std::isfinite(u0 + u1 + v0 + v1))
        return;
    const auto at = [&](double u, double v) {
        CVector p = xa * u + ya * v;
        p.w = 1;
        return CPoint(p);
    };
    // The device pixels one spacing takes on screen; far out the grid keeps every
    // second (fourth...) line.
    POINT ends[2] = {at(0, 0), at(spacing, 0)};
    dc->LPtoDP(ends, 2);
    const double pixels = std::hypot(double(ends[1].x - ends[0].x), double(ends[1].y - ends[0].y));
    double step = spacing;
    for (double shown = pixels; shown < kFinestGridPixels && std::isfinite(step); shown *= 2)
        step *= 2;
    if (!std::isfinite(step))
        return;
    const double bu = base.dot(xa), bv = base.dot(ya);
    CPen pen(PS_SOLID, 0, RGB(0xC0, 0xC0, 0xC0));
    CPen* old = dc->SelectObject(&pen);
    // Lines by their number from the base, so that a step below the numbers'
    // precision far from the base cannot stall the walk.
    const auto lines = [&](double from, double to, double origin, const auto& draw) {
        const double first = std::ceil((from - origin) / step), last = std::floor((to - origin) / step);
        if (!(last - first < kMostGridLines))
            return;
        for (double k = first; k <= last; ++k)
            draw(origin + k * step);
    };
    lines(u0, u1, bu, [&](double u) {
        dc->MoveTo(at(u, v0));
        dc->LineTo(at(u, v1));
    });
    lines(v0, v1, bv, [&](double v) {
        dc->MoveTo(at(u0, v));
        dc->LineTo(at(u1, v));
    });
    dc->SelectObject(old);
    clearmouse(dc);
}

void CDraw::clearmouse(CDC* dc)
{
    if (!mouseon || !dc)
        return;
    drawCross(dc, prevmouse, crossExtent(cam));
}

void CDraw::drawmouse(CDC* dc, CPoint at, bool)
{
    if (!dc)
        return;
    const CPoint screen = crossExtent(cam);
    if (mouseon)
        drawCross(dc, prevmouse, screen);
    drawCross(dc, at, screen);
    prevmouse = at;
    mouseon = true;
}

// ---- picture export ---------------------------------------------------------------

CPoint CDraw::PrepareImage()
{
    return zar::document::prepareCameraForPage(*this, true);
}

namespace {

// The bitmap's pixels as a picture, rows top first as the bitmap shows them.
bool pictureOf(const CBitmap& bitmap, Picture& pic)
{
    BITMAP bm;
    if (!bitmap.GetBitmap(&bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return false;
    const int bytes = bm.bmBitsPixel / 8;
    if (bytes != 3 && bytes != 4)
        return false;
    // The device-bitmap layout: rows padded to two bytes, blue, green, red order.
    const std::size_t stride = std::size_t(((bm.bmWidth * bytes * 8 + 15) / 16) * 2);
    std::vector<unsigned char> bits(stride * std::size_t(bm.bmHeight));
    if (bitmap.GetBitmapBits(DWORD(bits.size()), bits.data()) != bits.size())
        return false;
    pic.width = bm.bmWidth;
    pic.height = bm.bmHeight;
    pic.bitsPerPixel = bm.bmBitsPixel;
    pic.hasAlpha = false;
    pic.pixels.resize(std::size_t(pic.width) * std::size_t(pic.height));
    for (int y = 0; y < pic.height; ++y) {
        const unsigned char* row = bits.data() + std::size_t(y) * stride;
        for (int x = 0; x < pic.width; ++x) {
            const unsigned char* p = row + std::size_t(x) * std::size_t(bytes);
            pic.pixels[std::size_t(y) * std::size_t(pic.width) + std::size_t(x)] =
                PicturePixel{p[2], p[1], p[0], 255};
        }
    }
    return true;
}

// Closes file (the picture goes to its path, not through it) and writes bitmap there.
bool savePictureFile(CBitmap* bitmap, CFile& file, const char* format)
{
    const CString path = file.GetFilePath();
    if (file.IsOpen()) {
        try {
            file.Close();
        } catch (const CFileException&) {
            // Nothing was written through the file; the picture replaces its content.
        }
    }
    Picture pic;
    if (!bitmap || path.IsEmpty() || !pictureOf(*bitmap, pic))
        return false;
    return savePicture(path.c_str(), pic, format);
}

}  // namespace

bool CDraw::savePNG(CDC*, CBitmap* bitmap, CFile& file)
{
    return savePictureFile(bitmap, file, "PNG");
}

bool CDraw::saveJPG(CDC*, CBitmap* bitmap, CFile& file)
{
    return savePictureFile(bitmap, file, "JPEG");
}

bool CDraw::saveBMP(CDC*, CBitmap* bitmap, CFile& file)
{
    return savePictureFile(bitmap, file, "BMP");
}
