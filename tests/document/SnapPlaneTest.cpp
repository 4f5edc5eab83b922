// Snapped points stay in the plane of the point the pointer gave: the tracking modes
// move a point across their track, never in depth, also when their base lies at
// another depth (a press taken on the camera's near plane, which a stored camera
// record moves). And a whole line drawn with grid snapping, press to release, after
// the drawing was saved, ends on the grid nodes at depth 0.
#include "SnapFixture.h"

#include "geometry/SightPlane.h"
#include "platform/MemFile.h"
#include "support/GridSnap.h"

#include <functional>
#include <string>

namespace {

class SnapPlaneTest : public SnapFixture {
protected:
    void TearDown() override
    {
        CDraw::snap = false;
        SnapFixture::TearDown();
    }
};

// Far off the drawing plane, as the near plane lay in the trial that found this.
constexpr double kDepth = -2630.538;

CVector deep(double x, double y)
{
    return CVector(x, y, kDepth, 1);
}

void expectIn(const CVector& v, double x, double y, double z, const std::string& what)
{
    EXPECT_NEAR(v.x, x, 1e-6) << what;
    EXPECT_NEAR(v.y, y, 1e-6) << what;
    EXPECT_NEAR(v.z, z, 1e-6) << what;
}

TEST_F(SnapPlaneTest, TracksThroughABaseAtAnotherDepthKeepThePointsDepth)
{
    struct Case {
        const char* what;
        std::function<bool(CVector&)> snapIt;  // true when the point went onto the track
        CVector given;
        double x, y;  // where it goes in its plane
    };
    CSnapParaGrid& grid = snap->grid_snap;
    CSnapPara& para = snap->para_snap;
    CSnapPerp& perp = snap->perp_snap;
    const CVector level(1, 0, 0, 0);
    const Case cases[] = {
        {"polar grid, horizontal", [&](CVector& p) { grid.xvp = deep(-200, 100); grid.snapPrev = false;
             grid.execute(p, dc.get()); return grid.snapPrev; }, P(200, 104), 200, 100},
        {"polar grid, vertical", [&](CVector& p) { grid.xvp = deep(100, -200); grid.snapPrev = false;
             grid.execute(p, dc.get()); return grid.snapPrev; }, P(97, 200), 100, 200},
        {"polar grid, base point", [&](CVector& p) { grid.xvp = deep(-200, 100); grid.setBasePoint(p);
             p = grid.xvp; return true; }, P(300, 95), 300, 100},
        {"parallel track", [&](CVector& p) { return para.snappara2(level, deep(0, 0), p); }, P(150, 12), 150, 0},
        {"parallel guide", [&](CVector& p) { CVector base = deep(0, 0); return para.snappara(level, base, p); },
         P(150, 12), 150, 12},
        {"perpendicular track", [&](CVector& p) { CVector base = deep(0, 0); return perp.snapperp(level, base, p); },
         P(12, 150), 0, 150},
    };
    for (const Case& c : cases) {
        CVector p = c.given;
        EXPECT_TRUE(c.snapIt(p)) << c.what << ": the point is within reach of the track in its plane";
        expectIn(p, c.x, c.y, 0, c.what);
    }
}

TEST_F(SnapPlaneTest, AGridSnappedLineAfterASaveEndsOnTheNodesInThePlane)
{
    switchOnGridSnap(*draw, dc.get(), 100);

    // The window got its size after the camera was made; saving writes the camera
    // record, which sets the near plane from the field of view and that size: a
    // pixel's near-plane point then lies far from the drawing plane.
    CVector::setScreen(1600, 1001);
    const double nearBefore = CVector::n;
    CMemFile file(std::vector<uint8_t>{}, "plan.tkd");
    draw->save(dc.get(), file);
    ASSERT_NE(CVector::n, nearBefore) << "the save no longer moves the near plane: this test shows nothing";

    // The press as the view gives it: the pixel to the engine (its near-plane point),
    // then the drawing plane's point under it to the line tool; the release likewise.
    const CVector origin(0, 0, 0, 1);
    struct Segment {
        const char* what;
        CVector a, b;
    };
    const Segment segments[] = {
        {"level", P(-193, 94), P(207, 96)},
        {"upright", P(104, -196), P(97, 203)},
        {"slanted", P(-294, -306), P(-104, 4)},
    };
    const std::pair<double, double> nodes[][2] = {
        {{-200, 100}, {200, 100}}, {{100, -200}, {100, 200}}, {{-300, -300}, {-100, 0}}};
    for (std::size_t i = 0; i < std::size(segments); ++i) {
        const Segment& s = segments[i];
        const CPoint press = s.a, release = s.b;
        float u1 = 0, u2 = 0, u3 = 0;
        draw->getPoint(press, u1, u2, u3, dc.get());
        draw->Create(dc.get(), "Line", onSightPlane(CVector(press), origin));
        const CVector end = onSightPlane(CVector(release), origin);
        draw->add("Line", false, dc.get(), end);
        draw->finaladd(dc.get(), "Line", end, "");
        // Each press away from the last end starts a line of its own.
        ASSERT_EQ(draw->fig.size(), i + 1) << s.what;
        const std::vector<CVector> pts = draw->fig.back()->getMesh()->getVectors();
        ASSERT_EQ(pts.size(), 2u) << s.what;
        expectIn(pts.front(), nodes[i][0].first, nodes[i][0].second, 0, std::string(s.what) + " line, first end");
        expectIn(pts.back(), nodes[i][1].first, nodes[i][1].second, 0, std::string(s.what) + " line, second end");
    }
}

}  // namespace
