// Curves whose mesh computes its samples when read instead of holding them: what is
// read, boxed, saved, copied and undone is exactly what held samples gave, and edits
// that rebuild a curve compute the new samples.
#include "StoreFixture.h"
#include "curves/Cercle.h"
#include "platform/DC.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

namespace {

using ComputedSamplesTest = StoreTest;

bool sameBits(const std::vector<CVector>& a, const std::vector<CVector>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(CVector)) == 0);
}

bool computed(const CFigure* f) { return f->mesh.isDerived() && f->mesh.chain().computed(); }

// A drawing of one of each kind of curve that samples from its knots.
struct Curves {
    const char* name;
    std::function<void(CDraw&)> add;
};

const Curves kCurves[] = {
    {"circle", [](CDraw& d) { ASSERT_TRUE(d.AddCircle(P(1.5, -2), 3.0)); }},
    {"circle through three points", [](CDraw& d) { ASSERT_TRUE(d.AddCircle(P(0, 0), P(10, 0), P(5, 7))); }},
    {"quarter arc", [](CDraw& d) { ASSERT_TRUE(d.AddArc(P(4, 4), 5.0, 0.0, 90.0)); }},
    {"arc of 250 degrees", [](CDraw& d) { ASSERT_TRUE(d.AddArc(P(-3, 8), 2.5, 30.0, 280.0)); }},
    {"arc through three points", [](CDraw& d) { ASSERT_TRUE(d.AddArc(P(0, 0), P(5, 3), P(10, 0))); }},
    {"curve", [](CDraw& d) { d.AddSpline({P(0, 0), P(5, 8), P(12, 8), P(20, 0)}, false, nullptr); }},
};

}  // namespace

TEST_F(ComputedSamplesTest, CurvesComputeTheSamplesTheyWouldHoldAndSaveTheSameBytes)
{
    for (const Curves& c : kCurves) {
        SCOPED_TRACE(c.name);
        CDraw d;
        c.add(d);
        ASSERT_EQ(d.fig.size(), 1u);
        CFigure* f = d.fig.front();
        ASSERT_TRUE(computed(f));
        const std::vector<CVector> read = f->mesh.getVectors();
        ASSERT_GE(read.size(), 2u);
        // Each sample is the curve's point at its parameter, evaluated on its own.
        auto* curve = dynamic_cast<CBezier*>(f);
        ASSERT_NE(curve, nullptr);
        const double lo = curve->Kn[std::size_t(curve->deg)], hi = curve->Kn[std::size_t(curve->ncp)];
        const std::size_t n = read.size();
        std::vector<CVector> one(n);
        for (std::size_t i = 0; i < n; ++i) {
            const double u = i + 1 == n ? hi : lo + (hi - lo) * double(i) / double(n - 1);
            one[i] = CBezier::NURBS(curve->deg, curve->CP, curve->ncp, u, curve->Kn);
        }
        EXPECT_TRUE(sameBits(one, read));
        const CAABB box = f->getbox(nullptr);
        const Bytes computedFile = fileOf(d);

        // The same figure holding its samples.
        ASSERT_NE(f->mesh.chainPoints(), nullptr);
        ASSERT_FALSE(f->mesh.chain().computed());
        EXPECT_TRUE(sameBits(f->mesh.getVectors(), read));
        CAABB held;
        for (CVector p : read)
            held.add(p);
        const CAABB heldBox = f->getbox(nullptr);
        for (const CAABB& b : {box, heldBox}) {
            EXPECT_EQ(b.min.x, held.min.x);
            EXPECT_EQ(b.min.y, held.min.y);
            EXPECT_EQ(b.max.x, held.max.x);
            EXPECT_EQ(b.max.y, held.max.y);
        }
        EXPECT_EQ(fileOf(d), computedFile);

        // Opened again, the samples are computed once more and saved as they were.
        CDraw back;
        ASSERT_EQ(openError(back, computedFile), "");
        ASSERT_EQ(back.fig.size(), 1u);
        EXPECT_TRUE(computed(back.fig.front()));
        EXPECT_TRUE(sameBits(back.fig.front()->mesh.getVectors(), read));
        EXPECT_EQ(fileOf(back), computedFile);
    }
}

TEST_F(ComputedSamplesTest, AMovedCircleComputesItsNewSamplesAndACopyKeepsTheOldOnes)
{
    CDraw d;
    ASSERT_TRUE(d.AddCircle(P(10, 20), 4.0));
    CFigure* f = d.fig.front();
    const std::vector<CVector> before = f->mesh.getVectors();

    // A copy shares what computes the samples.
    std::unique_ptr<CFigure> copy(f->generateCopy());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(sameBits(copy->mesh.getVectors(), before));

    d.Move(f, P(3, -2));
    f = d.fig.front();
    EXPECT_TRUE(computed(f));
    const std::vector<CVector> moved = f->mesh.getVectors();
    ASSERT_EQ(moved.size(), before.size());
    for (std::size_t i = 0; i < moved.size(); ++i) {
        EXPECT_NEAR(moved[i].x, before[i].x + 3, 1e-9) << i;
        EXPECT_NEAR(moved[i].y, before[i].y - 2, 1e-9) << i;
        EXPECT_NEAR(std::hypot(moved[i].x - 13, moved[i].y - 18), 4.0, 2e-3) << i;  // the cubic form of the circle
    }
    const CAABB box = f->getbox(nullptr);
    EXPECT_NEAR(box.min.x, 9.0, 2e-3);
    EXPECT_NEAR(box.max.y, 22.0, 2e-3);

    // Moved back, it lies where it was.
    d.Move(f, P(-3, 2));
    EXPECT_TRUE(computed(d.fig.front()));
    for (const CVector& p : d.fig.front()->mesh.getVectors())
        EXPECT_NEAR(std::hypot(p.x - 10, p.y - 20), 4.0, 2e-3);

    // The copy made before the moves still reads the samples of then, held or not,
    // and after the original is gone.
    EXPECT_TRUE(sameBits(copy->mesh.getVectors(), before));
    d.fig.front()->mesh.chainPoints();
    delete d.fig.front();
    d.fig.clear();
    d.fit = 0;
    EXPECT_TRUE(sameBits(copy->mesh.getVectors(), before));
}

// A curve keeps its control points once: the construction polygon, the control points,
// the end points and what computes the samples are one block, through a paint, a save
// and an open, until the curve changes.
TEST_F(ComputedSamplesTest, CurvesKeepTheirControlPointsOnceThroughPaintSaveAndOpen)
{
    QImage image(800, 600, QImage::Format_RGB32);
    std::unique_ptr<CDC> dc = CDC::fromImage(image);
    dc->SetViewportOrg(0, 600);
    auto once = [](CFigure* f) {
        auto* c = dynamic_cast<CBezier*>(f);
        return c && !c->CP.empty() && c->CP.sharesWith(c->ContP) && c->CP.sharesWith(c->ptend);
    };
    for (const Curves& c : kCurves) {
        SCOPED_TRACE(c.name);
        CDraw d;
        c.add(d);
        ASSERT_EQ(d.fig.size(), 1u);
        EXPECT_TRUE(once(d.fig.front()));
        d.display(dc.get(), dc.get());
        d.display(dc.get(), dc.get());
        EXPECT_TRUE(once(d.fig.front()));
        const Bytes file = fileOf(d);
        EXPECT_TRUE(once(d.fig.front()));

        CDraw back;
        ASSERT_EQ(openError(back, file), "");
        ASSERT_EQ(back.fig.size(), 1u);
        EXPECT_TRUE(once(back.fig.front()));
        back.display(dc.get(), dc.get());
        EXPECT_TRUE(once(back.fig.front()));
        EXPECT_EQ(fileOf(back), file);

        // A move changes the points: the copy made before keeps its own.
        std::unique_ptr<CFigure> copy(back.fig.front()->generateCopy());
        auto* before = dynamic_cast<CBezier*>(copy.get());
        ASSERT_NE(before, nullptr);
        const std::vector<CVector> kept = before->CP;
        back.Move(back.fig.front(), P(2, 3));
        auto* moved = dynamic_cast<CBezier*>(back.fig.front());
        EXPECT_TRUE(once(moved));
        EXPECT_FALSE(moved->CP.sharesWith(before->CP));
        EXPECT_TRUE(sameBits(before->CP, kept));
        EXPECT_NEAR(moved->CP[0].x, kept[0].x + 2, 1e-9);
    }
}
