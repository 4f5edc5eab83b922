// The seed fill of the line figure on a small picture: the pixels it paints are those
// an independent breadth-first fill over the four neighbours reaches from the seed.
#include "figures/Line.h"
#include "platform/DC.h"

#include <QImage>
#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace {

// A 12 x 8 picture: white, with a black wall that leaves an open ring touching column 0.
QImage fixture()
{
    QImage img(12, 8, QImage::Format_RGB32);
    img.fill(Qt::white);
    const char* rows[] = {"............", "..######....", "..#....#....", "..#.##.#....",
                          "..#.#..#....", "..#.####....", "..#.........", "..####......"};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            if (rows[y][x] == '#')
                img.setPixel(x, y, qRgb(0, 0, 0));
    return img;
}

// The picture comes by value, so the caller's stays as it was. The seed must lie inside it and its
// colour must differ from paint, or painted pixels would keep matching and the loop would not end.
QImage floodReference(QImage img, QPoint seed, QRgb paint)
{
    const QRgb old = img.pixel(seed);
    std::deque<QPoint> todo{seed};
    while (!todo.empty()) {
        const QPoint p = todo.front();
        todo.pop_front();
        // A pixel can be queued by several neighbours; once painted it no longer matches, so later
        // entries drop out here.
        if (!img.rect().contains(p) || img.pixel(p) != old)
            continue;
        img.setPixel(p, paint);
        todo.insert(todo.end(), {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)});
    }
    return img;
}

TEST(LineFillTest, FillsWhatAFourNeighbourFloodReachesAndGivesTheMappingModeBack)
{
    struct Case {
        QPoint seed;
    };
    // A far corner, the corridor and its dead end at (5, 4). The gap at (3, 6) joins them, so each
    // seed should paint every white pixel.
    const Case cases[] = {{QPoint(11, 0)}, {QPoint(3, 2)}, {QPoint(5, 4)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed.x() * 100 + c.seed.y());
        QImage img = fixture();
        const QImage want = floodReference(img, c.seed, qRgb(255, 0, 0));
        std::unique_ptr<CDC> dc = CDC::fromImage(img);
        dc->SetMapMode(MM_LOMETRIC);
        CPoint p(c.seed.x(), c.seed.y());
        // Converted under the mode just set, so the logical point still names the seed's pixel.
        dc->DPtoLP(&p);
        CFigure::setRDC(dc.get());
        CLine line;
        line.Fill(dc.get(), p, RGB(255, 0, 0));
        // Cleared before dc is destroyed, so the shared pointer does not dangle.
        CFigure::setRDC(nullptr);
        EXPECT_EQ(dc->GetMapMode(), MM_LOMETRIC);
        dc.reset();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                EXPECT_EQ(img.pixel(x, y), want.pixel(x, y)) << x << "," << y;
    }
}

TEST(LineFillTest, NothingHappensWithoutTheSharedContextOrWithTheSameColour)
{
    QImage img = fixture();
    const QImage before = img;
    std::unique_ptr<CDC> dc = CDC::fromImage(img);
    CLine line;
    CFigure::setRDC(nullptr);
    // A valid context as argument is not enough while the shared one is null.
    line.Fill(dc.get(), CPoint(0, 0), RGB(255, 0, 0));
    CFigure::setRDC(dc.get());
    // Pixel (0, 0) is already white.
    line.Fill(dc.get(), CPoint(0, 0), RGB(255, 255, 255));
    CFigure::setRDC(nullptr);
    dc.reset();
    EXPECT_EQ(img, before);
}

}  // namespace
