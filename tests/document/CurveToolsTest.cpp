// The drawing's break, trim and extend tools on a curve, as the tools call them with the
// clicked points: the pieces that replace the curve, and undo giving the curve back
// with the control points it had. In the drawing one unit is one pixel.
//
// The curve: one arched segment (0,0) (0,300) (300,300) (300,0), whose middle (t = 1/2)
// is (150, 225), then a straight one along y = 0 to (600, 0) whose points run evenly
// (x = 300 + 300 t). Halves of the arch at its middle by de Casteljau's construction:
// (0,0) (0,150) (75,225) (150,225) and (150,225) (225,225) (300,150) (300,0).
#include "DrawEditFixture.h"
#include "curves/Bezier.h"
#include "document/Draw.h"
#include "geometry/TVector.h"
#include "mesh/Mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Chain = std::vector<CVector>;

const Chain kCurve = {P(0, 0), P(0, 300), P(300, 300), P(300, 0), P(400, 0), P(500, 0), P(600, 0)};

class CurveToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CVector::resetGlobalView();
        CTVector::resetFrameStack();
        CMesh::setDocumentVersion(2);
        fresh();
    }

    // A new drawing that holds the curve alone.
    void fresh()
    {
        draw = std::make_unique<CDraw>();
        draw->initVect();
        draw->VinitVect();
        curve = new CBezier();
        curve->ContP = kCurve;
        curve->chain = true;
        curve->addtovecBezier(nullptr);
        draw->create(curve);
        records = draw->undoList.size();
    }
    void TearDown() override
    {
        CVector::resetGlobalView();
        CTVector::resetFrameStack();
    }

    // An upright line x = at from y = -100 to y = 400, listed after the curve.
    CFigure* upright(double at)
    {
        CFigure* l = chainFigure({P(at, -100), P(at, 400)});
        draw->create(l);
        return l;
    }

    std::vector<CBezier*> curves() const
    {
        std::vector<CBezier*> out;
        for (int i = 0; i < std::min(draw->fit, int(draw->fig.size())); ++i)
            if (auto* b = dynamic_cast<CBezier*>(draw->fig[std::size_t(i)]))
                out.push_back(b);
        return out;
    }

    // The curves of the drawing have exactly these chains, in list order.
    void expectChains(const std::vector<Chain>& want, double tol) const
    {
        const std::vector<CBezier*> got = curves();
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t c = 0; c < want.size(); ++c) {
            ASSERT_EQ(got[c]->ContP.size(), want[c].size()) << "curve " << c;
            for (std::size_t i = 0; i < want[c].size(); ++i) {
                EXPECT_NEAR(got[c]->ContP[i].x, want[c][i].x, tol) << "curve " << c << " point " << i;
                EXPECT_NEAR(got[c]->ContP[i].y, want[c][i].y, tol) << "curve " << c << " point " << i;
            }
        }
    }

    // Undoes every record made since the set-up; the drawing then holds the curve as it
    // was, control point for control point, and draws it from the same knots.
    void expectUndoGivesTheCurveBack()
    {
        while (draw->undoList.size() > records) {
            std::string cmd;
            draw->undo(cmd, true);
        }
        const std::vector<CBezier*> now = curves();
        ASSERT_EQ(now.size(), 1u);
        ASSERT_EQ(now[0]->ContP.size(), kCurve.size());
        for (std::size_t i = 0; i < kCurve.size(); ++i)
            EXPECT_EQ(now[0]->ContP[i], kCurve[i]) << i;
        const CVector mid = now[0]->pointAt((now[0]->Kn[3] + now[0]->Kn[6]) / 2);
        EXPECT_NEAR(mid.x, 150, 1e-9);
        EXPECT_NEAR(mid.y, 225, 1e-9);
    }

    std::unique_ptr<CDraw> draw;
    CBezier* curve = nullptr;
    std::size_t records = 0;
};

const Chain kArchLeft = {P(0, 0), P(0, 150), P(75, 225), P(150, 225)};
const Chain kArchRight = {P(150, 225), P(225, 225), P(300, 150), P(300, 0)};

Chain join(std::initializer_list<Chain> parts)
{
    Chain out;
    for (const Chain& p : parts)
        out.insert(out.end(), p.begin() + (out.empty() ? 0 : 1), p.end());
    return out;
}

}  // namespace

TEST_F(CurveToolsTest, breakingTheSelectedCurveWithTwoClicksGivesItsPiecesAndUndoGivesItBack)
{
    // (150, 225) is a sample of the curve's polyline itself, which the edge test alone
    // takes for a node and misses.
    const Chain straightTo450 = {P(300, 0), P(350, 0), P(400, 0), P(450, 0)};
    const Chain straightFrom450 = {P(450, 0), P(500, 0), P(550, 0), P(600, 0)};
    struct Case {
        const char* what;
        CVector first, second;
        std::vector<Chain> pieces;
    };
    const Case cases[] = {
        {"both clicks at one place: split there",
         P(450, 0),
         P(450, 0),
         {join({{kCurve.begin(), kCurve.begin() + 4}, straightTo450}), straightFrom450}},
        {"clicks in the curve's order: the span between goes",
         P(150, 225),
         P(450, 0),
         {kArchLeft, straightFrom450}},
        {"clicks against the curve's order: start to the first, second to the end",
         P(450, 0),
         P(150, 225),
         {join({kArchLeft, kArchRight, straightTo450}), join({kArchRight, straightTo450, straightFrom450})}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fresh();
        draw->vs = {curve};
        EXPECT_FALSE(draw->breakcurve(k.first));
        ASSERT_TRUE(draw->breakcurve(k.second));
        expectChains(k.pieces, 1e-6);
        for (CBezier* piece : curves()) {
            // Each piece is a clamped cubic chain of its own.
            const std::size_t n = piece->ContP.size();
            ASSERT_GE(piece->Kn.size(), n + 4);
            for (std::size_t i = 0; i < 4; ++i) {
                EXPECT_EQ(piece->Kn[i], piece->Kn[0]);
                EXPECT_EQ(piece->Kn[n + i], piece->Kn[n + 3]);
            }
        }
        expectUndoGivesTheCurveBack();
    }
}

TEST_F(CurveToolsTest, aBreakAtAnEndAnchorOrOffTheCurveLeavesTheCurve)
{
    for (const CVector& click : {P(0, 0), P(600, 0), P(450, 80)}) {
        SCOPED_TRACE(click.x);
        draw->vs = {curve};
        draw->breakcurve(click);
        EXPECT_FALSE(draw->breakcurve(click));
        expectChains({kCurve}, 0);
        EXPECT_EQ(draw->undoList.size(), records);
    }
}

TEST_F(CurveToolsTest, trimmingByTheSelectedLinesKeepsTheClickedSideOrTheOtherAndUndoGivesTheCurveBack)
{
    // x = 400 crosses the straight segment at a third of it, x = 150 the arch at its
    // middle; thirds of the straight segment from 300 to 400 and from 400 to 600.
    const Chain to400 = {P(300, 0), P(300 + 100.0 / 3, 0), P(300 + 200.0 / 3, 0), P(400, 0)};
    const Chain from400 = {P(400, 0), P(400 + 200.0 / 3, 0), P(400 + 400.0 / 3, 0), P(600, 0)};
    struct Case {
        const char* what;
        std::vector<double> cutters;
        CVector click;
        bool otherSide;
        std::vector<Chain> pieces;
    };
    const Case cases[] = {
        {"one line, the clicked side", {400}, P(500, 0), false, {from400}},
        {"one line, the other side", {400}, P(500, 0), true, {join({{kCurve.begin(), kCurve.begin() + 4}, to400})}},
        {"between two lines, the clicked span", {150, 400}, P(350, 0), false, {join({kArchRight, to400})}},
        {"between two lines, the rest", {150, 400}, P(350, 0), true, {kArchLeft, from400}},
        {"a click on a sample of the arch", {400}, P(150, 225), false, {join({{kCurve.begin(), kCurve.begin() + 4}, to400})}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fresh();
        draw->vs.clear();
        for (double at : k.cutters)
            draw->vs.push_back(upright(at));
        draw->Trim(nullptr, k.click, k.otherSide);
        expectChains(k.pieces, 1e-6);
        EXPECT_EQ(int(draw->fig.size()), int(k.cutters.size() + k.pieces.size()));
        expectUndoGivesTheCurveBack();
    }
}

TEST_F(CurveToolsTest, extendingRunsTheClickedEndOnToTheBoundaryAndUndoGivesTheCurveBack)
{
    // The end at (600, 0) leaves along +x: it runs on to x = 800 in a straight segment
    // with its handles at the thirds.
    draw->vs = {upright(800)};
    draw->extend(P(600, 0));
    expectChains({join({kCurve, {P(600, 0), P(600 + 200.0 / 3, 0), P(600 + 400.0 / 3, 0), P(800, 0)}})}, 1e-9);
    expectUndoGivesTheCurveBack();
}

TEST_F(CurveToolsTest, oneUndoTakesABreakTrimOrExtendBackWholeAndOneRedoDoesItAgain)
{
    struct Case {
        const char* what;
        std::vector<double> walls;  // upright lines, selected
        std::function<void(CDraw&)> act;
        std::size_t curvesAfter;
    };
    const Case cases[] = {
        {"break between two clicks",
         {},
         [](CDraw& d) {
             d.breakcurve(P(150, 225));
             d.breakcurve(P(450, 0));
         },
         2},
        {"trim between two lines", {150, 400}, [](CDraw& d) { d.Trim(nullptr, P(350, 0), true); }, 2},
        {"extend to a line", {800}, [](CDraw& d) { d.extend(P(600, 0)); }, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fresh();
        std::vector<CFigure*> walls;
        for (double at : k.walls)
            walls.push_back(upright(at));
        draw->vs = walls.empty() ? std::vector<CFigure*>{curve} : walls;
        const std::size_t before = draw->undoList.size();

        k.act(*draw);
        std::vector<Chain> after;
        for (const CBezier* b : curves())
            after.push_back(b->ContP);
        ASSERT_EQ(after.size(), k.curvesAfter);
        ASSERT_NE(after[0], kCurve);

        std::string cmd;
        draw->undo(cmd, true);
        EXPECT_EQ(draw->undoList.size(), before);
        expectChains({kCurve}, 0);
        EXPECT_EQ(draw->fit, int(walls.size() + 1));  // the lines stay

        draw->redo(nullptr, cmd);
        EXPECT_TRUE(draw->redoList.empty());
        expectChains(after, 0);
        EXPECT_EQ(draw->fit, int(walls.size() + k.curvesAfter));
    }
}
