// The chamfer-fillet composite: its members start empty and it is destroyed through
// the figure interface like every figure.
#include "curves/ChFi.h"
#include "figure/FigureFixture.h"

#include <memory>

using ChFiTest = FigureTest;

TEST_F(ChFiTest, membersStartEmptyAndKeepTheirClasses)
{
    CChFi f;
    EXPECT_STREQ(f.getName(), "CLibS");
    for (const CLine* l : {&f.pl1, &f.pl2, &f.v1line, &f.v2line, &f.arrow1, &f.arrow2}) {
        EXPECT_STREQ(l->getName(), "CLine");
        EXPECT_EQ(l->mesh.Vcount(), 0);
    }
    EXPECT_STREQ(f.pline.getName(), "CCercle");
    EXPECT_TRUE(f.pline.ContP.empty());
    EXPECT_TRUE(f.linesel.empty());
    EXPECT_TRUE(f.elem.empty());
}

TEST_F(ChFiTest, destroyedThroughTheFigureInterface)
{
    std::unique_ptr<CFigure> f(new CChFi());
    auto* c = static_cast<CChFi*>(f.get());
    c->pline.drawArc(CVector(0, 0, 0, 1), CVector(1, 0, 0, 1), 1.0);
    c->linesel.push_back(CVector(1, 2, 3, 1));
    f.reset();  // the members' own storage goes with it (checked by the sanitizer build)
    SUCCEED();
}
