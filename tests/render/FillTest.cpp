// The older fills against hand-worked pixels: the Gouraud shading on a device
// context, the half-triangle fills with their split corner and single pixels, and
// the line sweep with its number of lines and the pixels of one line.
#include "RenderFixture.h"

#include "platform/DC.h"
#include "render/Fill.h"
#include "render/Shade.h"

#include <QImage>

#include <cmath>
#include <set>
#include <utility>

using namespace render;

namespace {

const QRgb kBackground = qRgb(200, 200, 200);

// Columns set on row y of img (differing from the background).
std::set<int> rowOf(const QImage& img, int y)
{
    std::set<int> out;
    for (int x = 0; x < img.width(); ++x)
        if (img.pixel(x, y) != kBackground)
            out.insert(x);
    return out;
}

std::set<int> range(int a, int b)
{
    std::set<int> out;
    for (int x = a; x <= b; ++x)
        out.insert(x);
    return out;
}

}  // namespace

class FillTest : public RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        img = QImage(40, 40, QImage::Format_RGB32);
        img.fill(kBackground);
        dc = CDC::fromImage(img);
    }
    // A mesh vertex whose position projects to the pixel (x, y) in the start view
    // (world x = pixel x - 550, world y = -pixel y - 425).
    CVertex* at(int x, int y)
    {
        CVector w(x - 550, -y - 425, 0, 1);
        CVertex* v = mesh.addVertex(new CVertex(w, 0, 0, -1), false);
        v->n = CVector(0, 0, 1, 0);
        CVector probe = w;
        const CPoint p = probe;
        EXPECT_EQ(p.x, x);
        EXPECT_EQ(p.y, y);
        v->p = p;
        return v;
    }
    CTriangle* tri(CPoint a, CPoint b, CPoint c) { return new CTriangle(at(a.x, a.y), at(b.x, b.y), at(c.x, c.y)); }

    QImage img;
    std::unique_ptr<CDC> dc;
};

TEST(ShadePointTest, PhongTermsByHand)
{
    // Normal +z, eye above, light at 0 and at 60 degrees: n.l = cos, r = 2(n.l)n - l,
    // specular (po.r)^2, so at 0 degrees d = 1, s = 1; at 60 degrees d = 0.5, s = 0.25.
    const CCVector lit[6] = {CCVector(1, 1, 1), CCVector(0.4, 0, 0), CCVector(1, 1, 1),
                             CCVector(0, 0.6, 0), CCVector(1, 1, 1), CCVector(0, 0, 0.1)};
    struct Case {
        double degrees, s, d;
    };
    for (const Case& c : {Case{0, 1, 1}, Case{60, 0.25, 0.5}, Case{90, 0, 0}}) {
        SCOPED_TRACE(c.degrees);
        const double a = c.degrees * pi / 180;
        const CCVector col = shadePoint(CVector(0, 0, 0, 1), CVector(0, 0, 3, 0), CVector(0, 0, 10, 1),
                                        CVector(10 * std::sin(a), 0, 10 * std::cos(a), 1), lit);
        EXPECT_NEAR(col.r, 0.4 * c.s, 1e-9);
        EXPECT_NEAR(col.g, 0.6 * c.d, 1e-9);
        EXPECT_NEAR(col.b, 0.1, 1e-9);
    }
}

TEST_F(FillTest, GouraudShadingRowsByHand)
{
    // Only the ambient term: the colour (0.5, 0.25, 1.2) is set as (127, 63, 255).
    CVector loc[2] = {CVector(0, 0, 100, 1), CVector(0, 0, 100, 1)};
    const CCVector lit[6] = {CCVector(), CCVector(), CCVector(), CCVector(), CCVector(1, 1, 1),
                             CCVector(0.5, 0.25, 1.2)};
    CCVector* l = const_cast<CCVector*>(lit);
    {
        SCOPED_TRACE("three corners on one row: the pixel of corner 1 alone");
        CTriangle* t = tri({0, 10}, {5, 10}, {9, 10});
        display(*t, dc.get(), loc, l);
        EXPECT_EQ(rowOf(img, 10), std::set<int>{5});
        EXPECT_EQ(img.pixel(5, 10), qRgb(127, 63, 255));
        for (int y = 0; y < 40; ++y) {
            if (y != 10) {
                EXPECT_TRUE(rowOf(img, y).empty()) << y;
            }
        }
    }
    img.fill(kBackground);
    {
        SCOPED_TRACE("top (0, 0), lower corners (10, 5) and (20, 20)");
        CTriangle* t = tri({0, 0}, {10, 5}, {20, 20});
        display(*t, dc.get(), loc, l);
        // Row y from the edge towards (20, 20) (x = y) to the one towards (10, 5)
        // (x = 2y) up to row 5, then towards (20, 20) from (10, 5): x = 10 + 2(y - 5)/3.
        EXPECT_EQ(rowOf(img, 0), std::set<int>{0});
        EXPECT_EQ(rowOf(img, 1), range(1, 2));
        EXPECT_EQ(rowOf(img, 2), range(2, 4));
        EXPECT_EQ(rowOf(img, 4), range(4, 8));
        EXPECT_EQ(rowOf(img, 5), range(5, 10));
        EXPECT_EQ(rowOf(img, 6), range(6, 10));
        EXPECT_EQ(rowOf(img, 7), range(7, 11));
        EXPECT_TRUE(rowOf(img, 21).empty());
    }
    img.fill(kBackground);
    {
        SCOPED_TRACE("two corners on one pixel");
        CTriangle* t = tri({3, 3}, {3, 3}, {20, 20});
        display(*t, dc.get(), loc, l);
        for (int y = 0; y < 40; ++y)
            EXPECT_TRUE(rowOf(img, y).empty());
    }
}

namespace {

// A pixel buffer whose fourth bytes start at 0xAB, so a written pixel shows by its 0.
struct FillBuffer {
    int w, h;
    std::vector<std::uint8_t> bytes;
    FillBuffer(int width, int height) : w(width), h(height), bytes(std::size_t(width * height * 4 + 128), 0)
    {
        for (std::size_t i = 3; i < bytes.size(); i += 4)
            bytes[i] = 0xAB;
    }
    std::uint8_t* bits() { return bytes.data() + 64; }
    bool written(int x, int y) const { return bytes[64 + std::size_t(y * w + x) * 4 + 3] == 0; }
    std::set<int> row(int y) const
    {
        std::set<int> out;
        for (int x = 0; x < w; ++x)
            if (written(x, y))
                out.insert(x);
        return out;
    }
    bool guards() const
    {
        for (int i = 0; i < 64; ++i)
            if (bytes[i] != (i % 4 == 3 ? 0xAB : 0) || bytes[bytes.size() - 64 + i] != (i % 4 == 3 ? 0xAB : 0))
                return false;
        return true;
    }
};

}  // namespace

TEST_F(FillTest, HalfTriangleFillsSplitAtTheMiddleCorner)
{
    lit.alpha = 1;
    lit.G_amb = CCVector(1, 1, 1);
    lit.M_amb = CCVector(1, 0, 0);
    {
        SCOPED_TRACE("(0, 20), (14, 10), (10, 0): split at column 5");
        FillBuffer b(30, 30);
        CTriangle* t = tri({0, 20}, {14, 10}, {10, 0});
        Draw_Triangle_2D(*t, dc.get(), b.bits(), b.h, b.w, nullptr, 0, 0, lit);
        // Row 10 once, by the part above: columns 5 to 13.
        EXPECT_EQ(b.row(10), range(5, 13));
        // The single corner's row is one pixel set on the device context, not in the buffer.
        EXPECT_TRUE(b.row(20).empty());
        EXPECT_EQ(rowOf(img, 20), std::set<int>{0});
        EXPECT_EQ(img.pixel(0, 20), qRgb(255, 0, 0));
        EXPECT_TRUE(b.row(0).empty());
        EXPECT_FALSE(b.row(15).empty());
        EXPECT_TRUE(b.guards());
    }
    {
        SCOPED_TRACE("(0, 0), (4, 10), (10, 20): split at column 6");
        FillBuffer b(30, 30);
        CTriangle* t = tri({0, 0}, {4, 10}, {10, 20});
        Draw_Triangle_2D(*t, dc.get(), b.bits(), b.h, b.w, nullptr, 0, 0, lit);
        EXPECT_EQ(b.row(10), range(4, 5));
    }
    {
        SCOPED_TRACE("colour red from the ambient term, fourth byte 0");
        FillBuffer b(30, 30);
        CTriangle* t = tri({0, 10}, {20, 10}, {10, 0});
        Draw_Triangle_2D(*t, dc.get(), b.bits(), b.h, b.w, nullptr, 0, 0, lit);
        // Rows 10 down to 1, from floor of the left edge to one before the right one.
        EXPECT_EQ(b.row(10), range(0, 19));
        EXPECT_EQ(b.row(5), range(5, 14));
        EXPECT_TRUE(b.row(0).empty());
        const std::uint8_t* px = b.bits() + (5 * 30 + 7) * 4;
        EXPECT_EQ(px[2], 255);
        EXPECT_EQ(px[1], 0);
        EXPECT_EQ(px[0], 0);
    }
}

TEST_F(FillTest, HalfTriangleFillsStayInsideTheBufferAndTheTexture)
{
    lit.alpha = 1;
    col tex[4] = {{10, 0, 0, 0}, {20, 0, 0, 0}, {30, 0, 0, 0}, {40, 0, 0, 0}};
    const int big = 1 << 20;
    struct Case {
        const char* name;
        CPoint a, b, c;
    };
    const Case cases[] = {
        {"huge", {-big, -big}, {big, 0}, {0, big}},
        {"below the buffer", {0, 35}, {30, 35}, {15, 5}},
        {"left of the buffer", {-30, 0}, {5, 10}, {-10, 20}},
        {"one column", {3, 0}, {3, 5}, {3, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillBuffer b(20, 20);
        CTriangle* t = tri(c.a, c.b, c.c);
        // u = v = 1 at every corner: the last texel, not one past it.
        for (CVertex* v : {t->sit, t->sjt, t->skt})
            v->un = v->vn = 1;
        Draw_Triangle_2D(*t, dc.get(), b.bits(), b.h, b.w, tex, 2, 2, lit);
        EXPECT_TRUE(b.guards());
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                if (b.written(x, y)) {
                    EXPECT_EQ(b.bits()[(y * 20 + x) * 4 + 2], 40);
                }
            }
        }
    }
}

TEST_F(FillTest, LineSweepFromTheLongestSide)
{
    {
        SCOPED_TRACE("(0, 0), (10, 0), (0, 10): 15 lines");
        CTriangle* t = tri({0, 0}, {10, 0}, {0, 10});
        EXPECT_EQ(DrawTriangleFill(*t, dc.get()), 15);
        // Black inside, nothing beyond the hypotenuse x + y = 10.
        EXPECT_EQ(img.pixel(2, 2), qRgb(0, 0, 0));
        EXPECT_EQ(img.pixel(6, 3), qRgb(0, 0, 0));
        EXPECT_EQ(img.pixel(7, 7), kBackground);
        EXPECT_EQ(img.pixel(11, 0), kBackground);
    }
    {
        SCOPED_TRACE("collinear and single-point corners draw nothing");
        img.fill(kBackground);
        EXPECT_EQ(DrawTriangleFill(*tri({0, 0}, {5, 5}, {10, 10}), dc.get()), 0);
        EXPECT_EQ(DrawTriangleFill(*tri({4, 4}, {4, 4}, {4, 4}), dc.get()), 0);
        for (int y = 0; y < 40; ++y)
            EXPECT_TRUE(rowOf(img, y).empty());
    }
}

TEST_F(FillTest, LinePixelsOneUnitApart)
{
    struct Case {
        double x2, y2;
        std::set<int> columns;
    };
    for (const Case& c : {Case{3, 0, {0, 1, 2}}, Case{3.5, 0, {0, 1, 2, 3}}, Case{0, 0, {}}}) {
        SCOPED_TRACE(c.x2);
        img.fill(kBackground);
        EXPECT_EQ(DrawLine(dc.get(), 0, 0, c.x2, c.y2, RGB(1, 2, 3)), int(c.columns.size()));
        EXPECT_EQ(rowOf(img, 0), c.columns);
        for (int x : c.columns)
            EXPECT_EQ(img.pixel(x, 0), qRgb(1, 2, 3));
    }
}
