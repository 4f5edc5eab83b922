// The figure's display set-up: the texel grid decoded from a picture file or a
// bitmap, the "Transparency" notification, the copy of display parameters between
// figures, and the reset of style and state before a figure record is read.
#include "figure/Figure.h"

#include "platform/DC.h"
#include "platform/Dib.h"
#include "platform/Gdi.h"
#include "platform/Picture.h"

#include <algorithm>
#include <cstring>
#include <vector>

void CFigure::SendNotify(CString message, void** data)
{
    if (message == "Transparency") {
        // data[0] points at the new opacity; NaN counts as transparent.
        if (!data || !data[0])
            return;
        const float o = *static_cast<const float*>(data[0]);
        setFillAlpha(o > 0 ? std::min(double(o), 1.0) : 0.0);
        UpdateTransparency();
    } else if (message == "move") {
        resolveConstraints();
    }
}

void CFigure::setTexture(CString s, CDC* hdc)
{
    cl = true;
    extras().texture_file = s;
    mode_texture = none;
    tex_vert_mode = image_texture;
    if (!s.IsEmpty())
        UpdateTexture(hdc);
}

void CFigure::UpdateTexture(CDC*)
{
    releaseTexture();
    if (tex_vert_mode == backcolor || extrasView().texture_file.IsEmpty())
        return;
    // A picture that cannot be read leaves an empty grid; the modes still change,
    // and the fills then find no texel.
    Picture pic;
    if (loadPicture(extrasView().texture_file, pic) && !pic.isNull()) {
        const std::size_t n = std::size_t(pic.width) * std::size_t(pic.height);
        col* grid = new col[n];
        for (std::size_t i = 0; i < n; ++i) {
            const PicturePixel& p = pic.pixels[i];
            grid[i] = col{float(p.r), float(p.g), float(p.b), float(p.a)};
        }
        setTexels(grid, pic.height, pic.width);
    }
    tex_vert_mode = image_texture;
    mode_texture = wrap;
}

void CFigure::UpdateTexture(CDC* hdc, CBitmap* bmp)
{
    if (!bmp)
        return;
    BITMAP bm;
    if (!bmp->GetBitmap(&bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return;
    BITMAPINFO bmi{};
    bmi.bmiHeader.biWidth = bm.bmWidth;
    bmi.bmiHeader.biHeight = bm.bmHeight;  // positive: bottom row first
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    if (!GetDIBits(hdc, bmp, 0, UINT(bm.bmHeight), nullptr, &bmi, DIB_RGB_COLORS))
        return;
    const std::size_t stride = dibRowBytes(bm.bmWidth, 32);
    std::vector<BYTE> bits(stride * std::size_t(bm.bmHeight));
    const int rows = GetDIBits(hdc, bmp, 0, UINT(bm.bmHeight), bits.data(), &bmi, DIB_RGB_COLORS);
    const int height = bm.bmHeight, width = bm.bmWidth;
    const std::size_t n = std::size_t(width) * std::size_t(height);
    col* grid = new col[n];
    std::fill(grid, grid + n, col{0, 0, 0, 0});
    setTexels(grid, height, width);
    // DIB row k is grid row height - 1 - k; bytes blue, green, red, fourth.
    for (int k = 0; k < rows && k < height; ++k) {
        const BYTE* src = bits.data() + std::size_t(k) * stride;
        col* dst = grid + std::size_t(height - 1 - k) * std::size_t(width);
        for (int xi = 0; xi < width; ++xi, src += 4)
            dst[xi] = col{float(src[2]), float(src[1]), float(src[0]), float(src[3])};
    }
}

void CFigure::getdisplayparam(CFigure* f)
{
    if (!f || f == this)
        return;
    ptbegin = f->ptbegin;
    ptend = f->ptend;
    setFillAlpha(f->fillAlpha());
    const CFigureExtras& o = f->extrasView();
    const CFigureExtras& mine = extrasView();
    // Equal gradients (the start ones of figures without rare state or sharing it)
    // leave the extras as they are.
    if (std::memcmp(&mine.blend_radius, &o.blend_radius, sizeof o.blend_radius) != 0 ||
        std::memcmp(&mine.blend_plane, &o.blend_plane, sizeof o.blend_plane) != 0 || mine.blend_mode != o.blend_mode) {
        CFigureExtras& e = extras();
        e.blend_radius = o.blend_radius;
        e.blend_plane = o.blend_plane;
        e.blend_mode = o.blend_mode;
    }
    setCurrentAlpha(f->currentAlpha());
    tex_vert_mode = f->tex_vert_mode;
    tex_text_mode = f->tex_text_mode;
    mode_texture = f->mode_texture;
    bcolor = f->bcolor;
    setPenBrush(f->penBrush());
    setUserStyle(f->styleDashes(), f->styleCount());
    lstyle = f->lstyle;
    lwidth = f->lwidth;
    copyReference(f);
    transref = f->transref;
}

void CFigure::init()
{
    spline = libst = intersectv = snap = cl = brk = colchange = multiselect = false;
    glinee = glineb = down = Up = click = Bisclick = inReg = transref = multcore = fPrevB = false;
    layer.setClear(false);
    layer.setOn(true);
    layer.setName(CTypeName());
    handle.clear();
    snapstate = O;
    lwidth = 1;
    lstyle = 0x10200;
    bcolor = 0;
    CVector null;
    null.nullvec();
    // A shared record holds the start values of these (v0 and refline null).
    if (m_extras.owns()) {
        m_extras->v0 = null;
        m_extras->refline = null;
        m_extras->texture_file.Empty();
    }
    OpClstate = open;
    linestate = D0;
    rotstate = R0;
    lstate = L1;
    ptbegin.clear();
    ptend.clear();
    m_coreOfBox = false;
    if (CInteraction* own = iaOwn()) {
        own->prevrotateCenter = own->ptsBegin = own->ptsEnd = null;
        own->core.clear();
        own->piterb = ptbegin.end();
        own->pitere = ptend.begin();
    }
    setdistprec(5.0);
    setFillAlpha(CFigureExtras::startAlpha);
    setPenBrush(LOGBRUSH{0, 0x020F0F0F, 0});
    setUserStyle(nullptr, 0);
    angle = 0.0;
    mode_texture = none;
    tex_vert_mode = backcolor;
    releaseTexture();
    setCurrentAlpha(0.0f);
    box.empty();
    mesh.empty();
}
