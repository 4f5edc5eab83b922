// Figures made in a drawing (not read from a file) are written the same way after the
// drawing is opened again: save, open, save gives the bytes of the first save, figure
// by figure, for each kind of figure on its own and for all of them in one drawing.
#include "StoreFixture.h"
#include "curves/Bezier.h"
#include "curves/Cercle.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using ResaveTest = StoreTest;

struct MadeCase {
    const char* name;
    std::function<void(CDraw&)> make;
};

// Each figure record of the drawing's first save, saved again from the opened drawing.
void expectSameBytesAfterReopen(CDraw& d)
{
    const Bytes first = StoreTest::fileOf(d);
    CDraw back;
    ASSERT_EQ(StoreTest::openError(back, first), "");
    ASSERT_EQ(back.fig.size(), d.fig.size());
    for (std::size_t i = 0; i < d.fig.size(); ++i) {
        SCOPED_TRACE("figure " + std::to_string(i));
        EXPECT_EQ(StoreTest::recordOf(*back.fig[i], 2), StoreTest::recordOf(*d.fig[i], 2));
    }
    EXPECT_EQ(StoreTest::fileOf(back), first);
}

const std::vector<MadeCase>& madeCases()
{
    static const std::vector<MadeCase> cases = {
        {"line by its ends", [](CDraw& d) { d.AddLine(0, 0, 100, 40); }},
        {"line from two points", [](CDraw& d) { d.AddLine({StoreTest::P(5, 5), StoreTest::P(-20, 30)}); }},
        {"segment added as made", [](CDraw& d) { d.create(new CLine(StoreTest::P(2, 3), StoreTest::P(40, -7)), -1); }},
        {"polyline added as made", [](CDraw& d) {
             d.create(new CLine(std::vector<CVector>{StoreTest::P(0, 0), StoreTest::P(8, 2), StoreTest::P(3, 9)}), -1);
         }},
        {"group of a segment", [](CDraw& d) {
             auto* group = new CLibS();
             group->add(new CLine(StoreTest::P(2, 3), StoreTest::P(40, -7)));
             group->updatecore();
             d.create(group, -1);
         }},
        {"polyline", [](CDraw& d) {
             d.AddLine({StoreTest::P(0, 0), StoreTest::P(10, 0), StoreTest::P(10, 10), StoreTest::P(25, 3)});
         }},
        {"rectangle", [](CDraw& d) { d.AddRectangle(10, 10, 60, 35); }},
        {"group of lines", [](CDraw& d) {
             auto* group = new CLibS();
             group->add(new CLine(std::vector<CVector>{StoreTest::P(0, 0), StoreTest::P(8, 2)}));
             group->add(new CLine(std::vector<CVector>{StoreTest::P(1, 1), StoreTest::P(4, 9), StoreTest::P(7, 1)}));
             group->updatecore();
             d.create(group, -1);
         }},
        {"circle", [](CDraw& d) { ASSERT_TRUE(d.AddCircle(StoreTest::P(1.5, -2), 3.0f)); }},
        {"curve", [](CDraw& d) {
             d.AddSpline({StoreTest::P(0, 0), StoreTest::P(5, 8), StoreTest::P(12, -3), StoreTest::P(20, 4)}, false,
                         nullptr);
         }},
    };
    return cases;
}

}  // namespace

TEST_F(ResaveTest, eachFreshlyMadeFigureSavesTheSameBytesAfterOneReopen)
{
    for (const MadeCase& c : madeCases()) {
        SCOPED_TRACE(c.name);
        reset();
        CDraw d;
        c.make(d);
        ASSERT_EQ(d.fig.size(), 1u);
        expectSameBytesAfterReopen(d);
    }
}

TEST_F(ResaveTest, aDrawingOfEveryKindSavesTheSameBytesAfterOneReopen)
{
    CDraw d;
    for (const MadeCase& c : madeCases())
        c.make(d);
    ASSERT_EQ(d.fig.size(), madeCases().size());
    expectSameBytesAfterReopen(d);
}

// A figure moved, turned or scaled by the drawing's commands is stored where the
// command left it: the file read back and saved again gives the same bytes, and its
// nodes read back are the transformed ones.
TEST_F(ResaveTest, eachMadeFigureTransformedByACommandSavesWhereItWent)
{
    const struct {
        const char* name;
        std::function<void(CDraw&)> apply;
    } transforms[] = {
        {"move", [](CDraw& d) { d.Move(nullptr, StoreTest::P(10, 10)); }},
        {"move to", [](CDraw& d) { d.MoveTo(nullptr, StoreTest::P(-30, 25)); }},
        // A group has no node of its own to move: it is left out below.
        {"move of a node", [](CDraw& d) { d.Move(nullptr, 0, StoreTest::P(3, -4)); }},
        {"rotate", [](CDraw& d) { d.rotate(90, 3); }},
        {"rotate about a point", [](CDraw& d) { d.rotate(45, 3, StoreTest::P(7, 7)); }},
        {"scale", [](CDraw& d) { d.scale(2, 0); }},
        {"scale about a point", [](CDraw& d) { d.scale(0.5f, 1, StoreTest::P(-5, 0)); }},
    };
    for (const MadeCase& c : madeCases()) {
        for (const auto& t : transforms) {
            if (std::string(c.name).starts_with("group") && std::string(t.name) == "move of a node")
                continue;
            SCOPED_TRACE(std::string(c.name) + ", " + t.name);
            reset();
            CDraw d;
            c.make(d);
            ASSERT_EQ(d.fig.size(), 1u);
            const Bytes before = StoreTest::fileOf(d);
            d.Select(d.fig[0], nullptr, true);
            t.apply(d);
            const std::vector<CVector> after = d.fig[0]->getMesh()->getVectors();
            EXPECT_NE(StoreTest::fileOf(d), before) << "the transform moved nothing";
            expectSameBytesAfterReopen(d);
            CDraw back;
            ASSERT_EQ(StoreTest::openError(back, StoreTest::fileOf(d)), "");
            const std::vector<CVector> read = back.fig[0]->getMesh()->getVectors();
            ASSERT_EQ(read.size(), after.size());
            for (std::size_t i = 0; i < read.size(); ++i) {
                EXPECT_NEAR(read[i].x, after[i].x, 1e-9) << "node " << i;
                EXPECT_NEAR(read[i].y, after[i].y, 1e-9) << "node " << i;
            }
        }
    }
}
