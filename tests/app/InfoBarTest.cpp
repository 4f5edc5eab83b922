// The information bar: the "mouse" and "selectinfo" notifications and what its six
// fields show, rounded to the precision of the page setup; a measure a figure does
// not have shows as an empty field.
#include "AppFixture.h"

#include "annotation/DimText.h"
#include "app/InfoBar.h"
#include "curves/Cercle.h"
#include "figures/Line.h"
#include "figures/Rectangle.h"

#include <QLabel>
#include <QLineEdit>

#include <cmath>
#include <limits>

using zar::apptest::AppTest;

namespace {

// Checks the information bar by sending it the two notifications it answers to and reading back
// the text of its fields. The helpers pack untyped pointer arrays in the layout each notification
// uses, and the tests compare the results as strings, so rounding, signs and empty fields all
// count. Later tests go through the view and the drawing instead, to show that the bar is
// registered with both. Rounding depends on static settings in CDimText, which outlive a test and
// are reset after each one.
class InfoBarTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        bar = dynamic_cast<CInfoBar*>(frame->m_wndMyDialogBar);
        ASSERT_NE(bar, nullptr);
    }
    void TearDown() override
    {
        CDimText::resetStatics();
        AppTest::TearDown();
    }

    std::string text(UINT id)
    {
        // A missing field is recorded as a failure and read as an empty string, so the test goes
        // on without using a null pointer.
        QLineEdit* f = bar->field(id);
        EXPECT_NE(f, nullptr) << id;
        return f ? f->text().toStdString() : std::string();
    }

    void mouse(double x, double y, double z)
    {
        CVector v(x, y, z, 1);
        // The array points at a local vector, so the pointers are good only while SendNotify runs.
        void* data[2] = {&v, nullptr};
        bar->SendNotify("mouse", data);
    }

    void select(float length, float angle, float area, float x, float y, float z)
    {
        CString name = "line";
        // The measures come first and the coordinates last, the reverse of the order in shown().
        // The pointers carry no type, so the order and the float type have to be kept exactly.
        void* data[7] = {&length, &angle, &area, &name, &x, &y, &z};
        bar->SendNotify("selectinfo", data);
    }

    // X, Y, Z, Zoom, Object, Area as shown.
    std::vector<std::string> shown()
    {
        return {text(CInfoBar::kFieldX),      text(CInfoBar::kFieldY),     text(CInfoBar::kFieldZ),
                text(CInfoBar::kFieldLength), text(CInfoBar::kFieldAngle), text(CInfoBar::kFieldArea)};
    }

    CInfoBar* bar = nullptr;
};

using Fields = std::vector<std::string>;

TEST_F(InfoBarTest, FieldsAreLabelledReadOnlyAndStartAtZero)
{
    EXPECT_EQ(shown(), (Fields{"0", "0", "0", "0", "0", "0"}));
    for (UINT id : {1020u, 1021u, 1024u, 1016u, 1022u, 1023u}) {
        ASSERT_NE(bar->field(id), nullptr);
        EXPECT_TRUE(bar->field(id)->isReadOnly());
    }
    // An id that belongs to none of the six fields gives null, even though it lies between ids
    // that are in use.
    EXPECT_EQ(bar->field(1017), nullptr);
}

TEST_F(InfoBarTest, MouseShowsThePositionToThePrecisionOfThePageSetup)
{
    struct Case {
        int precision;  // the page setup's linear precision: 1 whole units, 3 hundredths
        double x, y, z;
        const char *sx, *sy, *sz;
    };
    // The number of decimals is the precision less one, so 2 means tenths. Halves go away from
    // zero: -2.25 shows as "-2.3". A negative value that rounds to zero loses its sign: -0.4 shows
    // as "0", not "-0".
    const Case cases[] = {
        {1, 12.9, -3.7, 0.2, "13", "-4", "0"},
        {1, -0.4, 0.99, -12.6, "0", "1", "-13"},
        {1, 1000000.4, -250.0, 3.0, "1000000", "-250", "3"},
        {3, 19.98, -3.456, 0.2, "19.98", "-3.46", "0.20"},
        {3, -0.001, 7.0, 0.0, "0.00", "7.00", "0.00"},
        {2, 19.98, 0.04, -2.25, "20.0", "0.0", "-2.3"},
    };
    for (const Case& c : cases) {
        CDimText::precision_type = c.precision;
        mouse(c.x, c.y, c.z);
        EXPECT_EQ(text(CInfoBar::kFieldX), c.sx) << c.x;
        EXPECT_EQ(text(CInfoBar::kFieldY), c.sy) << c.y;
        EXPECT_EQ(text(CInfoBar::kFieldZ), c.sz) << c.z;
        // Only the text is rounded. The bar keeps the position itself unrounded, so 12.9 stays
        // 12.9 while the field shows "13".
        EXPECT_EQ(bar->m_xv, c.x);
    }
}

TEST_F(InfoBarTest, SelectionMeasuresStayThroughLaterMouseMoves)
{
    select(25.6f, 90.0f, 314.159f, 1.4f, -2.6f, 7.9f);
    EXPECT_EQ(shown(), (Fields{"1", "-3", "8", "26", "90", "314"}));

    // A mouse move overwrites the three coordinates; 26, 90 and 314 are left from the selection
    // before it.
    mouse(40.2, 50.8, -6.1);
    EXPECT_EQ(shown(), (Fields{"40", "51", "-6", "26", "90", "314"}));

    select(-3.4f, -45.9f, 0.4f, 0, 0, 0);
    EXPECT_EQ(shown(), (Fields{"0", "0", "0", "-3", "-46", "0"}));

    // The angle follows the angular precision of the page setup.
    CDimText::precision_type = 2;
    CDimText::aprecision_type = 3;
    // Linear precision 2 gives tenths for the coordinates, the length and the area (314.159
    // becomes 314.2), while angular precision 3 gives the angle alone hundredths (33.333 becomes
    // 33.33).
    select(25.61f, 33.333f, 314.159f, 0, 0, 0);
    EXPECT_EQ(shown(), (Fields{"0.0", "0.0", "0.0", "25.6", "33.33", "314.2"}));
}

TEST_F(InfoBarTest, OtherMessagesAndMissingDataLeaveTheFieldsAlone)
{
    select(25.6f, 90.0f, 3.0f, 1, 2, 3);
    const Fields before = shown();
    CVector v(99, 99, 99, 1);
    // All seven slots hold real pointers, so the sender's name is the only reason left to ignore
    // these messages. "Mouse" shows that the match is case-sensitive.
    void* data[7] = {&v, &v, &v, &v, &v, &v, &v};
    for (const char* sender : {"View", "Mouse", "move", "CancelCommand"})
        bar->SendNotify(sender, data);
    bar->SendNotify("mouse", nullptr);
    bar->SendNotify("selectinfo", nullptr);
    // Here the array exists but its entries are null, a different case from the null array above.
    void* empty[2] = {nullptr, nullptr};
    bar->SendNotify("mouse", empty);
    EXPECT_EQ(shown(), before);
}

TEST_F(InfoBarTest, AMeasureTheFigureDoesNotHaveShowsNothing)
{
    // NaN is how a sender says that the figure has no such measure; it must not be printed as a
    // number.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    select(nan, nan, nan, 1, 2, 3);
    EXPECT_EQ(shown(), (Fields{"1", "2", "3", "", "", ""}));
    // Real values fill the emptied fields again, and a large length is written out in full,
    // without an exponent.
    select(1e9f, -45.0f, nan, 0, 0, 0);
    EXPECT_EQ(text(CInfoBar::kFieldLength), "1000000000");
    EXPECT_EQ(text(CInfoBar::kFieldAngle), "-45");
    EXPECT_EQ(text(CInfoBar::kFieldArea), "");
}

TEST_F(InfoBarTest, TheViewAndTheDrawingReachTheBarOnceEach)
{
    frame->InitialUpdateFrame();  // a second initial update registers nobody twice
    CZarView* view = frame->GetActiveView();

    CVector v(7.8, -8.2, 1.0, 1);
    void* mouseData[2] = {&v, nullptr};
    // The checks count from here, because set-up may already have sent the bar something. A double
    // registration would add two for one notify.
    const int before = bar->notifications;
    view->notify("mouse", mouseData);
    EXPECT_EQ(bar->notifications, before + 1);
    EXPECT_EQ(text(CInfoBar::kFieldX), "8");
    EXPECT_EQ(text(CInfoBar::kFieldY), "-8");

    float length = 12.0f, angle = 30.6f, area = 0.0f, x = 2.2f, y = 3.3f, z = 4.4f;
    CString name = "line";
    void* info[7] = {&length, &angle, &area, &name, &x, &y, &z};
    doc->m_objects->notify("selectinfo", info);
    EXPECT_EQ(bar->notifications, before + 2);
    EXPECT_EQ(shown(), (Fields{"2", "3", "4", "12", "31", "0"}));
}

TEST_F(InfoBarTest, LabelsNameWhatTheMeasureFieldsShow)
{
    std::vector<std::string> labels;
    for (UINT id : {1020u, 1021u, 1024u, 1016u, 1022u, 1023u})
        for (QLabel* l : bar->findChildren<QLabel*>())
            if (l->buddy() == bar->field(id))
                labels.push_back(l->text().toStdString());
    EXPECT_EQ(labels, (Fields{"X:", "Y:", "Z:", "Length", "Angle", "Area:"}));
}

TEST_F(InfoBarTest, SelectedFiguresShowTheAreaTheyEnclose)
{
    struct Case {
        const char* what;
        CFigure* figure;
        const char* area;
    };
    // A line and an open polyline enclose nothing; a 300 x 200 rectangle encloses
    // 60000 whichever corner it was drawn from.
    const Case cases[] = {
        {"line", new CLine(CVector(-400, 300, 0, 1), CVector(500, -250, 0, 1)), "0"},
        {"open polyline", new CLine({CVector(0, 0, 0, 1), CVector(100, 0, 0, 1), CVector(100, 100, 0, 1)}), "0"},
        {"rectangle", new CRectangle(CVector(100, 100, 0, 1), CVector(400, 300, 0, 1)), "60000"},
        {"rectangle drawn backwards", new CRectangle(CVector(400, 300, 0, 1), CVector(100, 100, 0, 1)), "60000"},
        // A circle of radius 10 encloses its disc: 100 pi.
        {"circle", new CCercle(CVector(0, 0, 0, 1), 10.0, false), "314"},
    };
    CDraw& d = *doc->m_objects;
    for (const Case& c : cases) {
        d.create(c.figure);
        // The selection is set by hand to this figure alone, since the figures of earlier cases
        // are still in the drawing. getBinfo then makes the drawing send the measures to the bar.
        d.vs = {c.figure};
        d.getBinfo(c.figure->getbox(nullptr).center());
        EXPECT_EQ(text(CInfoBar::kFieldArea), c.area) << c.what;
    }
}

TEST_F(InfoBarTest, SetInterestRegistersOnce)
{
    CSubject s;
    bar->setInterest(&s);
    bar->setInterest(&s);
    EXPECT_EQ(std::count(s.observers.begin(), s.observers.end(), bar), 1);
}

}  // namespace
