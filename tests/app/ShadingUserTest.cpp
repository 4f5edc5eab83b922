// Shaded surfaces as a user makes, looks at, lights and prints them on a real X
// server: a vase turned from a curve about a line and smoothed, shaded in the front
// view within its outline and without pinholes, in a 3-D view without pinholes, the
// same after a save and an open; a transparency typed into its box and a change of
// the light shown at once; a wall extruded from a curve, printed from a 3-D view
// to a PDF page that holds it and the curves beside it, and walls of any height printed
// in perspective as the screen shows them, and two flanges printed in the order the
// screen shows them at 300 dots per inch; a drawing opened again in the named view it
// was saved in; and the vase and a wall,
// moved or not, still drawn once picked, the select tool chosen and empty paper clicked.
#include "XvfbUser.h"

#include "app/CameraDlg.h"
#include "app/ColourBar.h"
#include "curves/Bezier.h"
#include "mesh/Mesh.h"
#include "mesh/Triangle.h"
#include "mesh/Vertex.h"
#include "support/Patience.h"
#include "support/PrintedPage.h"
#include "view/PaperPag.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QSlider>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace {

using zar::xvfbuser::P;
using zar::xvfbuser::planeDistance;
using zar::xvfbuser::UserTest;

constexpr UINT kSelectTool = 5043, kRevolved = 40135, kExtrusion = 40136, kSmoothing = 40233;
constexpr UINT kTransparency = 40197, kLight = 40234, kFront = 40149, kSouthEast = 40160;
constexpr UINT kGeneralCylinder = 40279, kFollowCurve = 40278, kLattice3 = 40223, kPointMode = 40143;
constexpr UINT kSaveAs = 57604, kVolume = 40141, kDegree = 40134;
constexpr int kPngType = 5;

bool paper(QRgb c)
{
    return qRed(c) > 245 && qGreen(c) > 245 && qBlue(c) > 245;
}

// The surface's red: the material colour chosen below (128, 0, 0), shaded.
bool shaded(QRgb c)
{
    return qRed(c) - qBlue(c) > 40;
}

// Paper pixels of img whose four neighbours are all shaded: holes in a shaded surface.
int pinholes(const QImage& img)
{
    int n = 0;
    for (int y = 1; y + 1 < img.height(); ++y)
        for (int x = 1; x + 1 < img.width(); ++x)
            if (paper(img.pixel(x, y)) && shaded(img.pixel(x - 1, y)) && shaded(img.pixel(x + 1, y)) &&
                shaded(img.pixel(x, y - 1)) && shaded(img.pixel(x, y + 1)))
                ++n;
    return n;
}

// A wall's fill colour chosen below (0, 128, 0), shaded.
bool shadedGreen(QRgb c)
{
    return qGreen(c) - qRed(c) > 40 && qGreen(c) - qBlue(c) > 40;
}

// The pixels where a and b, of one size, differ by more than a shade.
int changedPixels(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            n += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 24;
        }
    return n;
}

// The number and the box of the pixels of img that are what wants.
std::pair<int, QRect> pixelsOf(const QImage& img, bool (*what)(QRgb))
{
    std::pair<int, QRect> out{0, QRect()};
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (what(img.pixel(x, y))) {
                ++out.first;
                out.second |= QRect(x, y, 1, 1);
            }
    return out;
}

// The box of the pixels of img that are not paper, leaving out a band of inset pixels
// along its sides (the frame the view draws round its picture).
QRect drawingBox(const QImage& img, int inset)
{
    QRect box;
    for (int y = inset; y < img.height() - inset; ++y)
        for (int x = inset; x < img.width() - inset; ++x)
            if (!paper(img.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

class ShadingUser : public UserTest {
protected:
    // The light is the process's: each test starts from the program's first light.
    void SetUp() override
    {
        UserTest::SetUp();
        CBezier::resetLighting();
    }
    void TearDown() override
    {
        CBezier::resetLighting();
        UserTest::TearDown();
    }
    void ctrlClickWorld(const CVector& at) { heldClickWorld("ctrl", at); }
    void heldClickWorld(const char* held, const CVector& at)
    {
        zar::xvfbuser::xdotool({"keydown", held});
        clickWorld(at);
        zar::xvfbuser::xdotool({"keyup", held});
    }
    // A click on an empty corner with the select tool, which the drawing starts with.
    void selectNothing() { clickAt(QPoint(5, 5)); }
    // A right click on swatch i of the colour bar: the fill colour of the selection.
    void fillColour(int i)
    {
        auto* bar = dynamic_cast<CColorD*>(frame().colorToolBar);
        ASSERT_NE(bar, nullptr);
        QWidget* w = bar->swatch(i);
        const QPoint g = w->mapToGlobal(QPoint(w->width() / 2, w->height() / 2));
        zar::xvfbuser::xdotool({"mousemove", QString::number(g.x()), QString::number(g.y())});
        zar::xvfbuser::xdotool({"click", "3"});
        settle(200);
    }
    // Once the next modal dialog shows: each line edit named by its id takes its
    // text, typed by the user when typed is set, and Return closes the dialog with OK.
    void answerDialog(std::vector<std::pair<const char*, const char*>> edits, bool typed = false)
    {
        later(300, [edits, typed] {
            QWidget* dlg = nullptr;
            ASSERT_TRUE(zar::test::waitUntil([&dlg] { return (dlg = QApplication::activeModalWidget()) != nullptr; }))
                << "no dialog";
            dlg->activateWindow();
            ASSERT_TRUE(zar::test::waitUntil([dlg] { return QApplication::activeWindow() == dlg; }));
            for (const auto& [id, text] : edits) {
                auto* e = dlg->findChild<QLineEdit*>(id);
                ASSERT_NE(e, nullptr) << id;
                if (!typed) {
                    e->setText(text);
                    continue;
                }
                e->setFocus();
                ASSERT_TRUE(zar::test::waitUntil([e] { return e->hasFocus(); }));
                zar::xvfbuser::xdotool({"key", "--delay", "30", "ctrl+a"});
                zar::xvfbuser::xdotool({"type", "--delay", "30", text});
                const QString want = QString::fromLatin1(text);
                ASSERT_TRUE(zar::test::waitUntil([e, want] { return e->text() == want; }, 5000)) << id;
            }
            zar::xvfbuser::xdotool({"key", "Return"});
        });
    }

    // The vase's profile curve and its axis line, drawn in the front view with the
    // select tool taken up again.
    void vaseProfileAndAxis()
    {
        command(kFront);
        settle(200);
        console("spline <100,0> <150,100> <80,200> <120,300>");
        console("line <0,0> <0,300>");
        command(kSelectTool);
    }
    // The vase's profile and axis selected by a window round both: the spline comes
    // first in the drawing and in the selection.
    void vaseProfileAndAxisInAWindow()
    {
        vaseProfileAndAxis();
        dragWorld(P(-40, -30), P(190, 330));
        ASSERT_EQ(drawing().vs.size(), 2u);
    }
    // The vase: a curve turned about a line (the axis picked first), Surface Smoothing
    // of 30 x 30, given the fill colour (128, 0, 0), seen in the front view.
    CBezier* vase()
    {
        vaseProfileAndAxis();
        clickWorld(P(0, 150));
        ctrlClickWorld(P(100, 0));
        EXPECT_EQ(drawing().vs.size(), 2u);
        answerDialog({});
        command(kRevolved);
        settle(300);
        selectNothing();
        const auto surfaces = surfacesOf();
        if (surfaces.size() != 1)
            return nullptr;
        // Beside the axis line, which a click on it would take as the nearer figure.
        clickWorld(P(-60, 150));
        answerDialog({{"1067", "30"}, {"1068", "30"}});
        command(kSmoothing);
        settle(300);
        fillColour(4);
        selectNothing();
        return surfaces[0];
    }
    // The curve typed at the console, picked by its start and extruded 150 (or length): the new
    // wall, or null when the extrusion did not add one surface. The wall is the selection.
    CBezier* extruded(const char* spline, const CVector& start, const char* length = "150")
    {
        const std::size_t before = surfacesOf().size();
        console(spline);
        command(kSelectTool);
        clickWorld(start);
        EXPECT_EQ(drawing().vs.size(), 1u);
        answerDialog({{"1101", length}});
        command(kExtrusion);
        settle(300);
        const auto after = surfacesOf();
        return after.size() == before + 1 ? after.back() : nullptr;
    }
    std::vector<CBezier*> surfacesOf()
    {
        std::vector<CBezier*> out;
        for (CBezier* b : figuresOf<CBezier>())
            if (b->isSurface())
                out.push_back(b);
        return out;
    }

    // In the front view, against the outline of a surface turned about the y axis
    // (its rings' radii joined by straight lines): the paper pixels lying more than
    // two pixels inside it and the shaded pixels lying more than two pixels outside.
    struct Outline {
        int holes = 0, outside = 0, inside = 0;
    };
    Outline againstOutline(const QImage& shot, CBezier* s)
    {
        std::map<double, double> rings;  // height -> radius
        for (CVertex* v : s->getMesh()->getVertexList()) {
            const double y = std::round(v->v.y * 1000) / 1000;
            double& r = rings[y];
            r = std::max(r, std::hypot(v->v.x, v->v.z));
        }
        auto radius = [&rings](double y) {
            auto hi = rings.lower_bound(y);
            if (hi == rings.end() || (hi == rings.begin() && y < hi->first))
                return -1.0;
            if (hi == rings.begin())
                return hi->second;
            auto lo = std::prev(hi);
            const double t = (y - lo->first) / (hi->first - lo->first);
            return lo->second + t * (hi->second - lo->second);
        };
        const double unit = planeDistance(world(QPoint(0, 0)), world(QPoint(1, 0)));
        const double margin = 2 * unit;
        Outline o;
        for (int py = 0; py < shot.height(); ++py)
            for (int px = 0; px < shot.width(); ++px) {
                const CVector w = world(QPoint(px, py));
                const double r = std::max(radius(w.y - margin), radius(w.y + margin));
                const double rIn = std::min(radius(w.y - margin), radius(w.y + margin));
                const QRgb c = shot.pixel(px, py);
                if (rIn > 0 && std::abs(w.x) < rIn - margin) {
                    ++o.inside;
                    o.holes += paper(c);
                } else if (r < 0 || std::abs(w.x) > r + margin) {
                    o.outside += shaded(c);
                }
            }
        return o;
    }
};

TEST_F(ShadingUser, ASmoothedVaseShadesWithinItsOutlineWithoutHolesTakesTypedTransparencyAndNewLight)
{
    CBezier* s = vase();
    ASSERT_NE(s, nullptr);

    // The front view: shaded all over within the outline, nothing beside it.
    const QImage front = screenshot("front");
    const Outline o = againstOutline(front, s);
    EXPECT_GT(o.inside, 5000) << "the vase fills a good part of the view";
    EXPECT_EQ(o.holes, 0);
    EXPECT_EQ(o.outside, 0) << "no streaks or slivers outside the outline";
    EXPECT_EQ(pinholes(front), 0);

    // The same picture after the drawing is saved and opened again.
    saveAndReopen("vase.tkd");
    const auto reopened = surfacesOf();
    ASSERT_EQ(reopened.size(), 1u);
    const QImage again = screenshot("reopened");
    ASSERT_EQ(again.size(), front.size());
    EXPECT_LT(changedPixels(front, again), 20) << "the reopened drawing shows the vase as it was made";
    s = reopened[0];

    // The south-east view looks into its mouth: still no pinholes.
    command(kSouthEast);
    settle(300);
    const QImage turned = screenshot("south-east");
    const QRect box = drawingBox(turned, 4);
    EXPECT_GT(box.width(), 50);
    EXPECT_EQ(pinholes(turned), 0);

    // A change of the light shows at once: the diffuse red turned to nothing.
    const QPoint middle = box.center();
    const QRgb before = turned.pixel(middle);
    ASSERT_TRUE(shaded(before));
    command(kLight);
    settle(200);
    CLightD* light = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* l = dynamic_cast<CLightD*>(w); l && l->isVisible())
            light = l;
    ASSERT_NE(light, nullptr) << "no light dialog";
    auto* red = light->findChild<QSlider*>("1076");
    ASSERT_NE(red, nullptr);
    ASSERT_GT(red->value(), 100);
    light->activateWindow();
    ASSERT_TRUE(zar::test::waitUntil([light] { return QApplication::activeWindow() == light; }));
    red->setFocus();
    ASSERT_TRUE(zar::test::waitUntil([red] { return red->hasFocus(); }));
    zar::xvfbuser::xdotool({"key", "Home"});  // to the dialog, which has the focus
    ASSERT_TRUE(zar::test::waitUntil([red] { return red->value() == 0; }, 5000));
    light->hide();
    const QImage relit = screenshot("relit");
    EXPECT_LT(qRed(relit.pixel(middle)), qRed(before) - 30) << "the new light is shown without moving the camera";

    // A transparency typed into the box is taken, as the slider's is.
    clickWorld(P(-60, 150));
    const auto& picked = drawing().vs;
    ASSERT_NE(std::find(picked.begin(), picked.end(), s), picked.end()) << "the click picks the vase";
    answerDialog({{"1060", "40"}}, true);
    command(kTransparency);
    settle(200);
    EXPECT_NEAR(s->fillAlpha(), 0.4, 1e-6);
}

TEST_F(ShadingUser, AShadedWallPrintedFromA3DViewHoldsTheWallAndTheCurvesBesideIt)
{
    if (!zar::testsupport::canRenderPdf())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    console("spline <400,0> <500,150> <600,-50> <700,100>");
    CBezier* wall = extruded("spline <0,0> <100,150> <200,-50> <300,100>", P(0, 0));
    ASSERT_NE(wall, nullptr);
    selectNothing();
    command(kSouthEast);
    settle(300);
    // The wall picked by the start of its top edge, the curve extruded 150 up.
    clickWorld(CVector(0, 0, 150, 1));
    ASSERT_EQ(drawing().vs.size(), 1u);
    ASSERT_EQ(drawing().vs[0], static_cast<CFigure*>(wall));
    fillColour(4);
    selectNothing();
    const QImage shot = screenshot("view");
    QRect printable;
    const QImage page = printPage("wall", 96, printable);
    ASSERT_FALSE(page.isNull());
    // The curves' dark strokes and the wall's shading, both on the page as on the
    // screen, in a picture of about the screen's proportions.
    auto count = [](const QImage& img, bool (*what)(QRgb)) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += what(img.pixel(x, y));
        return n;
    };
    const auto stroke = [](QRgb c) { return qGray(c) < 100 && !shaded(c); };
    EXPECT_GT(count(shot, shaded), 500);
    EXPECT_GT(count(page, shaded), count(shot, shaded) / 4) << "the page shows the shaded wall";
    EXPECT_GT(count(page, stroke), 100) << "the page shows the curves";
    const QRect onPage = drawingBox(page, 0), onScreen = drawingBox(shot, 4);
    ASSERT_FALSE(onPage.isEmpty()) << "the page is blank";
    const double proportions = double(onScreen.width()) / onScreen.height();
    EXPECT_NEAR(double(onPage.width()) / onPage.height(), proportions, 0.3);

    // Printed fitted to the page, it fills the printable width from its left edge, in
    // the same proportions.
    paperSettings([](CPaperPag& p) { p.controls().fit->click(); });
    ASSERT_TRUE(drawing().fittopage);
    const QImage fitted = printPage("wall-fitted", 96, printable);
    ASSERT_FALSE(fitted.isNull());
    const QRect onFitted = drawingBox(fitted, 0);
    ASSERT_FALSE(onFitted.isEmpty()) << "the fitted page is blank";
    EXPECT_GT(count(fitted, shaded), 100);
    EXPECT_NEAR(double(onFitted.width()) / onFitted.height(), proportions, 0.3);
    EXPECT_NEAR(onFitted.left(), printable.left(), 4);
    EXPECT_NEAR(onFitted.width(), printable.width(), printable.width() * 0.05);
}

// A shaded wall as tall as a small or a large lamp, seen from the south-east in
// perspective and fitted to the window: the printed page, at the page's scale and
// fitted to it, shows the picture the screen shows, whole, from the printable area's
// top-left corner, in the screen's proportions and with as much of it shaded.
// The perspective prints run on a display of their own: four walls, each printed twice.
class ShadingPrintUser : public ShadingUser {};

TEST_F(ShadingPrintUser, APerspectiveViewPrintsThePictureTheScreenShowsAtAnySize)
{
    if (!zar::testsupport::canRenderPdf())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    constexpr UINT kFit = 5018, kPerspective = 40142;
    bool first = true;
    for (const int height : {300, 600, 900, 1500}) {
        SCOPED_TRACE("a wall " + std::to_string(height) + " tall");
        if (!std::exchange(first, false)) {
            // A new start, the last wall not kept.
            messages().answer = IDNO;
            restart();
            messages().answer = IDOK;
        }
        const double k = height / 300.0;
        const QString spline = QString("spline <0,0> <%1,%2> <%3,%4> <%5,%6>")
                                   .arg(100 * k).arg(150 * k).arg(200 * k).arg(-50 * k).arg(300 * k).arg(100 * k);
        CBezier* wall = extruded(spline.toLatin1().constData(), P(0, 0), std::to_string(height).c_str());
        ASSERT_NE(wall, nullptr);
        fillColour(4);
        selectNothing();
        command(kSouthEast);
        command(kFit);
        command(kPerspective);
        settle(300);
        ASSERT_TRUE(CVector::getPerspective());
        const QImage shot = screenshot("perspective");
        const auto [shadedOnScreen, onScreen] = pixelsOf(shot, shaded);
        ASSERT_GT(shadedOnScreen, 500) << "the screen shows the wall";
        // The share of the picture's box that is shaded, and its proportions.
        const auto share = [](int n, const QRect& box) { return double(n) / (double(box.width()) * box.height()); };
        const double proportions = double(onScreen.width()) / onScreen.height();
        const double screenShare = share(shadedOnScreen, onScreen);

        QRect printable;
        for (const bool fitted : {false, true}) {
            SCOPED_TRACE(fitted ? "fitted to the page" : "at the page's scale");
            // Fitted, or at a typed scale of 1:1.
            paperSettings([fitted](CPaperPag& p) {
                if (p.controls().fit->isChecked() != fitted)
                    p.controls().fit->click();
                if (!fitted) {
                    p.controls().worldUnits->setText("10");
                    p.controls().paperUnits->setText("10");
                }
            });
            ASSERT_EQ(drawing().fittopage, fitted);
            const QImage page = printPage(fitted ? "fitted" : "scaled", 72, printable);
            ASSERT_FALSE(page.isNull());
            if (const QString shots = qEnvironmentVariable("ZAR_XVFB_SHOTS"); !shots.isEmpty())
                page.save(QDir(shots).filePath(QString("ShadingUser-page-%1-%2.png").arg(height).arg(fitted)));
            const auto [shadedOnPage, onPage] = pixelsOf(page, shaded);
            ASSERT_GT(shadedOnPage, 50) << "the page shows no shaded wall";
            EXPECT_NEAR(double(onPage.width()) / onPage.height(), proportions, 0.12 * proportions);
            EXPECT_NEAR(share(shadedOnPage, onPage), screenShare, 0.2 * screenShare);
            // From the printable area's top-left corner, and whole: clear of its other edges.
            EXPECT_NEAR(onPage.left(), printable.left(), 3);
            EXPECT_NEAR(onPage.top(), printable.top(), 3);
            EXPECT_LT(onPage.right(), printable.right());
            EXPECT_LT(onPage.bottom(), printable.bottom());
            if (fitted) {
                // It fills the printable width or its height.
                EXPECT_GT(std::max(double(onPage.width()) / printable.width(), double(onPage.height()) / printable.height()), 0.95);
            } else {
                // At 1:1 a unit is a tenth of a millimetre where the wall stands: the
                // picture about as tall as the wall's height and its base's depth.
                const double mm = onPage.height() * 25.4 / 72;
                EXPECT_GT(mm, 0.07 * height);
                EXPECT_LT(mm, 0.2 * height);
            }
        }
        // The screen's view is as it was.
        EXPECT_LT(changedPixels(shot, screenshot("after")), 20);
    }
}

// Two flanges turned about one axis, each filled in a colour of its own from the colour
// bar, seen from the south-east with one partly in front of the other: File > Print to
// a PDF gives a page that shows the one in front as the screen shows it (as much of
// each colour for the pictures' size), in a picture of the printable area at 300 dots
// per inch. The flange prints run on a display of their own.
class ShadingFlangeUser : public ShadingUser {};

TEST_F(ShadingFlangeUser, TwoFlangesPrintInTheOrderTheScreenShowsThemAtThreeHundredDotsPerInch)
{
    if (!zar::testsupport::canRenderPdf())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    constexpr UINT kFit = 5018;
    const auto reddish = [](QRgb c) { return qRed(c) - std::max(qGreen(c), qBlue(c)) > 40; };
    const auto bluish = [](QRgb c) { return qBlue(c) - std::max(qRed(c), qGreen(c)) > 40; };
    // The swatches of the bar whose colours are the purest red and blue.
    auto* bar = dynamic_cast<CColorD*>(frame().colorToolBar);
    ASSERT_NE(bar, nullptr);
    int red = -1, blue = -1;
    const auto purity = [](COLORREF c, int main) {
        const int v[3] = {GetRValue(c), GetGValue(c), GetBValue(c)};
        return v[main] - std::max(v[(main + 1) % 3], v[(main + 2) % 3]);
    };
    for (int i = 0; bar->swatch(i); ++i) {
        const COLORREF c = bar->swatch(i)->color;
        if (red < 0 || purity(c, 0) > purity(bar->swatch(red)->color, 0))
            red = i;
        if (blue < 0 || purity(c, 2) > purity(bar->swatch(blue)->color, 2))
            blue = i;
    }
    ASSERT_GT(purity(bar->swatch(red)->color, 0), 100);
    ASSERT_GT(purity(bar->swatch(blue)->color, 2), 100);

    // In the front view: the axis, and each flange's profile from radius 20 to 100 at
    // its height, turned about the axis (picked first) and filled.
    command(kFront);
    settle(200);
    console("line <0,-100> <0,300>");
    const struct {
        const char* profile;
        double height;
        int swatch;
    } flanges[] = {{"line <20,0> <100,0>", 0, red}, {"line <20,60> <100,60>", 60, blue}};
    for (const auto& f : flanges) {
        console(f.profile);
        command(kSelectTool);
        selectNothing();
        clickWorld(P(0, 280));
        ctrlClickWorld(P(60, f.height));
        ASSERT_EQ(drawing().vs.size(), 2u);
        answerDialog({});
        command(kRevolved);
        settle(300);
        fillColour(f.swatch);
        selectNothing();
    }
    ASSERT_EQ(surfacesOf().size(), 2u);
    command(kSouthEast);
    command(kFit);
    settle(300);

    const QImage shot = screenshot("flanges");
    const auto [redOnScreen, redScreenBox] = pixelsOf(shot, reddish);
    const auto [blueOnScreen, blueScreenBox] = pixelsOf(shot, bluish);
    ASSERT_GT(redOnScreen, 500);
    ASSERT_GT(blueOnScreen, 500);
    // One flange hides a part of the other, whose pixels are then fewer.
    ASSERT_GT(std::abs(redOnScreen - blueOnScreen), (redOnScreen + blueOnScreen) / 20)
        << "the flanges do not overlap on the screen";

    QRect printable;
    const QImage page = printPage("flanges", 96, printable);
    ASSERT_FALSE(page.isNull());
    if (const QString shots = qEnvironmentVariable("ZAR_XVFB_SHOTS"); !shots.isEmpty())
        page.save(QDir(shots).filePath("ShadingUser-flanges-page.png"));
    const auto [redOnPage, redPageBox] = pixelsOf(page, reddish);
    const auto [blueOnPage, bluePageBox] = pixelsOf(page, bluish);
    ASSERT_GT(redOnPage, 500);
    ASSERT_GT(blueOnPage, 500);
    const auto share = [](int n, const QRect& box) { return double(n) / (double(box.width()) * box.height()); };
    const QRect screenBox = redScreenBox | blueScreenBox, pageBox = redPageBox | bluePageBox;
    EXPECT_NEAR(share(redOnPage, pageBox), share(redOnScreen, screenBox), 0.05);
    EXPECT_NEAR(share(blueOnPage, pageBox), share(blueOnScreen, screenBox), 0.05);
    EXPECT_EQ(redOnPage > blueOnPage, redOnScreen > blueOnScreen) << "the page shows the other flange in front";

    // The page is one picture of the printable area, 180 by 257 mm, at 300 dpi.
    const std::vector<QSize> images = zar::testsupport::pdfImageSizes(QString(file("flanges").c_str()) + ".pdf");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_NEAR(180.0 / images[0].width(), 25.4 / 300, 0.001);
    EXPECT_NEAR(257.0 / images[0].height(), 25.4 / 300, 0.001);
}

// A shaded wall fitted into the front, top, left and south-east views, and the last in
// perspective, saved and opened again: each time the view shows the picture it showed
// when the drawing was saved, in perspective or not, opened in the same run and after a
// new start.
TEST_F(ShadingUser, ADrawingOpensAgainInTheViewItWasSavedIn)
{
    constexpr UINT kTop = 40147, kLeft = 40151, kFit = 5018, kPerspective = 40142, kOpen = 57601;
    ASSERT_NE(extruded("spline <0,0> <100,150> <200,-50> <300,100>", P(0, 0)), nullptr);
    fillColour(4);
    selectNothing();
    command(kFront);
    command(kFit);
    settle(300);
    const QImage front = screenshot("front");
    struct Case {
        const char* name;
        UINT view;
        bool perspective;
    };
    const Case cases[] = {{"front", kFront, false},
                          {"top", kTop, false},
                          {"left", kLeft, false},
                          {"south-east", kSouthEast, false},
                          {"perspective", kSouthEast, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        command(c.view);
        command(kFit);
        if (c.perspective)
            command(kPerspective);
        settle(300);
        ASSERT_EQ(CVector::getPerspective() != 0, c.perspective);
        const QImage before = screenshot(c.name);
        if (c.view != kFront) {
            ASSERT_GT(changedPixels(front, before), 200) << "the view shows the front view's picture";
        }
        const std::string name = std::string(c.name) + ".tkd";
        saveAndReopen(name.c_str());
        EXPECT_LT(changedPixels(before, screenshot("reopened")), 20) << "opened again in the same run";
        messages().answer = IDNO;
        restart();
        messages().answer = IDOK;
        ASSERT_EQ(CVector::getPerspective(), 0) << "a new start shows the parallel view";
        answerFileDialog(file(name.c_str()));
        command(kOpen);
        settle(300);
        EXPECT_EQ(CVector::getPerspective() != 0, c.perspective);
        EXPECT_LT(changedPixels(before, screenshot("after-a-new-start")), 20) << "opened after a new start";
    }
    // A parallel drawing opened while the view shows perspective opens parallel.
    ASSERT_NE(CVector::getPerspective(), 0);
    answerFileDialog(file("south-east.tkd"));
    command(kOpen);
    settle(300);
    EXPECT_EQ(CVector::getPerspective(), 0);
}

TEST_F(ShadingUser, ASelectedSurfaceStaysDrawnWhenTheSelectToolIsChosenAndEmptySpaceClicked)
{
    CBezier* s = vase();
    ASSERT_NE(s, nullptr);
    const std::size_t vertices = s->getMesh()->getVertexList().size();
    const Outline made = againstOutline(screenshot("vase-made"), s);
    ASSERT_GT(made.inside, 5000);

    // The vase picked inside its outline, the select tool chosen again, a click on
    // empty paper.
    clickWorld(P(-60, 150));
    ASSERT_EQ(drawing().vs.size(), 1u);
    ASSERT_EQ(drawing().vs[0], static_cast<CFigure*>(s));
    command(kSelectTool);
    selectNothing();
    ASSERT_TRUE(drawing().vs.empty());
    EXPECT_EQ(s->getMesh()->getVertexList().size(), vertices) << "the smoothed mesh is kept";
    const Outline o = againstOutline(screenshot("vase-clicked"), s);
    EXPECT_GT(o.inside, 5000);
    EXPECT_EQ(o.holes, 0) << "the vase is still shaded all over";
    EXPECT_EQ(o.outside, 0);

    // A wall extruded from a curve beside the vase, in another colour, seen from the
    // south-east: the same steps leave the picture as it was, and so they do once the
    // wall has been moved. The curve goes once extruded, so that a click on its line
    // in the front view, where the wall is seen edge-on, picks the wall.
    CBezier* wall = extruded("spline <300,0> <400,150> <500,-50> <600,100>", P(300, 0));
    ASSERT_NE(wall, nullptr);
    ASSERT_EQ(drawing().vs, std::vector<CFigure*>{wall}) << "the new wall is the selection";
    selectNothing();
    // The curve under the wall's edge taken out of the drawing.
    const auto& figs = drawing().fig;
    ASSERT_GE(figs.size(), 2u);
    ASSERT_EQ(figs[figs.size() - 1], static_cast<CFigure*>(wall));
    drawing().Delete(int(figs.size()) - 2);
    ASSERT_TRUE(drawing().vs.empty());
    CVector at = P(300, 0);
    auto pickWall = [&] {
        command(kFront);
        settle(200);
        clickWorld(at);
        ASSERT_EQ(drawing().vs.size(), 1u);
        ASSERT_EQ(drawing().vs[0], static_cast<CFigure*>(wall));
    };
    auto southEast = [&](const char* name) {
        command(kSouthEast);
        return screenshot(name);
    };
    pickWall();
    fillColour(2);
    selectNothing();
    const QImage wallMade = southEast("wall-made");
    const auto [wallPixels, wallBox] = pixelsOf(wallMade, shadedGreen);
    ASSERT_GT(wallPixels, 500) << "the wall is shaded in its colour";
    const int wallVertices = wall->getMesh()->Vcount(), wallTriangles = wall->getMesh()->Tcount();

    pickWall();
    command(kSelectTool);
    selectNothing();
    EXPECT_EQ(wall->getMesh()->Vcount(), wallVertices);
    EXPECT_EQ(wall->getMesh()->Tcount(), wallTriangles);
    EXPECT_LT(changedPixels(wallMade, southEast("wall-clicked")), 20) << "the view shows what it showed";

    pickWall();
    console("move <0,-200>");
    at = P(300, -200);
    pickWall();
    command(kSelectTool);
    selectNothing();
    EXPECT_EQ(wall->getMesh()->Vcount(), wallVertices);
    EXPECT_EQ(wall->getMesh()->Tcount(), wallTriangles);
    const auto [movedPixels, movedBox] = pixelsOf(southEast("wall-moved"), shadedGreen);
    EXPECT_NEAR(movedPixels, wallPixels, wallPixels / 10) << "the moved wall is shaded as before";
    const QPoint shift = pixel(P(300, -200)) - pixel(P(300, 0));
    EXPECT_NEAR(movedBox.left() - wallBox.left(), shift.x(), 3);
    EXPECT_NEAR(movedBox.top() - wallBox.top(), shift.y(), 3);
}

// The points of the figure's mesh at the distance from the polyline through path
// nearest each, and the first and last path point some mesh point is nearest to.
struct AlongPath {
    double nearest = 1e300, farthest = 0;
    std::size_t first = SIZE_MAX, last = 0;
};
AlongPath alongPath(CBezier* s, const std::vector<CVector>& path)
{
    AlongPath a;
    for (CVertex* v : s->getMesh()->getVertexList()) {
        double best = 1e300;
        std::size_t at = 0;
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            const CVector& p = path[i];
            const CVector& q = path[i + 1];
            const double dx = q.x - p.x, dy = q.y - p.y, dz = q.z - p.z;
            const double len2 = dx * dx + dy * dy + dz * dz;
            double t = len2 > 0 ? ((v->v.x - p.x) * dx + (v->v.y - p.y) * dy + (v->v.z - p.z) * dz) / len2 : 0;
            t = std::clamp(t, 0.0, 1.0);
            const double d = std::hypot(v->v.x - p.x - t * dx, v->v.y - p.y - t * dy, v->v.z - p.z - t * dz);
            if (d < best) {
                best = d;
                at = t < 0.5 ? i : i + 1;
            }
        }
        a.nearest = std::min(a.nearest, best);
        a.farthest = std::max(a.farthest, best);
        a.first = std::min(a.first, at);
        a.last = std::max(a.last, at);
    }
    return a;
}

// The mesh's section at each end of path (the polyline of its samples): the points of
// the mesh in the plane square to the path there (within 0.5) and r from the path's
// end point (within 0.5), the widest turn between neighbours of them about the path
// (radians; a full circle of n points has 2 pi / n), and how far the mesh reaches
// past the end's plane.
struct EndSection {
    int points = 0;
    double widestGap = 7;
    double beyond = -1e300;
};
EndSection endSection(CBezier* s, const std::vector<CVector>& path, bool last, double r)
{
    const CVector& end = last ? path[path.size() - 1] : path[0];
    const CVector& inner = last ? path[path.size() - 2] : path[1];
    double t[3] = {end.x - inner.x, end.y - inner.y, end.z - inner.z};
    const double len = std::hypot(t[0], t[1], t[2]);
    for (double& c : t)
        c /= len;
    // Two directions square to the path, to measure turns about it.
    double u[3] = {-t[1], t[0], 0};
    const double ul = std::hypot(u[0], u[1]);
    if (ul < 1e-9)
        u[0] = 1, u[1] = 0;
    else
        u[0] /= ul, u[1] /= ul;
    const double w[3] = {t[1] * u[2] - t[2] * u[1], t[2] * u[0] - t[0] * u[2], t[0] * u[1] - t[1] * u[0]};
    EndSection e;
    std::vector<double> angles;
    for (CVertex* v : s->getMesh()->getVertexList()) {
        const double d[3] = {v->v.x - end.x, v->v.y - end.y, v->v.z - end.z};
        const double along = d[0] * t[0] + d[1] * t[1] + d[2] * t[2];
        e.beyond = std::max(e.beyond, along);
        if (std::abs(along) > 0.5 || std::abs(std::hypot(d[0], d[1], d[2]) - r) > 0.5)
            continue;
        ++e.points;
        angles.push_back(std::atan2(d[0] * w[0] + d[1] * w[1] + d[2] * w[2], d[0] * u[0] + d[1] * u[1] + d[2] * u[2]));
    }
    std::sort(angles.begin(), angles.end());
    if (!angles.empty()) {
        e.widestGap = angles.front() + 2 * std::acos(-1.0) - angles.back();
        for (std::size_t k = 1; k < angles.size(); ++k)
            e.widestGap = std::max(e.widestGap, angles[k] - angles[k - 1]);
    }
    return e;
}

TEST_F(ShadingUser, ARevolutionTurnsAboutTheStraightLineWhicheverCurveWasPickedFirst)
{
    ASSERT_NO_FATAL_FAILURE(vaseProfileAndAxisInAWindow());
    answerDialog({});
    command(kRevolved);
    settle(300);
    const auto surfaces = surfacesOf();
    ASSERT_EQ(surfaces.size(), 1u);
    EXPECT_EQ(drawing().vs, std::vector<CFigure*>{surfaces[0]}) << "the new surface is the selection";
    EXPECT_EQ(statusText().indexOf("picked first"), -1) << statusText().toStdString();
    // Round the line: every ring of the vase has one radius about the y axis, within the
    // profile's reach, at a height of the profile. Judged on the drawing as saved.
    saveAndReopen("vase.tkd");
    const auto reopened = surfacesOf();
    ASSERT_EQ(reopened.size(), 1u);
    std::map<long, std::pair<double, double>> rings;  // height -> least, most radius
    for (CVertex* v : reopened[0]->getMesh()->getVertexList()) {
        EXPECT_GT(v->v.y, -1);
        EXPECT_LT(v->v.y, 301);
        const double r = std::hypot(v->v.x, v->v.z);
        auto [it, fresh] = rings.try_emplace(std::lround(v->v.y * 100), r, r);
        it->second.first = std::min(it->second.first, r);
        it->second.second = std::max(it->second.second, r);
    }
    ASSERT_GT(rings.size(), 5u);
    for (const auto& [h, r] : rings) {
        EXPECT_NEAR(r.first, r.second, 0.5) << "the ring at height " << h / 100.0 << " is round about the line";
        EXPECT_GT(r.first, 70);
        EXPECT_LT(r.second, 160);
    }

    // Two curves, neither straight: the one picked first is the axis, and the status
    // bar says so.
    selectNothing();
    console("spline <-300,-50> <-250,-100> <-300,-150> <-250,-200>");
    console("spline <-150,-50> <-100,-100> <-150,-150> <-100,-200>");
    clickWorld(P(-300, -50));
    heldClickWorld("shift", P(-150, -50));
    ASSERT_EQ(drawing().vs.size(), 2u);
    answerDialog({});
    command(kRevolved);
    settle(300);
    ASSERT_EQ(surfacesOf().size(), 2u);
    EXPECT_NE(statusText().indexOf("picked first"), -1) << statusText().toStdString();

    // Volume and Degree Elevation on the new surface say what they built.
    const std::size_t before = drawing().fig.size();
    command(kVolume);
    settle(200);
    EXPECT_EQ(drawing().fig.size(), before + 1);
    EXPECT_TRUE(statusText().startsWith("Volume built: a new figure of")) << statusText().toStdString();
    command(kDegree);
    settle(200);
    EXPECT_TRUE(statusText().startsWith("Degree Elevation: ") && statusText().contains(" of degree "))
        << statusText().toStdString();
}

TEST_F(ShadingUser, AGeneralCylinderAndASweepFollowingACurveAreTubesOfTheCircleAlongTheSpline)
{
    command(kFront);
    settle(200);
    console("circle <-400,-200> 10");
    console("spline <-400,-200> <-300,-100> <-200,-250> <-100,-150>");
    const std::vector<CVector> samples = points(figuresOf<CBezier>().back());
    ASSERT_GT(samples.size(), 20u);
    // The whole figure on screen.
    for (int i = 0; i < 4 && !viewport()->rect().contains(pixel(P(-420, -270))); ++i)
        console("zoom 0.6");
    command(kSelectTool);
    for (UINT kind : {kGeneralCylinder, kFollowCurve}) {
        SCOPED_TRACE(kind == kGeneralCylinder ? "general cylinder" : "following a curve");
        selectNothing();
        clickWorld(P(-400, -210));
        heldClickWorld("shift", P(-100, -150));
        ASSERT_EQ(drawing().vs.size(), 2u);
        answerDialog({});
        command(kind);
        settle(300);
        const auto surfaces = surfacesOf();
        ASSERT_EQ(surfaces.size(), 1u);
        CBezier* tube = surfaces[0];
        EXPECT_EQ(drawing().vs, std::vector<CFigure*>{tube});
        // Every point of the tube 10 from the path, from its start to its end.
        const AlongPath a = alongPath(tube, samples);
        EXPECT_GT(a.nearest, 9.0);
        EXPECT_LT(a.farthest, 11.0);
        EXPECT_LE(a.first, 1u);
        EXPECT_GE(a.last, samples.size() - 2);
        // Shaded in its colour all along, not a black sheet.
        fillColour(4);
        selectNothing();
        const auto [red, box] = pixelsOf(screenshot("tube"), shaded);
        EXPECT_GT(red, 400);
        EXPECT_GT(box.width(), (pixel(P(-100, 0)).x() - pixel(P(-400, 0)).x()) * 9 / 10);
        // The same tube in the drawing as saved.
        saveAndReopen("tube.tkd");
        ASSERT_EQ(surfacesOf().size(), 1u);
        const AlongPath again = alongPath(surfacesOf()[0], samples);
        EXPECT_GT(again.nearest, 9.0);
        EXPECT_LT(again.farthest, 11.0);
        // Each end is a whole circle of radius 10 square to the path, the far one too,
        // and the tube stops there.
        for (const bool last : {false, true}) {
            SCOPED_TRACE(last ? "far end" : "start");
            const EndSection end = endSection(surfacesOf()[0], samples, last, 10);
            EXPECT_GE(end.points, 12) << "the section there is not a circle square to the path";
            EXPECT_LT(end.widestGap, 0.7) << "the section there is not a whole circle";
            EXPECT_LT(end.beyond, 0.5) << "the tube reaches past the path's end";
        }
        // The tube taken out again before the other command makes its own.
        const auto& figs = drawing().fig;
        drawing().Delete(int(std::find(figs.begin(), figs.end(), static_cast<CFigure*>(surfacesOf()[0])) - figs.begin()));
    }

    // A circle 150 below the path's start: the tube follows the path's shape moved to
    // the circle, every point of it 10 from the moved path, instead of swinging round.
    console("circle <-400,-350> 10");
    for (int i = 0; i < 4 && !viewport()->rect().contains(pixel(P(-420, -420))); ++i)
        console("zoom 0.6");
    selectNothing();
    clickWorld(P(-400, -360));
    heldClickWorld("shift", P(-100, -150));
    ASSERT_EQ(drawing().vs.size(), 2u);
    answerDialog({});
    command(kFollowCurve);
    settle(300);
    ASSERT_EQ(surfacesOf().size(), 1u);
    std::vector<CVector> moved = samples;
    for (CVector& q : moved)
        q.y -= 150;
    const AlongPath offset = alongPath(surfacesOf()[0], moved);
    EXPECT_GT(offset.nearest, 9.0);
    EXPECT_LT(offset.farthest, 11.0);
    EXPECT_LE(offset.first, 1u);
    EXPECT_GE(offset.last, moved.size() - 2);
}

TEST_F(ShadingUser, PointModeMarkersAndTheLatticeGoWithPointModeAndNeverReachAnExportOrAPrint)
{
    CBezier* wall = extruded("spline <0,0> <100,150> <200,-50> <300,100>", P(0, 0));
    ASSERT_NE(wall, nullptr);
    selectNothing();
    command(kSouthEast);
    settle(300);
    const QImage plain = screenshot("plain");
    auto exported = [&](const char* name) {
        answerFileDialog(file(name), kPngType);
        command(kSaveAs);
        settle(200);
        const QImage png(QString(file(name).c_str()));
        // With ZAR_XVFB_SHOTS set, the exports are kept there to look at.
        const QString shots = qEnvironmentVariable("ZAR_XVFB_SHOTS");
        if (!shots.isEmpty() && !png.isNull())
            png.save(QDir(shots).filePath(QString("ShadingUser-export-%1").arg(name)));
        return png;
    };
    const QImage plainPng = exported("plain.png");
    ASSERT_FALSE(plainPng.isNull());
    const bool printing = zar::testsupport::canRenderPdf();
    QRect printable;
    const QImage plainPage = printing ? printPage("plain", 72, printable) : QImage();

    // The wall picked by its top edge, a lattice laid round it, point mode.
    clickWorld(CVector(0, 0, 150, 1));
    ASSERT_EQ(drawing().vs, std::vector<CFigure*>{wall});
    command(kLattice3);
    command(kPointMode);
    settle(300);
    ASSERT_GT(changedPixels(plain, screenshot("point-mode")), 200) << "point mode shows nodes and the lattice";
    EXPECT_LT(changedPixels(plainPng, exported("point-mode.png")), 20) << "the export holds no markers";
    if (printing) {
        EXPECT_LT(changedPixels(plainPage, printPage("point-mode", 72, printable)), 20)
            << "the print holds no markers";
    }

    // Draw > Select and a click on empty paper: the view as it was.
    command(kSelectTool);
    selectNothing();
    settle(300);
    EXPECT_LT(changedPixels(plain, screenshot("after")), 20) << "the markers went with point mode";
}

TEST_F(ShadingUser, AShadedDrawingSavedAndOpenedAgainAsksNothingWhenLeftUntouched)
{
    constexpr UINT kNew = 57600, kOpen = 57601;
    ASSERT_NE(vase(), nullptr);
    saveAs("vase.tkd");
    // Looking at it from elsewhere changes nothing in it.
    auto untouched = [&](const char* when) {
        SCOPED_TRACE(when);
        command(kSouthEast);
        settle(300);
        command(kFront);
        settle(300);
        EXPECT_FALSE(document().IsModified());
        messages().messages.clear();
        messages().answer = IDCANCEL;
        command(kNew);
        messages().answer = IDOK;
        for (const CString& m : messages().messages)
            EXPECT_EQ(std::string(m.c_str()).find("Save changes"), std::string::npos) << m.c_str();
        messages().messages.clear();
    };
    untouched("saved");
    for (const char* when : {"opened", "opened after a restart"}) {
        if (std::string(when).find("restart") != std::string::npos)
            restart();
        answerFileDialog(file("vase.tkd"));
        command(kOpen);
        settle(300);
        ASSERT_EQ(surfacesOf().size(), 1u) << when;
        untouched(when);
    }
}

TEST_F(ShadingUser, ARevolutionWithBothCapsIsClosedAtBothEndsInEveryViewAndNothingStandsBesideIt)
{
    constexpr UINT kTop = 40147;
    ASSERT_NO_FATAL_FAILURE(vaseProfileAndAxisInAWindow());
    // "Top" and "Bottom" ticked in the Thickness/Cap dialog, then OK.
    later(300, [] {
        QWidget* dlg = nullptr;
        ASSERT_TRUE(zar::test::waitUntil([&dlg] { return (dlg = QApplication::activeModalWidget()) != nullptr; }));
        for (const char* id : {"1095", "1018"}) {
            auto* box = dlg->findChild<QAbstractButton*>(id);
            ASSERT_NE(box, nullptr) << id;
            box->click();
        }
        dlg->activateWindow();
        ASSERT_TRUE(zar::test::waitUntil([dlg] { return QApplication::activeWindow() == dlg; }));
        zar::xvfbuser::xdotool({"key", "Return"});
    });
    command(kRevolved);
    settle(300);
    ASSERT_EQ(surfacesOf().size(), 1u);
    fillColour(4);
    selectNothing();

    // The drawing as saved: each end closed by triangles in its own plane, covering
    // the disc of its ring (radius 100 at the foot, 120 at the mouth).
    saveAndReopen("capped.tkd");
    ASSERT_EQ(surfacesOf().size(), 1u);
    CBezier* s = surfacesOf()[0];
    double foot = 0, mouth = 0;
    const CMesh* m = s->getMesh();
    for (int i = 0; i < m->Tcount(); ++i) {
        const CTriangle* t = m->Triangle(i);
        if (!t || !t->sit || !t->sjt || !t->skt)
            continue;
        const CVector a = t->sit->v, b = t->sjt->v, c = t->skt->v;
        const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z, vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
        const double area = std::hypot(uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx) / 2;
        auto at = [&](double y) { return std::abs(a.y - y) < 0.01 && std::abs(b.y - y) < 0.01 && std::abs(c.y - y) < 0.01; };
        if (at(0))
            foot += area;
        else if (at(300))
            mouth += area;
    }
    // The ring of N1 samples round the axis encloses N1 / 2 r^2 sin(2 pi / N1).
    const double turn = 2 * std::acos(-1.0) / s->N1;
    auto ring = [&](double r) { return s->N1 / 2.0 * r * r * std::sin(turn); };
    EXPECT_NEAR(foot, ring(100), ring(100) * 0.02) << "the foot is closed";
    EXPECT_NEAR(mouth, ring(120), ring(120) * 0.02) << "the mouth is closed";

    // The front view: nothing shaded beside the outline (no fin along the seam).
    const Outline o = againstOutline(screenshot("capped-front"), s);
    EXPECT_GT(o.inside, 5000);
    EXPECT_EQ(o.outside, 0);
    EXPECT_EQ(o.holes, 0);
    // From the top: the mouth shows closed, shaded all across.
    command(kTop);
    settle(300);
    const QImage top = screenshot("capped-top");
    const QPoint centre = pixel(CVector(0, 300, 0, 1));
    const int reach = std::abs(pixel(CVector(90, 300, 0, 1)).x() - centre.x());
    ASSERT_GT(reach, 20);
    int open = 0, seen = 0;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            if (dx * dx + dy * dy > reach * reach || !top.rect().contains(centre + QPoint(dx, dy)))
                continue;
            ++seen;
            open += paper(top.pixel(centre + QPoint(dx, dy)));
        }
    EXPECT_GT(seen, 500);
    EXPECT_EQ(open, 0) << "paper shows through the mouth";
}

TEST(ShadingUserOnXvfb, Runs) { zar::xvfbuser::runOnXvfb("ShadingUser.*"); }
TEST(ShadingPrintUserOnXvfb, Runs) { zar::xvfbuser::runOnXvfb("ShadingPrintUser.*"); }
TEST(ShadingFlangeUserOnXvfb, Runs) { zar::xvfbuser::runOnXvfb("ShadingFlangeUser.*"); }

}  // namespace
