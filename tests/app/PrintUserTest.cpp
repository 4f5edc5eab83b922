// Paper settings, printing and the print preview as a user reaches them on a real X
// server: Tools > Options > Paper Settings shows its lists filled and the current
// values chosen, and its OK decides the dimension texts and the print; File > Print
// to a PDF file puts the plan where the setting says (pdftoppm renders the page), and
// File > Print Preview shows that same page before it is printed.
#include "XvfbUser.h"

#include "annotation/Dim.h"
#include "annotation/DimText.h"
#include "app/Commands.h"
#include "figures/LibS.h"
#include "figures/Line.h"
#include "support/PrintedPage.h"
#include "view/PaperPag.h"
#include "view/ScrollView.h"
#include "view/zarView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>

#include <string>

namespace {

using zar::xvfbuser::P;
using zar::xvfbuser::UserTest;

constexpr UINT kPreview = 57609, kDimH = 5091;
constexpr int kDpi = 96;

std::vector<std::string> entries(const QComboBox* c)
{
    std::vector<std::string> out;
    for (int i = 0; i < c->count(); ++i)
        out.push_back(c->itemText(i).toStdString());
    return out;
}

// The box of the pixels of a page with ink on them (a thin stroke rendered from the
// PDF blends with the paper).
QRect inkBox(const QImage& img, QRect within = QRect())
{
    within = within.isNull() ? img.rect() : within & img.rect();
    QRect box;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (qGray(img.pixel(x, y)) < 200)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Chooses entry i of a list as a click on it does.
void choose(QComboBox* c, int i)
{
    c->setCurrentIndex(i);
    emit c->activated(i);
}

class PrintUser : public UserTest {
protected:
    // The plan of 7200 by 5400 drawing units (millimetres) with an inner wall.
    void makePlan()
    {
        const double w = 7200, h = 5400;
        const double pts[][4] = {{0, 0, w, 0}, {w, 0, w, h}, {w, h, 0, h}, {0, h, 0, 0}, {720, 0, 720, h}};
        for (const auto& p : pts)
            drawing().create(new CLine(P(p[0], p[1]), P(p[2], p[3])));
        command(5018);  // the whole plan on the screen: a zoom and a move of the view
        settle(200);
    }

    // File > Print, the print dialog accepted with "Print to File (PDF)" and its
    // file; the page rendered at kDpi. printable: the printable area on it.
    QImage printThroughTheMenu(const char* name, QRect& printable) { return printPage(name, kDpi, printable); }

    // File > Print Preview at its real size: the paper cut out of the preview.
    QImage previewThroughTheMenu()
    {
        QImage paper;
        later(600, [&paper] {
            QWidget* dlg = QApplication::activeModalWidget();
            ASSERT_NE(dlg, nullptr) << "no preview";
            auto* preview = dlg->findChild<QPrintPreviewWidget*>();
            ASSERT_NE(preview, nullptr);
            dlg->resize(1100, 1300);
            preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
            preview->setZoomFactor(1.0);
            QApplication::processEvents();
            const QImage shot = preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
            QRect white;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    if (shot.pixel(x, y) == qRgb(255, 255, 255))
                        white |= QRect(x, y, 1, 1);
            paper = shot.copy(white);
            static_cast<QDialog*>(dlg)->reject();
        });
        command(kPreview);
        settle(200);
        return paper;
    }

    void expectPreviewIsThePage(const QImage& printed)
    {
        const QImage shown = previewThroughTheMenu();
        ASSERT_FALSE(shown.isNull()) << "no preview page";
        const QRect a = inkBox(printed), b = inkBox(shown);
        ASSERT_FALSE(b.isEmpty()) << "the preview is blank";
        // The preview's paper may show a few pixels more or less at its edges.
        EXPECT_NEAR(b.left(), a.left(), 3);
        EXPECT_NEAR(b.top(), a.top(), 3);
        EXPECT_NEAR(b.width(), a.width(), 4);
        EXPECT_NEAR(b.height(), a.height(), 4);
    }
};

// At the start the plan prints from its corner at a drawing unit to a tenth of a
// millimetre, whatever the view's zoom: the inner wall 720 units in stands 72 mm in.
TEST_F(PrintUser, TheFirstPrintIsAtTheScaleFromThePlansCorner)
{
    if (!zar::testsupport::canRenderPdf())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    makePlan();
    QRect printable;
    const QImage page = printThroughTheMenu("start", printable);
    ASSERT_FALSE(page.isNull());
    const QRect ink = inkBox(page);
    ASSERT_FALSE(ink.isEmpty()) << "the page is blank";
    EXPECT_NEAR(ink.left(), printable.left(), 2);
    EXPECT_NEAR(ink.top(), printable.top(), 2);
    // 720 mm by 540 mm: the page shows its corner, cut at the printable area's edges
    // (a millimetre out, so that strokes on them stay whole).
    EXPECT_NEAR(ink.right(), printable.right() + kDpi / 25.4, 3);
    EXPECT_NEAR(ink.bottom(), printable.bottom() + kDpi / 25.4, 3);
    const int wall = printable.left() + int(std::lround(72 * kDpi / 25.4));
    EXPECT_FALSE(inkBox(page, QRect(wall - 3, printable.top() + 50, 7, 50)).isEmpty()) << "no inner wall at " << wall;
    expectPreviewIsThePage(page);
}

// The Paper Settings page as it opens: every list filled, the current values chosen.
// Its OK applies millimetres to a tenth, so a dimension of the 7200 wall reads in
// millimetres with one decimal ("7200.0 mm"), and the fit flag, so the whole plan
// fills the printable width.
TEST_F(PrintUser, PaperSettingsShowTheValuesAndDecideTextsAndPrint)
{
    if (!zar::testsupport::canRenderPdf())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    makePlan();
    std::vector<std::string> precisions, anglePrecisions;
    bool metric = false;
    int lengthType = -1, lengthUnit = -1, angleType = -1;
    paperSettings([&](CPaperPag& page) {
        const auto& c = page.controls();
        metric = c.metric->isChecked();
        lengthType = c.lengthType->currentIndex();
        lengthUnit = c.lengthUnit->currentIndex();
        angleType = c.angleType->currentIndex();
        precisions = entries(c.lengthPrec);
        anglePrecisions = entries(c.anglePrec);
        choose(c.lengthUnit, 2);  // "Millimeter"
        choose(c.lengthPrec, 1);  // "0.1 mm"
        c.fit->click();
    });
    EXPECT_TRUE(metric);
    EXPECT_EQ(lengthType, 0);  // "Decimal"
    EXPECT_EQ(lengthUnit, 4);  // "Meter"
    EXPECT_EQ(angleType, 1);   // "Degrees"
    EXPECT_EQ(precisions, (std::vector<std::string>{"1 m", "0.1 m", "0.01 m", "0.001 m", "0.0001 m"}));
    EXPECT_EQ(anglePrecisions, (std::vector<std::string>{"1 d", "0.1 d", "0.01 d"}));
    EXPECT_EQ(std::string(CDimText::style.c_str()), "linear-millimeter");
    EXPECT_EQ(CDimText::precision_type, 2);
    EXPECT_TRUE(drawing().fittopage);

    // The next opening shows what was chosen.
    paperSettings([&](CPaperPag& page) {
        lengthUnit = page.controls().lengthUnit->currentIndex();
        precisions = {page.controls().lengthPrec->currentText().toStdString()};
        metric = page.controls().fit->isChecked();
    });
    EXPECT_EQ(lengthUnit, 2);
    EXPECT_EQ(precisions, (std::vector<std::string>{"0.1 mm"}));
    EXPECT_TRUE(metric);

    // A dimension of the bottom wall, from end to end.
    command(kDimH);
    dragWorld(P(0, 0), P(7200, 0));
    clickWorld(P(3600, -600));
    std::string label;
    for (CFigure* f : drawing().fig)
        if (auto* g = dynamic_cast<CDim*>(f))
            for (int i = 0; i < g->getnblibelemt(); ++i)
                if (auto* t = dynamic_cast<CTextZar*>(g->getEl(i)))
                    label = t->mtext.toStdString();
    // Millimetres with one decimal; the value is the picked length (a pick lands on a
    // pixel of the zoomed-out view, a few units from the wall's end).
    ASSERT_TRUE(QRegularExpression("^[0-9]+\\.[0-9] mm$").match(QString::fromStdString(label)).hasMatch()) << label;
    EXPECT_NEAR(std::stod(label), 7200, 10) << label;
    key("Escape");
    command(5043);  // the select tool
    settle(100);

    QRect printable;
    const QImage page = printThroughTheMenu("fit", printable);
    ASSERT_FALSE(page.isNull());
    const QRect ink = inkBox(page);
    ASSERT_FALSE(ink.isEmpty()) << "the page is blank";
    EXPECT_NEAR(ink.left(), printable.left(), 2);
    EXPECT_NEAR(ink.top(), printable.top(), 2);
    EXPECT_NEAR(ink.width(), printable.width() * 0.99, 4);
    expectPreviewIsThePage(page);
}

// A scale typed in Paper Settings: 50 world units to 10 paper units (a millimetre) is
// 1:50 for a plan in millimetres, so the 7200 wall prints 144 mm long from the corner.
TEST_F(PrintUser, ATypedScalePrintsThePlanAtIt)
{
    if (!zar::testsupport::canRenderPdf())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    makePlan();
    paperSettings([](CPaperPag& page) {
        page.controls().worldUnits->setText("50");
        page.controls().paperUnits->setText("10");
    });
    EXPECT_FLOAT_EQ(view().m_mode.delta, 5.0f);
    QRect printable;
    const QImage page = printThroughTheMenu("1to50", printable);
    ASSERT_FALSE(page.isNull());
    const QRect ink = inkBox(page);
    ASSERT_FALSE(ink.isEmpty()) << "the page is blank";
    const double mm = kDpi / 25.4;
    EXPECT_NEAR(ink.left(), printable.left(), 2);
    EXPECT_NEAR(ink.top(), printable.top(), 2);
    EXPECT_NEAR(ink.width(), 144 * mm, 3);
    EXPECT_NEAR(ink.height(), 108 * mm, 3);
    expectPreviewIsThePage(page);
}

// What the user set stays set across File > Exit and a new start: Paper Settings
// (millimetres to a tenth, a typed scale of 1:1, which the page reads out as the
// fields change), the snap sheet (Snap On, spacing 100, grid snap) and the magnet
// that shows it. The new run's dimension reads in tenths of millimetres, its print
// is at full size, and the drawing saved before the exit opens in its own view and
// on its own current layer.
TEST_F(PrintUser, SettingsStayAcrossExitAndANewStart)
{
    if (!zar::testsupport::canRenderPdf())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    makePlan();
    QString fifty, full, drawingCaption, paperCaption;
    paperSettings([&](CPaperPag& page) {
        const auto& c = page.controls();
        choose(c.lengthUnit, 2);  // "Millimeter"
        choose(c.lengthPrec, 1);  // "0.1 mm"
        c.worldUnits->setText("50");
        c.paperUnits->setText("10");
        fifty = c.scale->text();
        c.worldUnits->setText("1");
        full = c.scale->text();
        drawingCaption = c.drawingCaption->text();
        paperCaption = c.paperCaption->text();
    });
    EXPECT_EQ(fifty.toStdString(), "1:50");
    EXPECT_EQ(full.toStdString(), "1:1");
    EXPECT_TRUE(drawingCaption.startsWith("drawing")) << drawingCaption.toStdString();
    EXPECT_TRUE(paperCaption.startsWith("paper")) << paperCaption.toStdString();
    snapSheet({true, 100, false});
    ASSERT_TRUE(magnetOn());

    // The plan on a layer of its own, current, in the view the user left it in.
    FLAYER walls;
    walls.name = "Walls";
    walls.handle = 1;
    walls.on = true;
    drawing().veclayer.push_back(walls);
    std::string name = "Walls";
    drawing().setCurrentLayer(name);
    drawing().initlayer();
    // Two turns of the wheel over the view: a camera neither a new drawing nor a fit has.
    moveAt(QPoint(300, 300));
    ASSERT_TRUE(zar::xvfbuser::xdotool({"click", "--repeat", "2", "4"}));
    settle(300);
    const QPoint corner = pixel(P(0, 0)), far = pixel(P(7200, 5400));
    saveAs("plan.tkd");

    restart();
    EXPECT_EQ(view().m_mode.unit, 1);
    EXPECT_FLOAT_EQ(view().m_mode.wu, 1.0f);
    EXPECT_FLOAT_EQ(view().m_mode.pu, 10.0f);
    EXPECT_EQ(std::string(CDimText::style.c_str()), "linear-millimeter");
    EXPECT_EQ(CDimText::precision_type, 2);
    EXPECT_EQ(drawing().snappy.m_snapongrid, 1);
    EXPECT_FLOAT_EQ(drawing().snappy.m_snapxspacing, 100.0f);
    EXPECT_FLOAT_EQ(drawing().snappy.m_snapyspacing, 100.0f);
    // The magnet shows what clicks get, and a click changes both.
    QAction* magnetButton = frame().commandAction(5027);
    ASSERT_NE(magnetButton, nullptr);
    settle(100);
    EXPECT_TRUE(magnetButton->isChecked());
    EXPECT_TRUE(CDraw::snap);
    command(5027);
    settle(100);
    EXPECT_FALSE(magnetButton->isChecked());
    EXPECT_FALSE(CDraw::snap);
    command(5027);
    settle(100);
    EXPECT_TRUE(magnetButton->isChecked());
    EXPECT_TRUE(CDraw::snap);

    // A dimension of the 7200 wall, its ends snapped onto the grid.
    makePlan();
    command(kDimH);
    dragWorld(P(20, 15), P(7185, -10), 6);
    dragWorld(P(3600, -300), P(3600, -600), 6);
    command(5043);
    const std::vector<CDim*> dims = figuresOf<CDim>();
    ASSERT_EQ(dims.size(), 1u);
    ASSERT_GE(dims[0]->getnblibelemt(), 6);
    auto* label = dynamic_cast<CTextZar*>(dims[0]->getEl(5));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->mtext.toStdString(), "7200.0 mm");

    // A plate of 160 by 100 prints at full size.
    messages().answer = IDNO;  // the drawing with the dimension is not kept
    command(ID_FILE_NEW);
    messages().answer = IDOK;
    ASSERT_TRUE(drawing().fig.empty());
    const double plate[][4] = {{0, 0, 160, 0}, {160, 0, 160, 100}, {160, 100, 0, 100}, {0, 100, 0, 0}};
    for (const auto& p : plate)
        drawing().create(new CLine(P(p[0], p[1]), P(p[2], p[3])));
    QRect printable;
    const QImage page = printThroughTheMenu("plate", printable);
    ASSERT_FALSE(page.isNull());
    const QRect ink = inkBox(page);
    ASSERT_FALSE(ink.isEmpty()) << "the page is blank";
    const double mm = kDpi / 25.4;
    EXPECT_NEAR(ink.width(), 160 * mm, 3);
    EXPECT_NEAR(ink.height(), 100 * mm, 3);

    // The saved drawing opens in its view, on its current layer.
    constexpr UINT kOpen = 57601;
    answerFileDialog(file("plan.tkd"));
    messages().answer = IDNO;  // nor is the plate
    command(kOpen);
    messages().answer = IDOK;
    settle(300);
    EXPECT_EQ(drawing().currlayer.name.toStdString(), "Walls");
    EXPECT_EQ(pixel(P(0, 0)), corner);
    EXPECT_EQ(pixel(P(7200, 5400)), far);
}

TEST(PrintUserOnXvfb, Runs) { zar::xvfbuser::runOnXvfb("PrintUser.*"); }

}  // namespace
