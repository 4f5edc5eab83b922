// A curve's begin points (ptbegin) are its samples, read from its mesh instead of being
// kept beside them: the figure code that writes through ptbegin, copies, moves, undo and
// the record must each see the samples of their own figure as they stand.
#include "ProgFixture.h"

#include "curves/Cercle.h"
#include "platform/MemFile.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace prog;

namespace {

using Bytes = std::vector<uint8_t>;

class CurveBeginPointsTest : public ProgTest {
protected:
    struct Kind {
        const char* name;
        std::function<void(CDraw&)> add;
    };
    static std::vector<Kind> kinds()
    {
        return {
            {"circle", [](CDraw& d) { d.AddCircle(P(10, 20), 5.0); }},
            {"arc", [](CDraw& d) { d.AddArc(P(0, 0), 8.0, 10.0, 120.0); }},
            {"spline", [](CDraw& d) {
                 d.AddSpline2({P(0, 0), P(5, 8), P(12, 8), P(20, 0)}, std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}, nullptr);
             }},
        };
    }
    CBezier* addCurve(const Kind& k)
    {
        k.add(*draw);
        auto* b = dynamic_cast<CBezier*>(last());
        EXPECT_NE(b, nullptr) << k.name;
        return b;
    }
};

Bytes recordOf(CFigure& f)
{
    CMemFile m;
    f.savefile(m);
    return m.bytes();
}

// The begin points are the mesh's samples and no list of their own is kept.
::testing::AssertionResult sharesItsSamples(const CBezier& b)
{
    if (!b.ptbegin.sharesMesh())
        return ::testing::AssertionFailure() << "the begin points are a list of their own";
    if (!(b.ptbegin == b.mesh.getVectors()) || b.ptbegin.size() < 2)
        return ::testing::AssertionFailure() << "the begin points are not the mesh's " << b.mesh.vertexcount
                                             << " samples";
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST_F(CurveBeginPointsTest, MadeCopiedAndReadCurvesReadTheirOwnSamplesAndWriteTheBytesOfAKeptList)
{
    for (const Kind& k : kinds()) {
        CBezier* b = addCurve(k);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(sharesItsSamples(*b)) << k.name << " made";
        // Drawn, as every redraw does, it still keeps no list.
        b->draw(dc.get());
        EXPECT_TRUE(sharesItsSamples(*b)) << k.name << " drawn";
        const std::vector<CVector> samples = b->mesh.getVectors();
        const Bytes shared = recordOf(*b);

        // The record of the same figure with its begin points kept as a list.
        {
            std::unique_ptr<CFigure> kept(b->generateCopy());
            kept->ptbegin.own();
            ASSERT_FALSE(kept->ptbegin.sharesMesh());
            EXPECT_EQ(recordOf(*kept), shared) << k.name;
        }

        // A copy reads its own mesh: moving the original leaves the copy's points.
        std::unique_ptr<CFigure> copy(b->generateCopy());
        auto* c = dynamic_cast<CBezier*>(copy.get());
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(sharesItsSamples(*c)) << k.name << " copy";
        draw->Move(b, P(100, -40));
        EXPECT_TRUE(c->ptbegin == samples) << k.name;
        EXPECT_TRUE(sharesItsSamples(*b)) << k.name << " moved";
        EXPECT_NEAR(b->ptbegin[0].x, samples[0].x + 100, 1e-9) << k.name;

        // Read back from its record, the copy shares again and writes the same bytes.
        CMemFile m;
        c->savefile(m);
        m.SeekToBegin();
        std::unique_ptr<CBezier> read;
        if (dynamic_cast<CCercle*>(c))
            read = std::make_unique<CCercle>(m);
        else
            read = std::make_unique<CBezier>(m);
        EXPECT_TRUE(sharesItsSamples(*read)) << k.name << " read";
        EXPECT_EQ(recordOf(*read), shared) << k.name;

        // Assigned over another curve of its kind, the target reads its own copy.
        if (auto* circle = dynamic_cast<CCercle*>(c)) {
            CCercle target(P(-50, -50), 2.0, false);
            target = *circle;
            EXPECT_TRUE(sharesItsSamples(target)) << k.name << " assigned";
            EXPECT_TRUE(target.ptbegin == samples) << k.name;
        }
    }
}

TEST_F(CurveBeginPointsTest, AnEditThroughTheBeginPointsLeavesTheMeshAndTheNextRefreshSharesAgain)
{
    for (const Kind& k : kinds()) {
        CBezier* b = addCurve(k);
        ASSERT_NE(b, nullptr);
        const std::vector<CVector> samples = b->mesh.getVectors();

        // The figure code's drag writes the begin points in place: it changes its own list.
        b->ptbegin[3].x += 7;
        EXPECT_FALSE(b->ptbegin.sharesMesh()) << k.name;
        EXPECT_DOUBLE_EQ(b->ptbegin[3].x, samples[3].x + 7) << k.name;
        EXPECT_TRUE(b->mesh.getVectors() == samples) << k.name;
        EXPECT_EQ(b->ptbegin.size(), samples.size()) << k.name;

        // The handles are refreshed from the mesh: the begin points are its samples again.
        b->updatecore();
        EXPECT_TRUE(sharesItsSamples(*b)) << k.name;
        EXPECT_TRUE(b->ptbegin == samples) << k.name;

        // A pick builds the mesh's vertices: the begin points keep their positions.
        ASSERT_FALSE(b->mesh.vertices().empty());
        EXPECT_TRUE(std::as_const(*b).ptbegin == samples) << k.name;
    }
}

TEST_F(CurveBeginPointsTest, AMoveUndoneGivesTheSamplesBack)
{
    for (const Kind& k : kinds()) {
        CBezier* b = addCurve(k);
        ASSERT_NE(b, nullptr);
        const std::vector<CVector> samples = b->mesh.getVectors();
        const Bytes before = recordOf(*b);
        draw->Select(b, dc.get(), true);
        draw->forundo(nullptr, dc.get());
        draw->Move(nullptr, P(30, 0));
        ASSERT_FALSE(b->mesh.getVectors() == samples) << k.name;
        std::string cmd;
        draw->undo(cmd, false);
        ASSERT_FALSE(draw->fig.empty()) << k.name;
        CBezier* back = dynamic_cast<CBezier*>(last());
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(sharesItsSamples(*back)) << k.name << " restored";
        back->updatecore();
        EXPECT_TRUE(back->ptbegin == samples) << k.name;
        EXPECT_TRUE(samePoints(nodes(back), samples)) << k.name;
        EXPECT_EQ(recordOf(*back), before) << k.name;
        draw->Select(nullptr, dc.get(), false);
    }
}

TEST_F(CurveBeginPointsTest, UnusedKnotListsOfEveryValueComeBackFromTheRecordByteForByte)
{
    // The fifty zeros every curve writes, and lists that only look like them.
    const std::vector<std::vector<double>> lists = {
        {}, std::vector<double>(50, 0.0), {0.0, -0.0, 0.0}, {0.0, 0.0, 1e-300}, {2.0}};
    for (std::size_t i = 0; i < lists.size(); ++i) {
        CBezier* b = addCurve(kinds()[2]);
        ASSERT_NE(b, nullptr);
        b->Kn1 = lists[i];
        b->Kn2 = lists[lists.size() - 1 - i];
        const Bytes record = recordOf(*b);
        CMemFile m;
        b->savefile(m);
        m.SeekToBegin();
        CBezier read(m);
        EXPECT_EQ(recordOf(read), record) << "list " << i;
        EXPECT_TRUE(read.Kn1 == lists[i]) << "list " << i;
    }
}
