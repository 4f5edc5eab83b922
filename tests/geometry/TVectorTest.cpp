// The transformation frame stack and camera set-up: the start matrices of a drawing,
// the order in which queued steps compose, exact restore by the stacks, the
// elementary steps, the ten standard views and the VIEWRECORD layout.
#include "ViewFixture.h"

#include "geometry/AABB.h"

#include <cmath>

namespace {

// The matrices and the step queue live in static members of CVector and CTVector, so whatever one
// test writes stays visible to later code in the process. The tests rely on a known state at their
// start: one of them even requires that no CTVector has yet seeded the stacks.
class TVectorTest : public GlobalViewTest {};

// Compares all four components with an absolute tolerance. The weight matters for matrix columns:
// the axis columns carry 0 and the origin column 1 in the plain matrices.
void expectV(const CVector::V& v, double x, double y, double z, double w, double tol = 1e-12)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
    EXPECT_NEAR(v.w, w, tol);
}

// Leaves the weight unchecked, for mapped points where only the position counts.
void expectXYZ(const CVector& v, double x, double y, double z, double tol = 1e-12)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

// The parameter is a copy because world() changes the point in place. The result depends on the
// world matrix at the moment of the call, so queued steps must be closed with endT() first.
CVector mapped(CVector p)
{
    p.world();
    return p;
}

// Holds a copy of both matrices, each as four forward columns followed by the four columns of its
// inverse. Keeping the inverses too catches a restore that brings back only the forward half.
struct Snapshot {
    CVector::V w[8];
    CVector::V p[8];

    static Snapshot take()
    {
        return Snapshot{{CVector::vecx, CVector::vecy, CVector::vecz, CVector::vec0, CVector::vecix, CVector::veciy,
                         CVector::veciz, CVector::veci0},
                        {CVector::pvecx, CVector::pvecy, CVector::pvecz, CVector::pvec0, CVector::pvecix,
                         CVector::pveciy, CVector::pveciz, CVector::pveci0}};
    }
    // Uses sameBits on each column instead of a tolerance, so a matrix that was recomputed and
    // differs by rounding does not count as restored.
    bool operator==(const Snapshot& o) const
    {
        for (int i = 0; i < 8; ++i)
            if (!sameBits(w[i], o.w[i]) || !sameBits(p[i], o.p[i]))
                return false;
        return true;
    }
};

TEST_F(TVectorTest, DrawingStartMatrices)
{
    drawingView();
    // World: translation by (0, 0, n).
    expectV(CVector::vecx, 1, 0, 0, 0);
    expectV(CVector::vecy, 0, 1, 0, 0);
    expectV(CVector::vecz, 0, 0, 1, 0);
    // The 500 is the value of n in this view; the inverse below carries -500 in the same place.
    expectV(CVector::vec0, 0, 0, 500, 1);
    expectV(CVector::vecix, 1, 0, 0, 0);
    expectV(CVector::veciy, 0, 1, 0, 0);
    expectV(CVector::veciz, 0, 0, 1, 0);
    expectV(CVector::veci0, 0, 0, -500, 1);
    // Camera: diag(1, 1, -1).
    expectV(CVector::pvecx, 1, 0, 0, 0);
    expectV(CVector::pvecy, 0, 1, 0, 0);
    // Flipping z twice gives the identity, so this matrix is its own inverse and the four inverse
    // columns repeat the forward ones.
    expectV(CVector::pvecz, 0, 0, -1, 0);
    expectV(CVector::pvec0, 0, 0, 0, 1);
    expectV(CVector::pvecix, 1, 0, 0, 0);
    expectV(CVector::pveciy, 0, 1, 0, 0);
    expectV(CVector::pveciz, 0, 0, -1, 0);
    expectV(CVector::pveci0, 0, 0, 0, 1);
}

TEST_F(TVectorTest, FirstConstructionSeedsTheWorldStacksWithTheIdentity)
{
    ASSERT_TRUE(CTVector::bo.empty());
    CTVector tv;
    // Five entries are four identity columns and one more. popTransform takes four at a time, so a
    // single unmatched pop can still succeed and leaves one entry behind.
    ASSERT_EQ(CTVector::bo.size(), 5u);
    ASSERT_EQ(CTVector::bio.size(), 5u);
    const double id[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(CTVector::bo[i].x, id[i][0]);
        EXPECT_EQ(CTVector::bo[i].y, id[i][1]);
        EXPECT_EQ(CTVector::bo[i].z, id[i][2]);
        EXPECT_EQ(CTVector::bo[i].w, id[i][3]);
    }
    // The seeding happens only while the stacks are empty; a second object must not add another
    // five entries to the shared stacks.
    CTVector second;
    EXPECT_EQ(CTVector::bo.size(), 5u);
}

TEST_F(TVectorTest, TranslateAndItsInverse)
{
    CTVector tv;
    // pushUnit starts from the identity, the steps are then queued, and endT applies them to the
    // forward and inverse columns together and empties the queue.
    tv.pushUnit();
    tv.Translate(CVector(1, 2, 3, 1));
    tv.endT();
    expectV(CVector::vec0, 1, 2, 3, 1);
    expectV(CVector::veci0, -1, -2, -3, 1);
    EXPECT_TRUE(CTVector::base.empty());
}

TEST_F(TVectorTest, FirstQueuedStepActsFirst)
{
    CTVector tv;
    tv.pushUnit();
    tv.Translate(CVector(1, 0, 0, 1));
    tv.TRotate(pi / 2);
    tv.endT();
    expectXYZ(mapped(CVector(0, 0, 0, 1)), 0, 1, 0);  // moved to (1, 0, 0), then turned

    // The same two steps in the other order: turning the origin leaves it where it is, and the
    // move then puts it at (1, 0, 0).
    tv.pushUnit();
    tv.TRotate(pi / 2);
    tv.Translate(CVector(1, 0, 0, 1));
    tv.endT();
    expectXYZ(mapped(CVector(0, 0, 0, 1)), 1, 0, 0);

    // Three steps: scale 2, move by (0, 0, 1), turn a quarter about x.
    tv.pushUnit();
    tv.Scale(2, 2, 2);
    tv.Translate(CVector(0, 0, 1, 1));
    tv.TRotatex(pi / 2);
    tv.endT();
    expectXYZ(mapped(CVector(0, 1, 0, 1)), 0, -1, 2);  // (0,2,0) -> (0,2,1) -> (0,-1,2)
}

TEST_F(TVectorTest, StepsComposeOntoTheCurrentWorldMatrix)
{
    drawingView();
    CTVector tv;
    // Without pushUnit the step is added to the matrix already in force, so the z offset becomes
    // 500 + 3 = 503.
    tv.Translate(CVector(1, 2, 3, 1));
    tv.endT();
    // W := T(1,2,3) * T(0,0,n).
    expectV(CVector::vec0, 1, 2, 503, 1);
    // The point goes to (5, 8, 509) and worldi must bring it back, which works only if endT has
    // updated the inverse columns as well.
    CVector p(4, 5, 6, 1);
    p.world();
    p.worldi();
    expectXYZ(p, 4, 5, 6);
}

TEST_F(TVectorTest, ElementarySteps)
{
    struct Case {
        const char* name;
        void (*queue)(CTVector&);
        CVector in;
        double out[3];
    };
    // In the shear row (1, 1, 0) becomes (1 + 2, 1 + 3, 0); the third argument, 99, leaves no
    // trace in this result. Directions are passed with weight 0, points with weight 1.
    const Case cases[] = {
        {"Reflect z", [](CTVector& t) { t.Reflect(CVector(0, 0, 1, 0)); }, CVector(1, 2, 3, 1), {1, 2, -3}},
        {"Project z", [](CTVector& t) { t.Project(CVector(0, 0, 1, 0)); }, CVector(1, 2, 3, 1), {1, 2, 0}},
        {"Scale along x", [](CTVector& t) { t.Scale(CVector(1, 0, 0, 0), 3.0f); }, CVector(1, 2, 3, 1), {3, 2, 3}},
        {"Scale xyz", [](CTVector& t) { t.Scale(2, 3, 4); }, CVector(1, 1, 1, 1), {2, 3, 4}},
        {"Shear", [](CTVector& t) { t.Shear(2, 3, 99); }, CVector(1, 1, 0, 1), {3, 4, 0}},
        {"Rotate z", [](CTVector& t) { t.TRotate(pi / 2); }, CVector(1, 0, 0, 1), {0, 1, 0}},
        {"Rotate x", [](CTVector& t) { t.TRotatex(pi / 2); }, CVector(0, 1, 0, 1), {0, 0, 1}},
        {"Rotate y", [](CTVector& t) { t.TRotatey(pi / 2); }, CVector(0, 0, 1, 1), {1, 0, 0}},
        {"Rotate about x axis", [](CTVector& t) { t.TRotate(CVector(1, 0, 0, 0), pi / 2); }, CVector(0, 1, 0, 1),
         {0, 0, 1}},
        {"Rotate about diagonal", [](CTVector& t) {
             // The factor gives the axis (k, k, k) unit length, as 3 * k^2 = 1.
             const double k = 1 / std::sqrt(3.0);
             t.TRotate(CVector(k, k, k, 0), 2 * pi / 3);
         },
         CVector(1, 0, 0, 1), {0, 1, 0}},  // a third of a turn about (1,1,1) cycles the axes
        {"Translate", [](CTVector& t) { t.Translate(CVector(-1, 5, 2, 1)); }, CVector(1, 1, 1, 1), {0, 6, 3}},
    };
    for (const Case& c : cases) {
        CTVector tv;
        // Each row starts from the identity; otherwise the matrix of the row before would be part
        // of the result.
        tv.pushUnit();
        c.queue(tv);
        tv.endT();
        CVector p = mapped(c.in);
        EXPECT_NEAR(p.x, c.out[0], 1e-9) << c.name;
        EXPECT_NEAR(p.y, c.out[1], 1e-9) << c.name;
        EXPECT_NEAR(p.z, c.out[2], 1e-9) << c.name;
        // The inverse takes the image back.
        p.worldi();
        // A projection has no inverse: (1, 2, 3) and (1, 2, 8) both land on (1, 2, 0), so the lost
        // z cannot come back. The name is wrapped in a std::string to compare the text and not the
        // pointers.
        if (std::string(c.name) != "Project z") {
            EXPECT_NEAR(p.x, c.in.x, 1e-9) << c.name;
            EXPECT_NEAR(p.y, c.in.y, 1e-9) << c.name;
            EXPECT_NEAR(p.z, c.in.z, 1e-9) << c.name;
        }
    }
}

TEST_F(TVectorTest, PushAndPopRestoreTheMatricesBitExactly)
{
    drawingView();
    CTVector tv;
    // Uneven angles and offsets fill the matrices with values that are not exact in binary, so a
    // pop that undid the steps by arithmetic would show up as rounding.
    tv.TRotatex(0.3);
    tv.TRotate(0.7);
    tv.Translate(CVector(1.25, -3.5, 0.1, 1));
    tv.endT();
    tv.VpushUnit();
    tv.TCam(CVector(0.6, 0.8, 0, 1), CVector(-0.8, 0.6, 0, 1), CVector(0, 0, 1, 1), CVector(3, 4, 5, 1));
    tv.VendT();
    const Snapshot before = Snapshot::take();

    tv.pushTransform();
    tv.pushUnit();
    tv.Scale(2, 2, 2);
    tv.endT();
    // This level saves the doubled scale, not the starting matrix. The first pop therefore returns
    // to the scale and only the second one to the state before.
    tv.pushTransform();  // nested
    tv.TRotatey(1.1);
    tv.endT();
    EXPECT_FALSE(Snapshot::take() == before);
    tv.popTransform();
    tv.popTransform();
    EXPECT_TRUE(Snapshot::take() == before);

    tv.VpushTransform();
    tv.VpushUnit();
    // Translate serves both matrices; the closing call decides where the queued steps go, here
    // VendT and so the camera.
    tv.Translate(CVector(7, 8, 9, 1));
    tv.VendT();
    EXPECT_FALSE(Snapshot::take() == before);
    tv.VpopTransform();
    EXPECT_TRUE(Snapshot::take() == before);
    // The world stack is back to its five seed entries, while the camera stack, which has no seed,
    // is empty.
    EXPECT_EQ(CTVector::bo.size(), 5u);
    EXPECT_TRUE(CTVector::vbo.empty());
}

TEST_F(TVectorTest, UnmatchedPopLeavesTheMatricesAlone)
{
    drawingView();
    CTVector tv;
    tv.popTransform();  // takes the identity seed back: W becomes the identity
    expectV(CVector::vec0, 0, 0, 0, 1);
    // The matrix must differ from the identity here, or a pop that wrongly loaded the identity
    // again would go unnoticed.
    tv.pushUnit();
    tv.Translate(CVector(1, 2, 3, 1));
    tv.endT();
    const Snapshot before = Snapshot::take();
    tv.popTransform();  // one seed entry left: nothing to restore
    tv.VpopTransform();
    EXPECT_TRUE(Snapshot::take() == before);
}

TEST_F(TVectorTest, LendTDropsTheQueuedSteps)
{
    drawingView();
    const Snapshot before = Snapshot::take();
    CTVector tv;
    tv.Translate(CVector(1, 2, 3, 1));
    tv.Scale(5, 5, 5);
    // Empties the queue without applying it, so neither the forward nor the inverse columns
    // change.
    tv.LendT();
    EXPECT_TRUE(CTVector::base.empty());
    EXPECT_TRUE(Snapshot::take() == before);
    tv.endT();  // nothing queued: nothing changes
    EXPECT_TRUE(Snapshot::take() == before);
}

TEST_F(TVectorTest, CameraStepAndSetCam)
{
    CTVector tv;
    tv.VpushUnit();
    // Axes A = [vx vy vz] turned a quarter about z, origin o = (3, 4, 5): the step maps
    // p to A^T p - A o, with A o = (-4, 3, 5).
    tv.TCam(CVector(0, 1, 0, 1), CVector(-1, 0, 0, 1), CVector(0, 0, 1, 1), CVector(3, 4, 5, 1));
    tv.VendT();
    CVector p(3, 4, 5, 1);  // A^T p = (4, -3, 5)
    p.assignF();
    expectXYZ(p, 8, -6, 0);
    // One unit further along y than p. The first camera axis is (0, 1, 0), so only the image's x
    // grows, from 8 to 9.
    CVector q(3, 5, 5, 1);  // A^T q = (5, -3, 5)
    q.assignF();
    expectXYZ(q, 9, -6, 0);

    // The axes are passed with weight 1 and a slight tilt of 1e-6 to show that setCam cleans both:
    // weights become 0 and tiny components of the inverse become exactly 0.
    tv.setCam(CVector(1, 1e-6, 0, 1), CVector(0, 1, 0, 1), CVector(0, 0, 1, 1), CVector(0, 0, 0, 1));
    EXPECT_EQ(CVector::pvecx.w, 0);  // axis weights forced to 0
    EXPECT_EQ(CVector::pvecix.x, 1);
    EXPECT_EQ(CVector::pvecix.y, 0);  // -1e-6 snapped to 0
    EXPECT_EQ(CVector::pvecix.z, 0);
    EXPECT_EQ(CVector::pvecix.w, 0);
    EXPECT_EQ(tv.getzoomrat(), 1);

    tv.setWorld(CVector(2, 0, 0, 0.5), CVector(0, 2, 0, 0), CVector(0, 0, 2, 0), CVector(1, 1, 1, 1));
    EXPECT_EQ(CVector::vecx.w, 0.5);  // world weights are kept
}

TEST_F(TVectorTest, AxisAlignedStandardViews)
{
    const double n = CVector::n;
    struct Case {
        const char* name;
        double image[3];  // world image of the work-plane point (3, 7, 0)
        CVector::PLANESNAP snap;
        double handedness;  // sign of det(vx, vy, vz)
    };
    const Case cases[] = {
        {"top", {3, n, -7}, CVector::top, 1},     {"bottom", {3, -n, -7}, CVector::top, -1},
        {"left", {n, 7, -3}, CVector::left, 1},   {"right", {-n, 7, 3}, CVector::left, 1},
        {"front", {3, 7, n}, CVector::front, 1},  {"back", {3, 7, -n}, CVector::front, -1},
    };
    CAABB box;
    for (const Case& c : cases) {
        // Clears the snap plane before each view. Neighbouring rows such as top and bottom expect
        // the same plane, so a view that failed to set it would otherwise pass on the value left
        // by the row before.
        CVector::setplanesnap("none");
        CTVector tv;
        tv.InitCamView(c.name, box);
        const CVector p = mapped(CVector(3, 7, 0, 1));
        EXPECT_NEAR(p.x, c.image[0], 1e-12) << c.name;
        EXPECT_NEAR(p.y, c.image[1], 1e-12) << c.name;
        EXPECT_NEAR(p.z, c.image[2], 1e-12) << c.name;
        EXPECT_EQ(CVector::planesnap, c.snap) << c.name;
        const CVector ax(CVector::vecx), ay(CVector::vecy), az(CVector::vecz);
        // The triple product is +1 for a right-handed set of axes and -1 for a mirrored one. Top
        // and bottom share vx = (1, 0, 0) and vy = (0, 0, -1), whose cross product is (0, 1, 0);
        // bottom has vz = (0, -1, 0), hence -1.
        EXPECT_EQ((ax * ay).dot(az), c.handedness) << c.name;
        CVector back = p;
        back.worldi();
        expectXYZ(back, 3, 7, 0, 1e-9);
    }
}

TEST_F(TVectorTest, IsometricStandardViews)
{
    // With this s the view axis has unit length: 2 * 0.375 + 0.25 = 1. The origin lies 500 along
    // it, for SW at about (306.2, 306.2, 250).
    const double s = std::sin(pi / 4) * std::sin(pi / 3);  // 0.6124
    struct Case {
        const char* name;
        double zx, zy;
    };
    const Case cases[] = {{"NE", -s, -s}, {"NW", s, -s}, {"SE", -s, s}, {"SW", s, s}};
    CAABB box;
    for (const Case& c : cases) {
        CTVector tv;
        tv.InitCamView("top", box);  // the previous view takes no part
        // Set after the top view, which changes the snap plane itself. The isometric views must
        // leave it as it is, so "left" has to survive the next call.
        CVector::setplanesnap("left");
        tv.InitCamView(c.name, box);
        expectV(CVector::vecz, c.zx, c.zy, 0.5, 0, 1e-9);
        expectV(CVector::vec0, 500 * c.zx, 500 * c.zy, 250, 1, 1e-9);
        EXPECT_EQ(CVector::planesnap, CVector::left) << c.name;
        EXPECT_NEAR(c.zx, c.zx > 0 ? 0.6124 : -0.6124, 1e-4);
    }
}

TEST_F(TVectorTest, UnknownViewNameChangesNothing)
{
    drawingView();
    CVector::setplanesnap("left");
    const Snapshot before = Snapshot::take();
    CAABB box;
    CTVector tv;
    // View names are matched by exact case: "Top" and "ne" are as unknown as the empty string.
    for (const char* name : {"Top", "isometric", "", "ne"})
        tv.InitCamView(name, box);
    EXPECT_TRUE(Snapshot::take() == before);
    EXPECT_EQ(CVector::planesnap, CVector::left);
}

TEST_F(TVectorTest, SetSnapPlaneByName)
{
    CTVector tv;
    tv.setsnapplane("top");
    EXPECT_EQ(CVector::planesnap, CVector::top);
    // Unlike an unknown view name, an unknown plane name does change the state: it clears the snap
    // plane instead of keeping "top".
    tv.setsnapplane("perspective");
    EXPECT_EQ(CVector::planesnap, CVector::snapnull);
    tv.setsnapplane("left");
    EXPECT_EQ(CVector::planesnap, CVector::left);
}

// Fills every field of the record with a distinct value.
void distinctView()
{
    CVector::b = -1.5, CVector::t = 2.5, CVector::l = -3.5, CVector::r = 4.5;
    CVector::f = 5.5, CVector::n = 6.5, CVector::Sx = 7.5, CVector::Sy = -8.5;
    CVector::perspec = 1;
    CVector::V* cols[8] = {&CVector::pvec0, &CVector::pveci0, &CVector::pvecx, &CVector::pvecix,
                           &CVector::pvecy, &CVector::pveciy, &CVector::pvecz, &CVector::pveciz};
    // Column i runs from 100 + 4i to 103 + 4i, so a swapped column or component is seen at once.
    // The extra 0.1 in y is not exact in binary and would change if the value passed through a
    // float.
    for (int i = 0; i < 8; ++i)
        *cols[i] = CVector::V{100.0 + 4 * i, 101.0 + 4 * i + 0.1, 102.0 + 4 * i, 103.0 + 4 * i};
}

TEST_F(TVectorTest, ViewrecordLayout)
{
    distinctView();
    CMemFile out;
    CTVector tv;
    tv.savefile(out);
    const std::vector<uint8_t>& bytes = out.bytes();
    // The size follows from eight doubles, one byte and eight columns of four doubles: 64 + 1 +
    // 256 = 321 bytes. The single byte at 64 leaves the columns unaligned, so they start at 65.
    ASSERT_EQ(bytes.size(), std::size_t(VIEWRECORD_SIZE));
    const double heads[8] = {-1.5, 2.5, -3.5, 4.5, 5.5, 6.5, 7.5, -8.5};  // b t l r f n Sx Sy
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(f64At(bytes, 8 * i), heads[i]) << "offset " << 8 * i;
    EXPECT_EQ(bytes[64], 1);
    // Camera columns from offset 65: pvec0, pveci0, pvecx, pvecix, pvecy, pveciy, pvecz, pveciz.
    for (std::size_t c = 0; c < 8; ++c) {
        const std::size_t at = 65 + 32 * c;
        EXPECT_EQ(f64At(bytes, at), 100.0 + 4 * double(c)) << "column at " << at;
        EXPECT_EQ(f64At(bytes, at + 8), 101.0 + 4 * double(c) + 0.1) << "column at " << at;
        EXPECT_EQ(f64At(bytes, at + 16), 102.0 + 4 * double(c)) << "column at " << at;
        EXPECT_EQ(f64At(bytes, at + 24), 103.0 + 4 * double(c)) << "column at " << at;
    }
    // Fixed offsets back up the computed ones: 129 = 65 + 2 * 32 is the third column and 289 = 65
    // + 7 * 32 the eighth.
    EXPECT_EQ(f64At(bytes, 129), 108.0);  // pvecx.x
    EXPECT_EQ(f64At(bytes, 289), 128.0);  // pveciz.x
}

TEST_F(TVectorTest, ViewrecordReadsBackAndSkips)
{
    distinctView();
    // The snapshot also covers the world columns, which the record does not hold. They match after
    // reading only because distinctView leaves them in their reset state.
    const Snapshot written = Snapshot::take();
    CMemFile out;
    CTVector tv;
    tv.savefile(out);
    writeF64(out, 42.0);  // the next record

    // Wipes the view so that the values checked below can only have come from the record.
    CVector::resetGlobalView();
    CMemFile in(out.bytes());
    tv.openfile(in);
    EXPECT_EQ(in.GetPosition(), 321u);
    EXPECT_TRUE(Snapshot::take() == written);
    EXPECT_EQ(CVector::b, -1.5);
    EXPECT_EQ(CVector::n, 6.5);
    EXPECT_EQ(CVector::Sy, -8.5);
    EXPECT_EQ(CVector::perspec, 1);

    CMemFile skip(out.bytes());
    // Readfile returns the number of bytes it passed over and must stop exactly at the next
    // record, whose 42 is read right after it.
    EXPECT_EQ(tv.Readfile(skip), 321);
    EXPECT_EQ(readF64(skip), 42.0);
}

TEST_F(TVectorTest, CutOffViewrecordThrowsAndLeavesTheViewAlone)
{
    distinctView();
    CMemFile out;
    CTVector tv;
    tv.savefile(out);
    // One byte short, so all fields but the last double are complete. A reader that stored each
    // field as it arrived would already have changed the view by the time it throws.
    std::vector<uint8_t> cut(out.bytes().begin(), out.bytes().end() - 1);

    CVector::resetGlobalView();
    // Replaces the distinct values with the drawing view, so that a partly applied record would
    // differ from the snapshot.
    drawingView();
    const Snapshot before = Snapshot::take();
    CMemFile in(cut);
    EXPECT_THROW(tv.openfile(in), CFileException);
    EXPECT_TRUE(Snapshot::take() == before);
    EXPECT_EQ(CVector::n, 500);
}

}  // namespace
