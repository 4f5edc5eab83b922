// The dimensions of a small machined plate as a designer draws them on a real X
// server, checked in the saved DXF file and on the printed page: the extension lines
// (of the outer-arrow kinds too) stop a short way past their dimension lines, the
// diameter and radius texts stand at the ends of their leaders, a leader's text at its
// end, the angle between the chamfer and the top edge of the one outline is made, and
// the texts and heads are as high whatever the window they were made in.
#include "XvfbUser.h"

#include "annotation/Dim.h"
#include "annotation/DimL.h"
#include "annotation/TextZar.h"
#include "figures/LibS.h"
#include "support/DxfEntities.h"
#include "support/EntitiesDxf.h"
#include "view/PaperPag.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using zar::xvfbuser::P;
using zar::xvfbuser::UserTest;

constexpr UINT kSelect = 5043, kFillet = 5125, kChamfer = 5126, kWhole = 5018, kZoomOut = 5086;
constexpr UINT kDimH = 5091, kDimV = 5094, kDimD = 5096, kDimR = 5097, kDimA = 5093, kNew = 57600;
constexpr UINT kOuterV = 5092, kOuterH = 5128, kOuterAligned = 5127, kLeader = 40308;
constexpr int kDpi = 150;

// A dimension as its entities follow one another in the file: the parts of one
// dimension group, which the writer puts out child by child.
struct Written {
    std::vector<const Entity*> parts;
    const Entity* label() const { return parts.back(); }
};

// The runs of entities whose types are exactly pattern.
std::vector<Written> runsOf(const std::vector<Entity>& all, const std::vector<std::string>& pattern)
{
    std::vector<Written> out;
    for (std::size_t i = 0; i + pattern.size() <= all.size(); ++i) {
        bool match = true;
        for (std::size_t k = 0; k < pattern.size() && match; ++k)
            match = pattern[k] == "text" ? all[i + k].isText() : all[i + k].type == pattern[k];
        if (!match)
            continue;
        Written w;
        for (std::size_t k = 0; k < pattern.size(); ++k)
            w.parts.push_back(&all[i + k]);
        out.push_back(w);
        i += pattern.size() - 1;
    }
    return out;
}

double dist(const CVector& a, const CVector& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// How far p lies beyond the line through a and b, on the side away from q (negative
// on q's side).
double beyond(const CVector& p, const CVector& a, const CVector& b, const CVector& q)
{
    const double l = dist(a, b);
    const auto side = [&](const CVector& v) { return ((b.x - a.x) * (v.y - a.y) - (b.y - a.y) * (v.x - a.x)) / l; };
    const double s = side(p), sq = side(q);
    return sq < 0 ? s : -s;
}

// The distance from p to the box [lo, hi] (0 inside).
double toBox(const CVector& p, const CVector& lo, const CVector& hi)
{
    const double dx = std::max({lo.x - p.x, 0.0, p.x - hi.x});
    const double dy = std::max({lo.y - p.y, 0.0, p.y - hi.y});
    return std::hypot(dx, dy);
}

// The distance from p to the line through a and b.
double toLine(const CVector& p, const CVector& a, const CVector& b)
{
    return std::fabs((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / dist(a, b);
}

// The length of a written arrow head: from its apex (its second vertex) to the middle
// of its base (the first and third).
double headLength(const Entity& head)
{
    return dist(head.point(10, 1), (head.point(10, 0) + head.point(10, 2)) * 0.5);
}

// The box of a written text h high: from its insertion point on the baseline, as wide
// as the text t it was written from in the drawing.
std::pair<CVector, CVector> writtenBox(const Entity& text, CTextZar& t, double h)
{
    const CVector base = text.point(10);
    return {CVector(base.x, base.y - 0.3 * h, 0, 1), CVector(base.x + t.frameWidth(), base.y + h, 0, 1)};
}

// A linear dimension written as d, its line through a and b: each of its extension
// lines (the parts extensions) reaches the line and stops within three text heights h
// past it; its text, whose box is text, stands clear of the line's middle, within two
// text heights of it.
void expectLinearParts(const Written& d, std::initializer_list<int> extensions, const CVector& a, const CVector& b,
                       const CAABB& text, double h)
{
    const std::string what = d.label()->text(1);
    for (int i : extensions) {
        const CVector foot = d.parts[std::size_t(i)]->point(10), end = d.parts[std::size_t(i)]->point(11);
        const double past = beyond(end, a, b, foot);
        EXPECT_GE(past, -1e-3) << what << ": extension line " << i << " stops short of its dimension line";
        EXPECT_LE(past, 3 * h) << what << ": extension line " << i << " runs " << past << " past its dimension line";
    }
    const CVector mid = (a + b) * 0.5;
    EXPECT_GT(toBox(mid, text.min, text.max), 0.2 * h) << what << ": the text is on its dimension line";
    EXPECT_LT(toBox(mid, text.min, text.max), 2 * h) << what << ": the text is far from its dimension line";
}

class DimensionPlateUser : public UserTest {
protected:
    // The labels of the drawing's dimensions of class D, by their texts.
    template <class D = CDim>
    CTextZar* labelReading(const std::string& s)
    {
        for (CFigure* f : drawing().fig)
            if (auto* g = dynamic_cast<D*>(f))
                for (int i = 0; i < g->getnblibelemt(); ++i)
                    if (auto* t = dynamic_cast<CTextZar*>(g->getEl(i)); t && t->mtext.toStdString() == s)
                        return t;
        return nullptr;
    }

    static void choose(QComboBox* c, int i)
    {
        c->setCurrentIndex(i);
        emit c->activated(i);
    }

    // The plate: 160 by 100 with its top left corner chamfered and its top right
    // corner filleted by 10, a bore of 40 and two holes of 8; then its dimensions,
    // each made by the gestures a designer makes.
    void drawThePlate()
    {
        paperSettings([](CPaperPag& page) {
            const zar::paper::PaperControls& c = page.controls();
            choose(c.lengthUnit, 2);  // "Millimeter"
            choose(c.lengthPrec, 0);  // "1 mm"
            choose(c.anglePrec, 0);   // "1 d"
        });
        snapSheet({true, 5, false});
        console("rect <0,0> <160,100>");
        console("circle <70,50> 20");
        console("circle <15,15> 4");
        console("circle <130,15> 4");
        // The plate on the screen with room round it for the dimensions.
        command(kWhole);
        settle(200);
        const QRect shown = viewport()->rect().adjusted(10, 10, -10, -10);
        for (int i = 0; i < 6 && !(shown.contains(pixel(P(-45, -50))) && shown.contains(pixel(P(200, 140)))); ++i) {
            command(kZoomOut);
            settle(100);
        }
        ASSERT_TRUE(shown.contains(pixel(P(-45, -50))) && shown.contains(pixel(P(200, 140))));
        toolWithLength(kChamfer, "10");
        clickWorld(P(60, 100));
        clickWorld(P(0, 40));
        toolWithLength(kFillet, "10");
        clickWorld(P(100, 100));
        clickWorld(P(160, 40));
        command(kSelect);

        // The overall width at the top, the height at the left.
        command(kDimH);
        dragWorld(P(0, 90), P(160, 90));
        clickWorld(P(80, 115));
        command(kDimV);
        dragWorld(P(0, 0), P(10, 100));
        clickWorld(P(-20, 50));
        // The holes' positions from the left edge, below the plate.
        command(kDimH);
        dragWorld(P(0, 0), P(15, 15));
        clickWorld(P(10, -15));
        command(kDimH);
        dragWorld(P(0, 0), P(130, 15));
        clickWorld(P(65, -30));
        // With outer arrows: the right hole's height from the bottom edge, placed right
        // of the plate; its distance from the right edge, placed below; the chamfer's
        // length along it, placed inside the corner.
        command(kOuterV);
        dragWorld(P(160, 0), P(130, 15));
        clickWorld(kOuterPlaces[0]);
        command(kOuterH);
        dragWorld(P(130, 15), P(160, 0));
        clickWorld(kOuterPlaces[1]);
        command(kOuterAligned);
        dragWorld(P(10, 100), P(0, 90));
        clickWorld(kOuterPlaces[2]);
        // A note on the face right of the bore.
        command(kLeader);
        dragWorld(kLeaderTip, kLeaderEnd);
        // The bore's diameter, dragged up and left from the circle at 135 degrees; a
        // hole's by a click alone.
        command(kDimD);
        dragWorld(P(70 - 20 * M_SQRT1_2, 50 + 20 * M_SQRT1_2), P(35, 85));
        command(kDimD);
        clickWorld(P(130 + 4 * M_SQRT1_2, 15 + 4 * M_SQRT1_2));
        // The fillet's radius, dragged up and right.
        command(kDimR);
        dragWorld(P(150 + 10 * M_SQRT1_2, 90 + 10 * M_SQRT1_2), P(180, 110));
        // The chamfer's angle to the top edge, placed outside the plate.
        command(kDimA);
        clickWorld(P(5, 95));
        dragWorld(P(60, 100), kAnglePlace);
        command(kSelect);
        settle(200);
    }

    // File > Save As in the DXF format; the entities of the file.
    std::vector<Entity> exportDxf(const char* name)
    {
        saveAsDxf(name);
        return readEntities(file(name).toStdString());
    }

    // File > Print to a PDF file, the page rendered at kDpi; with ZAR_XVFB_SHOTS set,
    // the page is also kept there.
    QImage print(const char* name)
    {
        QRect printable;
        const QImage page = printPage(name, kDpi, printable);
        const QString shots = qEnvironmentVariable("ZAR_XVFB_SHOTS");
        if (!shots.isEmpty() && !page.isNull())
            page.save(QDir(shots).filePath(QString("DimensionPlateUser-%1.png").arg(name)));
        return page;
    }

    static inline const CVector kAnglePlace = P(-15, 90);
    static inline const CVector kOuterPlaces[] = {P(175, 5), P(145, -15), P(10, 80)};
    static inline const CVector kLeaderTip = P(100, 60), kLeaderEnd = P(115, 75);
};

// The rows of the page that hold a dark horizontal run at least minRun pixels long.
std::vector<int> rowsWithRuns(const QImage& page, int minRun)
{
    std::vector<int> rows;
    for (int y = 0; y < page.height(); ++y) {
        int run = 0, best = 0;
        for (int x = 0; x < page.width(); ++x) {
            run = qGray(page.pixel(x, y)) < 160 ? run + 1 : 0;
            best = std::max(best, run);
        }
        if (best >= minRun)
            rows.push_back(y);
    }
    return rows;
}

TEST_F(DimensionPlateUser, ThePlatesDimensionsStandWhereAWorkshopReadsThem)
{
    drawThePlate();
    const std::vector<Entity> dxf = exportDxf("plate.dxf");
    ASSERT_FALSE(dxf.empty());

    // Every text of the plate: its value and its unit, and all of one height.
    std::vector<std::string> texts;
    double h = 0;
    for (const Entity& e : dxf)
        if (e.isText()) {
            texts.push_back(e.text(1));
            h = std::max(h, e.real(40));
        }
    for (const char* s : {"160 mm", "100 mm", "15 mm", "130 mm", "D 40 mm", "D 8 mm", "R 10 mm", "45 deg", "30 mm",
                          "14 mm", "Leader text"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), s), texts.end()) << "no text " << s;
    ASSERT_GT(h, 0);
    for (const Entity& e : dxf)
        if (e.isText()) {
            EXPECT_NEAR(e.real(40), h, 1e-6) << e.text(1);
        }

    // Linear dimensions: head, dimension line, head, the two extension lines, the
    // text. Each extension line reaches its dimension line and stops within a few
    // text heights past it; the text stands clear of the dimension line.
    const std::vector<Written> linear = runsOf(dxf, {"LWPOLYLINE", "LINE", "LWPOLYLINE", "LINE", "LINE", "text"});
    ASSERT_EQ(linear.size(), 4u);
    for (const Written& d : linear) {
        const std::string what = d.label()->text(1);
        CTextZar* t = labelReading(what);
        ASSERT_NE(t, nullptr) << what;
        expectLinearParts(d, {3, 4}, d.parts[1]->point(10), d.parts[1]->point(11), t->getbox(nullptr), h);
    }

    // Outer arrows: extension line, head, tail, tail, head, extension line, text. The
    // tails end at the heads' apexes, on the line through them, which goes through the
    // point the user placed it at; the extension lines reach it and stop within a few
    // text heights past it; the heads are as long as the text is high; the text
    // stands clear of the line.
    const std::vector<Written> outer =
        runsOf(dxf, {"LINE", "LWPOLYLINE", "LINE", "LINE", "LWPOLYLINE", "LINE", "text"});
    ASSERT_EQ(outer.size(), 3u);
    const char* outerTexts[] = {"15 mm", "30 mm", "14 mm"};
    for (std::size_t k = 0; k < outer.size(); ++k) {
        const Written& d = outer[k];
        const std::string what = d.label()->text(1);
        EXPECT_EQ(what, outerTexts[k]);
        const CVector a = d.parts[2]->point(11), b = d.parts[3]->point(11);
        EXPECT_LT(toLine(kOuterPlaces[k], a, b), 1.0) << what << ": the line is not where it was placed";
        for (int i : {1, 4}) {
            EXPECT_NEAR(headLength(*d.parts[std::size_t(i)]), h, 0.05 * h) << what << ": head " << i;
        }
        CTextZar* t = labelReading<CDimL>(what);
        ASSERT_NE(t, nullptr) << what;
        expectLinearParts(d, {0, 5}, a, b, t->getbox(nullptr), h);
    }

    // Diameters and the radius: head, leader, landing, text. The text lies within two
    // text heights of the landing's end, on the side the pointer went to, outside the
    // circle.
    std::vector<Written> round = runsOf(dxf, {"LWPOLYLINE", "LINE", "LINE", "text"});
    // (The end of a linear dimension's run has the same types.)
    round.erase(std::remove_if(round.begin(), round.end(),
                               [](const Written& r) {
                                   const std::string t = r.label()->text(1);
                                   return t.rfind("D ", 0) != 0 && t.rfind("R ", 0) != 0;
                               }),
                round.end());
    ASSERT_EQ(round.size(), 3u);
    struct Circle {
        const char* text;
        CVector centre;
        double r;
        int side;  // -1 left, 1 right of the landing's end
    };
    const Circle circles[] = {{"D 40 mm", P(70, 50), 20, -1}, {"D 8 mm", P(130, 15), 4, 1}, {"R 10 mm", P(150, 90), 10, 1}};
    for (const Circle& c : circles) {
        const auto w = std::find_if(round.begin(), round.end(),
                                    [&](const Written& r) { return r.label()->text(1) == c.text; });
        ASSERT_NE(w, round.end()) << c.text;
        const CVector end = w->parts[2]->point(11);
        CTextZar* t = labelReading(c.text);
        ASSERT_NE(t, nullptr) << c.text;
        const auto [lo, hi] = writtenBox(*w->label(), *t, h);
        EXPECT_LT(toBox(end, lo, hi), 2 * h) << c.text << ": the text is " << toBox(end, lo, hi) << " from its leader's end";
        if (c.side < 0)
            EXPECT_LT(hi.x, end.x + h) << c.text << ": the text is not on the side the leader was dragged to";
        else
            EXPECT_GT(lo.x, end.x - h) << c.text << ": the text is not on the side of the leader";
        EXPECT_GT(toBox(c.centre, lo, hi), c.r) << c.text << ": the text lies on its circle";
        EXPECT_GT(dist(end, c.centre), c.r) << c.text << ": the leader ends inside the circle";
    }

    // The leader: head, stroke, shelf, text. The head's apex at the point pressed, as
    // long as the text is high; the stroke to where the pointer was released; the text
    // within two text heights of the shelf's end, past it.
    const std::vector<Written> leaders = runsOf(dxf, {"LWPOLYLINE", "LINE", "LINE", "text"});
    const auto note = std::find_if(leaders.begin(), leaders.end(),
                                   [](const Written& r) { return r.label()->text(1) == "Leader text"; });
    ASSERT_NE(note, leaders.end()) << "no leader";
    {
        EXPECT_LT(dist(note->parts[0]->point(10, 1), kLeaderTip), 0.5) << "the leader's head is not at its tip";
        EXPECT_NEAR(headLength(*note->parts[0]), h, 0.05 * h) << "the leader's head";
        EXPECT_LT(dist(note->parts[1]->point(11), kLeaderEnd), 0.5) << "the leader does not end where it was released";
        const CVector end = note->parts[2]->point(11);
        EXPECT_LE(dist(end, kLeaderEnd), 2 * h) << "the shelf is longer than two text heights";
        CTextZar* t = nullptr;
        for (CFigure* f : drawing().fig)
            if (auto* g = dynamic_cast<CDim*>(f); g && g->style == CDim::leader && g->getnblibelemt() > 3)
                t = dynamic_cast<CTextZar*>(g->getEl(3));
        ASSERT_NE(t, nullptr);
        const auto [lo, hi] = writtenBox(*note->label(), *t, h);
        EXPECT_LT(toBox(end, lo, hi), 2 * h) << "the leader's text is " << toBox(end, lo, hi) << " from its end";
        EXPECT_GT(lo.x, end.x - h) << "the leader's text is not past its end";
    }

    // The angle between the chamfer and the top edge, both edges of the one outline:
    // made, 45 degrees, its arc through the point it was placed at, its text outside
    // the arc.
    const std::vector<Written> angles = runsOf(dxf, {"LWPOLYLINE", "LWPOLYLINE", "SPLINE", "LINE", "LINE", "text"});
    EXPECT_EQ(angles.size(), 1u) << "no angle between the chamfer and the top edge";
    std::vector<CDim*> made;
    for (CDim* d : figuresOf<CDim>())
        if (d->style == CDim::ang)
            made.push_back(d);
    if (angles.size() == 1 && made.size() == 1) {
        EXPECT_EQ(angles[0].label()->text(1), "45 deg");
        const CVector vertex = P(10, 100);
        const std::vector<CVector> arc = points(made[0]->getEl(2));
        EXPECT_GE(arc.size(), 3u);
        const double r = dist(kAnglePlace, vertex);
        double nearest = 1e300;
        for (const CVector& s : arc) {
            EXPECT_NEAR(dist(s, vertex), r, 0.5) << "the arc is not at the placed point's distance";
            nearest = std::min(nearest, dist(s, kAnglePlace));
        }
        EXPECT_LT(nearest, 2.0) << "the arc does not pass through the placed point";
        const CAABB label = made[0]->getEl(5)->getbox(nullptr);
        EXPECT_GT(toBox(vertex, label.min, label.max), r) << "the angle's text is inside its arc";
    }

    // The print at 1:2: above the top dimension line and below the bottom one the ink
    // stops within a few text heights (the extension lines' ends and the texts).
    paperSettings([](CPaperPag& page) {
        page.controls().worldUnits->setText("2");
        page.controls().paperUnits->setText("10");
    });
    const QImage page = print("plate");
    ASSERT_FALSE(page.isNull()) << "pdftoppm failed";
    const double px = kDpi / 25.4 * 0.5;  // page pixels per drawing unit
    // The dimension lines of 160 and of 130 are the longest strokes besides the
    // plate's bottom edge: the first and the last row with such runs.
    const std::vector<int> rows = rowsWithRuns(page, int(120 * px));
    ASSERT_GE(rows.size(), 2u);
    QRect ink;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 200)
                ink |= QRect(x, y, 1, 1);
    EXPECT_LE(rows.front() - ink.top(), 3 * h * px) << "ink " << (rows.front() - ink.top()) / px << " above the top dimension line";
    EXPECT_LE(ink.bottom() - rows.back(), 3 * h * px) << "ink " << (ink.bottom() - rows.back()) / px << " below the bottom dimension line";
}

// The texts' heights in a DXF file, in the file's order.
std::vector<double> textHeights(const std::vector<Entity>& dxf)
{
    std::vector<double> out;
    for (const Entity& e : dxf)
        if (e.isText())
            out.push_back(e.real(40));
    return out;
}

// The plate's texts are as high exported from a smaller window, and drawn again in
// it: the height belongs to the dimension, not to the window or the zoom it was made
// at.
TEST_F(DimensionPlateUser, TextHeightsDoNotDependOnTheWindow)
{
    drawThePlate();
    const std::vector<double> large = textHeights(exportDxf("large.dxf"));
    EXPECT_EQ(large.size(), 12u);
    ASSERT_FALSE(large.empty());
    frame().setGeometry(0, 0, 820, 640);
    settle(400);
    const std::vector<double> resized = textHeights(exportDxf("resized.dxf"));
    messages().answer = IDNO;  // File > New: the plate is not saved again
    command(kNew);
    settle(300);
    ASSERT_TRUE(drawing().fig.empty());
    drawThePlate();
    const std::vector<double> small = textHeights(exportDxf("small.dxf"));
    ASSERT_EQ(resized.size(), large.size());
    ASSERT_EQ(small.size(), large.size());
    for (std::size_t i = 0; i < large.size(); ++i) {
        EXPECT_NEAR(resized[i], large[i], 1e-4) << "text " << i << ", the same drawing in the smaller window";
        EXPECT_NEAR(small[i], large[i], 1e-4) << "text " << i << ", drawn again in the smaller window";
    }
}

TEST(DimensionPlateUserOnXvfb, Runs)
{
    zar::xvfbuser::runOnXvfb("DimensionPlateUser.*");
}

}  // namespace
