// Device context on off-screen images: the line end-pixel rule, shapes that
// erase themselves when drawn twice in NOT-XOR, pixel access, the mapping
// modes, saved states, text metrics of the mapped fonts, block transfers and
// the DIB row layout, thin pens widened for fine pictures and pictures stretched onto
// vector devices. Failing image tests write the image to the temp folder.
#include "platform/DC.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPdfWriter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

QImage solidImage(int w, int h, COLORREF c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    return img;
}

// Every pixel a different pseudo-random colour, so that no raster operation hides a fault.
QImage noisyImage(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    std::mt19937 rng(12345);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, 0xFF000000u | (rng() & 0xFFFFFFu));
    return img;
}

int countDifferent(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

std::string keep(const QImage& img, const std::string& name)
{
    const QString path = QDir::tempPath() + "/dctest_" + QString::fromStdString(name) + ".png";
    img.save(path);
    return path.toStdString();
}

bool isWhite(const QImage& img, int x, int y) { return (img.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF; }

}  // namespace

// ---- lines ------------------------------------------------------------------

TEST(DCLine, EndPixelIsNotPainted)
{
    QImage img = solidImage(20, 5, RGB(255, 255, 255));
    auto dc = CDC::fromImage(img);
    dc->MoveTo(0, 0);
    dc->LineTo(10, 0);
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(img.pixel(x, 0) & 0xFFFFFF, 0u) << "x=" << x;
    EXPECT_TRUE(isWhite(img, 10, 0));
    // The current position moved to the end point.
    EXPECT_EQ(dc->GetCurrentPosition(), CPoint(10, 0));
}

TEST(DCLine, PolylineTouchesEachPixelOnce)
{
    // XOR with white on black: a pixel painted twice would turn black again.
    QImage img = solidImage(12, 12, 0);
    auto dc = CDC::fromImage(img);
    CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    dc->SelectObject(&white);
    dc->SetROP2(R2_XORPEN);
    const POINT square[5] = {{1, 1}, {8, 1}, {8, 8}, {1, 8}, {1, 1}};
    dc->Polyline(square, 5);
    // The ring of an 8 x 8 square: 4 * 8 - 4 pixels, corners included.
    EXPECT_EQ(countDifferent(img, solidImage(12, 12, 0)), 28) << keep(img, "polyline_ring");
    for (int i = 1; i <= 8; ++i) {
        EXPECT_TRUE(isWhite(img, i, 1));
        EXPECT_TRUE(isWhite(img, 1, i));
    }

    // A self-crossing polyline: the crossing pixel (5, 5) is painted once.
    QImage cross = solidImage(12, 12, 0);
    dc->attach(&cross);
    const POINT z[4] = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
    dc->Polyline(z, 4);
    EXPECT_TRUE(isWhite(cross, 5, 5)) << keep(cross, "polyline_cross");
}

TEST(DCLine, FarEndPointsAreClipped)
{
    // A line reaching far beyond the image (a zoomed-in view) is cut to it, not walked pixel by pixel.
    QImage img = solidImage(50, 10, RGB(255, 255, 255));
    auto dc = CDC::fromImage(img);
    dc->MoveTo(-100000000, 5);
    dc->LineTo(100000000, 5);
    for (int x = 0; x < 50; ++x)
        ASSERT_FALSE(isWhite(img, x, 5)) << x;
    CPen wide(PS_DASH, 3, RGB(0, 0, 0));
    dc->SelectObject(&wide);
    dc->MoveTo(25, -100000000);
    dc->LineTo(25, 100000000);
    int painted = 0;
    for (int y = 0; y < 10; ++y)
        painted += !isWhite(img, 25, y);
    EXPECT_GT(painted, 0);
}

TEST(DCLine, MappedLineKeepsEndRule)
{
    // 100 units of 0.1 mm at 96 dpi are 37.8 -> 38 pixels: x 0..37 painted, 38 not.
    QImage img = solidImage(60, 60, RGB(255, 255, 255));
    auto dc = CDC::fromImage(img);
    dc->SetMapMode(MM_LOMETRIC);
    dc->SetViewportOrg(0, 50);
    dc->MoveTo(0, 0);
    dc->LineTo(100, 0);
    EXPECT_FALSE(isWhite(img, 0, 50));
    EXPECT_FALSE(isWhite(img, 37, 50));
    EXPECT_TRUE(isWhite(img, 38, 50));
}

// A wide dashed pen on a logical unit ten times finer, its sizes counted in ten of
// those units, paints the pixels it paints on the coarse unit; counted in single
// units it is ten times thinner. The size unit is saved and restored with the DC.
TEST(DCLine, PensKeepTheirSizeOnAFinerUnitCountingSizesInSeveralUnits)
{
    const DWORD dashes[] = {60, 40};
    LOGBRUSH lb{BS_SOLID, RGB(0, 0, 0), 0};
    const auto draw = [&](int fineness, int sizeUnit) {
        QImage img = solidImage(200, 60, RGB(255, 255, 255));
        auto dc = CDC::fromImage(img);
        dc->SetMapMode(MM_ANISOTROPIC);
        dc->SetWindowExt(254 * fineness, 254 * fineness);
        dc->SetViewportExt(96, -96);
        dc->SetViewportOrg(0, 30);
        const int level = dc->SaveDC();
        dc->SetSizeUnit(sizeUnit);
        CPen pen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 30, &lb, 2, dashes);
        CPen* old = dc->SelectObject(&pen);
        dc->MoveTo(0, 0);
        dc->LineTo(450 * fineness, 0);
        dc->SelectObject(old);
        dc->RestoreDC(level);
        EXPECT_EQ(dc->GetSizeUnit(), 1);
        return img;
    };
    const QImage coarse = draw(1, 1), fine = draw(10, 10), thin = draw(10, 1);
    EXPECT_EQ(countDifferent(coarse, fine), 0) << keep(fine, "fine_pen");
    // 3 mm wide at 96 dpi: about 11 pixels across, 0.3 mm (one pixel) counted in
    // single units; dashes of 6 mm then 0.6 mm.
    const auto inkAcross = [](const QImage& img, int x) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            n += !isWhite(img, x, y);
        return n;
    };
    EXPECT_NEAR(inkAcross(coarse, 10), 11, 1);
    EXPECT_LE(inkAcross(thin, 1), 2);
}

// A picture drawn finer than its thin lines are meant for widens its one-pixel pens
// to the thin width, cosmetic ones and geometric ones narrower than a pixel and a half,
// and their dashes with them; a pen already wider keeps its width. A horizontal line
// at row 30 on MM_TEXT: the rows its ink covers in a column, and the length of its
// first dash (round caps add half a width at either end).
TEST(DCLine, AThinPenWidthWidensOnePixelPensAndTheirDashes)
{
    LOGBRUSH lb{BS_SOLID, RGB(0, 0, 0), 0};
    struct Case {
        const char* name;
        int style, width;
        bool geometric;
        int thin;
        int rows;             // ink across, at a column inside the first dash
        int runFrom, runTo;   // the first run of ink along the line, 180 pixels long
    };
    const Case cases[] = {
        {"cosmetic", PS_SOLID, 0, false, 1, 1, 180, 180},
        {"cosmetic at 2", PS_SOLID, 0, false, 2, 2, 182, 182},
        {"cosmetic at 4", PS_SOLID, 0, false, 4, 4, 184, 184},
        {"geometric one pixel at 4", PS_SOLID, 1, true, 4, 4, 184, 184},
        {"geometric six pixels at 2", PS_SOLID, 6, true, 2, 6, 186, 186},
        {"dashed", PS_DASH, 0, false, 1, 1, 18, 18},
        {"dashed at 2", PS_DASH, 0, false, 2, 2, 36, 38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage img = solidImage(200, 60, RGB(255, 255, 255));
        auto dc = CDC::fromImage(img);
        dc->SetThinPenWidth(c.thin);
        ASSERT_EQ(dc->GetThinPenWidth(), c.thin);
        CPen pen;
        if (c.geometric)
            pen.CreatePen(PS_GEOMETRIC | c.style, c.width, &lb);
        else
            pen.CreatePen(c.style, c.width, RGB(0, 0, 0));
        CPen* old = dc->SelectObject(&pen);
        dc->MoveTo(10, 30);
        dc->LineTo(190, 30);
        dc->SelectObject(old);
        int rows = 0;
        for (int y = 0; y < img.height(); ++y)
            rows += !isWhite(img, 14, y);
        EXPECT_EQ(rows, c.rows) << keep(img, std::string("thin_") + c.name);
        int run = 0;
        for (int x = 0; x < img.width(); ++x) {
            if (!isWhite(img, x, 30))
                ++run;
            else if (run > 0)
                break;
        }
        EXPECT_GE(run, c.runFrom);
        EXPECT_LE(run, c.runTo);
    }
    // The width is part of the saved state; a width below one is refused.
    QImage img = solidImage(4, 4, 0);
    auto dc = CDC::fromImage(img);
    const int level = dc->SaveDC();
    dc->SetThinPenWidth(3);
    dc->SetThinPenWidth(0);
    EXPECT_EQ(dc->GetThinPenWidth(), 3);
    dc->RestoreDC(level);
    EXPECT_EQ(dc->GetThinPenWidth(), 1);
}

namespace {

// Segments for the batch tests (logical units): crossings, a chain sharing end
// points, a zero-length segment, a far-off end and a segment wholly outside.
const POINT kSegments[] = {
    {3, 4},     {110, 70},  // long diagonal
    {110, 4},   {3, 70},    // crosses it
    {10, 40},   {40, 40},   // chain: three segments end to end
    {40, 40},   {40, 10},
    {40, 10},   {90, 60},
    {60, 60},   {60, 60},   // zero length: nothing
    {5, 85},    {100000000, 85},
    {-50, -50}, {-10, -20},
    {20, 80},   {20, 50},
};
constexpr int kSegmentPoints = int(sizeof(kSegments) / sizeof(kSegments[0]));

// A chain of points (logical units) as a curve's samples make one: a small circle in
// 150 points, many of them sharing a pixel, then a far-off point, a point twice and
// back. chainPairs gives the same lines as separate pairs.
const std::vector<POINT>& chainPoints()
{
    static const std::vector<POINT> pts = [] {
        std::vector<POINT> v;
        for (int i = 0; i <= 150; ++i) {
            const double t = 2 * 3.14159265358979 * i / 150;
            v.push_back({LONG(std::lround(50 + 9 * std::cos(t))), LONG(std::lround(45 + 9 * std::sin(t)))});
        }
        v.push_back({100000000, 20});
        v.push_back({30, 80});
        v.push_back({30, 80});
        v.push_back({70, 20});
        return v;
    }();
    return pts;
}

std::vector<POINT> chainPairs(const std::vector<POINT>& chain)
{
    std::vector<POINT> pairs;
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        pairs.push_back(chain[i]);
        pairs.push_back(chain[i + 1]);
    }
    return pairs;
}

struct PenCase {
    const char* name;
    std::function<void(CDC&, CPen&)> make;
};

}  // namespace

TEST(DCLine, SegmentsPaintTheLinesOfSeparateCalls)
{
    // Each pair drawn as a two-point Polyline goes through the general figure path
    // (coverage, then one raster pass): the reference for LineTo and LineSegments.
    static const DWORD user[3] = {5, 2, 1};
    static LOGBRUSH lb{BS_SOLID, RGB(250, 200, 10), 0};
    const PenCase pens[] = {
        {"solid", [](CDC&, CPen& p) { p.CreatePen(PS_SOLID, 1, RGB(200, 30, 90)); }},
        {"dash_opaque",
         [](CDC& dc, CPen& p) {
             p.CreatePen(PS_DASH, 1, RGB(0, 0, 255));
             dc.SetBkMode(OPAQUE);
             dc.SetBkColor(RGB(255, 0, 0));
         }},
        {"dot_transparent",
         [](CDC& dc, CPen& p) {
             p.CreatePen(PS_DOT, 1, RGB(0, 255, 0));
             dc.SetBkMode(TRANSPARENT);
         }},
        {"user_style", [](CDC&, CPen& p) { p.CreatePen(PS_COSMETIC | PS_USERSTYLE, 1, &lb, 3, user); }},
        {"geometric_one", [](CDC&, CPen& p) { p.CreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT, 1, &lb); }},
        {"geometric_wide", [](CDC&, CPen& p) { p.CreatePen(PS_GEOMETRIC | PS_ENDCAP_ROUND, 4, &lb); }},
        {"null", [](CDC&, CPen& p) { p.CreatePen(PS_NULL, 1, 0); }},
    };
    struct Setup {
        const char* name;
        int rop;
        std::function<void(CDC&)> map;
    };
    const Setup setups[] = {
        {"copy", R2_COPYPEN, [](CDC&) {}},
        {"notxor", R2_NOTXORPEN, [](CDC&) {}},
        {"xor_offset", R2_XORPEN, [](CDC& dc) { dc.SetViewportOrg(7, -3); }},
        {"merge_lometric", R2_MERGEPEN,
         [](CDC& dc) {
             dc.SetMapMode(MM_LOMETRIC);
             dc.SetViewportOrg(0, 90);
             dc.SetWindowOrg(0, 0);
         }},
        {"notxor_clipped", R2_NOTXORPEN, [](CDC& dc) { dc.IntersectClipRect(15, 12, 80, 66); }},
    };
    const QImage original = noisyImage(120, 90);
    for (const PenCase& pc : pens) {
        for (const Setup& su : setups) {
            const std::string name = std::string(pc.name) + "_" + su.name;
            const auto render = [&](const std::function<void(CDC&)>& draw) {
                QImage img = original;
                auto dc = CDC::fromImage(img);
                CPen pen;
                pc.make(*dc, pen);
                dc->SelectObject(&pen);
                dc->SetROP2(su.rop);
                su.map(*dc);
                draw(*dc);
                dc.reset();
                return img;
            };
            const QImage reference = render([](CDC& dc) {
                for (int i = 0; i < kSegmentPoints; i += 2)
                    dc.Polyline(&kSegments[i], 2);
            });
            const QImage lineTo = render([](CDC& dc) {
                for (int i = 0; i < kSegmentPoints; i += 2) {
                    dc.MoveTo(kSegments[i]);
                    dc.LineTo(kSegments[i + 1]);
                }
            });
            const QImage batched = render([](CDC& dc) { ASSERT_TRUE(dc.LineSegments(kSegments, kSegmentPoints)); });
            if (std::string(pc.name) != "null") {
                ASSERT_GT(countDifferent(reference, original), 0) << name << ": nothing drawn";
            }
            EXPECT_EQ(countDifferent(lineTo, reference), 0) << name << ": " << keep(lineTo, name + "_lineto");
            EXPECT_EQ(countDifferent(batched, reference), 0) << name << ": " << keep(batched, name + "_batched");

            // A chain paints what its lines paint as separate pairs.
            const std::vector<POINT>& chain = chainPoints();
            const std::vector<POINT> pairs = chainPairs(chain);
            const QImage chainReference =
                render([&](CDC& dc) { ASSERT_TRUE(dc.LineSegments(pairs.data(), int(pairs.size()))); });
            const QImage chained = render([&](CDC& dc) { ASSERT_TRUE(dc.SegmentChain(chain.data(), int(chain.size()))); });
            if (std::string(pc.name) != "null") {
                ASSERT_GT(countDifferent(chainReference, original), 0) << name << ": no chain drawn";
            }
            EXPECT_EQ(countDifferent(chained, chainReference), 0) << name << ": " << keep(chained, name + "_chain");
        }
    }

    // The current position ends at the last point; odd counts are refused.
    QImage img = original;
    auto dc = CDC::fromImage(img);
    EXPECT_TRUE(dc->LineSegments(kSegments, 4));
    EXPECT_EQ(dc->GetCurrentPosition(), CPoint(3, 70));
    EXPECT_FALSE(dc->LineSegments(kSegments, 3));
    EXPECT_FALSE(dc->LineSegments(nullptr, 2));
    EXPECT_TRUE(dc->SegmentChain(kSegments, 3));
    EXPECT_EQ(dc->GetCurrentPosition(), CPoint(110, 4));
    EXPECT_FALSE(dc->SegmentChain(kSegments, 1));

    // Inside a path the pairs are recorded as a move and a line each.
    dc->BeginPath();
    dc->LineSegments(kSegments, 4);
    dc->EndPath();
    POINT pts[4];
    BYTE types[4];
    ASSERT_EQ(dc->GetPath(pts, types, 4), 4);
    EXPECT_EQ(types[0], PT_MOVETO);
    EXPECT_EQ(types[1], PT_LINETO);
    EXPECT_EQ(types[2], PT_MOVETO);
    EXPECT_EQ(types[3], PT_LINETO);
    EXPECT_EQ(CPoint(pts[2]), CPoint(110, 4));
}

TEST(DCMapping, FarCoordinatesAreHeldAtTheIntRange)
{
    // A far-off point projects to the end of the int range; the origins and scale
    // of the mapping must not carry it round to the other end.
    constexpr LONG kMax = std::numeric_limits<LONG>::max();
    constexpr LONG kMin = std::numeric_limits<LONG>::min();
    struct Case {
        const char* name;
        int mode;
        CPoint wOrg, vOrg;
        CSize wExt, vExt;
        POINT lp, dp;
    };
    const Case cases[] = {
        {"text_viewport", MM_TEXT, {0, 0}, {10, 850}, {1, 1}, {1, 1}, {kMax, kMax}, {kMax, kMax}},
        {"text_viewport_negative", MM_TEXT, {0, 0}, {-10, -850}, {1, 1}, {1, 1}, {kMin, kMin}, {kMin, kMin}},
        {"text_window", MM_TEXT, {-5, 5}, {0, 0}, {1, 1}, {1, 1}, {kMax, kMin}, {kMax, kMin}},
        // 4 pixels per unit, y flipped: 2^30 units are 2^32 pixels.
        {"scaled", MM_ANISOTROPIC, {0, 0}, {0, 0}, {1, 1}, {4, -4}, {1 << 30, 1 << 30}, {kMax, kMin}},
        {"scaled_window", MM_ANISOTROPIC, {-100, 100}, {3, 3}, {1, 1}, {2, 2}, {kMax, kMin}, {kMax, kMin}},
        // Ordinary values keep their exact mapping.
        {"text_near", MM_TEXT, {0, 0}, {10, 850}, {1, 1}, {1, 1}, {kMax - 10, kMin}, {kMax, kMin + 850}},
    };
    QImage img = solidImage(4, 4, 0);
    for (const Case& c : cases) {
        auto dc = CDC::fromImage(img);
        dc->SetMapMode(c.mode);
        dc->SetWindowExt(c.wExt.cx, c.wExt.cy);
        dc->SetViewportExt(c.vExt.cx, c.vExt.cy);
        dc->SetWindowOrg(c.wOrg.x, c.wOrg.y);
        dc->SetViewportOrg(c.vOrg.x, c.vOrg.y);
        POINT p = c.lp;
        dc->LPtoDP(&p);
        EXPECT_EQ(CPoint(p), CPoint(c.dp)) << c.name;
    }
    // Back from device pixels: 0.1 mm units at 96 dpi are 2.6 times the pixels.
    auto dc = CDC::fromImage(img);
    dc->SetMapMode(MM_LOMETRIC);
    POINT far[2] = {{kMax, kMax}, {kMin, kMin}};
    dc->DPtoLP(far, 2);
    EXPECT_EQ(CPoint(far[0]), CPoint(kMax, kMin));
    EXPECT_EQ(CPoint(far[1]), CPoint(kMin, kMax));
}

TEST(DCMapping, FarEndsDrawOnTheirOwnSide)
{
    // Rows 0..9 lie above the viewport origin (logical y < 0), rows 10..19 below.
    // A line from far below (the largest y) to logical (5, 0) covers column 5 of the
    // rows below, x rounding to 5 all the way: (5, 11) .. (5, 19), its end pixel
    // (5, 10) left out. Carried round, it would come from far above instead.
    constexpr LONG kMax = std::numeric_limits<LONG>::max();
    QImage img = solidImage(10, 20, RGB(255, 255, 255));
    auto dc = CDC::fromImage(img);
    dc->SetViewportOrg(0, 10);
    dc->MoveTo(0, kMax);
    dc->LineTo(5, 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(isWhite(img, x, y), !(x == 5 && y >= 11)) << "line (" << x << ", " << y << ") "
                                                                  << keep(img, "far_line");

    // A triangle with a corner far below fills downwards from the origin row only.
    QImage fill = solidImage(10, 20, RGB(255, 255, 255));
    dc->attach(&fill);
    dc->SelectStockObject(BLACK_BRUSH);
    const POINT tri[3] = {{0, 0}, {9, 0}, {9, kMax}};
    dc->Polygon(tri, 3);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_TRUE(isWhite(fill, x, y)) << "fill (" << x << ", " << y << ") " << keep(fill, "far_fill");
    for (int x = 1; x < 10; ++x)
        EXPECT_FALSE(isWhite(fill, x, 15)) << "fill x " << x << " " << keep(fill, "far_fill");
}

TEST(DCMapping, ShapesReachingPastThePixelRangeFillWhatTheImageShows)
{
    // Wide pens and curved outlines around corners at the ends of the int range reach
    // beyond it in device pixels; their first and last rows and columns are held there.
    constexpr LONG kMax = std::numeric_limits<LONG>::max();
    constexpr LONG kMin = std::numeric_limits<LONG>::min();
    const struct {
        const char* name;
        std::function<void(CDC&)> draw;
    } shapes[] = {
        {"line", [](CDC& dc) {
             dc.MoveTo(kMin, kMax);
             dc.LineTo(kMax, kMin);
             dc.MoveTo(kMin, 12);
             dc.LineTo(kMax, 12);
         }},
        {"rectangle", [](CDC& dc) { dc.Rectangle(5, 5, kMax, kMax); }},
        {"ellipse", [](CDC& dc) { dc.Ellipse(kMin, kMin, kMax, kMax); }},
        {"triangle", [](CDC& dc) {
             const POINT tri[3] = {{5, 5}, {kMax, 5}, {kMax, kMax}};
             dc.Polygon(tri, 3);
         }},
    };
    for (const auto& s : shapes) {
        QImage img = solidImage(20, 20, RGB(255, 255, 255));
        auto dc = CDC::fromImage(img);
        CPen pen(PS_SOLID, 9, RGB(0, 0, 0));
        dc->SelectObject(&pen);
        dc->SelectStockObject(BLACK_BRUSH);
        s.draw(*dc);
        EXPECT_FALSE(isWhite(img, 15, 12)) << s.name << " " << keep(img, std::string("far_") + s.name);
    }
}

// ---- raster operations: every shape erases itself -----------------------------

struct ShapeCase {
    const char* name;
    std::function<void(CDC&)> draw;
};

class DCNotXor : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(DCNotXor, DrawingTwiceRestoresEveryPixel)
{
    const QImage original = noisyImage(120, 90);
    for (int rop : {R2_NOTXORPEN, R2_XORPEN}) {
        QImage img = original;
        auto dc = CDC::fromImage(img);
        CPen pen(PS_SOLID, 1, RGB(200, 30, 90));
        CBrush brush(RGB(20, 160, 240));
        dc->SelectObject(&pen);
        dc->SelectObject(&brush);
        dc->SetROP2(rop);
        GetParam().draw(*dc);
        ASSERT_GT(countDifferent(img, original), 0) << GetParam().name << ": nothing drawn";
        GetParam().draw(*dc);
        EXPECT_EQ(countDifferent(img, original), 0)
            << GetParam().name << " rop " << rop << ": " << keep(img, GetParam().name);
    }
}

namespace {

const POINT kStar[5] = {{60, 5}, {85, 80}, {20, 30}, {100, 30}, {35, 80}};
const POINT kBezier[7] = {{5, 80}, {20, 5}, {60, 5}, {60, 45}, {60, 85}, {100, 85}, {115, 10}};

void geometricDashPen(CDC& dc)
{
    static LOGBRUSH lb{BS_SOLID, RGB(250, 250, 10), 0};
    static const DWORD dashes[4] = {12, 4, 2, 4};
    static CPen pen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_ROUND | PS_JOIN_ROUND, 5, &lb, 4, dashes);
    dc.SelectObject(&pen);
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Shapes, DCNotXor,
    ::testing::Values(
        ShapeCase{"line", [](CDC& dc) { dc.MoveTo(3, 4); dc.LineTo(110, 70); }},
        ShapeCase{"polyline_star", [](CDC& dc) { dc.Polyline(kStar, 5); }},
        ShapeCase{"line_segments_star", [](CDC& dc) { dc.LineSegments(kStar, 4); }},
        ShapeCase{"polygon_star_alternate", [](CDC& dc) { dc.Polygon(kStar, 5); }},
        ShapeCase{"polygon_star_winding", [](CDC& dc) { dc.SetPolyFillMode(WINDING); dc.Polygon(kStar, 5); }},
        ShapeCase{"rectangle", [](CDC& dc) { dc.Rectangle(10, 10, 90, 60); }},
        ShapeCase{"ellipse", [](CDC& dc) { dc.Ellipse(10, 5, 110, 85); }},
        ShapeCase{"arc", [](CDC& dc) { dc.Arc(10, 5, 110, 85, 110, 45, 60, 85); }},
        ShapeCase{"pie", [](CDC& dc) { dc.Pie(10, 5, 110, 85, 110, 45, 10, 45); }},
        ShapeCase{"chord", [](CDC& dc) { dc.Chord(10, 5, 110, 85, 110, 45, 10, 45); }},
        ShapeCase{"roundrect", [](CDC& dc) { dc.RoundRect(10, 10, 100, 80, 30, 20); }},
        ShapeCase{"bezier", [](CDC& dc) { dc.PolyBezier(kBezier, 7); }},
        ShapeCase{"path_fill",
                  [](CDC& dc) {
                      dc.BeginPath();
                      dc.PolyBezier(kBezier, 7);
                      dc.EndPath();
                      dc.FillPath();
                  }},
        ShapeCase{"path_stroke_and_fill",
                  [](CDC& dc) {
                      dc.BeginPath();
                      dc.Polyline(kStar, 5);
                      dc.CloseFigure();
                      dc.EndPath();
                      dc.StrokeAndFillPath();
                  }},
        ShapeCase{"geometric_dash_polyline", [](CDC& dc) { geometricDashPen(dc); dc.Polyline(kStar, 5); }},
        ShapeCase{"geometric_dash_ellipse", [](CDC& dc) { geometricDashPen(dc); dc.Ellipse(10, 5, 110, 85); }},
        ShapeCase{"cosmetic_dash_opaque",
                  [](CDC& dc) {
                      static CPen dash(PS_DASH, 1, RGB(0, 0, 255));
                      dc.SelectObject(&dash);
                      dc.SetBkMode(OPAQUE);
                      dc.SetBkColor(RGB(255, 0, 0));
                      dc.Polyline(kStar, 5);
                  }},
        ShapeCase{"hatch_rectangle",
                  [](CDC& dc) {
                      static CBrush hatch(HS_DIAGCROSS, RGB(0, 255, 0));
                      dc.SelectObject(&hatch);
                      dc.Rectangle(5, 5, 100, 70);
                  }},
        ShapeCase{"text_opaque",
                  [](CDC& dc) {
                      static CFont font;
                      if (!font.GetSafeHandle())
                          font.CreatePointFont(140, "Arial");
                      dc.SelectObject(&font);
                      dc.SetTextColor(RGB(255, 255, 0));
                      dc.TextOut(5, 20, "Wq&1");
                  }},
        ShapeCase{"text_rotated_transparent",
                  [](CDC& dc) {
                      static CFont font;
                      if (!font.GetSafeHandle())
                          font.CreateFont(-24, 0, 300, 300, FW_BOLD, 1, 0, 0, DEFAULT_CHARSET, OUT_STROKE_PRECIS,
                                          CLIP_STROKE_PRECIS, DRAFT_QUALITY, 0, "Times New Roman");
                      dc.SelectObject(&font);
                      dc.SetBkMode(TRANSPARENT);
                      dc.SetTextColor(RGB(0, 128, 255));  // not black: XOR with black changes nothing
                      dc.SetTextAlign(TA_BASELINE);
                      dc.TextOut(10, 80, "Angle:90.00");
                  }}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST(DCRop, FilledShapeTouchesOutlineAndInsideOnce)
{
    // Pen and brush both white in XOR on black: any pixel painted twice would stay black.
    QImage img = solidImage(16, 12, 0);
    auto dc = CDC::fromImage(img);
    CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
    CBrush brush(RGB(255, 255, 255));
    dc->SelectObject(&pen);
    dc->SelectObject(&brush);
    dc->SetROP2(R2_XORPEN);
    dc->Rectangle(2, 2, 12, 8);
    // Right and bottom edges are excluded: 10 x 6 pixels.
    EXPECT_EQ(countDifferent(img, solidImage(16, 12, 0)), 60) << keep(img, "rect_xor");
    EXPECT_TRUE(isWhite(img, 2, 2));
    EXPECT_TRUE(isWhite(img, 11, 7));
    EXPECT_FALSE(isWhite(img, 12, 7));
    EXPECT_FALSE(isWhite(img, 11, 8));

    // A wide pen's joint must not cancel itself.
    QImage wide = solidImage(40, 40, 0);
    dc->attach(&wide);
    CPen thick(PS_SOLID, 7, RGB(255, 255, 255));
    dc->SelectObject(&thick);
    const POINT vee[3] = {{5, 5}, {20, 30}, {35, 5}};
    dc->Polyline(vee, 3);
    EXPECT_TRUE(isWhite(wide, 20, 30)) << keep(wide, "wide_joint");
    EXPECT_TRUE(isWhite(wide, 20, 27));
}

TEST(DCRop, ModesAndNullObjects)
{
    struct Case {
        int rop;
        COLORREF dst, pen, expected;
    };
    const Case cases[] = {
        {R2_COPYPEN, RGB(10, 20, 30), RGB(200, 100, 50), RGB(200, 100, 50)},
        {R2_NOTXORPEN, RGB(0x0F, 0xF0, 0x55), RGB(0xFF, 0xF0, 0x00), RGB(0x0F, 0xFF, 0xAA)},
        {R2_XORPEN, RGB(0x0F, 0xF0, 0x55), RGB(0xFF, 0xF0, 0x00), RGB(0xF0, 0x00, 0x55)},
        {R2_NOT, RGB(0x0F, 0xF0, 0x55), RGB(1, 2, 3), RGB(0xF0, 0x0F, 0xAA)},
        {R2_BLACK, RGB(9, 9, 9), RGB(1, 2, 3), RGB(0, 0, 0)},
        {R2_WHITE, RGB(9, 9, 9), RGB(1, 2, 3), RGB(255, 255, 255)},
        {R2_NOP, RGB(9, 9, 9), RGB(1, 2, 3), RGB(9, 9, 9)},
        {R2_MERGEPEN, RGB(0x0F, 0xF0, 0x55), RGB(0xF0, 0x00, 0x00), RGB(0xFF, 0xF0, 0x55)},
        {R2_MASKPEN, RGB(0x0F, 0xF0, 0x55), RGB(0xFF, 0x30, 0x00), RGB(0x0F, 0x30, 0x00)},
    };
    for (const Case& c : cases) {
        QImage img = solidImage(4, 1, c.dst);
        auto dc = CDC::fromImage(img);
        CPen pen(PS_SOLID, 1, c.pen);
        dc->SelectObject(&pen);
        dc->SetROP2(c.rop);
        dc->MoveTo(0, 0);
        dc->LineTo(3, 0);
        EXPECT_EQ(dc->GetPixel(1, 0), c.expected) << "rop " << c.rop;
    }
    // Null brush and null pen leave everything alone.
    QImage img = solidImage(10, 10, RGB(1, 2, 3));
    auto dc = CDC::fromImage(img);
    dc->SelectStockObject(NULL_BRUSH);
    dc->SelectStockObject(NULL_PEN);
    dc->Rectangle(0, 0, 10, 10);
    dc->Ellipse(0, 0, 10, 10);
    EXPECT_EQ(countDifferent(img, solidImage(10, 10, RGB(1, 2, 3))), 0);
}

// ---- pixels ------------------------------------------------------------------

TEST(DCPixel, ReadWriteClipAndMapping)
{
    QImage img = solidImage(10, 8, RGB(255, 255, 255));
    auto dc = CDC::fromImage(img);
    EXPECT_EQ(dc->GetPixel(-1, 0), CLR_INVALID);
    EXPECT_EQ(dc->GetPixel(10, 0), CLR_INVALID);
    EXPECT_EQ(dc->GetPixel(0, 8), CLR_INVALID);
    EXPECT_EQ(dc->SetPixel(10, 3, 0), CLR_INVALID);  // ignored, no crash
    EXPECT_FALSE(dc->SetPixelV(-5, -5, 0));

    EXPECT_EQ(dc->SetPixel(3, 2, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(img.pixel(3, 2) & 0xFFFFFF, 0x010203u);  // QImage holds 0xRRGGBB
    EXPECT_EQ(dc->GetPixel(3, 2), RGB(1, 2, 3));

    // Palette colours: 0x02 takes the RGB part, 0x01 indexes the default palette (13 is red).
    dc->SetPixelV(0, 0, PALETTERGB(7, 8, 9));
    EXPECT_EQ(dc->GetPixel(0, 0), RGB(7, 8, 9));
    dc->SetPixelV(1, 0, PALETTEINDEX(13));
    EXPECT_EQ(dc->GetPixel(1, 0), RGB(255, 0, 0));

    // Logical coordinates: the viewport origin moves logical (0, 0) to pixel (5, 5).
    dc->SetViewportOrg(5, 5);
    dc->SetPixelV(0, 0, RGB(9, 9, 9));
    EXPECT_EQ(img.pixel(5, 5) & 0xFFFFFF, 0x090909u);
    EXPECT_EQ(dc->GetPixel(-2, -3), RGB(1, 2, 3));
    dc->SetViewportOrg(0, 0);

    // Clipping applies to pixel writes and reads.
    dc->IntersectClipRect(0, 0, 4, 4);
    EXPECT_FALSE(dc->SetPixelV(6, 6, 0));
    EXPECT_EQ(dc->GetPixel(6, 6), CLR_INVALID);
    CRect box;
    EXPECT_EQ(dc->GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, CRect(0, 0, 4, 4));
}

// ---- mapping ------------------------------------------------------------------

TEST(DCMapping, LPtoDPWorkedByHand)
{
    struct Case {
        int mode, dpi;
        POINT lp, dp;
    };
    // Pixels = units * size of a unit in inches * dpi, rounded; y grows upwards.
    const Case cases[] = {
        {MM_LOMETRIC, 96, {100, 100}, {38, -38}},     // 10 mm = 37.80 px
        {MM_LOMETRIC, 600, {100, -254}, {236, 600}},  // 236.22 px; 25.4 mm = 1 inch
        {MM_LOENGLISH, 96, {100, 50}, {96, -48}},     // 1 inch, half an inch
        {MM_HIMETRIC, 96, {1000, 0}, {38, 0}},        // 10 mm
        {MM_HIENGLISH, 600, {1000, 1000}, {600, -600}},
        {MM_TWIPS, 96, {1440, 720}, {96, -48}},
        {MM_TEXT, 96, {17, -4}, {17, -4}},
    };
    QImage img = solidImage(4, 4, 0);
    for (const Case& c : cases) {
        auto dc = CDC::fromImage(img);
        dc->setResolution(c.dpi, c.dpi);
        dc->SetMapMode(c.mode);
        POINT p = c.lp;
        dc->LPtoDP(&p);
        EXPECT_EQ(p.x, c.dp.x) << "mode " << c.mode << " dpi " << c.dpi;
        EXPECT_EQ(p.y, c.dp.y) << "mode " << c.mode << " dpi " << c.dpi;
    }
    // Changing the resolution refreshes the extents of the current metric mode.
    auto dc = CDC::fromImage(img);
    dc->SetMapMode(MM_LOENGLISH);
    dc->setResolution(300, 300);
    POINT inch{100, 0};
    dc->LPtoDP(&inch);
    EXPECT_EQ(inch.x, 300);
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSX), 300);
}

TEST(DCMapping, OriginsExtentsAndInverse)
{
    QImage img = solidImage(960, 480, 0);
    auto dc = CDC::fromImage(img);
    dc->SetWindowOrg(10, 20);
    dc->SetViewportOrg(100, 200);
    POINT p{15, 25};
    dc->LPtoDP(&p);
    EXPECT_EQ(CPoint(p), CPoint(105, 205));

    // Extents are ignored outside the two scalable modes.
    EXPECT_EQ(dc->SetWindowExt(5, 5), CSize(1, 1));
    EXPECT_EQ(dc->GetWindowExt(), CSize(1, 1));

    dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetWindowOrg(0, 0);
    dc->SetViewportOrg(0, 0);
    dc->SetWindowExt(10, 10);
    dc->SetViewportExt(20, -30);
    POINT q[2] = {{3, 4}, {-5, 10}};
    dc->LPtoDP(q, 2);
    EXPECT_EQ(CPoint(q[0]), CPoint(6, -12));
    EXPECT_EQ(CPoint(q[1]), CPoint(-10, -30));
    dc->DPtoLP(q, 2);
    EXPECT_EQ(CPoint(q[0]), CPoint(3, 4));
    EXPECT_EQ(CPoint(q[1]), CPoint(-5, 10));
    SIZE s{10, 10};
    dc->LPtoDP(&s);
    EXPECT_EQ(s.cx, 20);
    EXPECT_EQ(s.cy, 30);  // magnitudes

    // Isotropic: the viewport shrinks to the smaller scale on both axes.
    dc->SetMapMode(MM_ISOTROPIC);
    dc->SetWindowExt(100, 100);
    dc->SetViewportExt(400, -200);
    EXPECT_EQ(dc->GetViewportExt(), CSize(200, -200));

    // Device size in millimetres at 96 dpi: 960 px = 10 in = 254 mm.
    EXPECT_EQ(dc->GetDeviceCaps(HORZRES), 960);
    EXPECT_EQ(dc->GetDeviceCaps(HORZSIZE), 254);
    EXPECT_EQ(dc->GetDeviceCaps(VERTSIZE), 127);
}

// ---- saved states ------------------------------------------------------------------

TEST(DCState, RestoreDCBringsBackEverything)
{
    QImage img = solidImage(8, 8, 0);
    auto dc = CDC::fromImage(img);
    CPen red(PS_SOLID, 1, RGB(255, 0, 0)), blue(PS_SOLID, 1, RGB(0, 0, 255));
    CBrush green(RGB(0, 255, 0));
    dc->SelectObject(&red);
    dc->SelectObject(&green);
    dc->SetROP2(R2_NOTXORPEN);
    dc->SetTextColor(RGB(1, 1, 1));
    dc->SetBkColor(RGB(2, 2, 2));
    dc->SetBkMode(TRANSPARENT);
    const int level = dc->SaveDC();
    EXPECT_EQ(level, 1);

    dc->SelectObject(&blue);
    dc->SelectStockObject(BLACK_BRUSH);
    dc->SetROP2(R2_COPYPEN);
    dc->SetMapMode(MM_LOMETRIC);
    dc->SetViewportOrg(3, 4);
    dc->SetTextColor(RGB(5, 5, 5));
    dc->SetBkColor(RGB(6, 6, 6));
    dc->SetBkMode(OPAQUE);
    dc->IntersectClipRect(0, 0, 1, -1);
    EXPECT_EQ(dc->SaveDC(), 2);
    dc->SetROP2(R2_XORPEN);

    EXPECT_TRUE(dc->RestoreDC(-1));
    EXPECT_EQ(dc->GetROP2(), R2_COPYPEN);
    EXPECT_TRUE(dc->RestoreDC(level));
    EXPECT_EQ(dc->GetCurrentPen(), &red);
    EXPECT_EQ(dc->GetCurrentBrush(), &green);
    EXPECT_EQ(dc->GetROP2(), R2_NOTXORPEN);
    EXPECT_EQ(dc->GetMapMode(), MM_TEXT);
    EXPECT_EQ(dc->GetViewportOrg(), CPoint(0, 0));
    EXPECT_EQ(dc->GetTextColor(), RGB(1, 1, 1));
    EXPECT_EQ(dc->GetBkColor(), RGB(2, 2, 2));
    EXPECT_EQ(dc->GetBkMode(), TRANSPARENT);
    CRect clip;
    dc->GetClipBox(&clip);
    EXPECT_EQ(clip, CRect(0, 0, 8, 8));
    // The restored pen draws.
    dc->SetROP2(R2_COPYPEN);
    dc->MoveTo(0, 0);
    dc->LineTo(3, 0);
    EXPECT_EQ(dc->GetPixel(1, 0), RGB(255, 0, 0));

    EXPECT_FALSE(dc->RestoreDC(1));  // nothing saved any more
    EXPECT_FALSE(dc->RestoreDC(-1));
}

// ---- text ------------------------------------------------------------------

TEST(DCText, MappedFontsHaveTheirMetrics)
{
    QImage img = solidImage(200, 100, RGB(255, 255, 255));
    auto dc = CDC::fromImage(img);

    // Arial's metric twin: capital H advances 0.722 em (Helvetica's 722/1000).
    CFont arial;
    arial.CreateFont(-100, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    dc->SelectObject(&arial);
    const CSize h = dc->GetTextExtent("H");
    EXPECT_NEAR(h.cx, 72, 1);
    EXPECT_EQ(dc->GetTextExtent("H"), h);  // stable
    EXPECT_NEAR(dc->GetTextExtent("HHHH").cx, 4 * 72.2, 2);
    int wi = 0, wW = 0;
    dc->GetCharWidth('i', 'i', &wi);
    dc->GetCharWidth('W', 'W', &wW);
    EXPECT_LT(wi, wW);
    TEXTMETRIC tm;
    ASSERT_TRUE(dc->GetTextMetrics(&tm));
    // Negative height: the em height, which the cell height exceeds by the internal leading.
    EXPECT_NEAR(tm.tmHeight - tm.tmInternalLeading, 100, 2);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);

    // Courier New's twin is fixed pitch at 0.6 em per character.
    CFont courier;
    courier.CreateFont(-50, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FIXED_PITCH, "Courier New");
    dc->SelectObject(&courier);
    int widths[2] = {};
    dc->GetCharWidth('i', 'j', widths);
    EXPECT_NEAR(widths[0], 30, 1);
    EXPECT_EQ(widths[0], widths[1]);
    EXPECT_NEAR(dc->GetTextExtent("abcde").cx, 150, 2);

    // Positive height: the cell (ascent + descent).
    CFont cell;
    cell.CreateFont(40, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    dc->SelectObject(&cell);
    ASSERT_TRUE(dc->GetTextMetrics(&tm));
    EXPECT_NEAR(tm.tmHeight, 40, 2);
    EXPECT_GT(dc->GetTextExtent("Sans").cx, 0);

    // In a metric mode, extents come back in logical units (here 0.1 mm).
    dc->SetMapMode(MM_LOMETRIC);
    CFont metric;
    metric.CreateFont(-100, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");  // 10 mm em
    dc->SelectObject(&metric);
    const CSize m = dc->GetTextExtent("H");
    EXPECT_NEAR(m.cx, 72, 4);  // 0.722 em of 100 units, give or take a pixel's rounding
    EXPECT_GT(m.cy, 100);
}

TEST(DCText, TextIsDrawnWithAlignment)
{
    QImage img = solidImage(120, 60, RGB(255, 255, 255));
    auto dc = CDC::fromImage(img);
    CFont font;
    font.CreatePointFont(200, "Arial", dc.get());
    dc->SelectObject(&font);
    dc->SetBkMode(TRANSPARENT);
    const CSize ext = dc->GetTextExtent("MM");
    dc->SetTextAlign(TA_RIGHT | TA_BOTTOM);
    dc->TextOut(110, 50, "MM");
    // Ink lies left of and above the reference point, within the extent.
    int inkLeft = 1000, inkRight = -1, inkBottom = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (!isWhite(img, x, y)) {
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
                inkBottom = std::max(inkBottom, y);
            }
    ASSERT_GE(inkRight, 0) << keep(img, "text_align");
    EXPECT_LE(inkRight, 110);
    EXPECT_GE(inkLeft, 110 - ext.cx - 1);
    EXPECT_LT(inkBottom, 50);

    // DT_CALCRECT measures two lines without drawing.
    QImage before = img;
    CRect r(0, 0, 0, 0);
    const int height = dc->DrawText("MM\nM", &r, DT_CALCRECT);
    EXPECT_EQ(countDifferent(img, before), 0);
    EXPECT_EQ(r.Width(), ext.cx);
    EXPECT_EQ(height, r.Height());
    EXPECT_NEAR(height, 2 * ext.cy, 1);
}

// ---- block transfers ------------------------------------------------------------------

namespace {

void paintPattern(CDC& dc, int w, int h)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            dc.SetPixelV(x, y, RGB(x * 20, y * 30, (x + y) * 7));
}

}  // namespace

TEST(DCBlt, BitBltAndStretchBltCopyExactly)
{
    CDC src, dst;
    src.CreateCompatibleDC(nullptr);
    dst.CreateCompatibleDC(&src);
    CBitmap sb, db;
    ASSERT_TRUE(sb.CreateCompatibleBitmap(&src, 8, 6));
    ASSERT_TRUE(db.CreateCompatibleBitmap(&dst, 20, 16));
    src.SelectObject(&sb);
    dst.SelectObject(&db);
    paintPattern(src, 8, 6);
    dst.FillSolidRect(0, 0, 20, 16, RGB(255, 255, 255));

    ASSERT_TRUE(dst.BitBlt(2, 3, 8, 6, &src, 0, 0, SRCCOPY));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(dst.GetPixel(x + 2, y + 3), src.GetPixel(x, y)) << x << "," << y;
    EXPECT_EQ(dst.GetPixel(1, 3), RGB(255, 255, 255));
    EXPECT_EQ(dst.GetPixel(10, 3), RGB(255, 255, 255));

    // Twice the size: every source pixel becomes a 2 x 2 block.
    ASSERT_TRUE(dst.StretchBlt(0, 0, 16, 12, &src, 0, 0, 8, 6, SRCCOPY));
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(dst.GetPixel(x, y), src.GetPixel(x / 2, y / 2)) << x << "," << y;

    // A negative source width mirrors.
    ASSERT_TRUE(dst.StretchBlt(0, 0, 8, 6, &src, 7, 0, -8, 6, SRCCOPY));
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(dst.GetPixel(x, 0), src.GetPixel(7 - x, 0));

    // Overlapping copy within one DC shifts without smearing.
    QImage before = *src.image();
    ASSERT_TRUE(src.BitBlt(1, 0, 7, 6, &src, 0, 0, SRCCOPY));
    for (int x = 1; x < 8; ++x)
        EXPECT_EQ(src.image()->pixel(x, 2), before.pixel(x - 1, 2));

    // SRCINVERT twice restores; SRCAND with white keeps.
    QImage d0 = *dst.image();
    dst.BitBlt(0, 0, 8, 6, &src, 0, 0, SRCINVERT);
    EXPECT_GT(countDifferent(*dst.image(), d0), 0);
    dst.BitBlt(0, 0, 8, 6, &src, 0, 0, SRCINVERT);
    EXPECT_EQ(countDifferent(*dst.image(), d0), 0);

    CBitmap* old = dst.SelectObject(&sb);
    EXPECT_EQ(old, &db);
    EXPECT_EQ(dst.image(), sb.image());
}

// In the y-up modes a rectangle is given with a negative logical height to run
// downwards on the device. Both rectangles are taken to device pixels first, and
// only device extents of opposite sign mirror. The resolutions are chosen so that
// logical units map to whole pixels: 254 dpi in MM_LOMETRIC and 100 dpi in
// MM_LOENGLISH are one unit a pixel, 127 dpi in MM_LOMETRIC two units a pixel.
TEST(DCBlt, YUpMappingModesCopyToDevicePositions)
{
    struct Case {
        const char* name;
        int dstMode, dstDpi, srcMode, srcDpi;
        std::function<BOOL(CDC& dst, CDC& src)> blt;
        QRect target;  // device pixels of the destination that receive the source
        int scale;     // destination pixels per source pixel, both ways
        bool mirrorY;  // source rows run upwards while the destination's run downwards
    };
    const Case cases[] = {
        // Logical (2,-3) is device (2,3); a height of -6 units covers device rows 3..8.
        {"bitblt_both_lometric", MM_LOMETRIC, 254, MM_LOMETRIC, 254,
         [](CDC& d, CDC& s) { return d.BitBlt(2, -3, 8, -6, &s, 0, 0, SRCCOPY); }, QRect(2, 3, 8, 6), 1, false},
        // Destination (4,-2) at two units a pixel is device (2,1); 32 x -24 units are 16 x 12 pixels.
        {"stretch_dst_lometric", MM_LOMETRIC, 127, MM_TEXT, 96,
         [](CDC& d, CDC& s) { return d.StretchBlt(4, -2, 32, -24, &s, 0, 0, 8, 6, SRCCOPY); },
         QRect(2, 1, 16, 12), 2, false},
        {"stretch_both_loenglish", MM_LOENGLISH, 100, MM_LOENGLISH, 100,
         [](CDC& d, CDC& s) { return d.StretchBlt(2, -3, 16, -12, &s, 0, 0, 8, -6, SRCCOPY); },
         QRect(2, 3, 16, 12), 2, false},
        // BitBlt gives the source the same logical extent: in MM_TEXT a height of -6
        // from row 5 runs upwards over rows 5..0, the destination's downwards: mirrored.
        {"bitblt_dst_lometric_mirrors", MM_LOMETRIC, 254, MM_TEXT, 96,
         [](CDC& d, CDC& s) { return d.BitBlt(2, -3, 8, -6, &s, 0, 5, SRCCOPY); }, QRect(2, 3, 8, 6), 1, true},
        // A positive height in a y-up source runs upwards from device row 5: mirrored too.
        {"stretch_both_lometric_mirrors", MM_LOMETRIC, 254, MM_LOMETRIC, 254,
         [](CDC& d, CDC& s) { return d.StretchBlt(2, -3, 8, -6, &s, 0, -5, 8, 6, SRCCOPY); },
         QRect(2, 3, 8, 6), 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDC src, dst;
        src.CreateCompatibleDC(nullptr);
        dst.CreateCompatibleDC(nullptr);
        CBitmap sb, db;
        ASSERT_TRUE(sb.CreateCompatibleBitmap(&src, 8, 6));
        ASSERT_TRUE(db.CreateCompatibleBitmap(&dst, 20, 16));
        src.SelectObject(&sb);
        dst.SelectObject(&db);
        paintPattern(src, 8, 6);  // still MM_TEXT: logical = device
        dst.FillSolidRect(0, 0, 20, 16, RGB(255, 255, 255));
        src.setResolution(c.srcDpi, c.srcDpi);
        dst.setResolution(c.dstDpi, c.dstDpi);
        src.SetMapMode(c.srcMode);
        dst.SetMapMode(c.dstMode);

        ASSERT_TRUE(c.blt(dst, src));

        const QImage& in = *src.image();
        QImage expected(20, 16, QImage::Format_RGB32);
        expected.fill(Qt::white);
        for (int y = c.target.top(); y <= c.target.bottom(); ++y)
            for (int x = c.target.left(); x <= c.target.right(); ++x) {
                const int sx = (x - c.target.left()) / c.scale, j = (y - c.target.top()) / c.scale;
                expected.setPixel(x, y, in.pixel(sx, c.mirrorY ? 5 - j : j));
            }
        const QImage& out = *dst.image();
        EXPECT_EQ(countDifferent(out, expected), 0)
            << keep(out, std::string(c.name) + "_actual") << " " << keep(expected, std::string(c.name) + "_expected");
    }
}

// ---- DIB layout ------------------------------------------------------------------

TEST(DCDib, RowsAreBottomUpAndPadded)
{
    EXPECT_EQ(dibRowBytes(3, 24), 12u);  // 9 bytes padded to 12
    EXPECT_EQ(dibRowBytes(4, 24), 12u);
    EXPECT_EQ(dibRowBytes(5, 24), 16u);
    EXPECT_EQ(dibRowBytes(3, 32), 12u);

    BITMAPINFO bmi{};
    bmi.bmiHeader.biWidth = 3;
    bmi.bmiHeader.biHeight = 2;  // bottom-up
    bmi.bmiHeader.biBitCount = 24;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap dib;
    void* bitsv = nullptr;
    ASSERT_TRUE(dib.CreateDIBSection(&dc, &bmi, DIB_RGB_COLORS, &bitsv));
    ASSERT_NE(bitsv, nullptr);
    auto* bits = static_cast<BYTE*>(bitsv);
    BITMAP bm;
    dib.GetBitmap(&bm);
    EXPECT_EQ(bm.bmWidthBytes, 12);
    EXPECT_EQ(bm.bmBitsPixel, 24);
    EXPECT_EQ(bm.bmBits, bitsv);

    dc.SelectObject(&dib);
    dc.SetPixelV(0, 0, RGB(1, 2, 3));     // top row = second stored row, at byte 12
    dc.SetPixelV(2, 1, RGB(10, 20, 30));  // bottom row = first stored row
    EXPECT_EQ(bits[12], 3);  // blue, green, red
    EXPECT_EQ(bits[13], 2);
    EXPECT_EQ(bits[14], 1);
    EXPECT_EQ(bits[6], 30);
    EXPECT_EQ(bits[7], 20);
    EXPECT_EQ(bits[8], 10);
    // Writing the memory shows through the DC.
    bits[3] = 0x40; bits[4] = 0x50; bits[5] = 0x60;
    EXPECT_EQ(dc.GetPixel(1, 1), RGB(0x60, 0x50, 0x40));

    // Lines drawn into the DIB land bottom-up too.
    dc.MoveTo(0, 0);
    dc.LineTo(3, 0);
    EXPECT_EQ(bits[12 + 3], 0);

    // GetDIBits of a compatible bitmap into a 32-bit bottom-up buffer.
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&dc, 3, 2));
    dc.SelectObject(&bmp);
    dc.SetPixelV(0, 0, RGB(0x11, 0x22, 0x33));
    BITMAPINFO q{};
    ASSERT_NE(GetDIBits(&dc, &bmp, 0, 2, nullptr, &q, DIB_RGB_COLORS), 0);
    EXPECT_EQ(q.bmiHeader.biWidth, 3);
    EXPECT_EQ(q.bmiHeader.biHeight, 2);
    EXPECT_EQ(q.bmiHeader.biBitCount, 32);
    EXPECT_EQ(q.bmiHeader.biSizeImage, 24u);
    std::vector<BYTE> out(24, 0xEE);
    ASSERT_EQ(GetDIBits(&dc, &bmp, 0, 2, out.data(), &q, DIB_RGB_COLORS), 2);
    EXPECT_EQ(out[12], 0x33);  // top-left pixel in the second stored row
    EXPECT_EQ(out[13], 0x22);
    EXPECT_EQ(out[14], 0x11);
    EXPECT_EQ(out[15], 0);
    // And back: the bottom-left pixel from the first stored row.
    out[0] = 0x01; out[1] = 0x02; out[2] = 0x03;
    ASSERT_EQ(SetDIBits(&dc, &bmp, 0, 2, out.data(), &q, DIB_RGB_COLORS), 2);
    EXPECT_EQ(dc.GetPixel(0, 1), RGB(3, 2, 1));

    // Unsupported depths are refused.
    BITMAPINFO bad = bmi;
    bad.bmiHeader.biBitCount = 8;
    CBitmap no;
    EXPECT_FALSE(no.CreateDIBSection(&dc, &bad, DIB_RGB_COLORS, &bitsv));
    EXPECT_EQ(bitsv, nullptr);
}

// ---- paths ------------------------------------------------------------------

TEST(DCPath, RecordsAndFlattens)
{
    QImage img = solidImage(100, 100, RGB(255, 255, 255));
    auto dc = CDC::fromImage(img);
    EXPECT_EQ(dc->GetPath(nullptr, nullptr, 0), -1);  // no path yet
    dc->BeginPath();
    dc->MoveTo(0, 0);
    dc->LineTo(10, 0);
    const POINT bz[4] = {{10, 0}, {40, 0}, {90, 50}, {90, 90}};
    dc->PolyBezier(bz, 4);
    dc->EndPath();
    EXPECT_EQ(countDifferent(img, solidImage(100, 100, RGB(255, 255, 255))), 0);  // nothing drawn yet

    const int n = dc->GetPath(nullptr, nullptr, 0);
    ASSERT_EQ(n, 6);
    std::vector<POINT> pts(6);
    std::vector<BYTE> types(6);
    EXPECT_EQ(dc->GetPath(pts.data(), types.data(), 3), -1);  // too small
    ASSERT_EQ(dc->GetPath(pts.data(), types.data(), 6), 6);
    const BYTE expected[6] = {PT_MOVETO, PT_LINETO, PT_MOVETO, PT_BEZIERTO, PT_BEZIERTO, PT_BEZIERTO};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(types[std::size_t(i)], expected[i]) << i;

    ASSERT_TRUE(dc->FlattenPath());
    const int m = dc->GetPath(nullptr, nullptr, 0);
    ASSERT_GT(m, 6);
    pts.resize(std::size_t(m));
    types.resize(std::size_t(m));
    ASSERT_EQ(dc->GetPath(pts.data(), types.data(), m), m);
    for (int i = 0; i < m; ++i)
        EXPECT_NE(types[std::size_t(i)], PT_BEZIERTO);
    EXPECT_EQ(CPoint(pts.back()), CPoint(90, 90));
    // The curve's midpoint B(1/2) = (p0 + 3 c1 + 3 c2 + p3) / 8 = (61.25, 30) lies on the polyline within a unit.
    double best = 1e9;
    for (int i = 0; i + 1 < m; ++i) {
        const double ax = pts[std::size_t(i)].x, ay = pts[std::size_t(i)].y;
        const double bx = pts[std::size_t(i + 1)].x, by = pts[std::size_t(i + 1)].y;
        const double len2 = (bx - ax) * (bx - ax) + (by - ay) * (by - ay);
        double t = len2 > 0 ? ((61.25 - ax) * (bx - ax) + (30 - ay) * (by - ay)) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(ax + t * (bx - ax) - 61.25, ay + t * (by - ay) - 30));
    }
    EXPECT_LT(best, 1.0);

    EXPECT_TRUE(dc->StrokePath());
    EXPECT_GT(countDifferent(img, solidImage(100, 100, RGB(255, 255, 255))), 0);
    EXPECT_EQ(dc->GetPath(nullptr, nullptr, 0), -1);  // consumed
}

TEST(DCObjects, CreationRulesAndStockObjects)
{
    CPen pen;
    EXPECT_EQ(pen.GetSafeHandle(), nullptr);
    EXPECT_TRUE(pen.CreatePen(PS_DASH, 1, RGB(1, 2, 3)));
    EXPECT_FALSE(pen.CreatePen(PS_SOLID, 1, 0));  // already created
    EXPECT_TRUE(pen.DeleteObject());
    LOGBRUSH lb{BS_SOLID, 0, 0};
    EXPECT_FALSE(pen.CreatePen(PS_COSMETIC | PS_SOLID, 4, &lb));        // cosmetic extended pens are 1 wide
    EXPECT_FALSE(pen.CreatePen(PS_GEOMETRIC | PS_USERSTYLE, 3, &lb, 0, nullptr));  // no pattern
    EXPECT_TRUE(pen.CreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 3, &lb));

    EXPECT_FALSE(CGdiObject::stockObject(BLACK_PEN)->DeleteObject());
    CDC dc;
    QImage img = solidImage(4, 4, 0);
    dc.attach(&img);
    CPen none;
    EXPECT_EQ(dc.SelectObject(&none), nullptr);  // not created: refused
    CGdiObject* prev = dc.SelectStockObject(WHITE_PEN);
    EXPECT_EQ(prev, CGdiObject::stockObject(BLACK_PEN));
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&dc, 2, 2);
    EXPECT_EQ(dc.SelectObject(&bmp), nullptr);  // only memory DCs select bitmaps
}

TEST(DCDevice, VectorDeviceDrawsThroughQPainter)
{
    // Any paint device (here an image used as one, standing in for a printer page).
    QImage page = solidImage(60, 40, RGB(255, 255, 255));
    CDC dc;
    dc.attachDevice(&page);
    ASSERT_EQ(dc.paintDevice(), &page);
    EXPECT_EQ(dc.image(), nullptr);
    EXPECT_EQ(dc.GetPixel(1, 1), CLR_INVALID);  // no pixel access on a vector device
    CBrush red(RGB(255, 0, 0));
    dc.SelectObject(&red);
    dc.Rectangle(10, 10, 30, 30);
    dc.TextOut(35, 5, "A");
    dc.detach();  // ends painting
    EXPECT_EQ(page.pixel(20, 20) & 0xFFFFFF, 0xFF0000u) << keep(page, "vector_device");
    EXPECT_EQ(page.pixel(10, 20) & 0xFFFFFF, 0u);  // black outline
}

// A picture stretched onto a vector device reaches it at its own pixels, mirrored as
// the extents say, and the device scales it: on an image standing in for a page each
// source pixel is a block of five, and a PDF page at 1200 dpi holds the picture at its
// 8 by 6 pixels, not at the 800 by 600 device pixels it covers.
TEST(DCDevice, AStretchedPictureReachesAVectorDeviceAtItsOwnPixels)
{
    CDC src;
    src.CreateCompatibleDC(nullptr);
    CBitmap sb;
    ASSERT_TRUE(sb.CreateCompatibleBitmap(&src, 8, 6));
    src.SelectObject(&sb);
    paintPattern(src, 8, 6);
    const QImage in = *src.image();

    QImage page = solidImage(100, 80, RGB(255, 255, 255));
    CDC dc;
    dc.attachDevice(&page);
    ASSERT_TRUE(dc.StretchBlt(10, 10, 40, 30, &src, 0, 0, 8, 6, SRCCOPY));
    ASSERT_TRUE(dc.StretchBlt(55, 10, 40, 30, &src, 7, 0, -8, 6, SRCCOPY));  // mirrored
    dc.detach();
    int wrong = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            wrong += page.pixel(10 + x, 10 + y) != in.pixel(x / 5, y / 5);
            wrong += page.pixel(55 + x, 10 + y) != in.pixel(7 - x / 5, y / 5);
        }
    EXPECT_EQ(wrong, 0) << keep(page, "stretch_vector_device");
    EXPECT_TRUE(isWhite(page, 9, 10));
    EXPECT_TRUE(isWhite(page, 50, 10));

    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setResolution(1200);
        CDC printer;
        printer.attachDevice(&writer);
        ASSERT_TRUE(printer.StretchBlt(0, 0, 800, 600, &src, 0, 0, 8, 6, SRCCOPY));
        printer.detach();
    }
    const QString text = QString::fromLatin1(pdf.data());
    static const QRegularExpression image("/Subtype\\s*/Image[^>]*/Width\\s+(\\d+)[^>]*/Height\\s+(\\d+)");
    const QRegularExpressionMatch m = image.match(text);
    ASSERT_TRUE(m.hasMatch()) << "no picture in the PDF";
    EXPECT_EQ(m.captured(1).toInt(), 8);
    EXPECT_EQ(m.captured(2).toInt(), 6);
}

// ---- small shapes painted from kept pixels ----------------------------------------

// A small ellipse or wide line drawn well inside the clip is painted from the pixels
// kept for its shape and pen, moved to its place; one near the clip's edge is covered
// as it stands. Both give the same pixels: each case draws its shape once elsewhere
// (the pixels are kept there), then at a place where one picture has room all round
// it and the other a clip just around the pixels it can reach.
TEST(DCStamp, ShapesPaintedFromKeptPixelsMatchTheShapesCoveredWhereTheyStand)
{
    struct Case {
        const char* name;
        int rop;
        std::function<void(CDC&)> setUp;
        std::function<void(CDC&, int x, int y)> draw;
        QRect reach;  // the pixels the shape can cover, about the place it is drawn at
    };
    const auto disc = [](int half) {
        return [half](CDC& dc, int x, int y) { dc.Ellipse(x - half, y - half, x + half, y + half); };
    };
    const auto line = [](int dx, int dy) {
        return [dx, dy](CDC& dc, int x, int y) {
            dc.MoveTo(x, y);
            dc.LineTo(x + dx, y + dy);
        };
    };
    const auto around = [](int left, int top, int right, int bottom) {
        return QRect(QPoint(left, top), QPoint(right, bottom));
    };
    CPen wide(PS_SOLID, 5, RGB(42, 112, 219));
    CPen ring(PS_SOLID, 4, RGB(200, 30, 30));
    CPen thin(PS_SOLID, 1, RGB(0, 0, 0));
    CPen dashed(PS_DASH, 1, RGB(0, 90, 0));
    CPen arm(PS_SOLID, 3, RGB(52, 120, 221));
    CBrush solid(RGB(42, 112, 219));
    CBrush hatched(HS_DIAGCROSS, RGB(10, 10, 10));
    const Case cases[] = {
        {"wide pen, solid brush", R2_COPYPEN, [&](CDC& dc) { dc.SelectObject(&wide); dc.SelectObject(&solid); },
         disc(13), around(-17, -17, 17, 17)},
        {"ring, hollow", R2_COPYPEN, [&](CDC& dc) { dc.SelectObject(&ring); dc.SelectStockObject(HOLLOW_BRUSH); },
         disc(17), around(-20, -20, 20, 20)},
        {"thin pen, hatched brush", R2_COPYPEN, [&](CDC& dc) { dc.SelectObject(&thin); dc.SelectObject(&hatched); },
         disc(11), around(-12, -12, 12, 12)},
        {"dashed, opaque gaps", R2_COPYPEN,
         [&](CDC& dc) {
             dc.SelectObject(&dashed);
             dc.SelectObject(&solid);
             dc.SetBkMode(OPAQUE);
             dc.SetBkColor(RGB(250, 240, 0));
         },
         disc(15), around(-16, -16, 16, 16)},
        {"not-xor, wide pen", R2_NOTXORPEN, [&](CDC& dc) { dc.SelectObject(&wide); dc.SelectObject(&solid); },
         disc(12), around(-16, -16, 16, 16)},
        {"wide line across", R2_COPYPEN, [&](CDC& dc) { dc.SelectObject(&arm); }, line(60, 0), around(-3, -3, 63, 3)},
        {"wide line slanting", R2_NOTXORPEN, [&](CDC& dc) { dc.SelectObject(&arm); }, line(45, -33),
         around(-3, -36, 48, 3)},
    };
    constexpr int kW = 240, kH = 120, kX = 150, kY = 70;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage start = noisyImage(kW, kH);
        QImage roomy = start, tight = start;
        auto a = CDC::fromImage(roomy);
        auto b = CDC::fromImage(tight);
        for (CDC* dc : {a.get(), b.get()}) {
            c.setUp(*dc);
            dc->SetROP2(c.rop);
            c.draw(*dc, 40, kY);  // kept here, painted moved below
        }
        c.draw(*a, kX, kY);
        const QRect clip = c.reach.translated(kX, kY).adjusted(-1, -1, 1, 1);
        b->IntersectClipRect(clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1);
        c.draw(*b, kX, kY);
        EXPECT_EQ(countDifferent(roomy, tight), 0) << keep(roomy, "stamp_roomy") << " " << keep(tight, "stamp_tight");
        int drawn = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 100; x < kW; ++x)
                drawn += roomy.pixel(x, y) != start.pixel(x, y);
        EXPECT_GT(drawn, 0) << "the shape drew something at its second place";
    }
}
