// The click states on a real figure: CClick announces "click" to the figure's
// observers, which a CMClick registered on the figure notices.
#include "figure/Click.h"
#include "figure/Figure.h"
#include "figure/MClick.h"
#include "figure/Unclick.h"

#include <gtest/gtest.h>

namespace {

TEST(ClickState, clickAnnouncesItselfToTheFiguresObservers)
{
    CFigure figure;
    CMClick listener(&figure);
    figure.RegisterInterest(&listener);
    ASSERT_FALSE(listener.m);

    CUnclick quiet(&figure);
    EXPECT_FALSE(listener.m);

    CClick click(&figure);
    EXPECT_TRUE(listener.m);
    EXPECT_EQ(click.figure, &figure);
}

TEST(ClickState, aFigureLeavingUnregistersBothWays)
{
    CFigure measured;
    {
        CFigure watcher;
        watcher.setInterest(&measured);  // as a dimension watches what it measures
        ASSERT_EQ(measured.observers.size(), 1u);
    }
    EXPECT_TRUE(measured.observers.empty());
    measured.sendclickNotify();  // would reach a deleted figure without the bookkeeping

    CFigure watcher;
    {
        CFigure gone;
        watcher.setInterest(&gone);
        ASSERT_EQ(watcher.subjects().size(), 1u);
    }
    EXPECT_TRUE(watcher.subjects().empty());
}

}  // namespace
