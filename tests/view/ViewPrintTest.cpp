// Page setup and printing: the Page Setup command through the paper settings dialog
// (driven without a modal loop), the preparation of device contexts, and a print to
// a PDF file, which has exactly one page holding the drawing.
#include "ViewFixture.h"

#include "annotation/Dim.h"
#include "platform/File.h"
#include "platform/Message.h"
#include "platform/Settings.h"
#include "view/Preferences.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

using zar::viewtest::LineFigure;
using zar::viewtest::ViewTest;
using zar::viewtest::kClientH;
using zar::viewtest::kClientW;

namespace {

class ViewPrintTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        draw->setPage(CSize(850, -1100));
        setMessageSink(&messages);
    }
    void TearDown() override
    {
        CCPaperSize::modalHook = nullptr;
        setMessageSink(nullptr);
        ViewTest::TearDown();
    }
    // Page Setup with the dialog answered by act (which returns IDOK or IDCANCEL).
    void pageSetup(std::function<int(CCPaperSize&)> act)
    {
        CCPaperSize::modalHook = std::move(act);
        view->OnCmdMsg(ID_PAGESETUP);
    }
    int preparedMapMode()
    {
        CDC* dc = view->GetDC();
        view->OnPrepareDC(dc);
        const int mode = dc->GetMapMode();
        view->ReleaseDC(dc);
        return mode;
    }

    CCaptureMessageSink messages;
};

// Clicks a radio or a check box of the dialog as the user would.
void click(QAbstractButton* b)
{
    b->click();
}

}  // namespace

TEST_F(ViewPrintTest, ImperialSwitchesThePreparedContextsAndTheScrollSizes)
{
    ASSERT_EQ(preparedMapMode(), MM_LOMETRIC);
    pageSetup([](CCPaperSize& d) {
        click(d.m_cimp);
        return d.OnOK() ? IDOK : IDCANCEL;
    });
    EXPECT_EQ(view->m_mode.unit, 0);
    EXPECT_EQ(view->m_mode.map_mode, UINT(MM_LOENGLISH));
    EXPECT_EQ(preparedMapMode(), MM_LOENGLISH);
    EXPECT_EQ(view->GetMapMode(), MM_LOENGLISH);
    // The client rectangle in hundredths of an inch at 96 pixels per inch: 400 x 300
    // pixels are 417 x 313 (416.7, 312.5 rounded).
    EXPECT_EQ(view->scr.Width(), 417);
    EXPECT_EQ(view->scr.Height(), 313);
    EXPECT_EQ(view->GetScrollPos(SB_VERT), view->GetScrollLimit(SB_VERT) / 2);

    pageSetup([](CCPaperSize& d) {
        click(d.m_cmet);
        return d.OnOK() ? IDOK : IDCANCEL;
    });
    EXPECT_EQ(view->m_mode.map_mode, UINT(MM_LOMETRIC));
    EXPECT_EQ(preparedMapMode(), MM_LOMETRIC);
    // 400 x 300 pixels in tenths of a millimetre: 1058 x 794 (1058.3, 793.75).
    EXPECT_EQ(view->scr.Width(), 1058);
    EXPECT_EQ(view->scr.Height(), 794);
}

TEST_F(ViewPrintTest, TypedScaleBecomesThePrintScale)
{
    pageSetup([](CCPaperSize& d) {
        d.controls().worldUnits->setText("2");
        d.controls().paperUnits->setText("1");
        return d.OnOK() ? IDOK : IDCANCEL;
    });
    EXPECT_FLOAT_EQ(view->m_mode.delta, 2.0f);
    EXPECT_FLOAT_EQ(view->m_mode.wu, 2.0f);
    EXPECT_FLOAT_EQ(view->m_mode.pu, 1.0f);
    // The next Page Setup shows the scale again.
    float shownW = 0, shownP = 0;
    pageSetup([&](CCPaperSize& d) {
        shownW = d.controls().worldUnits->text().toFloat();
        shownP = d.controls().paperUnits->text().toFloat();
        return IDCANCEL;
    });
    EXPECT_FLOAT_EQ(shownW, 2.0f);
    EXPECT_FLOAT_EQ(shownP, 1.0f);
}

TEST_F(ViewPrintTest, FitToScreenTakesTheFitRatio)
{
    pageSetup([](CCPaperSize& d) {
        d.controls().worldUnits->setText("3");
        click(d.controls().fit);
        EXPECT_FALSE(d.controls().worldUnits->isEnabled());
        EXPECT_FALSE(d.controls().paperUnits->isEnabled());
        return d.OnOK() ? IDOK : IDCANCEL;
    });
    EXPECT_TRUE(draw->fittopage);
    const float ratio = draw->getFitPrintRatio();
    EXPECT_FLOAT_EQ(view->m_mode.delta, ratio);
    EXPECT_FLOAT_EQ(view->m_mode.pu, 10.0f);
    EXPECT_FLOAT_EQ(view->m_mode.wu, 10.0f * ratio);
}

TEST_F(ViewPrintTest, CancelChangesNothing)
{
    view->verticalScrollBar()->setValue(-700);
    view->horizontalScrollBar()->setValue(-300);
    const CSize total = view->GetTotalSize();
    pageSetup([](CCPaperSize& d) {
        click(d.m_cimp);
        d.controls().worldUnits->setText("5");
        click(d.controls().fit);
        return IDCANCEL;
    });
    EXPECT_EQ(view->m_mode.map_mode, UINT(MM_LOMETRIC));
    EXPECT_EQ(view->m_mode.unit, 1);
    EXPECT_FLOAT_EQ(view->m_mode.delta, 1.0f);
    EXPECT_FLOAT_EQ(view->m_mode.wu, 1.0f);
    EXPECT_FALSE(draw->fittopage);
    EXPECT_EQ(view->GetTotalSize(), total);
    EXPECT_EQ(view->GetScrollPos(SB_VERT), -700);
    EXPECT_EQ(view->GetScrollPos(SB_HORZ), -300);
}

TEST_F(ViewPrintTest, UnitBoxesRefuseNoNumberAndNoPositiveNumber)
{
    struct Case {
        const char* world;
        const char* paper;
        const char* message;
    };
    const Case cases[] = {
        {"abc", "1", "Please enter a number."},
        {"1", "", "Please enter a number."},
        {"1", "0", "Please enter a number greater than 0."},
        {"-2", "1", "Please enter a number greater than 0."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.world) + " = " + c.paper);
        messages.messages.clear();
        bool refused = false;
        pageSetup([&](CCPaperSize& d) {
            d.controls().worldUnits->setText(c.world);
            d.controls().paperUnits->setText(c.paper);
            refused = !d.OnOK();
            // The user mends the box; the dialog then closes.
            d.controls().worldUnits->setText("4");
            d.controls().paperUnits->setText("2");
            return d.OnOK() ? IDOK : IDCANCEL;
        });
        EXPECT_TRUE(refused);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(std::string(messages.messages[0].c_str()), c.message);
        EXPECT_FLOAT_EQ(view->m_mode.delta, 2.0f);
    }
}

TEST_F(ViewPrintTest, DimensionFormatsGoThroughTheDialog)
{
    draw->setdimL(4, 1, 3);  // fractional, precision 3
    draw->setdimA(1, 2);     // radians, precision 2
    int shownType = 0, shownAngle = 0;
    pageSetup([&](CCPaperSize& d) {
        shownType = d.controls().lengthType->currentIndex();
        shownAngle = d.controls().angleType->currentIndex();
        d.controls().lengthUnit->setCurrentIndex(2);  // "Millimeter"
        emit d.controls().lengthUnit->activated(2);
        d.controls().angleType->setCurrentIndex(1);  // "Degrees"
        emit d.controls().angleType->activated(1);
        return d.OnOK() ? IDOK : IDCANCEL;
    });
    EXPECT_EQ(shownType, 3);
    EXPECT_EQ(shownAngle, 0);
    EXPECT_EQ(std::string(CDimText::style.c_str()), "linear-millimeter");
    EXPECT_EQ(CDimText::precision_type, 1);
    EXPECT_EQ(std::string(CDimText::astyle.c_str()), "angle-degree");
    EXPECT_EQ(CDimText::aprecision_type, 1);
}

namespace {

// A horizontal dimension from a to b placed below them, as the drawing's tool makes it.
CDim* horizontalDimension(CDC* dc, CVector a, CVector b)
{
    auto* d = new CDim();
    d->setstyle("DimH");
    d->setPtsBegin(a);
    d->draw(false, dc, (a + b) / 2);
    d->create(b);
    if (!d->getCharge(dc)) {
        delete d;
        return nullptr;
    }
    return d;
}

// Entries unit and precision (0-based) of the length lists, chosen as clicks do.
void chooseLength(CCPaperSize& d, int unit, int precision)
{
    auto& c = d.controls();
    c.lengthUnit->setCurrentIndex(unit);
    emit c.lengthUnit->activated(unit);
    c.lengthPrec->setCurrentIndex(precision);
    emit c.lengthPrec->activated(precision);
}

std::string labelOf(CFigure* f, int child)
{
    auto* g = dynamic_cast<CLibS*>(f);
    auto* t = g ? dynamic_cast<CTextZar*>(g->getEl(child)) : nullptr;
    return t ? t->mtext.toStdString() : "<no label>";
}

}  // namespace

// Paper Settings' unit and precision re-label the dimensions already drawn: each text
// the dimension computed reads the new units, a text the user typed over stays.
TEST_F(ViewPrintTest, AUnitOrPrecisionChangeRelabelsTheComputedDimensionTexts)
{
    CDimText::resetStatics();  // metres, "1 m"
    CDC* dc = view->GetDC();
    view->OnPrepareDC(dc);
    CDim* wall = horizontalDimension(dc, CVector(0, 0, 0, 1), CVector(7200, 0, 0, 1));
    CDim* typed = horizontalDimension(dc, CVector(0, 500, 0, 1), CVector(2400, 500, 0, 1));
    auto* radius = new CDim();
    radius->setstyle("DimR");
    radius->setPtsBegin(CVector(25, 0, 0, 1));
    radius->addSL({CVector(0, 0, 0, 1), CVector(-25, 0, 0, 0), CVector(25, 0, 0, 1)});
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(typed, nullptr);
    ASSERT_TRUE(radius->getCharge(dc));
    view->ReleaseDC(dc);
    for (CFigure* f : {static_cast<CFigure*>(wall), static_cast<CFigure*>(typed), static_cast<CFigure*>(radius)})
        draw->create(f);
    ASSERT_EQ(labelOf(wall, 5), "7 m");
    auto* typedLabel = dynamic_cast<CTextZar*>(typed->getEl(5));
    ASSERT_NE(typedLabel, nullptr);
    typedLabel->setText("corridor", nullptr);

    struct Step {
        int unit, precision;  // 0-based entries of the unit and precision lists
        const char* wall;
        const char* radius;
    };
    const Step steps[] = {
        {2, 0, "7200 mm", "R 25 mm"},      // "Millimeter", "1 mm"
        {2, 1, "7200.0 mm", "R 25.0 mm"},  // "0.1 mm"
        {4, 3, "7.200 m", "R 0.025 m"},    // "Meter", "0.001 m"
        {3, 1, "720.0 cm", "R 2.5 cm"},    // "Centimeter", "0.1 cm"
    };
    for (const Step& st : steps) {
        pageSetup([&](CCPaperSize& d) {
            chooseLength(d, st.unit, st.precision);
            return d.OnOK() ? IDOK : IDCANCEL;
        });
        EXPECT_EQ(labelOf(wall, 5), st.wall);
        EXPECT_EQ(labelOf(radius, 3), st.radius);
        EXPECT_EQ(labelOf(typed, 5), "corridor");
    }
    // Cancel leaves the texts as they read.
    pageSetup([](CCPaperSize& d) {
        d.controls().lengthUnit->setCurrentIndex(2);
        emit d.controls().lengthUnit->activated(2);
        return IDCANCEL;
    });
    EXPECT_EQ(labelOf(wall, 5), "720.0 cm");
    // The label stays at the middle of its dimension line.
    CFigure* line = wall->getEl(1);
    auto* label = dynamic_cast<CTextZar*>(wall->getEl(5));
    ASSERT_NE(label, nullptr);
    EXPECT_NEAR(label->getbox(nullptr).center().x, line->getbox(nullptr).center().x, 400);
}

// The dimensions of a drawing just opened follow a change of units as well.
TEST_F(ViewPrintTest, TheDimensionsOfAnOpenedDrawingAreRelabelledToo)
{
    CDimText::resetStatics();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const CString path(dir.filePath("plan.tkd").toStdString());
    CDC* dc = view->GetDC();
    view->OnPrepareDC(dc);
    draw->create(new CLine(CVector(0, 0, 0, 1), CVector(7200, 0, 0, 1)));
    CDim* wall = horizontalDimension(dc, CVector(0, 0, 0, 1), CVector(7200, 0, 0, 1));
    ASSERT_NE(wall, nullptr);
    draw->create(wall);
    draw->save(dc, path);
    {
        CFile file(path.c_str(), CFile::modeRead | CFile::typeBinary);
        draw->open(dc, file);
    }
    view->ReleaseDC(dc);
    ASSERT_EQ(draw->fig.size(), 2u);
    CFigure* opened = draw->fig.back();
    ASSERT_EQ(labelOf(opened, 5), "7 m");

    pageSetup([](CCPaperSize& d) {
        chooseLength(d, 2, 1);  // "Millimeter", "0.1 mm"
        return d.OnOK() ? IDOK : IDCANCEL;
    });
    EXPECT_EQ(labelOf(opened, 5), "7200.0 mm");
}

// What Paper Settings set goes to the program's settings, and the next view (the next
// run) starts with it; a settings file that is missing or holds values out of their
// range gives the defaults.
TEST_F(ViewPrintTest, PageSettingsAreWhatTheNextViewStartsWith)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath("settings.ini");
    setSettingsFile(ini.toUtf8().constData());
    pageSetup([](CCPaperSize& d) {
        chooseLength(d, 2, 1);  // "Millimeter", "0.1 mm"
        auto& c = d.controls();
        c.angleType->setCurrentIndex(0);  // "Radians"
        emit c.angleType->activated(0);
        c.worldUnits->setText("1");
        c.paperUnits->setText("10");
        return d.OnOK() ? IDOK : IDCANCEL;
    });
    draw->snappy.m_snapxspacing = draw->snappy.m_snapyspacing = 100;
    draw->snappy.m_snapongrid = 1;
    zar::preferences::saveSnap(*draw, true);

    // The next run: the process-wide state as a new one has it, a new view.
    const auto nextView = [&] {
        view.reset();
        draw.reset();
        zar::viewtest::resetProcessState();
        draw = std::make_unique<CDraw>();
        view = std::make_unique<CZarView>();
        view->setDrawing(draw.get());
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->show();
        view->OnInitialUpdate();
    };
    nextView();
    EXPECT_EQ(view->m_mode.unit, 1);
    EXPECT_FLOAT_EQ(view->m_mode.wu, 1.0f);
    EXPECT_FLOAT_EQ(view->m_mode.pu, 10.0f);
    EXPECT_FLOAT_EQ(view->m_mode.delta, 0.1f);
    EXPECT_EQ(std::string(CDimText::style.c_str()), "linear-millimeter");
    EXPECT_EQ(CDimText::precision_type, 2);
    EXPECT_EQ(std::string(CDimText::astyle.c_str()), "angle-radian");
    EXPECT_FLOAT_EQ(draw->snappy.m_snapxspacing, 100.0f);
    EXPECT_EQ(draw->snappy.m_snapongrid, 1);
    EXPECT_EQ(view->snap_menu, 1);
    EXPECT_TRUE(CDraw::snap);

    // Values no dialog gives, and a file that is not there: the defaults.
    const char* damaged[] = {
        "[Paper]\nMetric=7\nWorldUnits=abc\nPaperUnits=-3\nLength=linear-furlong\nLengthPrecision=99\n"
        "[Snap]\nSnapXSpacing=0\nSnapping=nan\n\x01\xff garbage",
        nullptr,
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text ? "a damaged file" : "no file");
        QFile::remove(ini);
        if (text) {
            QFile f(ini);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(text);
        }
        nextView();
        EXPECT_EQ(view->m_mode.unit, 1);
        EXPECT_FLOAT_EQ(view->m_mode.wu, 1.0f);
        EXPECT_FLOAT_EQ(view->m_mode.pu, 1.0f);
        EXPECT_EQ(std::string(CDimText::style.c_str()), "linear-meter");
        EXPECT_EQ(CDimText::precision_type, 1);
        EXPECT_FLOAT_EQ(draw->snappy.m_snapxspacing, 5.0f);
        EXPECT_EQ(view->snap_menu, 0);
        EXPECT_FALSE(CDraw::snap);
    }
    setSettingsFile("");
}

// The print scale as Paper Settings reads it out beside its fields, and as it follows
// them while they are typed.
TEST_F(ViewPrintTest, TheDialogReadsOutThePrintScaleItsFieldsMake)
{
    struct Case {
        double world, paper;
        bool metric;
        const char* shown;
    };
    const Case cases[] = {
        {50, 10, true, "1:50"},   {1, 10, true, "1:1"},      {1, 1, true, "1:10"},  {1, 40, true, "4:1"},
        {100, 4, true, "1:250"},  {1, 1, false, "1:3.937"},  {0, 10, true, ""},     {1, 0, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zar::paper::printScale(c.world, c.paper, c.metric).toStdString(), c.shown)
            << c.world << " = " << c.paper << (c.metric ? " metric" : " imperial");

    std::vector<std::string> shown;
    pageSetup([&](CCPaperSize& d) {
        shown.push_back(d.controls().scale->text().toStdString());
        d.controls().worldUnits->setText("20");
        shown.push_back(d.controls().scale->text().toStdString());
        d.controls().paperUnits->setText("x");
        shown.push_back(d.controls().scale->text().toStdString());
        return IDCANCEL;
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"1:10", "1:200", ""}));
}

TEST_F(ViewPrintTest, PrinterContextsGetTheOnePage)
{
    QTemporaryDir dir;
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("page.pdf"));
    CDC dc;
    dc.attachDevice(&printer);
    CPrintInfo info;
    view->OnPrepareDC(&dc, &info);
    // The page's unit is a thousandth of a millimetre, y upwards; pens count in the
    // screen's tenths of a millimetre.
    POINT inch{25400, 25400};
    dc.LPtoDP(&inch);
    EXPECT_EQ(inch.x, dc.GetDeviceCaps(LOGPIXELSX));
    EXPECT_EQ(inch.y, -dc.GetDeviceCaps(LOGPIXELSY));
    EXPECT_EQ(dc.GetSizeUnit(), CZarView::kPageFineness);
    EXPECT_EQ(info.m_rectDraw, CRect(0, 0, 85000, -110000));
    EXPECT_EQ(info.GetMaxPage(), 1u);
    EXPECT_EQ(info.m_nNumPreviewPages, 1u);
    dc.detach();
}

TEST_F(ViewPrintTest, PrintingToPdfGivesOnePageDrawnInStrokes)
{
    draw->create(new LineFigure(100, 500, -100, RGB(255, 0, 0)));
    view->UpdateWindow();
    const CVector eyeBefore = draw->cam.camor;
    const double zoomBefore = draw->getzoomrat();
    const size_t camRecords = draw->undocList.size();

    QTemporaryDir dir;
    const QString path = dir.filePath("drawing.pdf");
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    ASSERT_TRUE(view->printTo(printer));

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    const QString text = QString::fromLatin1(pdf);
    EXPECT_EQ(text.count(QRegularExpression("/Type\\s*/Page[^s]")), 1);
    // Without shaded surfaces the page holds the printer's own strokes, no picture.
    EXPECT_FALSE(text.contains("/Subtype /Image"));

    EXPECT_EQ(view->isPrint, 0);
    EXPECT_EQ(view->change, 0);
    // The camera is the user's again, and no camera record is left behind.
    EXPECT_DOUBLE_EQ(draw->getzoomrat(), zoomBefore);
    EXPECT_NEAR(draw->cam.camor.x, eyeBefore.x, 1e-9);
    EXPECT_NEAR(draw->cam.camor.y, eyeBefore.y, 1e-9);
    EXPECT_EQ(draw->undocList.size(), camRecords);
    // The print scale of the figures' fill: device units per logical unit (a
    // thousandth of a millimetre).
    EXPECT_NEAR(view->xRes, 96.0 / 25400.0, 1e-5);
}

TEST_F(ViewPrintTest, FittedPrintSetsTheScaleAndGivesTheCameraBack)
{
    draw->create(new LineFigure(100, 500, -100, RGB(255, 0, 0)));
    view->papersize.fit = 1;
    const double zoomBefore = draw->getzoomrat();
    const size_t camRecords = draw->undocList.size();
    QTemporaryDir dir;
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("fit.pdf"));
    ASSERT_TRUE(view->printTo(printer));
    EXPECT_FLOAT_EQ(view->m_mode.pu, 10.0f);
    EXPECT_FLOAT_EQ(view->m_mode.wu, 10.0f * view->m_mode.delta);
    EXPECT_DOUBLE_EQ(draw->getzoomrat(), zoomBefore);
    EXPECT_EQ(draw->undocList.size(), camRecords);
}
