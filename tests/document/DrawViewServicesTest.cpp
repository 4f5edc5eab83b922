// The drawing's services to the view: the page frame, camera steps, zoom with its
// camera records, the print preparation and restoration, and the dimension units
// that the page-setup dialog edits.
#include "support/FigureState.h"
#include "annotation/DimText.h"
#include "document/Draw.h"
#include "geometry/TVector.h"
#include "mesh/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

// Checks how the drawing answers the view's requests by calling them on a new drawing without
// added figures and reading back its public state and the static dimension settings. The dimension
// settings live in static members of CDimText and outlast a drawing, so the shared reset runs both
// before the drawing is built and after it is destroyed. Each test therefore starts from the same
// state, whatever ran before it.
class DrawViewServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset();
        draw = std::make_unique<CDraw>();
    }
    void TearDown() override
    {
        draw.reset();
        reset();
    }
    static void reset()
    {
        resetFigureState();
        CDimText::resetStatics();
    }
    std::unique_ptr<CDraw> draw;
};

// Only x, y and z count; the fourth component that points are built with stays out of the length.
double len(CVector v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

}  // namespace

TEST_F(DrawViewServicesTest, PageFrameIsCentredOnTheCameraOrigin)
{
    // The height is passed negative, yet the box still measures a positive 1100 from min to max.
    draw->setPage(CSize(850, -1100));
    CAABB b = draw->page.getbox(nullptr);
    EXPECT_NEAR(b.max.x - b.min.x, 850.0, 1e-6);
    EXPECT_NEAR(b.max.y - b.min.y, 1100.0, 1e-6);
    const CVector c = b.center(), o = CVector::getcamor();
    EXPECT_NEAR(c.x, o.x, 1e-6);
    EXPECT_NEAR(c.y, o.y, 1e-6);
}

TEST_F(DrawViewServicesTest, KeyStepsMoveTheEyeByTheirFixedLength)
{
    const std::pair<int, double> steps[] = {{0, 20}, {1, 20}, {10, 20}, {11, 20}, {20, 5}, {21, 5}};
    for (auto [code, length] : steps) {
        // The eye is not put back between steps, so each length is measured from where the
        // previous step left it.
        const CVector before = draw->cam.camor;
        // Cleared first, so that finding it true afterwards shows the call itself set it.
        draw->candraw = false;
        EXPECT_TRUE(draw->translatecam(code, CVector(0, 0, 0, 1), CVector(0, 0, 0, 1)));
        EXPECT_NEAR(len(draw->cam.camor - before), length, 1e-9) << code;
        EXPECT_TRUE(draw->candraw);
    }
}

TEST_F(DrawViewServicesTest, ZoomCommandsRecordTheCamera)
{
    draw->setzoomrat(0.5, nullptr);
    EXPECT_DOUBLE_EQ(draw->getzoomrat(), 0.5);
    // Stops the test here if no record was made, since the next line reads the top one.
    ASSERT_EQ(draw->undocList.size(), 1u);
    EXPECT_EQ(std::string(draw->undocList.top().c_str()), "Scale");
    draw->setinitzoom();
    EXPECT_DOUBLE_EQ(draw->getzoomrat(), 1.0);
    EXPECT_EQ(std::string(draw->undocList.top().c_str()), "Init");
    // Starts at zero so that a positive value shows the call filled it in.
    double d = 0;
    draw->setfitzoom(d);
    EXPECT_EQ(std::string(draw->undocList.top().c_str()), "Extent");
    EXPECT_GT(d, 0.0);
    EXPECT_DOUBLE_EQ(d, draw->rzoom);
}

TEST_F(DrawViewServicesTest, PrintPreparationIsUndoneByEndPrint)
{
    // The preparation adds two camera records; ending the print must take off exactly those,
    // bringing the count back to this one.
    const size_t records = draw->undocList.size();
    const CVector eye = draw->cam.camor;
    draw->setPrintPage(CRect(0, 0, 850, -1100), 1.0f);
    draw->PreparePrint();
    EXPECT_EQ(draw->undocList.size(), records + 2);
    draw->endPrint();
    EXPECT_EQ(draw->undocList.size(), records);
    EXPECT_NEAR(len(draw->cam.camor - eye), 0.0, 1e-9);
    // Without shown figures there is nothing to fit: the scale stays 1.
    EXPECT_FLOAT_EQ(draw->getFitPrintRatio(), 1.0f);
}

TEST_F(DrawViewServicesTest, DimensionUnitsByListPosition)
{
    struct Case {
        int type, unit, prec;
        const char* style;  // expected linear kind
    };
    // A unit number has meaning only together with its type: unit 1 gives inches under type 1 but
    // feet under type 3.
    const Case cases[] = {
        {1, 1, 2, "linear-inch"},       {1, 2, 1, "linear-feet"},  {1, 3, 1, "linear-millimeter"},
        {1, 4, 1, "linear-centimeter"}, {1, 5, 1, "linear-meter"}, {2, 3, 4, "linear-architect"},
        {3, 1, 1, "linear-feet"},       {4, 6, 3, "linear-fractional"},
    };
    for (const Case& c : cases) {
        draw->setdimL(c.type, c.unit, c.prec);
        EXPECT_EQ(std::string(CDimText::style.c_str()), c.style);
        EXPECT_EQ(CDimText::precision_type, c.prec);
    }
    // Points keep the kind and take the precision.
    draw->setdimL(1, 6, 2);
    // This is the kind left by the last row of the table, so that row must stay last.
    EXPECT_EQ(std::string(CDimText::style.c_str()), "linear-fractional");
    EXPECT_EQ(CDimText::precision_type, 2);
    // Engineering is read back as decimal feet.
    draw->setdimL(3, 1, 1);
    int t = 0, u = 0, p = 0;
    draw->getdimL(t, u, p);
    EXPECT_EQ(t, 1);
    EXPECT_EQ(u, 2);
    draw->setdimA(1, 1);
    EXPECT_EQ(std::string(CDimText::astyle.c_str()), "angle-radian");
    draw->setdimA(2, 3);
    // t still holds 1 from the linear query, so reading 2 shows it was overwritten.
    draw->getdimA(t, p);
    EXPECT_EQ(t, 2);
    EXPECT_EQ(p, 3);
}
