// Shared fixture of the programmatic-interface tests: a new drawing with an off-screen
// device context, the process-wide view state reset around each test, and small
// helpers that read a figure's mesh positions.
#pragma once

#include "support/FigureState.h"
#include "document/Draw.h"
#include "geometry/TVector.h"
#include "mesh/Mesh.h"
#include "support/PlanePoint.h"
#include "platform/DC.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace prog {

using ::P;

// The mesh positions of f in vertex-id order.
inline std::vector<CVector> nodes(CFigure* f) { return f->getMesh()->getVectors(); }

inline double dist(CVector a, CVector b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// True when the positions are the expected points (x, y; z 0) in order, within tol.
inline ::testing::AssertionResult samePoints(const std::vector<CVector>& got, const std::vector<CVector>& want,
                                             double tol = 1e-4)
{
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << got.size() << " points, expected " << want.size();
    for (std::size_t i = 0; i < got.size(); ++i)
        if (dist(got[i], want[i]) > tol)
            return ::testing::AssertionFailure() << "point " << i << " is (" << got[i].x << ", " << got[i].y << ", "
                                                 << got[i].z << "), expected (" << want[i].x << ", " << want[i].y
                                                 << ", " << want[i].z << ")";
    return ::testing::AssertionSuccess();
}

class ProgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset();
        draw = std::make_unique<CDraw>();
        image = QImage(400, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        dc = CDC::fromImage(image);
    }
    void TearDown() override
    {
        dc.reset();
        draw.reset();
        reset();
    }
    static void reset()
    {
        resetFigureState();
    }
    CFigure* last() { return draw->fig.back(); }

    std::unique_ptr<CDraw> draw;
    QImage image;
    std::unique_ptr<CDC> dc;
};

}  // namespace prog
