// The construction line: segments forced onto the drawing plane's axes ("qline"), onto
// a reference line and its perpendicular ("qpline", "qtline"), the continuation of its
// polyline, its drawing, its record (the plain common record) and copies that stay
// construction lines. Expected ends are worked out by hand from the directions.
#include "LineFixture.h"
#include "figures/QLine.h"

#include "platform/DC.h"
#include "platform/MemFile.h"

#include <QDir>
#include <QImage>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

class QLineTest : public LineTest {
protected:
    // World point of the front plane that the default view shows at pixel (px, py).
    static CVector W(double px, double py) { return P(px - 550, -425 - py); }

    // A prototype with the style and reference the press gives it.
    static void prepare(CQLine& q, const char* style, CVector refOrigin, CVector refHead)
    {
        q.setstyle(style);
        q.setRefRay(refOrigin, refHead);
    }

    // Press at start, one move to mouse; the end the band shows.
    static CVector dragEnd(CQLine& q, CVector start, CVector mouse)
    {
        q.setPtsBegin(start);
        q.setMove(true, mouse);
        return q.ia().ptsEnd;
    }

    static bool segment(CQLine& q, CVector press, CVector release)
    {
        q.setPtsBegin(press);
        q.setMove(true, release);
        q.create(release);
        return q.getCharge();
    }

    // Within 1e-6: the foot on the reference line is not exact to the last bits.
    static void expectNear(const CVector& v, double x, double y, const std::string& what)
    {
        EXPECT_NEAR(v.x, x, 1e-6) << what;
        EXPECT_NEAR(v.y, y, 1e-6) << what;
        EXPECT_NEAR(v.z, 0, 1e-6) << what;
    }

    static std::vector<uint8_t> write(CFigure& f)
    {
        CMemFile file;
        f.savefile(file);
        return file.bytes();
    }
};

struct EndCase {
    const char* style;
    double ox, oy, hx, hy;  // reference ray
    double mx, my;          // mouse; the press is at the origin
    double ex, ey;          // expected end
    const char* what;
};

TEST_F(QLineTest, theEndFollowsTheDirectionTheMouseMovedFurtherAlong)
{
    const double r1000 = std::sqrt(1000.0), r800 = std::sqrt(800.0);
    const double d724 = std::sqrt(724.0) / std::sqrt(2.0), d925 = std::sqrt(925.0) / std::sqrt(2.0);
    const double r634 = std::sqrt(634.0);
    const EndCase cases[] = {
        // Plain: the plane's x axis when the mouse moved further horizontally on screen,
        // otherwise its y axis; on the mouse's side, at the mouse's distance.
        {"qline", 0, 0, 0, -1, 30, 10, r1000, 0, "right"},
        {"qline", 0, 0, 0, -1, -10, 30, 0, r1000, "up"},
        {"qline", 0, 0, 0, -1, -30, 10, -r1000, 0, "left"},
        {"qline", 0, 0, 0, -1, 10, -30, 0, -r1000, "down"},
        {"qline", 0, 0, 0, -1, 20, 20, 0, r800, "a tie takes y"},
        // Parallel and perpendicular to a reference along the diagonal.
        {"qpline", 0, 0, 10, 10, 20, 18, d724, d724, "parallel"},
        {"qpline", 0, 0, 10, 10, -5, 30, -d925, d925, "perpendicular, upper side"},
        {"qpline", 0, 0, 10, 10, 5, -30, d925, -d925, "perpendicular, lower side"},
        {"qpline", 0, 0, 10, 10, -20, -18, -d724, -d724, "parallel, backwards"},
        // Tangent to a circle at the hit point (reference along the hit edge, ending
        // at the hit point where the line starts): the end follows the mouse too.
        {"qtline", -10, 0, 0, 0, 25, 3, r634, 0, "along the tangent"},
        {"qtline", -10, 0, 0, 0, 3, 25, 0, r634, "along the normal"},
    };
    for (const EndCase& c : cases) {
        CQLine q;
        prepare(q, c.style, P(c.ox, c.oy), P(c.hx, c.hy));
        const CVector end = dragEnd(q, P(0, 0), P(c.mx, c.my));
        expectNear(end, c.ex, c.ey, c.what);
        q.create(P(c.mx, c.my));
        ASSERT_EQ(q.ptevir().size(), 1u) << c.what;
        expectNear(q.ptevir()[0], c.ex, c.ey, std::string(c.what) + " released");
        EXPECT_EQ(q.lstate, CFigure::L3) << c.what;
        EXPECT_TRUE(q.getCharge()) << c.what;
        expectNear(q.mesh.Vertex(1)->v, c.ex, c.ey, std::string(c.what) + " committed");
    }
}

TEST_F(QLineTest, noDirectionLeavesTheEndWhereItWas)
{
    struct Case {
        double ox, oy, hx, hy, mx, my;
        const char* what;
    };
    for (const Case& c : {Case{0, 0, 0, 0, 30, 5, "reference of zero length"},
                          Case{0, 0, 10, 0, 3, 0, "mouse on the reference, moving along y"}}) {
        CQLine q;
        prepare(q, "qpline", P(c.ox, c.oy), P(c.hx, c.hy));
        q.setPtsBegin(P(0, 20));
        q.ia().ptsEnd = P(7, 7);
        q.setMove(true, P(c.mx, c.my));
        expectAt(q.ia().ptsEnd, 7, 7, 0, c.what);
    }
    // A move straight across the chosen direction keeps the end too (d = 0).
    CQLine q;
    prepare(q, "qline", P(0, 0), P(0, -1));
    q.setPtsBegin(P(0, 0));
    q.ia().ptsEnd = P(7, 7);
    q.setMove(true, P(0, 0));
    expectAt(q.ia().ptsEnd, 7, 7, 0, "no offset");
}

TEST_F(QLineTest, aPressNearTheLastReleaseContinuesThePolyline)
{
    CQLine q;
    prepare(q, "qline", P(0, 0), P(0, -1));
    EXPECT_FALSE(q.getCharge());  // nothing completed yet, although cancharge starts set

    ASSERT_TRUE(segment(q, P(0, 0), P(40, 5)));
    const double x1 = std::sqrt(1625.0);  // on the x axis at the mouse's distance

    // 4.5 pixels from the release point: the segment starts exactly at the last end.
    q.setPtsBegin(P(44, 3));
    expectAt(q.ia().ptsBegin, x1, 0, 0, "continued start");
    q.setMove(true, P(44, 30));
    q.create(P(44, 30));
    const double y2 = std::hypot(44 - x1, 30.0);
    EXPECT_FALSE(q.getCharge());
    ASSERT_EQ(q.mesh.Vcount(), 3);
    EXPECT_EQ(params(q.mesh), (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(edgeEnds(q.mesh), (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}}));
    expectAt(q.mesh.Vertex(0)->v, 0, 0, 0, "v0");
    expectAt(q.mesh.Vertex(1)->v, x1, 0, 0, "v1");
    expectAt(q.mesh.Vertex(2)->v, x1, y2, 0, "v2");
    // The start points of the segments stay in ptbegin; the box covers both segments.
    ASSERT_EQ(q.ptbegin.size(), 2u);
    expectAt(q.ptbegin[1], x1, 0, 0, "second start");
    EXPECT_NEAR(q.box.max().y, y2, 1e-9);
    EXPECT_NEAR(q.box.max().x, x1, 1e-9);

    // 11 pixels away: a separate segment from the press point, a new figure.
    ASSERT_TRUE(segment(q, P(55, 30), P(55, 60)));
    ASSERT_EQ(q.mesh.Vcount(), 2);
    expectAt(q.mesh.Vertex(0)->v, 55, 30, 0, "new start");
    expectAt(q.mesh.Vertex(1)->v, 55, 60, 0, "new end");
    EXPECT_EQ(params(q.mesh), (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(q.ptbvir().size(), 3u);
    EXPECT_EQ(q.ptevir().size(), 3u);
}

TEST_F(QLineTest, aCommittedLineIsDrawnAlongItsConstrainedDirection)
{
    CQLine q;
    prepare(q, "qline", W(10, 30), W(10, 31));
    q.lplb.lbColor = RGB(0, 120, 0);
    ASSERT_TRUE(segment(q, W(10, 30), W(90, 35)));
    std::unique_ptr<CFigure> committed(q.generateCopy());

    QImage img(100, 50, QImage::Format_RGB32);
    img.fill(Qt::white);
    auto dc = CDC::fromImage(img);
    committed->draw(dc.get());
    // Along row 30 from the press to the end at the mouse's distance (80.16 pixels).
    for (int x = 11; x < 90; ++x)
        ASSERT_EQ(img.pixel(x, 30) & 0xFFFFFF, 0x007800u)
            << x << ": " << (img.save(QDir::tempPath() + "/qlinetest_drawn.png"), "see qlinetest_drawn.png");
    for (int x = 0; x < 100; ++x)
        EXPECT_EQ(img.pixel(x, 35) & 0xFFFFFF, 0xFFFFFFu) << "row of the mouse, " << x;
}

TEST_F(QLineTest, storedAsThePlainCommonRecordAndReadBackAsAConstructionLine)
{
    CQLine q;
    prepare(q, "qpline", P(0, 0), P(10, 10));
    ASSERT_TRUE(segment(q, P(0, 0), P(20, 18)));
    q.handle = "12";
    const std::vector<uint8_t> rec = write(q);

    // Nothing of its own in front of or behind the common record.
    CMemFile base;
    q.CFigure::savefile(base);
    EXPECT_EQ(rec, base.bytes());

    CMemFile in(rec, "q.tkd");
    CQLine back(in);
    EXPECT_EQ(in.GetPosition(), rec.size());
    EXPECT_EQ(back.getName(), CString("CQLine"));
    EXPECT_TRUE(back.style.IsEmpty());
    EXPECT_EQ(back.gethandle(), "12");
    EXPECT_EQ(back.lstate, CFigure::L1);
    ASSERT_EQ(back.mesh.Vcount(), 2);
    const double d = std::sqrt(724.0) / std::sqrt(2.0);
    expectAt(back.mesh.Vertex(0)->v, 0, 0, 0, "start");
    expectNear(back.mesh.Vertex(1)->v, d, d, "end");
    ASSERT_EQ(back.ptbvir().size(), 1u);
}

TEST_F(QLineTest, copiesAreConstructionLinesThatStoreAndReadBack)
{
    CQLine q;
    EXPECT_EQ(q.getName(), CString("CQLine"));
    prepare(q, "qline", P(0, 0), P(0, -1));
    ASSERT_TRUE(segment(q, P(0, 0), P(30, 10)));

    std::unique_ptr<CFigure> copy(q.generateCopy());
    std::unique_ptr<CFigure> moved(q.translatep(P(0, 0), P(5, 5)));
    const double r1000 = std::sqrt(1000.0);
    struct Case {
        CFigure* f;
        double dx, dy;
        const char* what;
    };
    for (const Case& c : {Case{copy.get(), 0, 0, "copy"}, Case{moved.get(), 5, 5, "moved copy"}}) {
        auto* qc = dynamic_cast<CQLine*>(c.f);
        ASSERT_NE(qc, nullptr) << c.what;
        EXPECT_EQ(qc->getName(), CString("CQLine")) << c.what;
        EXPECT_EQ(qc->style, CString("qline")) << c.what;
        const std::vector<uint8_t> rec = write(*c.f);
        CMemFile in(rec, "copy.tkd");
        CQLine back(in);
        EXPECT_EQ(in.GetPosition(), rec.size()) << c.what;
        ASSERT_EQ(back.mesh.Vcount(), 2) << c.what;
        expectAt(back.mesh.Vertex(0)->v, c.dx, c.dy, 0, c.what);
        expectAt(back.mesh.Vertex(1)->v, c.dx + r1000, c.dy, 0, c.what);
    }
}

}  // namespace
