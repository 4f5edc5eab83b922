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

void CDraw::displaygrid(CDC* dc, float spacing)
{
    if (!dc)
        return;
    CPen pen(PS_SOLID, 0, RGB(0xC0, 0xC0, 0xC0));
    CPen* old = dc->SelectObject(&pen);
    page.drawMesh(dc, spacing);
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
