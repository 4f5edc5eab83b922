// Undo of the drawing's node commands on a curve: after each edit and its undo the
// drawing holds the one curve again, with the control points it had.
#include "curves/Bezier.h"
#include "document/Draw.h"
#include "geometry/TVector.h"
#include "mesh/Mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

CVector P(double x, double y) { return CVector(x, y, 0, 1); }

class CurveEditUndoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset();
    }
    void TearDown() override { reset(); }

public:
    // Runs before and after each test because the view, the frame stack and the document version
    // are static state that would otherwise carry over from one test to the next.
    static void reset()
    {
        CVector::resetGlobalView();
        CTVector::resetFrameStack();
        CMesh::setDocumentVersion(2);
    }

    // The curves the drawing lists.
    static std::vector<CBezier*> curves(const CDraw& draw)
    {
        std::vector<CBezier*> out;
        for (int i = 0; i < std::min(draw.fit, int(draw.fig.size())); ++i)
            if (auto* b = dynamic_cast<CBezier*>(draw.fig[std::size_t(i)]))
                out.push_back(b);
        return out;
    }
};

// Ten control points make three cubic segments: indices 0, 3, 6 and 9 are the anchors and the rest
// are handles.
const std::vector<CVector> kCurve = {P(0, 0),     P(50, 200),  P(250, 250), P(300, 100), P(340, -20),
                                     P(450, -50), P(500, 50),  P(520, 90),  P(560, 160), P(700, 150)};

}  // namespace

TEST_F(CurveEditUndoTest, undoAfterEachEditGivesTheCurveBackExactly)
{
    struct Case {
        const char* what;
        std::function<void(CDraw&, CBezier&)> edit;
    };
    // The added node lies close to the first segment, whose halfway point is (150, 181.25); the
    // deleted one is exactly the inner anchor at index 3.
    const Case cases[] = {
        {"add a node", [](CDraw& d, CBezier&) { EXPECT_TRUE(d.addnode(P(150, 180), nullptr)); }},
        {"delete a node", [](CDraw& d, CBezier&) { EXPECT_TRUE(d.deletenode(P(300, 100), nullptr)); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CDraw draw;
        draw.initVect();
        draw.VinitVect();
        auto* c = new CBezier();
        c->ContP = kCurve;
        c->chain = true;
        c->addtovecBezier(nullptr);
        draw.create(c);
        draw.vs = {c};
        // Counted after the creation, so the undo loop below stops before it would take back the
        // curve itself.
        const std::size_t records = draw.undoList.size();
        k.edit(draw, *c);
        ASSERT_GT(draw.undoList.size(), records);
        // The edit did change the curve.
        ASSERT_EQ(curves(draw).size(), 1u);
        EXPECT_NE(curves(draw)[0]->ContP.size(), kCurve.size());
        // An edit may leave several records, so undo repeats until the list is back to its earlier
        // length.
        while (draw.undoList.size() > records) {
            std::string cmd;
            draw.undo(cmd, true);
        }
        // The curve is looked up again instead of through c, since undo may put another object in
        // the drawing.
        const std::vector<CBezier*> now = curves(draw);
        ASSERT_EQ(now.size(), 1u);
        ASSERT_EQ(now[0]->ContP.size(), kCurve.size());
        for (std::size_t i = 0; i < kCurve.size(); ++i)
            EXPECT_EQ(now[0]->ContP[i], kCurve[i]) << i;
        // The drawn curve follows: its point halfway along the middle segment.
        const double u = (now[0]->Kn[6] + now[0]->Kn[9]) / 2;
        // Kn[6] and Kn[9] bound the middle segment, so u is its midpoint, where the Bernstein
        // weights are 1/8, 3/8, 3/8, 1/8. Applied to indices 3 to 6 they give (396.25, -7.5),
        // which fails if the knots were not restored with the points.
        const CVector q = now[0]->pointAt(u);
        EXPECT_NEAR(q.x, 0.125 * 300 + 0.375 * 340 + 0.375 * 450 + 0.125 * 500, 1e-9);
        EXPECT_NEAR(q.y, 0.125 * 100 + 0.375 * -20 + 0.375 * -50 + 0.125 * 50, 1e-9);
    }
}
