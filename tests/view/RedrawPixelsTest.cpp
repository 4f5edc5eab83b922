// The pixels a regeneration paints for lines of every kind, pinned: a table of line
// kinds (colours, widths, dash styles, selection marks) is drawn by the drawing's
// display onto both surfaces the program paints on (an image in one pixel per unit,
// and a memory DC's bitmap in the view's 0.1 mm mapping), and each picture must hash to
// what the drawing code painted before its redraw path was made faster. A drag's XOR
// image is pinned the same way, and drawing it twice must give the picture back.
// The selection marks label the points with their numbers in text, whose pixels depend
// on the fonts of the machine: a selected line is pinned by the pixels of its own colour,
// in the one pixel per unit mapping, where the labels lie inside the point marks.
// A mixed drawing of all kinds in one pass checks that one figure's pen never leaks
// into the next one's lines.
//
// The hashes were taken from the code as it was; when a change of the drawing code is
// meant to change pixels, the test prints the new hash and saves the picture
// (redrawpixels_<row>.png in the temporary folder) to look at.
#include "ViewFixture.h"

#include "figures/Line.h"
#include "platform/Gdi.h"

#include <QDir>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kW = 400;
constexpr int kH = 300;

constexpr QRgb kAnyColour = 0xFFFFFFFF;

// 64-bit FNV-1a over the colour of every pixel, row by row (alpha left out). With only
// set, every pixel of another colour counts as white.
std::uint64_t pictureHash(const QImage& img, QRgb only = kAnyColour)
{
    std::uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            QRgb c = img.pixel(x, y) & 0xFFFFFF;
            if (only != kAnyColour && c != only)
                c = 0xFFFFFF;
            for (int k = 0; k < 3; ++k) {
                h ^= (c >> (8 * k)) & 0xFF;
                h *= 1099511628211ull;
            }
        }
    return h;
}

// Segments in fractions of the half screen: the four directions, steep and shallow,
// one reaching past both sides of the window, a tiny one, a point and one wholly off
// the screen; then a polyline of three segments.
struct Seg {
    double x0, y0, x1, y1;
};
const Seg kSegments[] = {
    {-0.9, -0.8, 0.9, -0.8}, {-0.7, -0.9, -0.7, 0.9},  {-0.9, -0.9, 0.9, 0.9},    {-0.8, 0.7, 0.8, -0.6},
    {0.1, -0.9, 0.3, 0.95},  {-1.5, 0.2, 1.5, 0.3},    {0.5, 0.5, 0.502, 0.501}, {0.2, 0.25, 0.2, 0.25},
    {3, 3, 4, 4},
};
const double kPolyline[][2] = {{-0.5, 0.1}, {-0.3, 0.4}, {-0.1, 0.1}, {0.1, 0.4}};

DWORD kUserPattern[] = {8, 4, 2, 4};

struct Kind {
    const char* name;
    COLORREF colour;  // kDefault: the colour a new figure has
    int style;
    int width;
    bool userPattern;
    SELECT selected;  // pnt: marked by the selection step's click; null: not selected
    std::uint64_t textHash;   // one pixel per unit, on an image
    std::uint64_t metricHash; // 0.1 mm per unit, on a memory DC's bitmap (not for selected lines)
};
constexpr COLORREF kDefault = 0xFFFFFFFF;
constexpr int kGeo = PS_GEOMETRIC | PS_ENDCAP_FLAT;

// The pinned pictures. The mixed drawing holds every kind not selected.
const Kind kKinds[] = {
    {"default", kDefault, kGeo, 1, false, null, 0x91449a34f4ab07e3ull, 0xe28c167961e80973ull},
    {"black", RGB(0, 0, 0), kGeo, 1, false, null, 0x960cf030315e23bfull, 0xe59c18b806047eb6ull},
    {"red_dash", RGB(255, 0, 0), kGeo | PS_DASH, 1, false, null, 0xa9bf31294259e265ull, 0x40d7b2908a8a7497ull},
    {"blue_dot", RGB(0, 0, 255), kGeo | PS_DOT, 1, false, null, 0xd001493a3310c8bull, 0x4c45afbaff137891ull},
    {"green_dash_dot", RGB(0, 160, 0), kGeo | PS_DASHDOT, 1, false, null, 0xf998db589cda4587ull, 0x9c47f7674d3ba854ull},
    {"dash_dot_dot", RGB(128, 0, 128), kGeo | PS_DASHDOTDOT, 1, false, null, 0x62c054db2d5c5867ull, 0x819d5463002cdd95ull},
    {"user_pattern", RGB(0, 128, 128), kGeo | PS_USERSTYLE, 1, true, null, 0xefda4b68008ed89eull, 0xd794525d68ff472cull},
    {"cosmetic", RGB(90, 60, 30), PS_SOLID, 1, false, null, 0x60bf84d460e1457ull, 0x58f98a1063f287b6ull},
    {"wide", RGB(200, 100, 0), kGeo, 9, false, null, 0x3a73c40ed53ccb60ull, 0xd52f8cc05eb16392ull},
    {"wide_dash", RGB(20, 100, 200), kGeo | PS_DASH, 9, false, null, 0x444bef219fbd5c1eull, 0x7e5b0d54eca8576bull},
    {"selected_points", RGB(0, 120, 0), kGeo, 1, false, pnt, 0xfc3f34602cfa6e10ull, 0},
    {"selected_dashed", RGB(255, 0, 0), kGeo | PS_DASH, 1, false, pnt, 0x184c44824952d71dull, 0},
};
const std::uint64_t kMixedHash[2] = {0xfafb29ff8a25bb7aull, 0xb2ab385ff5df1b1dull};
const std::uint64_t kXorHash[2] = {0xb2cf14b5793ed879ull, 0x945b95f9c76b60b4ull};

class RedrawPixelsTest : public ::testing::Test {
protected:
    void SetUp() override { zar::viewtest::resetProcessState(); }
    void TearDown() override
    {
        draw.reset();
        zar::viewtest::resetProcessState();
    }

    // A drawing on one of the two surfaces: metric false draws on an image in one
    // pixel per unit, true on a memory DC's bitmap in the view's mapping.
    void open(bool metric)
    {
        zar::viewtest::resetProcessState();
        draw = std::make_unique<CDraw>();
        surface = std::make_unique<CDC>();
        if (metric) {
            surface->CreateCompatibleDC(nullptr);
            bitmap = std::make_unique<CBitmap>();
            bitmap->CreateCompatibleBitmap(nullptr, kW, kH);
            surface->SelectObject(bitmap.get());
            surface->SetMapMode(MM_LOMETRIC);
        } else {
            image = QImage(kW, kH, QImage::Format_RGB32);
            surface = CDC::fromImage(image);
            surface->SetViewportOrg(0, kH);
        }
        CRect client(0, 0, kW, kH);
        surface->DPtoLP(&client);
        client.NormalizeRect();
        hw = client.Width() / 2.0;
        hh = client.Height() / 2.0;
        draw->setpixel(client.Width(), client.Height());
    }
    QImage& picture() { return bitmap ? *bitmap->image() : image; }

    CVector at(double fx, double fy) const { return CVector(fx * hw, fy * hh, 0, 1); }

    void style(CLine* l, const Kind& k)
    {
        if (k.colour != kDefault)
            l->lplb.lbColor = k.colour;
        l->lstyle = k.style;
        l->lwidth = k.width;
        if (k.userPattern) {
            l->setUserStyle(kUserPattern, 4);
        }
        if (k.selected != null) {
            l->select = k.selected;
            l->setclick(true);
        }
    }
    // The lines of the table in kind k, shifted by a fraction so that kinds drawn
    // together do not cover each other.
    std::vector<CLine*> addKind(const Kind& k, double shift)
    {
        std::vector<CLine*> made;
        const auto add = [&](CLine* l) {
            style(l, k);
            draw->create(l);
            made.push_back(l);
        };
        for (const Seg& s : kSegments)
            add(new CLine(at(s.x0 + shift, s.y0), at(s.x1 + shift, s.y1)));
        std::vector<CVector> pts;
        for (const auto& p : kPolyline)
            pts.push_back(at(p[0] + shift, p[1]));
        add(new CLine(pts));
        return made;
    }
    // The display as the view's paint calls it, on a white picture.
    void regenerate()
    {
        picture().fill(Qt::white);
        draw->grid(surface.get(), CAABB());
        draw->display(surface.get(), surface.get());
    }
    void expectHash(std::uint64_t want, const std::string& row, QRgb only = kAnyColour)
    {
        const std::uint64_t got = pictureHash(picture(), only);
        EXPECT_EQ(got, want) << row << ": 0x" << std::hex << got << "ull";
        if (got != want)
            picture().save(QDir::tempPath() + "/redrawpixels_" + QString::fromStdString(row) + ".png");
    }

    std::unique_ptr<CDraw> draw;
    std::unique_ptr<CDC> surface;
    std::unique_ptr<CBitmap> bitmap;
    QImage image;
    double hw = 0, hh = 0;
};

TEST_F(RedrawPixelsTest, EveryLineKindPaintsThePixelsItPaintedBefore)
{
    for (const bool metric : {false, true})
        for (const Kind& k : kKinds) {
            const bool selected = k.selected != null;
            if (metric && selected)
                continue;
            open(metric);
            addKind(k, 0);
            regenerate();
            const QRgb only = selected ? qRgb(GetRValue(k.colour), GetGValue(k.colour), GetBValue(k.colour)) & 0xFFFFFF
                                       : kAnyColour;
            expectHash(metric ? k.metricHash : k.textHash, std::string(k.name) + (metric ? "_metric" : "_text"), only);
        }
}

TEST_F(RedrawPixelsTest, AMixedDrawingPaintsEachKindInItsOwnPen)
{
    for (const bool metric : {false, true}) {
        open(metric);
        double shift = -0.3;
        for (const Kind& k : kKinds)
            if (k.selected == null) {
                addKind(k, shift);
                shift += 0.05;
            }
        regenerate();
        expectHash(kMixedHash[metric], metric ? "mixed_metric" : "mixed_text");
    }
}

TEST_F(RedrawPixelsTest, ADragImageIsPaintedAsBeforeAndDrawnTwiceLeavesNoTrace)
{
    for (const bool metric : {false, true}) {
        open(metric);
        std::vector<CLine*> lines = addKind(kKinds[1], 0);
        const std::vector<CLine*> dashed = addKind(kKinds[2], 0.1);
        lines.insert(lines.end(), dashed.begin(), dashed.end());
        regenerate();
        const std::uint64_t before = pictureHash(picture());
        // Rubber lines across the picture, over what it shows.
        int i = 0;
        const auto rubber = [&] {
            for (CLine* l : lines) {
                CInteraction& s = l->ia();
                s.ptsBegin = at(-0.95 + 0.01 * i, 0.9);
                s.ptsEnd = at(0.9, -0.95 + 0.02 * i);
                s.ptsPrevEnd = s.ptsEnd;
                l->draw(false, surface.get(), CVector());
                ++i;
            }
            i = 0;
        };
        rubber();
        expectHash(kXorHash[metric], metric ? "xor_metric" : "xor_text");
        rubber();
        EXPECT_EQ(pictureHash(picture()), before) << (metric ? "metric" : "text");
    }
}

}  // namespace
