// The fixture of the snap tests: a new drawing on a fresh view (one drawing unit is
// one pixel, the world origin at the middle of an 1100 x 851 image), its snap engine
// pointed at it, a white off-screen image the markers are drawn on, and helpers to
// put lines into the drawing and read the image.
#pragma once

#include "support/FigureState.h"
#include "support/PlanePoint.h"
#include "document/Draw.h"
#include "document/SnapPages.h"
#include "figures/Line.h"
#include "geometry/TVector.h"
#include "mesh/Mesh.h"
#include "platform/DC.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <vector>


class SnapFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset();
        draw = std::make_unique<CDraw>();
        snap = &draw->snappy;
        snap->draw = draw.get();
        snap->init();
        image = QImage(1100, 851, QImage::Format_RGB32);
        image.fill(Qt::white);
        dc = CDC::fromImage(image);
        dc->SetViewportOrg(0, 850);
        blank = image.copy();
    }
    void TearDown() override
    {
        if (HasFailure())
            image.save(QDir::tempPath() + "/snaptest_" +
                       QString(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".png");
        dc.reset();
        draw.reset();
        reset();
    }
    static void reset()
    {
        resetFigureState();
    }

    CLine* line(CVector b, CVector e)
    {
        auto* l = new CLine(b, e);
        draw->create(l);
        return l;
    }
    // The Line tool's segment as the view sends it: a press at a, moves through the
    // points with the move pass's snap, a release at the last point; the points each
    // move snapped to.
    std::vector<CVector> segment(CVector a, const std::vector<CVector>& moves)
    {
        draw->Create(dc.get(), "Line", a);
        bool prev = false;
        std::vector<CVector> snapped;
        for (CVector v : moves) {
            draw->fsnap(v, dc.get());
            snapped.push_back(v);
            prev = draw->add("Line", prev, dc.get(), v);
        }
        draw->finaladd(dc.get(), "Line", moves.back(), "");
        return snapped;
    }
    // The points of the figure added last.
    std::vector<CVector> lastFigure()
    {
        if (draw->fig.empty())
            return {};
        return draw->fig.back()->mesh.getVectors();
    }
    // The image pixel under a world point.
    QRgb pixelAt(CVector w) const
    {
        const CPoint p = w;
        return image.pixel(p.x, p.y + 850);
    }
    bool unchanged() const { return image == blank; }
    // Two pixels per drawing unit about the middle of the screen: the camera matrix
    // (view -> work plane) shrinks x and y by half, its inverse doubles them.
    static void zoomIn2()
    {
        for (CVector::V* c : {&CVector::pvecx, &CVector::pvecy, &CVector::pvecz})
            c->x *= 0.5, c->y *= 0.5;
        for (CVector::V* c : {&CVector::pvecix, &CVector::pveciy})
            c->x *= 2, c->y *= 2, c->z *= 2;
    }

    std::unique_ptr<CDraw> draw;
    CSnap* snap = nullptr;
    QImage image;
    QImage blank;
    std::unique_ptr<CDC> dc;
};

inline void expectAt(CVector v, double x, double y)
{
    EXPECT_NEAR(v.x, x, 1e-6);
    EXPECT_NEAR(v.y, y, 1e-6);
}
