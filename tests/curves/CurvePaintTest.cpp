// A curve figure's outline on screen: a circle, an arc and a cubic curve, their
// samples computed when read or held, paint exactly the lines from the pixel of each
// sample to the next, drawn one by one, at zooms where many samples share a pixel and
// where they are far apart, in copy and NOT-XOR modes, with solid, dashed and wide
// pens, in the view's 0.1 mm mapping.
#include "curves/Cercle.h"
#include "figure/FigureFixture.h"
#include "platform/DC.h"
#include "platform/Gdi.h"

#include <QImage>

#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using CurvePaintTest = FigureTest;

QImage noisyImage(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    std::mt19937 rng(841);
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

// The edges of the figure's chain of samples as separate lines, each end the pixel
// of its own sample.
void drawEdgeByEdge(CDC& dc, const CFigure& f)
{
    const std::vector<CVector> pts = f.mesh.chain().pointList();
    std::vector<POINT> pairs;
    for (std::size_t k = 0; k < std::size_t(f.mesh.Ecount()); ++k) {
        pairs.push_back(CPoint(pts[k]));
        pairs.push_back(CPoint(pts[(k + 1) % pts.size()]));
    }
    dc.LineSegments(pairs.data(), int(pairs.size()));
}

TEST_F(CurvePaintTest, OutlineIsTheLinesBetweenThePixelsOfItsSamples)
{
    struct Shape {
        const char* name;
        std::function<CFigure*()> make;
    };
    const Shape shapes[] = {
        {"circle", [] { return new CCercle(P(3, -7), 40, false); }},
        {"arc",
         [] {
             auto* a = new CCercle();
             a->drawArc(P(-20, 10), P(25, 10), 2 * std::numbers::pi / 3);
             return a;
         }},
        {"curve",
         [] {
             std::vector<CVector> pts = {P(-60, -30), P(-20, 50), P(20, -50), P(60, 30)};
             return new CBezier(3, pts, false, nullptr);
         }},
    };
    struct Pen {
        const char* name;
        int style, width;
    };
    const Pen pens[] = {{"solid", PS_SOLID, 1}, {"dash", PS_DASH, 1}, {"wide", PS_SOLID, 12}};
    const QImage original = noisyImage(480, 360);
    for (const Shape& shape : shapes) {
        for (const bool held : {false, true}) {
            std::unique_ptr<CFigure> f(shape.make());
            ASSERT_GT(f->mesh.Ecount(), 100) << shape.name;
            if (held)
                f->mesh.chainPoints();
            ASSERT_EQ(f->mesh.chain().computed(), !held) << shape.name;
            for (const double zoom : {1.0, 0.5, 3.0}) {
                for (const Pen& pen : pens) {
                    for (const int rop : {R2_COPYPEN, R2_NOTXORPEN}) {
                        const std::string name = std::string(shape.name) + (held ? " held" : " computed") + " zoom " +
                                                 std::to_string(zoom) + " " + pen.name + " rop " + std::to_string(rop);
                        CVector::resetGlobalView();
                        CTVector tv;
                        tv.initVect();
                        tv.VinitVect();
                        CVector::zoom(zoom);
                        const auto render = [&](const std::function<void(CDC&)>& draw) {
                            QImage img = original;
                            auto dc = CDC::fromImage(img);
                            dc->SetMapMode(MM_LOMETRIC);
                            dc->SetViewportOrg(0, 0);
                            CPen p(pen.style, pen.width, RGB(20, 200, 90));
                            dc->SelectObject(&p);
                            dc->SetROP2(rop);
                            draw(*dc);
                            dc.reset();
                            return img;
                        };
                        const QImage reference = render([&](CDC& dc) { drawEdgeByEdge(dc, *f); });
                        const QImage painted = render([&](CDC& dc) { f->mesh.displayEdge(&dc); });
                        ASSERT_GT(countDifferent(reference, original), 0) << name << ": nothing drawn";
                        EXPECT_EQ(countDifferent(painted, reference), 0) << name;
                    }
                }
            }
        }
    }
}

}  // namespace
