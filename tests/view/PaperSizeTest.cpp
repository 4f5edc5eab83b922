// The paper settings dialog and the grid page on their own: the list handlers store
// each selection as it changes, the radios show the members again, the fit box
// disables the unit boxes, and the grid page checks its ranges.
#include "view/CPaperSize.h"
#include "view/GridPag.h"
#include "view/PaperPag.h"

#include "platform/Message.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Reads a list's texts in order, so one comparison with a vector checks the number, the order and
// the wording of its entries. The selection stays as it was.
std::vector<std::string> entries(const QComboBox* c)
{
    std::vector<std::string> out;
    for (int i = 0; i < c->count(); ++i)
        out.push_back(c->itemText(i).toStdString());
    return out;
}

// Stands in for a user's choice. Qt does not emit activated when code calls setCurrentIndex, so
// the signal is emitted by hand; the index is set first because a handler may read the selection
// back from the list.
void choose(QComboBox* c, int index)
{
    c->setCurrentIndex(index);
    emit c->activated(index);
}

// Google Test builds a new fixture for each test, so a selection made in one test does not reach
// the next.
class PaperSizeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The members are loaded before OnInitDialog, since the tests expect the controls to show
        // these values once it has run.
        dlg.setdata(1, 1.0f, 1.0f, 0, 0);
        dlg.setdata2(1, 5, 1);  // decimal metres
        dlg.setdata3(2, 1);     // degrees
        dlg.setdata4(0);
        dlg.OnInitDialog();
    }
    CCPaperSize dlg;
};

}  // namespace

TEST_F(PaperSizeTest, PresetsAreShown)
{
    EXPECT_TRUE(dlg.m_cmet->isChecked());
    EXPECT_FALSE(dlg.m_cimp->isChecked());
    EXPECT_EQ(dlg.controls().lengthType->currentIndex(), 0);
    // Lists count from 0 and the members from 1: the stored subtype 5 shows as index 4, "Meter",
    // which brings the five metre precisions.
    EXPECT_EQ(dlg.controls().lengthUnit->currentIndex(), 4);
    EXPECT_EQ(entries(dlg.controls().lengthPrec),
              (std::vector<std::string>{"1 m", "0.1 m", "0.01 m", "0.001 m", "0.0001 m"}));
    EXPECT_EQ(dlg.length_type, 1);
    EXPECT_EQ(dlg.length_subtype, 5);
    EXPECT_EQ(dlg.length_prec, 1);
    EXPECT_EQ(dlg.angle_type, 2);
    // The first showing has no unit name until a radio is clicked.
    EXPECT_EQ(dlg.controls().unitName->text().toStdString(), "");
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Paper Settings");
}

TEST_F(PaperSizeTest, LinearTypeChoosesUnitAndPrecisions)
{
    struct Case {
        int type;
        int unitIndex;
        bool unitEnabled;
        std::vector<std::string> precisions;
        int storedType, storedUnit;
    };
    const std::vector<std::string> fractions{"1\"", "1/2\"", "1/4\"", "1/8\"", "1/16\"", "1/32\"", "1/64\""};
    // The stored type and unit are the list indexes plus one. Only "Decimal" leaves the unit list
    // open; the other types fix it to inches or feet. The rows share one dialog, and row 0 picks
    // the type already current, so there the emitted signal alone has to turn the preset metres
    // into inches.
    const Case cases[] = {
        {0, 0, true, {"1\"", "0.1\"", "0.01\""}, 1, 1},
        {1, 0, false, fractions, 2, 1},
        {2, 1, false, {"1'", "0.1'", "0.01'", "0.001'"}, 3, 2},
        {3, 0, false, fractions, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        choose(dlg.controls().lengthType, c.type);
        EXPECT_EQ(dlg.controls().lengthUnit->currentIndex(), c.unitIndex);
        EXPECT_EQ(dlg.controls().lengthUnit->isEnabled(), c.unitEnabled);
        EXPECT_EQ(entries(dlg.controls().lengthPrec), c.precisions);
        EXPECT_EQ(dlg.controls().lengthPrec->currentIndex(), 0);
        EXPECT_EQ(dlg.length_type, c.storedType);
        EXPECT_EQ(dlg.length_subtype, c.storedUnit);
        EXPECT_EQ(dlg.length_prec, 1);
    }
}

TEST_F(PaperSizeTest, UnitListStoresADecimalLength)
{
    // This type disables the unit list, but a disabled box still takes an index and a signal from
    // code, so its handler can be driven from here.
    choose(dlg.controls().lengthType, 2);  // "Engineering"
    const std::vector<std::vector<std::string>> precisions = {
        {"1\"", "0.1\"", "0.01\""}, {"1'", "0.1'", "0.01'", "0.001'"}, {"1 mm", "0.1 mm"},
        {"1 cm", "0.1 cm", "0.01 cm"}, {"1 m", "0.1 m", "0.01 m", "0.001 m", "0.0001 m"}, {"1 pt", "0.1 pt"},
    };
    for (int u = 0; u < 6; ++u) {
        choose(dlg.controls().lengthUnit, u);
        EXPECT_EQ(entries(dlg.controls().lengthPrec), precisions[size_t(u)]);
        // The unit handler stores the decimal type whatever the type list shows: that list stays
        // at index 2, which would be stored as 3.
        EXPECT_EQ(dlg.length_type, 1) << u;
        EXPECT_EQ(dlg.length_subtype, u + 1);
    }
    EXPECT_EQ(dlg.controls().lengthType->currentIndex(), 2);
    // The loop ended on points, whose list has two entries, so index 1 is its last, "0.1 pt", and
    // is stored as 2.
    choose(dlg.controls().lengthPrec, 1);
    EXPECT_EQ(dlg.length_type, 3);  // the precision list takes all three selections
    EXPECT_EQ(dlg.length_prec, 2);
}

TEST_F(PaperSizeTest, AngleTypeChoosesPrecisions)
{
    // The preset is degrees, so radians come first to make both choices real changes of type.
    choose(dlg.controls().angleType, 0);
    EXPECT_EQ(entries(dlg.controls().anglePrec),
              (std::vector<std::string>{"1 r", "0.1 r", "0.01 r", "0.001 r", "0.0001 r"}));
    EXPECT_EQ(dlg.angle_type, 1);
    choose(dlg.controls().angleType, 1);
    EXPECT_EQ(entries(dlg.controls().anglePrec), (std::vector<std::string>{"1 d", "0.1 d", "0.01 d"}));
    EXPECT_EQ(dlg.angle_type, 2);
    EXPECT_EQ(dlg.angle_prec, 1);
    choose(dlg.controls().anglePrec, 2);
    EXPECT_EQ(dlg.angle_prec, 3);
}

TEST_F(PaperSizeTest, RadiosNameTheUnitAndShowTheMembersAgain)
{
    // The text is put in the box only. The click writes the boxes again from the members, so the 7
    // gives way to the preset 1.
    dlg.controls().worldUnits->setText("7");
    dlg.m_cimp->click();
    EXPECT_EQ(dlg.unit, CCPaperSize::inch);
    EXPECT_EQ(dlg.getUnit(), 0);
    EXPECT_FALSE(dlg.m_cmet->isChecked());
    EXPECT_EQ(dlg.controls().unitName->text().toStdString(), "inch");
    EXPECT_EQ(dlg.controls().worldUnits->text().toStdString(), "1");  // the member, not the typed 7
    dlg.m_cmet->click();
    EXPECT_EQ(dlg.getUnit(), 1);
    EXPECT_EQ(dlg.controls().unitName->text().toStdString(), "mm");
}

TEST_F(PaperSizeTest, FitBoxDisablesTheUnitBoxes)
{
    // A click on a check box toggles it, so the second click has to undo all that the first one
    // did.
    dlg.controls().fit->click();
    EXPECT_EQ(dlg.fit, 1);
    EXPECT_FALSE(dlg.controls().worldUnits->isEnabled());
    EXPECT_FALSE(dlg.controls().paperUnits->isEnabled());
    dlg.controls().fit->click();
    EXPECT_EQ(dlg.fit, 0);
    EXPECT_TRUE(dlg.controls().worldUnits->isEnabled());
    EXPECT_TRUE(dlg.controls().paperUnits->isEnabled());
}

TEST(GridPageTest, RefusesSpacingsOutsideTheirRanges)
{
    CCaptureMessageSink sink;
    CMessageSinkScope scope(&sink);
    CGridPag page;
    EXPECT_EQ(page.caption().toStdString(), "Grid");
    struct Case {
        const char* vert;
        const char* horz;
        bool accepted;
    };
    // Each row gives the vertical spacing first. Both start at 1; the horizontal one ends at
    // 10000000, which the fourth row passes by one, and the vertical one at 2147483647, the
    // largest 32-bit int.
    const Case cases[] = {
        {"0", "5", false}, {"5", "0", false}, {"x", "5", false}, {"5", "10000001", false},
        {"2147483647", "10000000", true}, {"1", "1", true},
    };
    for (const Case& c : cases) {
        page.vertEdit()->setText(c.vert);
        page.horzEdit()->setText(c.horz);
        EXPECT_EQ(page.OnKillActive(), c.accepted) << c.vert << " " << c.horz;
    }
    // The row before the last was accepted with both upper limits, so 1 and 1 show that the last
    // row was stored over them.
    EXPECT_EQ(page.m_gridvert, 1);
    EXPECT_EQ(page.m_gridho, 1);
    // One message for each of the four refused rows, and none for the two accepted.
    EXPECT_EQ(sink.messages.size(), 4u);
}

TEST(GridPageTest, ShowsADrawingsGridAsSpacingsItTakesBack)
{
    CCaptureMessageSink sink;
    CMessageSinkScope scope(&sink);
    CGridPag page;
    struct Case {
        bool shown;
        double horizontal, vertical;
        const char* horz;
        const char* vert;
    };
    // Here the horizontal spacing comes first. 2.6 rounds to 3; 0.4 rounds to 0 and is raised to
    // 1; 2e7 and 1e10 are cut to their own upper limits. NaN, which compares false with any bound,
    // has to come out as 1 just like -3.
    const Case cases[] = {
        {true, 5, 5, "5", "5"},
        {false, 2.6, 0.4, "3", "1"},  // rounded, and raised to the smallest spacing taken
        {true, 2e7, 1e10, "10000000", "2147483647"},
        {false, std::nan(""), -3, "1", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.horz);
        page.setGrid(c.shown, c.horizontal, c.vertical);
        EXPECT_EQ(page.m_sgrid->isChecked(), c.shown);
        EXPECT_EQ(page.horzEdit()->text().toStdString(), c.horz);
        EXPECT_EQ(page.vertEdit()->text().toStdString(), c.vert);
        // The page must accept the texts it wrote itself: an uncut 1e10 would be refused here and
        // leave a message in the sink.
        EXPECT_TRUE(page.OnKillActive());
    }
    EXPECT_TRUE(sink.messages.empty());
}

// The lists are full as soon as the page is constructed, with no further call. Their order matters
// as much as their wording, because the dialog tests above store a selection as its index plus
// one.
TEST(PaperPageTest, ShowsTheTemplateControls)
{
    CPaperPag page;
    EXPECT_EQ(page.caption().toStdString(), "Paper Settings");
    EXPECT_EQ(entries(page.controls().lengthType),
              (std::vector<std::string>{"Decimal", "Architectural", "Engineering", "Fractional"}));
    EXPECT_EQ(entries(page.controls().lengthUnit),
              (std::vector<std::string>{"Inches", "Feet", "Millimeter", "Centimeter", "Meter", "Points"}));
    EXPECT_EQ(entries(page.controls().angleType), (std::vector<std::string>{"Radians", "Degrees"}));
}
