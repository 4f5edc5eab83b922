// Shared set-up of the fill and hatch tests: a 64 x 64 white image behind a device
// context whose viewport origin makes world point (x, 40 - y) land on device pixel
// (x, y), so outlines are written in device pixels; helpers to build outlines with
// texture coordinates and texel grids, and to read pixels back from the image.
#pragma once

#include "FigureFixture.h"

#include "platform/DC.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// A corner of an outline: device pixel and texture coordinates.
struct Corner {
    int x, y;
    float u = 0, v = 0;
};

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c)
{
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

class FillTest : public FigureTest {
protected:
    static constexpr int kSize = 64;

    void SetUp() override
    {
        FigureTest::SetUp();
        img = QImage(kSize, kSize, QImage::Format_RGB32);
        img.fill(Qt::white);
        dc.attach(&img);
        // The default view puts world (x, y) on logical pixel (x + 550, -y - 425).
        dc.SetViewportOrg(-550, 465);
    }
    void TearDown() override
    {
        if (HasFailure())
            img.save(QString::fromStdString(std::string("/tmp/zar_fill_") +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                            ".png"));
        dc.detach();
        FigureTest::TearDown();
    }

    // World point of device pixel (x, y).
    static CVector D(int x, int y) { return P(x, 40 - y); }

    // A closed outline through the corners in order (or an open one when closed is false).
    static void outline(CFigure& f, const std::vector<Corner>& corners, bool closed = true)
    {
        std::vector<CVertex*> v;
        for (const Corner& c : corners) {
            CVertex* n = f.mesh.addVertex(new CVertex(D(c.x, c.y), 0, 0, -1), false);
            n->pun = c.u;
            n->pvn = c.v;
            v.push_back(n);
        }
        for (size_t i = 0; i + 1 < v.size(); ++i)
            new CEdge(v[i], v[i + 1], -1);
        if (closed && v.size() > 2)
            new CEdge(v.back(), v.front(), -1);
    }

    // Texel grid of width x height texels from a row-major list (row 0 the top row).
    static void texels(CFigure& f, int width, int height, const std::vector<col>& t)
    {
        col* const grid = new col[t.size()];
        std::copy(t.begin(), t.end(), grid);
        f.setTexels(grid, height, width);
    }

    Rgb at(int x, int y) const
    {
        const QRgb p = img.pixel(x, y);
        return Rgb{qRed(p), qGreen(p), qBlue(p)};
    }
    void paint(Rgb c) { img.fill(QColor(c.r, c.g, c.b)); }

    // Number of pixels different from c.
    int countNot(Rgb c) const
    {
        int n = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (!(at(x, y) == c))
                    ++n;
        return n;
    }

    static constexpr Rgb kWhite{255, 255, 255};
    QImage img;
    CDC dc;
};
