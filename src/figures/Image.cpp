// CImage: placement by a two-click frame, the resampling of the decoded picture into
// the texel grid (bilinear or area-averaged, blended over the device's pixels where
// the picture is transparent), drawing, and the record IMAGERECORD.
#include "figures/Image.h"

#include "figures/DxfWriter.h"

#include "geometry/AABB.h"
#include "mesh/Edge.h"
#include "mesh/Mesh.h"
#include "mesh/Vertex.h"
#include "platform/DC.h"
#include "platform/File.h"
#include "platform/Message.h"
#include "platform/Truncate.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <system_error>

namespace {

// Channels run 0 to 255 but stay doubles, so that blending and averaging lose nothing before
// channel rounds the result once. Alpha starts opaque.
struct Rgb {
    double r = 0, g = 0, b = 0, a = 255;
};

Rgb toRgb(const PicturePixel& p) { return Rgb{double(p.r), double(p.g), double(p.b), double(p.a)}; }

// Pixel (x, y) with positions outside the picture taken from the nearest edge pixel.
const PicturePixel& clamped(const Picture& pic, int x, int y)
{
    // The picture must not be null: a width of 0 would give clamp an upper bound of -1, below its
    // lower one. resample refuses a null picture before any sampling starts.
    return pic.at(std::clamp(x, 0, pic.width - 1), std::clamp(y, 0, pic.height - 1));
}

// Bilinear colour at (fx, fy) in pixel-index space (pixel p's centre at p).
Rgb bilinear(const Picture& pic, double fx, double fy)
{
    // floor rather than a plain cast keeps the fractions in 0 to 1 left of the first pixel as
    // well. For fx = -0.25, x0 is -1 and tx is 0.75, and both neighbours clamp to pixel 0; a cast
    // would give x0 = 0 and a negative weight.
    const double x0 = std::floor(fx), y0 = std::floor(fy);
    const double tx = fx - x0, ty = fy - y0;
    const int ix = int(x0), iy = int(y0);
    const Rgb c00 = toRgb(clamped(pic, ix, iy)), c10 = toRgb(clamped(pic, ix + 1, iy));
    const Rgb c01 = toRgb(clamped(pic, ix, iy + 1)), c11 = toRgb(clamped(pic, ix + 1, iy + 1));
    auto mix = [&](double a, double b, double c, double d) {
        return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
    };
    return Rgb{mix(c00.r, c10.r, c01.r, c11.r), mix(c00.g, c10.g, c01.g, c11.g), mix(c00.b, c10.b, c01.b, c11.b),
               mix(c00.a, c10.a, c01.a, c11.a)};
}

// Average colour over the w x h area centred at (fx, fy) in pixel-index space, each
// pixel weighted by the part of its unit square inside the area.
Rgb areaAverage(const Picture& pic, double fx, double fy, double w, double h)
{
    // Pixel p is centred at p in index space but covers p to p + 1 in edge space, hence the half.
    // For fx = 1.5 and w = 4 the edges are 0 and 4, which takes pixels 0 to 3 whole.
    const double l = fx + 0.5 - w / 2, r = fx + 0.5 + w / 2;  // edges in pixel-edge space
    const double t = fy + 0.5 - h / 2, b = fy + 0.5 + h / 2;
    // Alpha is zeroed explicitly, since the default of 255 would be added to the sum.
    Rgb sum{0, 0, 0, 0};
    double weight = 0;
    for (int y = truncInt32(std::floor(t)); y < truncInt32(std::ceil(b)); ++y) {
        // The overlap of the pixel's row with the area: 1 for a row fully inside, less at the
        // borders. For t = 0.5 and b = 2, row 0 counts 0.5 and row 1 counts 1.
        const double wy = std::min(b, double(y + 1)) - std::max(t, double(y));
        if (wy <= 0)
            continue;
        for (int x = truncInt32(std::floor(l)); x < truncInt32(std::ceil(r)); ++x) {
            const double wx = std::min(r, double(x + 1)) - std::max(l, double(x));
            if (wx <= 0)
                continue;
            const Rgb c = toRgb(clamped(pic, x, y));
            const double k = wx * wy;
            sum.r += c.r * k;
            sum.g += c.g * k;
            sum.b += c.b * k;
            sum.a += c.a * k;
            weight += k;
        }
    }
    // An area without extent collects no weight; the point sample avoids dividing by zero.
    if (weight <= 0)
        return bilinear(pic, fx, fy);
    return Rgb{sum.r / weight, sum.g / weight, sum.b / weight, sum.a / weight};
}

// Rounds to the nearest integer first, then limits to a byte's range.
int channel(double v) { return std::clamp(roundInt32(v), 0, 255); }

}  // namespace

// ---- construction ---------------------------------------------------------------------------

CImage::CImage()
{
    name = "CImage";
}

CImage::CImage(CDC* hdc, CFile& file) : CImage()
{
    openfile(hdc, file);
}

CImage::CImage(const CImage& other) : CLine(other), rec(other.rec), pic(other.pic), error(other.error)
{
    name = "CImage";
}

CImage& CImage::operator=(const CImage& other)
{
    if (this == &other)
        return *this;
    CLine::operator=(other);
    rec = other.rec;
    pic = other.pic;
    error = other.error;
    name = "CImage";
    return *this;
}

CImage::~CImage() = default;

// Goes to CFigure::copy directly, not through CLine. This body does not transfer rec, pic or
// error; the copy constructor and the assignment do that.
void CImage::copy(const CFigure* f)
{
    CFigure::copy(f);
    tex_vert_mode = image_texture;
    mode_texture = none;
    if (f)
        vbox() = f->vbox();
}

// ---- placement ----------------------------------------------------------------------------

void CImage::setPtsBegin(CVector point) { rec.setPtsBegin(point); }

// While the user places the frame, these calls reach rec alone; getCharge later carries the
// finished frame over to the image's own corners and mesh.
void CImage::setMove(bool mv, CVector pos) { rec.setMove(mv, pos); }

void CImage::create(CVector pos) { rec.create(pos); }

bool CImage::draw(bool fPrevLine, CDC* hdc, CVector point) { return rec.draw(fPrevLine, hdc, point); }

// Returns false, with the image's mesh untouched, until rec reports completion and holds four
// corners. It then rebuilds the mesh from them, each corner carrying its position within the frame
// box as texture coordinates.
bool CImage::getCharge()
{
    if (!rec.getCharge())
        return false;
    if (rec.ptbegin.size() < 4)
        return false;
    mesh.empty();
    CAABB frameBox = rec.box;
    std::vector<CVertex*> v;
    for (std::size_t i = 0; i < 4; ++i) {
        CVector corner = rec.ptbegin[i];
        const CVector uv = frameBox.getParam(corner);
        v.push_back(mesh.addVertex(new CVertex(corner, float(uv.x), float(uv.y), -1), false));
        // Corner 0 has no predecessor, so the loop makes three edges and the one after it closes
        // the outline from corner 3 to corner 0.
        if (i > 0)
            new CEdge(v[i - 1], v[i], -1);
    }
    new CEdge(v[3], v[0], -1);
    ptbegin = rec.ptbegin;
    ptend = rec.ptend;
    updatecore();
    mesh.updateBoxUV(frameBox);
    cl = true;
    return true;
}

void CImage::initL()
{
    releaseTexture();
    rec.initL();
}

// Decodes into a local picture and checks the frame before touching pic, so a bad path, an
// unreadable file or an unusable frame keeps the current picture. On failure error holds the text
// for the user.
bool CImage::LoadBitmapA(CDC* hdc, const CString& path)
{
    error = CString();
    if (!hdc) {
        error = "Cannot place the picture: no drawing surface";
        return false;
    }
    std::error_code ec;
    // The error_code overload reports a file system failure as false instead of throwing; a
    // directory is refused too.
    if (path.IsEmpty() || !std::filesystem::is_regular_file(std::filesystem::path(path.toStdString()), ec)) {
        error = CString("Cannot open picture '") + path + "': the file does not exist";
        return false;
    }
    Picture loaded;
    if (!loadPicture(path, loaded) || loaded.isNull()) {
        error = CString("Cannot read picture '") + path + "': the file is damaged or not a picture format this program reads";
        return false;
    }
    CRect r;
    if (!frameDeviceRect(hdc, r))
        return false;
    const long left = r.left, right = r.right, top = r.top, bottom = r.bottom;
    Picture previous = std::move(pic);
    pic = std::move(loaded);
    // The grid is laid out in device pixels: the picture is resampled on a plain
    // pixel mapping and the context's own mapping comes back afterwards.
    const int saved = hdc->SaveDC();
    // The frame must already be in device pixels here: frameDeviceRect converts it with the
    // context's own mapping, which this replaces until RestoreDC.
    hdc->SetMapMode(MM_TEXT);
    hdc->SetWindowOrg(0, 0);
    hdc->SetViewportOrg(0, 0);
    const long done = Draw(hdc, left, top, right - left, bottom - top, nullptr, true);
    hdc->RestoreDC(saved);
    // Draw also returns 1 when clipping leaves nothing to paint, so the missing texels are what
    // reveals a frame outside the view.
    if (!done || !texels()) {
        pic = std::move(previous);
        error = "Cannot place the picture: its frame lies outside the view";
        return false;
    }
    // Noted only after success; Hatch loads its tile from this path.
    extras().texture_file = path;
    tex_vert_mode = image_texture;
    mode_texture = none;
    draw(hdc);
    return true;
}

// Gives the frame's box in device pixels with left < right and top < bottom, or sets error and
// returns false. The frame needs mesh vertices, so it must have been drawn first.
bool CImage::frameDeviceRect(CDC* hdc, CRect& r)
{
    if (rec.mesh.vertices().empty()) {
        error = "Cannot place the picture: its frame has not been drawn";
        return false;
    }
    // The frame's screen box, logical units of hdc, then device pixels.
    rec.updatevcore(false);
    CAABB frame = rec.vbox();
    r = frame;
    hdc->LPtoDP(&r);
    // A mapping whose y axis points up turns the box over: top 300 and bottom 100 become 100 and
    // 300.
    r = CRect(std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
              std::max(r.top, r.bottom));
    if (r.right <= r.left || r.bottom <= r.top) {
        error = "Cannot place the picture: its frame has no area on the screen";
        return false;
    }
    return true;
}

// One dialog callback is shared by all images and handed out by reference, so a caller can install
// it. While it is empty, the asking LoadBitmapA returns FALSE without a message.
CImage::PictureDialog& CImage::pictureDialog()
{
    static PictureDialog dialog;
    return dialog;
}

const std::vector<std::pair<CString, CString>>& CImage::pictureFilters()
{
    static const std::vector<std::pair<CString, CString>> filters = {
        {"JPEG Files(*.jpg)", "*.jpg"},
        {"JPEG Files(*.jpeg)", "*.jpeg"},
        {")PNG Files(*.png)", "*.png"},
        {"TIFF Files(*.tiff)", "*.tiff"},
        {"TIFF Files(*.tif)", "*.tif"},
        {"BMP Files(*.bmp)", "*.bmp"},
        {"GIF Files(*.gif)", "*.gif"},
        {"All Files(*.*)", "*"},
    };
    return filters;
}

// Cancelling returns FALSE with error empty and shows nothing; only a failed load brings up the
// message box.
BOOL CImage::LoadBitmapA(CDC* hdc)
{
    error = CString();
    const PictureDialog& ask = pictureDialog();
    if (!ask)
        return FALSE;
    PictureRequest req;
    req.filters = pictureFilters();
    req.filterIndex = 1;
    CString path;
    if (!ask(req, path) || path.IsEmpty())
        return FALSE;
    if (LoadBitmapA(hdc, path))
        return TRUE;
    AfxMessageBox(error.c_str(), MB_OK | MB_ICONERROR);
    return FALSE;
}

// ---- the texel grid --------------------------------------------------------------------------

long CImage::Draw(CDC* hdc, long x, long y, long cx, long cy, RECT*, bool bSmooth)
{
    PaintBox box;
    return resample(hdc, x, y, cx, cy, bSmooth, box) ? 1 : 0;
}

// Fills the texel grid for the part of the rectangle inside the clip box and reports that part in
// box. A negative size means the picture's own size, a zero size is refused. True with no texels
// means that everything was clipped away; on false the earlier texels remain.
bool CImage::resample(CDC* hdc, long x, long y, long cx, long cy, bool bSmooth, PaintBox& box)
{
    if (pic.isNull() || !hdc || cx == 0 || cy == 0)
        return false;
    const int W = pic.width, H = pic.height;
    if (cx < 0)
        cx = W;
    if (cy < 0)
        cy = H;
    RECT clip{};
    hdc->GetClipBox(&clip);
    // Intersects the target with the clip box. With x = -20, cx = 100 and a clip from 0 to 640, pl
    // is 0, pr is 80 and the grid is 80 cells wide.
    const long pl = std::max(x, long(clip.left)), pt = std::max(y, long(clip.top));
    const long pr = std::min(x + cx, long(clip.right)), pb = std::min(y + cy, long(clip.bottom));
    const long destw = std::max(0L, pr - pl), desth = std::max(0L, pb - pt);
    box = PaintBox{pl, pt, destw, desth};
    releaseTexture();
    if (destw == 0 || desth == 0)
        return true;
    col* const grid = new col[std::size_t(destw) * std::size_t(desth)];
    setTexels(grid, int(desth), int(destw));

    const bool oneToOne = cx == W && cy == H;
    // Picture pixels per cell, taken from the full target size, not the clipped one: 800 pixels
    // over 200 cells give 4.
    const double rx = double(W) / double(cx), ry = double(H) / double(cy);
    for (long yy = 0; yy < desth; ++yy) {
        for (long xx = 0; xx < destw; ++xx) {
            // Source position of the cell: picture rows are top first like the grid's.
            const double dx = double(pl + xx - x) * rx;
            const double dy = double(pt + yy - y) * ry;
            Rgb c;
            if (oneToOne || !bSmooth) {
                const int sx = std::clamp(truncInt32(std::floor(dx)), 0, W - 1);
                const int sy = std::clamp(truncInt32(std::floor(dy)), 0, H - 1);
                c = toRgb(pic.at(sx, sy));
            } else if (rx > 1 && ry > 1) {
                // dx is the cell's left edge; half a cell leads to its centre and the -0.5 to
                // index space. With rx = 4, cell 0 is centred at 1.5 and averages pixels 0 to 3.
                // Averaging needs shrinking in both directions; otherwise the bilinear branch
                // applies.
                c = areaAverage(pic, dx - 0.5 + rx / 2, dy - 0.5 + ry / 2, rx, ry);
            } else {
                c = bilinear(pic, dx + rx / 2 - 0.5, dy + ry / 2 - 0.5);
            }
            col& cell = grid[std::size_t(yy) * std::size_t(destw) + std::size_t(xx)];
            int r = channel(c.r), g = channel(c.g), b = channel(c.b);
            const int a = pic.hasAlpha ? channel(c.a) : 255;
            if (a < 255) {
                // Transparent parts show what the device has beneath them.
                const COLORREF under = hdc->GetPixel(int(pl + xx), int(pt + yy));
                const int br = GetRValue(under), bg = GetGValue(under), bb = GetBValue(under);
                if (a == 0) {
                    r = br;
                    g = bg;
                    b = bb;
                } else {
                    // Integer blend, rounded down: 200 beneath, 100 in the picture and a = 128
                    // give 38200 / 255 = 149.
                    r = (br * (255 - a) + r * a) / 255;
                    g = (bg * (255 - a) + g * a) / 255;
                    b = (bb * (255 - a) + b * a) / 255;
                }
            }
            // Cells hold 0 to 255 as floats, not 0 to 1.
            cell.r = float(r);
            cell.g = float(g);
            cell.b = float(b);
        }
    }
    return true;
}

// Reads the picture again from the noted path and repeats it at its own size over the visible part
// of the frame, as one grid.
bool CImage::Hatch(CDC* hdc)
{
    error = CString();
    if (!hdc)
        return false;
    Picture tile;
    if (extrasView().texture_file.IsEmpty() || !loadPicture(extrasView().texture_file, tile) || tile.isNull()) {
        error = CString("Cannot read picture '") + extrasView().texture_file + "'";
        return false;
    }
    CRect r;
    if (!frameDeviceRect(hdc, r))
        return false;
    RECT clip{};
    hdc->GetClipBox(&clip);
    const long gl = std::max(long(r.left), long(clip.left)), gt = std::max(long(r.top), long(clip.top));
    const long gw = std::min(long(r.right), long(clip.right)) - gl;
    const long gh = std::min(long(r.bottom), long(clip.bottom)) - gt;
    if (gw <= 0 || gh <= 0) {
        error = "Cannot hatch the picture: its frame lies outside the view";
        return false;
    }
    // The tiles are gathered apart from the texels, because each resample call releases those and
    // sets its own.
    std::vector<col> grid(std::size_t(gw) * std::size_t(gh));
    // resample reads pic, so the tile takes its place during the loop and the previous picture
    // returns afterwards.
    Picture previous = std::move(pic);
    pic = std::move(tile);
    for (long ty = r.top; ty < r.bottom; ty += pic.height)
        for (long tx = r.left; tx < r.right; tx += pic.width) {
            // Size equal to the picture's and no smoothing: each cell copies one pixel. Tiles
            // start at the frame's corner, not the visible one, so clipping does not move the
            // pattern.
            PaintBox b;
            if (!resample(hdc, tx, ty, pic.width, pic.height, false, b) || !texels())
                continue;
            const col* const cells = texels();
            // The tile's cells go to their place in the grid of the whole rectangle;
            // a tile reaching past the rectangle is cut there.
            for (long yy = 0; yy < b.height; ++yy)
                for (long xx = 0; xx < b.width; ++xx) {
                    // From tile cell to grid cell: with b.left = 74, gl = 10 and xx = 3, gx is 67.
                    const long gx = b.left + xx - gl, gy = b.top + yy - gt;
                    if (gx < 0 || gy < 0 || gx >= gw || gy >= gh)
                        continue;
                    grid[std::size_t(gy) * std::size_t(gw) + std::size_t(gx)] =
                        cells[std::size_t(yy) * std::size_t(b.width) + std::size_t(xx)];
                }
        }
    pic = std::move(previous);
    // The vector frees its storage on return, so the texels get an array of their own.
    col* const whole = new col[grid.size()];
    std::copy(grid.begin(), grid.end(), whole);
    setTexels(whole, int(gh), int(gw));
    return true;
}

// ---- drawing ---------------------------------------------------------------------------------

void CImage::draw(CDC* hdc)
{
    try {
        mesh.displayEdge(hdc);
        CLine::draw(hdc);
    } catch (const std::exception&) {
        AfxMessageBox("Drawing issue");
    }
}

void CImage::drawTrans(CDC* hdc) { CFigure::drawTrans(hdc); }

// ---- IMAGERECORD -------------------------------------------------------------------------------

void CImage::savefile(CDC*, CFile& f) { savefile(f); }

void CImage::openfile(CDC*, CFile& f) { openfile(f); }

void CImage::savefile(CFile& f)
{
    // The frame goes before the line record; openfile and Readfile depend on this order.
    rec.savefile(f);
    CLine::savefile(f);
}

void CImage::openfile(CFile& f)
{
    CRectangle frame(f);
    rec = frame;
    CLine::openfile(f);
    // Runs once both records are in, as it works on what they loaded.
    updatecore();
    name = "CImage";
}

void CImage::savefiledxf(CStdioFile&)
{
    // Writes no record; the picture is counted in the live EntityHandles scope, or not at all
    // without one.
    dxf::leftOut("picture");
}

int64_t CImage::Readfile(CFile& f)
{
    // Read into a local, which moves the file on to the line record and leaves rec as it is; the
    // result returned is CLine's alone.
    CRectangle frame;
    frame.Readfile(f);
    return CLine::Readfile(f);
}
