// A curve's samples (vMr) are kept once, in its mesh's chain of points: circles, arcs
// and curves made and read back hold no list of their own and no double parameters,
// read the same samples through vMr, write the same record, and keep their samples
// through a pick that builds the mesh, a copy, a rebuild and a clip that cuts the mesh.
#include "curves/Cercle.h"
#include "figure/FigureFixture.h"
#include "platform/DC.h"
#include "platform/MemFile.h"

#include <QImage>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using SamplesTest = FigureTest;
using Bytes = std::vector<uint8_t>;

Bytes recordOf(CFigure& f)
{
    CMemFile m;
    f.savefile(m);
    return m.bytes();
}

std::unique_ptr<CBezier> readBack(CFigure& f, bool circle)
{
    CMemFile m;
    f.savefile(m);
    m.SeekToBegin();
    if (circle)
        return std::make_unique<CCercle>(m);
    return std::make_unique<CBezier>(m);
}

struct Kind {
    const char* name;
    bool circle;
    std::function<std::unique_ptr<CBezier>()> make;
};

std::vector<Kind> kinds()
{
    return {
        {"circle", true, [] { return std::make_unique<CCercle>(CVector(10, 20, 0, 1), 5.0, false); }},
        {"arc", true,
         [] {
             auto a = std::make_unique<CCercle>();
             a->drawArc(CVector(0, 0, 0, 1), CVector(8, 0, 0, 1), 1.5);
             return a;
         }},
        {"curve", false,
         [] {
             std::vector<CVector> pts{CVector(0, 0, 0, 1), CVector(5, 8, 0, 1), CVector(12, 8, 0, 1),
                                      CVector(20, 0, 0, 1)};
             return std::make_unique<CBezier>(3, pts, false, nullptr);
         }},
    };
}

// The samples live in the mesh alone: vMr reads its points, no double parameters stay.
void expectHeldOnce(const CBezier& b, const std::string& what)
{
    EXPECT_TRUE(b.vMr.inMesh()) << what;
    EXPECT_TRUE(b.mesh.isDerived()) << what;
    EXPECT_TRUE(b.Para.empty()) << what;
    EXPECT_EQ(b.Para.capacity(), 0u) << what;
    EXPECT_EQ(b.vMr.size(), std::size_t(b.mesh.vertexcount)) << what;
    EXPECT_TRUE(b.vMr == b.mesh.getVectors()) << what;
    EXPECT_EQ(b.lh, int(b.vMr.size())) << what;
}

TEST_F(SamplesTest, MadeAndReadCurvesHoldTheirSamplesOnceAndWriteTheSameRecord)
{
    for (const Kind& k : kinds()) {
        std::unique_ptr<CBezier> made = k.make();
        ASSERT_GE(made->vMr.size(), 2u) << k.name;
        EXPECT_EQ(int(made->vMr.size()), made->N) << k.name;
        expectHeldOnce(*made, std::string(k.name) + " made");
        const Bytes record = recordOf(*made);

        std::unique_ptr<CBezier> read = readBack(*made, k.circle);
        expectHeldOnce(*read, std::string(k.name) + " read");
        EXPECT_TRUE(read->vMr == std::vector<CVector>(made->vMr)) << k.name;
        EXPECT_EQ(recordOf(*read), record) << k.name;
    }
}

TEST_F(SamplesTest, SamplesOutlastABuiltMeshACopyAndComeBackToTheMeshOnARebuild)
{
    for (const Kind& k : kinds()) {
        std::unique_ptr<CBezier> b = k.make();
        const std::vector<CVector> samples = b->vMr;
        const Bytes record = recordOf(*b);

        // A pick or an edit builds the vertices: the samples read as they were.
        ASSERT_FALSE(b->mesh.vertices().empty()) << k.name;
        ASSERT_FALSE(b->mesh.isDerived()) << k.name;
        EXPECT_TRUE(b->vMr == samples) << k.name;
        EXPECT_EQ(recordOf(*b), record) << k.name;

        // A copy reads its own mesh, the same samples.
        std::unique_ptr<CFigure> copy(b->generateCopy());
        auto* c = dynamic_cast<CBezier*>(copy.get());
        ASSERT_NE(c, nullptr) << k.name;
        EXPECT_TRUE(c->vMr == samples) << k.name;
        EXPECT_EQ(recordOf(*c), record) << k.name;

        // A rebuild hands the samples to the mesh again.
        b->addtovecBezier(nullptr);
        expectHeldOnce(*b, std::string(k.name) + " rebuilt");
        EXPECT_TRUE(b->vMr == samples) << k.name;
    }
}

// A closed square figure from (x0, y0) to (x1, y1), a clip shape.
void square(CFigure& f, double x0, double y0, double x1, double y1)
{
    f.mesh.setChain({CVector(x0, y0, 0, 1), CVector(x1, y0, 0, 1), CVector(x1, y1, 0, 1), CVector(x0, y1, 0, 1)}, {},
                    true);
    f.updatecore();
}

// Whether p is one of the points of m.
bool holds(const CMesh& m, const CVector& p)
{
    bool found = false;
    m.forEachPosition([&](const CVector& q) { found = found || (std::fabs(q.x - p.x) < 1e-9 && std::fabs(q.y - p.y) < 1e-9); });
    return found;
}

TEST_F(SamplesTest, AClippedCurveIsCutAgainFromItsWholeSamples)
{
    std::vector<CVector> pts{P(0, 0), P(30, 40), P(70, 40), P(100, 0)};
    CBezier b(3, pts, false, nullptr);
    const std::vector<CVector> whole = b.vMr;
    const CVector start = whole.front();

    // A clip shape: the rebuild clips the curve and the curve keeps its samples, since
    // the cut mesh no longer holds them.
    CFigure shape;
    square(shape, -10, -10, 20, 60);
    b.Clip0(&shape);
    b.addtovecBezier(nullptr);
    EXPECT_FALSE(b.vMr.inMesh());
    EXPECT_TRUE(b.vMr == whole);

    // The mesh as a cut leaves it (its start taken away); the shape then moves, and the
    // next draw cuts the curve again from its whole samples, not from that mesh.
    b.mesh.setChain(std::vector<CVector>(whole.begin() + 20, whole.end()), {});
    ASSERT_FALSE(holds(b.mesh, start));
    square(shape, -10, -10, 25, 60);
    QImage image(200, 200, QImage::Format_RGB32);
    auto dc = CDC::fromImage(image);
    b.draw(dc.get());
    EXPECT_TRUE(holds(b.mesh, start));
    EXPECT_TRUE(b.vMr == whole);
}

}  // namespace
