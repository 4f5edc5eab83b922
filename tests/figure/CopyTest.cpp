// Copies and arrays of a figure: the rectangular and stacked array, the polar arrays
// by angle step and by a picked point, the moved, offset, across-a-line and scaled
// copies. Expected positions are worked out from the offsets and turns by hand.
#include "FigureFixture.h"

#include <cmath>
#include <memory>

namespace {

constexpr double kTol = 1e-9;

class CopyTest : public FigureTest {
protected:
    static std::unique_ptr<CFigure> figure(const std::vector<CVector>& pts)
    {
        auto f = std::make_unique<CFigure>();
        chain(f->mesh, pts);
        f->updatecore();
        return f;
    }

    // Takes the returned copies over so that each test releases them.
    static std::vector<std::unique_ptr<CFigure>> own(const std::vector<CFigure*>& v)
    {
        std::vector<std::unique_ptr<CFigure>> out;
        for (CFigure* f : v)
            out.emplace_back(f);
        return out;
    }

    // r (cos a, sin a).
    static CVector polar(double r, double a) { return P(r * std::cos(a), r * std::sin(a)); }
};

#define EXPECT_AT(v, ex, ey, ez)          \
    do {                                  \
        const CVector _v = (v);           \
        EXPECT_NEAR(_v.x, (ex), kTol);    \
        EXPECT_NEAR(_v.y, (ey), kTol);    \
        EXPECT_NEAR(_v.z, (ez), kTol);    \
    } while (0)

TEST_F(CopyTest, rectangularArrayRunsRowsThenColumnsAndSkipsTheOriginal)
{
    auto f = figure({P(0, 0), P(1, 2)});
    f->multiselect = true;
    auto copies = own(f->translatepArray(false, 2, 3, 10, 20, 1, 0));
    // (row, column) in the order made, moved by column * 10 along x and row * 20 along y.
    const int expected[5][2] = {{0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}};
    ASSERT_EQ(copies.size(), 5u);
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        const double dx = expected[k][1] * 10.0, dy = expected[k][0] * 20.0;
        const auto pts = meshPoints(*copies[k]);
        ASSERT_EQ(pts.size(), 2u);
        EXPECT_AT(pts[0], dx, dy, 0);
        EXPECT_AT(pts[1], 1 + dx, 2 + dy, 0);
        EXPECT_FALSE(copies[k]->multiselect);
        EXPECT_NE(copies[k].get(), f.get());
    }
    // The source stays where it was.
    EXPECT_AT(meshPoints(*f)[1], 1, 2, 0);
}

TEST_F(CopyTest, rectangularArrayCountsAndLevels)
{
    struct Case {
        int rows, cols, levels;
        size_t copies;
    };
    const Case cases[] = {
        {1, 1, 1, 0}, {2, 3, 1, 5}, {2, 2, 3, 11}, {0, 3, 1, 0}, {2, -1, 1, 0}, {2, 3, 0, 0}, {3, 3, -2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " x " << c.cols << " x " << c.levels);
        auto f = figure({P(0, 0), P(1, 0)});
        EXPECT_EQ(own(f->translatepArray(true, c.rows, c.cols, 1, 1, c.levels, 1)).size(), c.copies);
    }

    // Two levels of one cell: one copy, distl along z.
    auto f = figure({P(0, 0), P(1, 0)});
    auto copies = own(f->translatepArray(false, 1, 1, 10, 20, 2, 7));
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_AT(meshPoints(*copies[0])[0], 0, 0, 7);
    EXPECT_AT(meshPoints(*copies[0])[1], 1, 0, 7);
}

TEST_F(CopyTest, polarArrayByAngleTurnsAboutTheRotationCentre)
{
    // A segment from 10 to 12 along x, turned about the origin by 0.5, 1.0, 1.5.
    auto f = figure({P(10, 0), P(12, 0)});
    f->multiselect = true;
    auto copies = own(f->RotateCopyP(nullptr, 0.5, 3, 1, 0, false));
    ASSERT_EQ(copies.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const double a = 0.5 * (k + 1);
        const auto pts = meshPoints(*copies[k]);
        EXPECT_AT(pts[0], 10 * std::cos(a), 10 * std::sin(a), 0);
        EXPECT_AT(pts[1], 12 * std::cos(a), 12 * std::sin(a), 0);
        EXPECT_FALSE(copies[k]->multiselect);
    }

    // About another centre: (20, 0) turned by a quarter turn about (10, 10) is (20, 20).
    auto g = figure({P(20, 0), P(21, 0)});
    g->rotateCenter = P(10, 10);
    auto quarter = own(g->RotateCopyP(nullptr, pi / 2, 1, 1, 0, false));
    ASSERT_EQ(quarter.size(), 1u);
    EXPECT_AT(meshPoints(*quarter[0])[0], 20, 20, 0);
    EXPECT_AT(meshPoints(*quarter[0])[1], 20, 21, 0);
}

TEST_F(CopyTest, polarArrayAlignedKeepsTheOrientationAndLevelsStackAlongZ)
{
    // Aligned: the box centre (11, 0) travels on the circle of radius 11, the segment
    // stays parallel to x.
    auto f = figure({P(10, 0), P(12, 0)});
    auto aligned = own(f->RotateCopyP(nullptr, 0.5, 3, 1, 0, true));
    ASSERT_EQ(aligned.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const CVector c = polar(11, 0.5 * (k + 1));
        const auto pts = meshPoints(*aligned[k]);
        EXPECT_AT(pts[0], c.x - 1, c.y, 0);
        EXPECT_AT(pts[1], c.x + 1, c.y, 0);
    }

    // Two levels 5 apart: the second ring repeats the first 5 along z.
    auto rings = own(f->RotateCopyP(nullptr, 0.5, 3, 2, 5, false));
    ASSERT_EQ(rings.size(), 6u);
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        const double a = 0.5 * (k % 3 + 1);
        EXPECT_AT(meshPoints(*rings[k])[0], 10 * std::cos(a), 10 * std::sin(a), k < 3 ? 0 : 5);
    }
}

TEST_F(CopyTest, polarArrayByAngleWithoutAStepOrCountMakesNothing)
{
    auto f = figure({P(10, 0), P(12, 0)});
    EXPECT_TRUE(own(f->RotateCopyP(nullptr, 0, 3, 1, 0, false)).empty());
    EXPECT_TRUE(own(f->RotateCopyP(nullptr, -0.5, 3, 1, 0, false)).empty());
    EXPECT_TRUE(own(f->RotateCopyP(nullptr, 0.5, 0, 1, 0, false)).empty());
    EXPECT_TRUE(own(f->RotateCopyP(nullptr, 0.5, -2, 1, 0, false)).empty());
    EXPECT_TRUE(own(f->RotateCopyP(nullptr, 0.5, 3, 0, 0, false)).empty());
}

TEST_F(CopyTest, polarArrayByPointStepsByTheAngleOfThePointUntilOneTurnAndAStep)
{
    // Nodes at 10, 12, 14 on the x axis; the box lies on the axis, so the handle
    // points and the rotation centre (the origin) all have angle 0. A point at angle
    // 0.5 gives the step 0.5 and the range 2 pi + 0.5: copies turned 0.5 ... 6.5.
    auto f = figure({P(10, 0), P(12, 0), P(14, 0)});
    std::vector<CFigure> bulk;
    EXPECT_EQ(f->RotateCopyP(nullptr, polar(20, 0.5), &bulk, false), &bulk);
    ASSERT_EQ(bulk.size(), 13u);
    for (int k = 0; k < 13; ++k) {
        SCOPED_TRACE(k);
        const double a = 0.5 * (k + 1);
        // Each copy pairs every position with its successor.
        ASSERT_EQ(bulk[k].ptbegin.size(), 2u);
        ASSERT_EQ(bulk[k].ptend.size(), 2u);
        EXPECT_AT(bulk[k].ptbegin[0], 10 * std::cos(a), 10 * std::sin(a), 0);
        EXPECT_AT(bulk[k].ptbegin[1], 12 * std::cos(a), 12 * std::sin(a), 0);
        EXPECT_AT(bulk[k].ptend[0], 12 * std::cos(a), 12 * std::sin(a), 0);
        EXPECT_AT(bulk[k].ptend[1], 14 * std::cos(a), 14 * std::sin(a), 0);
        // Its box spans the turned segment.
        EXPECT_AT(bulk[k].box.center(), 12 * std::cos(a), 12 * std::sin(a), 0);
    }
    // The source now lists its mesh positions.
    EXPECT_EQ(f->ptbegin.size(), 3u);

    // A point on the ray through the handles: a step of 0, no copies.
    std::vector<CFigure> none{CFigure()};
    f->RotateCopyP(nullptr, P(30, 0), &none, false);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(f->RotateCopyP(nullptr, P(30, 0), nullptr, false), nullptr);
}

TEST_F(CopyTest, movedCopyAndCopyAcrossALine)
{
    auto f = figure({P(2, 3), P(4, 5)});
    std::unique_ptr<CFigure> moved(f->translatep(P(1, 1), P(2, 3)));
    EXPECT_AT(meshPoints(*moved)[0], 3, 5, 0);
    EXPECT_AT(meshPoints(*moved)[1], 5, 7, 0);
    EXPECT_AT(meshPoints(*f)[0], 2, 3, 0);

    // The axis is this figure's picked segment: the x axis. The copy's centre (3, 4)
    // lands on its mirror image (3, -4); the copy is moved, not reflected.
    auto axis = figure({P(0, 0), P(10, 0)});
    axis->ia().selectvec = {P(0, 0), P(5, 0), P(10, 0)};
    std::unique_ptr<CFigure> across(axis->copybyL(f.get()));
    ASSERT_TRUE(across);
    EXPECT_AT(meshPoints(*across)[0], 2, -5, 0);
    EXPECT_AT(meshPoints(*across)[1], 4, -3, 0);
    EXPECT_TRUE(axis->ia().selectvec.empty());
    EXPECT_AT(axis->ia().ptsBegin, 0, 0, 0);
    EXPECT_AT(axis->ia().ptsEnd, 10, 0, 0);

    // A figure centred on the axis is copied in place.
    auto on = figure({P(1, -1), P(3, 1)});
    axis->ia().selectvec = {P(0, 0), P(5, 0), P(10, 0)};
    std::unique_ptr<CFigure> same(axis->copybyL(on.get()));
    EXPECT_AT(meshPoints(*same)[0], 1, -1, 0);
    EXPECT_AT(meshPoints(*same)[1], 3, 1, 0);

    // Without a picked segment there is no axis and no copy.
    EXPECT_EQ(axis->copybyL(f.get()), nullptr);
}

TEST_F(CopyTest, offsetCopyByAPointAndScaledCopy)
{
    // The point lies 3 from the segment: the copy runs 3 beside it.
    auto f = figure({P(0, 0), P(10, 0)});
    f->multiselect = true;
    std::unique_ptr<CFigure> off(f->copybyC(nullptr, P(5, 3)));
    const auto pts = meshPoints(*off);
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_NEAR(std::abs(pts[0].y), 3, 1e-5);
    EXPECT_NEAR(pts[1].y, pts[0].y, 1e-5);
    EXPECT_NEAR(pts[0].x, 0, 1e-5);
    EXPECT_NEAR(pts[1].x, 10, 1e-5);
    EXPECT_FALSE(off->multiselect);

    // Scaled by 2 about the box centre (1, 1): (0,0) (2,0) (2,2) become (-1,-1) (3,-1)
    // (3,3); the target gets the consecutive segments.
    auto g = figure({P(0, 0), P(2, 0), P(2, 2)});
    CFigure target;
    EXPECT_EQ(g->copy2(2, &target), &target);
    EXPECT_AT(meshPoints(*g)[0], -1, -1, 0);
    EXPECT_AT(meshPoints(*g)[2], 3, 3, 0);
    ASSERT_EQ(target.ptbegin.size(), 2u);
    ASSERT_EQ(target.ptend.size(), 2u);
    EXPECT_AT(target.ptbegin[0], -1, -1, 0);
    EXPECT_AT(target.ptbegin[1], 3, -1, 0);
    EXPECT_AT(target.ptend[0], 3, -1, 0);
    EXPECT_AT(target.ptend[1], 3, 3, 0);

    // Scale 1 changes nothing.
    auto h = figure({P(0, 0), P(2, 0)});
    CFigure same;
    h->copy2(1, &same);
    EXPECT_AT(meshPoints(*h)[1], 2, 0, 0);
    ASSERT_EQ(same.ptend.size(), 1u);
    EXPECT_AT(same.ptbegin.at(0), 0, 0, 0);
    EXPECT_AT(same.ptend[0], 2, 0, 0);

    EXPECT_AT(f->CopybyLine(nullptr), 0, 0, 0);
    EXPECT_EQ(f->CopybyLine(nullptr).w, 1);
    EXPECT_EQ(f->alignbyL(nullptr, P(0, 0), P(1, 0), P(0, 0)), nullptr);
}

}  // namespace

// A copy takes the end-point box over as it stands: a set box is copied, and a figure
// whose box was never set makes the copy's box unset again (it reads as empty).
TEST_F(CopyTest, copyTakesTheEndPointBoxOverAndAnUnsetBoxStaysUnset)
{
    CAABB b;
    CVector lo = P(1, 2, 3), hi = P(4, 5, 6);
    b.add(lo);
    b.add(hi);
    CFigure boxed;
    boxed.setbox(b);
    ASSERT_TRUE(boxed.vbox().isSet());

    CFigure copy;
    copy.copy(&boxed);
    ASSERT_TRUE(copy.vbox().isSet());
    EXPECT_AT(copy.vbox().get().min, 1, 2, 3);
    EXPECT_AT(copy.vbox().get().max, 4, 5, 6);

    const CFigure plain;
    EXPECT_FALSE(plain.vbox().isSet());
    EXPECT_TRUE(plain.vbox().get().isEmpty());
    copy.copy(&plain);
    EXPECT_FALSE(copy.vbox().isSet());
    EXPECT_TRUE(copy.vbox().get().isEmpty());
}
