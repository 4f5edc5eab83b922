// A plan received from another office, brought in by File > Import on a real X server
// and worked on as a user does: its file sets an active viewport with a user coordinate
// system and inch units, and lines drawn onto it with object snaps end exactly on the
// walls' ends, crossings and feet, in the drawing plane, as the saved DXF tells; the
// first view after the import shows the plan; its layers come back in their order
// after a save and an open.
#include "XvfbUser.h"

#include "app/Commands.h"
#include "document/ListCtrl.h"
#include "figures/Line.h"
#include "mesh/Vertex.h"
#include "support/EntitiesDxf.h"
#include "support/PdfContent.h"

#include <QByteArray>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using zar::xvfbuser::P;
using zar::xvfbuser::SheetSettings;
using zar::xvfbuser::UserTest;

constexpr UINT kSelect = 5043, kLine = 5030, kFit = 5018;

// A plan in inches whose active viewport looks at it off the origin through a user
// coordinate system moved and turned away from the world's: two wall faces upright,
// a beam across them, and two faces 25.4 apart above.
const char* const kPlanDxf =
    "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n9\n$INSUNITS\n70\n1\n"
    "9\n$UCSORG\n10\n12.5\n20\n-7.25\n30\n3.0\n0\nENDSEC\n"
    "0\nSECTION\n2\nTABLES\n"
    "0\nTABLE\n2\nVPORT\n70\n1\n"
    "0\nVPORT\n2\n*Active\n70\n0\n10\n0.0\n20\n0.0\n11\n1.0\n21\n1.0\n12\n-67.273\n22\n82.0\n"
    "13\n0.0\n23\n0.0\n14\n0.5\n24\n0.5\n15\n0.0\n25\n0.0\n16\n0.0\n26\n0.0\n36\n1.0\n"
    "17\n0.0\n27\n0.0\n37\n0.0\n40\n130.0\n41\n1.6\n42\n50.0\n43\n0.0\n44\n0.0\n50\n0.0\n51\n0.0\n"
    "71\n0\n72\n1000\n73\n1\n74\n3\n75\n0\n76\n0\n77\n0\n78\n0\n"
    "110\n12.5\n120\n-7.25\n130\n3.0\n111\n0.8\n121\n0.6\n131\n0.0\n112\n-0.6\n122\n0.8\n132\n0.0\n"
    "0\nENDTAB\n"
    "0\nTABLE\n2\nLAYER\n70\n1\n0\nLAYER\n2\nWalls\n70\n0\n62\n7\n6\nCONTINUOUS\n0\nENDTAB\n"
    "0\nENDSEC\n"
    "0\nSECTION\n2\nENTITIES\n"
    "0\nLINE\n8\nWalls\n10\n-85.273\n20\n39.373\n30\n0.0\n11\n-85.273\n21\n80.0\n31\n0.0\n"
    "0\nLINE\n8\nWalls\n10\n-49.273\n20\n39.373\n30\n0.0\n11\n-49.273\n21\n80.0\n31\n0.0\n"
    "0\nLINE\n8\nWalls\n10\n-100.0\n20\n60.0\n30\n0.0\n11\n-30.0\n21\n60.0\n31\n0.0\n"
    "0\nLINE\n8\nWalls\n10\n-120.0\n20\n100.0\n30\n0.0\n11\n-20.0\n21\n100.0\n31\n0.0\n"
    "0\nLINE\n8\nWalls\n10\n-120.0\n20\n125.4\n30\n0.0\n11\n-20.0\n21\n125.4\n31\n0.0\n"
    "0\nENDSEC\n0\nEOF\n";

struct DxfLine {
    double x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
};

// The LINE entities of a DXF text, in file order.
std::vector<DxfLine> dxfLines(const std::string& text)
{
    std::vector<DxfLine> out;
    std::istringstream in(text);
    std::string code, value;
    bool inLine = false;
    while (std::getline(in, code) && std::getline(in, value)) {
        const int c = std::atoi(code.c_str());
        if (!value.empty() && value.back() == '\r')
            value.pop_back();
        if (c == 0) {
            inLine = value == "LINE";
            if (inLine)
                out.emplace_back();
            continue;
        }
        if (!inLine)
            continue;
        const double v = std::atof(value.c_str());
        DxfLine& l = out.back();
        switch (c) {
        case 10: l.x0 = v; break;
        case 20: l.y0 = v; break;
        case 30: l.z0 = v; break;
        case 11: l.x1 = v; break;
        case 21: l.y1 = v; break;
        case 31: l.z1 = v; break;
        default: break;
        }
    }
    return out;
}

class ReceivedPlanUser : public UserTest {
protected:

    // Tools > Snap with EndPoint, Intersection, Nearest, Perpendicular and "Object Snap
    // On", the grid snap off, snapping on.
    void snapAsTheUserDid()
    {
        SheetSettings s;
        s.gridSnap = false;
        s.objectSnap = true;
        s.endPoint = true;
        s.intersection = true;
        s.nearest = true;
        s.perpendicular = true;
        snapSheet(s);
        magnet(true);
    }

    // Saves the drawing as DXF (File > Save As): its last lines are those of want, two
    // ends each, in the drawing plane.
    void expectSavedAsDrawn(const std::vector<CVector>& want)
    {
        answerFileDialog(file("back.dxf"), 4);  // "DXF Format(*.dxf)"
        command(57604);                         // File > Save As
        settle(200);
        const std::vector<DxfLine> lines = dxfLines(readWholeFile(file("back.dxf").toStdString()));
        const size_t n = want.size() / 2;
        ASSERT_GE(lines.size(), n);
        for (size_t k = 0; k < n; ++k) {
            const DxfLine& l = lines[lines.size() - n + k];
            SCOPED_TRACE("saved line " + std::to_string(k));
            EXPECT_NEAR(l.x0, want[2 * k].x, 1e-6);
            EXPECT_NEAR(l.y0, want[2 * k].y, 1e-6);
            EXPECT_NEAR(l.z0, 0, 1e-6);
            EXPECT_NEAR(l.x1, want[2 * k + 1].x, 1e-6);
            EXPECT_NEAR(l.y1, want[2 * k + 1].y, 1e-6);
            EXPECT_NEAR(l.z1, 0, 1e-6);
        }
    }

    // The rows of the layer bar's list, top first.
    std::vector<std::string> layerRows()
    {
        std::vector<std::string> rows;
        CListCtrl* list = frame().layerList();
        if (!list)
            return rows;
        for (int i = 0; i < list->GetItemCount(); ++i)
            rows.push_back(list->GetItemText(i).toStdString());
        return rows;
    }
};

// Lines snapped onto the imported plan end on the features exactly, in the drawing's
// plane (z 0): end to end, crossing to crossing, and from a face to the face 25.4
// away (nearest points). The saved DXF holds the same points.
TEST_F(ReceivedPlanUser, SnapsOnAPlanWithAViewportAndUcsLandOnTheFeaturesExactly)
{
    ASSERT_TRUE(importDxf("plan.dxf", kPlanDxf));
    ASSERT_EQ(drawing().fig.size(), 5u);
    command(kFit);
    settle(200);
    snapAsTheUserDid();

    // The pointer lands a little off each feature, as a hand does.
    const CVector off(0.35, -0.3, 0, 0);
    struct Case {
        const char* what;
        CVector a, b;
    };
    const Case cases[] = {
        {"wall end to wall end", P(-85.273, 39.373), P(-49.273, 39.373)},
        {"crossing to crossing", P(-85.273, 60), P(-49.273, 60)},
    };
    std::vector<CVector> want;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLine* l = drawLine(c.a + off, c.b + off);
        ASSERT_NE(l, nullptr);
        const std::vector<CVector> p = points(l);
        ASSERT_EQ(p.size(), 2u);
        for (int i = 0; i < 2; ++i) {
            const CVector& w = i == 0 ? c.a : c.b;
            EXPECT_NEAR(p[size_t(i)].x, w.x, 1e-6) << "end " << i;
            EXPECT_NEAR(p[size_t(i)].y, w.y, 1e-6) << "end " << i;
            EXPECT_NEAR(p[size_t(i)].z, 0, 1e-6) << "end " << i;
        }
        want.push_back(c.a);
        want.push_back(c.b);
    }
    // Nearest on the lower face, then on the upper one: both ends on the faces.
    {
        SCOPED_TRACE("nearest to nearest");
        CLine* l = drawLine(P(-70, 100.3), P(-70, 125.1));
        ASSERT_NE(l, nullptr);
        const std::vector<CVector> p = points(l);
        ASSERT_EQ(p.size(), 2u);
        EXPECT_NEAR(p[0].y, 100, 1e-9);
        EXPECT_NEAR(p[1].y, 125.4, 1e-9);
        EXPECT_NEAR(p[0].z, 0, 1e-9);
        EXPECT_NEAR(p[1].z, 0, 1e-9);
        want.push_back(p[0]);
        want.push_back(p[1]);
    }

    // The DXF sent back holds the drawn lines as drawn.
    expectSavedAsDrawn(want);
}

// A line pressed on one face and released over another with Perpendicular on ends on
// the foot of the perpendicular from its start, wherever along that face the pointer
// is: across the two faces 25.4 apart it is 25.4 long, and onto a slanted edge it
// meets the edge square. The saved DXF holds the feet in the drawing plane.
TEST_F(ReceivedPlanUser, APerpendicularSnapEndsALineOnTheFootFromItsStart)
{
    std::string dxf = kPlanDxf;
    // A slanted edge below the beam, along y = x + 80.
    dxf.insert(dxf.rfind("0\nENDSEC\n0\nEOF"),
               "0\nLINE\n8\nWalls\n10\n-70.0\n20\n10.0\n30\n0.0\n11\n-30.0\n21\n50.0\n31\n0.0\n");
    ASSERT_TRUE(importDxf("plan.dxf", dxf.c_str()));
    ASSERT_EQ(drawing().fig.size(), 6u);
    command(kFit);
    settle(200);
    snapAsTheUserDid();

    // Each line is pressed on a nearest point of one edge and released over another,
    // a few units along it from where the foot is.
    struct Edge {
        CVector a, b;
        double off(const CVector& p) const  // distance of p from the edge's line
        {
            return std::fabs((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / std::hypot(b.x - a.x, b.y - a.y);
        }
        CVector foot(const CVector& p) const  // the foot of the perpendicular from p
        {
            const double t = ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) /
                             ((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
            return P(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
        }
    };
    struct Case {
        const char* what;
        CVector press, release;  // where the pointer is
        Edge from, to;
    };
    const Edge lower{P(-120, 100), P(-20, 100)}, upper{P(-120, 125.4), P(-20, 125.4)};
    const Edge left{P(-85.273, 39.373), P(-85.273, 80)}, right{P(-49.273, 39.373), P(-49.273, 80)};
    const Edge beam{P(-100, 60), P(-30, 60)}, slanted{P(-70, 10), P(-30, 50)};
    const Case cases[] = {
        {"face to face", P(-90, 100.3), P(-84, 125.1), lower, upper},
        {"wall to wall", P(-85.1, 70), P(-49.5, 75), left, right},
        {"beam to slanted edge", P(-60, 60.3), P(-45.2, 35.3), beam, slanted},
    };
    std::vector<CVector> want;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLine* l = drawLine(c.press, c.release);
        ASSERT_NE(l, nullptr);
        const std::vector<CVector> p = points(l);
        ASSERT_EQ(p.size(), 2u);
        // The start is the nearest point under the press, on its edge.
        EXPECT_LT(std::hypot(p[0].x - c.press.x, p[0].y - c.press.y), 1.0);
        EXPECT_NEAR(c.from.off(p[0]), 0, 1e-9);
        // The end is the foot from that start, however far along the pointer was.
        const CVector foot = c.to.foot(p[0]);
        EXPECT_NEAR(p[1].x, foot.x, 1e-6);
        EXPECT_NEAR(p[1].y, foot.y, 1e-6);
        EXPECT_NEAR(p[0].z, 0, 1e-6);
        EXPECT_NEAR(p[1].z, 0, 1e-6);
        want.push_back(p[0]);
        want.push_back(foot);
    }
    screenshot("perpendicular feet");
    // Square across the faces: the length is their distance.
    EXPECT_NEAR(std::hypot(want[1].x - want[0].x, want[1].y - want[0].y), 25.4, 1e-6);

    expectSavedAsDrawn(want);
}

// The first view after an import into an empty drawing shows the plan: every figure
// of it lies inside the view, without Reintialize All.
TEST_F(ReceivedPlanUser, AnImportIntoAnEmptyDrawingEndsWithThePlanInView)
{
    // The plan lies far from the origin, where the first view looks.
    std::string far = kPlanDxf;
    for (const char* x : {"-85.273", "-49.273", "-100.0", "-30.0", "-120.0", "-20.0"})
        for (size_t at = 0; (at = far.find(std::string("\n") + x + "\n", at)) != std::string::npos;) {
            const std::string moved = std::to_string(std::stod(x) + 20000.0);
            far.replace(at + 1, std::strlen(x), moved);
            at += moved.size();
        }
    ASSERT_TRUE(importDxf("plan.dxf", far.c_str()));
    ASSERT_EQ(drawing().fig.size(), 5u);
    settle(200);
    const QRect shown = viewport()->rect();
    for (CFigure* f : drawing().fig)
        for (const CVector& p : points(f)) {
            const QPoint px = pixel(p);
            EXPECT_TRUE(shown.contains(px)) << p.x << ", " << p.y << " shows at " << px.x() << ", " << px.y();
        }
    // The plan fills a good part of the view, not a speck of it.
    const QPoint a = pixel(P(19880, 39.373)), b = pixel(P(19980, 125.4));
    EXPECT_GT(std::abs(b.x() - a.x()), shown.width() / 4);
}

// Small drawings imported into an empty one fill the view too, also when they lie
// inside the first view as a speck: a part 2 units across at the origin (as
// AC1003_LINE_Example.dxf of the test files), an arc beside it, and a drawing file
// brought in by File > Import.
TEST_F(ReceivedPlanUser, ASmallDrawingImportedIntoAnEmptyOneFillsTheView)
{
    constexpr UINT kNew = 57600;
    const std::string square = "0\nSECTION\n2\nENTITIES\n"
                               "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n2\n21\n0\n"
                               "0\nLINE\n8\n0\n10\n2\n20\n0\n11\n2\n21\n2\n"
                               "0\nLINE\n8\n0\n10\n2\n20\n2\n11\n0\n21\n2\n"
                               "0\nENDSEC\n0\nEOF\n";
    const std::string arc = "0\nSECTION\n2\nENTITIES\n"
                            "0\nARC\n8\n0\n10\n12\n20\n9\n40\n1.5\n50\n0\n51\n180\n"
                            "0\nENDSEC\n0\nEOF\n";
    struct Case {
        const char* name;
        std::string dxf;
        bool asDrawing;  // saved as a drawing file first, that file imported
        double x0, y0, x1, y1;  // the figures' extent
    };
    const Case cases[] = {
        {"a square at the origin", square, false, 0, 0, 2, 2},
        {"an arc beside it", arc, false, 10.5, 9, 13.5, 10.5},
        {"a drawing file of the square", square, true, 0, 0, 2, 2},
    };
    messages().answer = IDNO;  // File > New: the imported drawing is not saved
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        command(kNew);
        settle(200);
        ASSERT_TRUE(drawing().fig.empty());
        if (c.asDrawing) {
            ASSERT_TRUE(importDxf("small.dxf", c.dxf.c_str()));
            saveAs("small.tkd");
            command(kNew);
            settle(200);
            ASSERT_TRUE(drawing().fig.empty());
            answerFileDialog(file("small.tkd"));
            command(ID_FILE_IMPORT);
            settle(400);
        } else {
            ASSERT_TRUE(importDxf("small.dxf", c.dxf.c_str()));
        }
        ASSERT_FALSE(drawing().fig.empty());
        (void)screenshot(c.asDrawing ? "drawing" : "dxf");
        const QRect shown = viewport()->rect();
        const QPoint a = pixel(P(c.x0, c.y0)), b = pixel(P(c.x1, c.y1));
        EXPECT_TRUE(shown.contains(a)) << a.x() << ", " << a.y();
        EXPECT_TRUE(shown.contains(b)) << b.x() << ", " << b.y();
        // Not a speck: the larger side takes most of the view's width or height.
        EXPECT_TRUE(std::abs(b.x() - a.x()) > shown.width() / 2 || std::abs(b.y() - a.y()) > shown.height() / 2)
            << std::abs(b.x() - a.x()) << " x " << std::abs(b.y() - a.y()) << " pixels";
    }
}

// The layers of a received plan, saved as a drawing and opened again, are listed in
// the order the bar showed them before the save.
TEST_F(ReceivedPlanUser, LayersComeBackInTheirOrderAfterASaveAndAnOpen)
{
    const std::string dxf =
        "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n3\n"
        "0\nLAYER\n2\nA-WALL\n70\n0\n62\n54\n6\nCONTINUOUS\n"
        "0\nLAYER\n2\nA-DOOR\n70\n0\n62\n215\n6\nCONTINUOUS\n"
        "0\nLAYER\n2\nA-TEXT\n70\n0\n62\n51\n6\nCONTINUOUS\n0\nENDTAB\n0\nENDSEC\n"
        "0\nSECTION\n2\nENTITIES\n"
        "0\nLINE\n8\nA-WALL\n10\n0\n20\n0\n30\n0\n11\n100\n21\n0\n31\n0\n"
        "0\nLINE\n8\nA-DOOR\n10\n0\n20\n10\n30\n0\n11\n100\n21\n10\n31\n0\n"
        "0\nLINE\n8\nA-TEXT\n10\n0\n20\n20\n30\n0\n11\n100\n21\n20\n31\n0\n"
        "0\nENDSEC\n0\nEOF\n";
    ASSERT_TRUE(importDxf("layers.dxf", dxf.c_str()));
    const std::vector<std::string> before = layerRows();
    ASSERT_EQ(before.size(), 4u) << "Normal and the three of the file";
    saveAndReopen("layers.tkd");
    EXPECT_EQ(layerRows(), before);
    std::vector<std::string> order;
    for (const FLAYER& l : drawing().veclayer)
        order.push_back(l.name.toStdString());
    EXPECT_EQ(order, (std::vector<std::string>{"Normal", "A-WALL", "A-DOOR", "A-TEXT"}));
}

// Zoomed in by Ctrl and the wheel on the plan after a Fit, every paint shows every
// figure the view holds: the plan's texts and a line drawn since the import.
TEST_F(ReceivedPlanUser, EveryPaintAfterWheelZoomsShowsTheTextsAndNewFigures)
{
    std::string dxf = kPlanDxf;
    const std::string texts =
        "0\nTEXT\n8\nWalls\n10\n-80.0\n20\n70.0\n30\n0.0\n40\n3.0\n1\nKITCHEN\n"
        "0\nTEXT\n8\nWalls\n10\n-64.0\n20\n45.0\n30\n0.0\n40\n3.0\n1\nHALL\n";
    dxf.insert(dxf.rfind("0\nENDSEC\n0\nEOF"), texts);
    ASSERT_TRUE(importDxf("plan.dxf", dxf.c_str()));
    ASSERT_EQ(drawing().fig.size(), 7u);
    command(kFit);
    settle(200);
    CLine* drawn = drawLine(P(-75, 50), P(-58, 50));
    ASSERT_NE(drawn, nullptr);
    const CVector centre = P(-67, 55);
    moveWorld(centre);
    for (int notch = 0; notch < 6; ++notch) {
        ASSERT_TRUE(zar::xvfbuser::xdotool({"keydown", "ctrl", "click", "4", "keyup", "ctrl"}));
        waitForEvent(QEvent::Wheel);
        settle(80);
    }
    const QImage shot = screenshot("zoomed");
    // Each text's frame and the new line's middle hold ink.
    const auto inkAround = [&](const CVector& a, const CVector& b) {
        QRect r = QRect(pixel(a), pixel(b)).normalized().adjusted(-3, -3, 3, 3);
        return zar::xvfbuser::inkPixels(shot, r.intersected(shot.rect()));
    };
    for (CFigure* f : drawing().fig) {
        if (!(f->getName() == "CTextZar"))
            continue;
        const std::vector<CVector> frame = points(f);
        ASSERT_GE(frame.size(), 4u);
        EXPECT_GT(inkAround(frame[0], frame[2]), 10) << "a text is missing from the paint";
    }
    EXPECT_GT(inkAround(P(-68, 49.5), P(-65, 50.5)), 3) << "the line drawn since the import is missing";
}

// Texts of the same characters in one font with a width factor of 1, 0.5 (their own)
// and 1.6 (their style's) are drawn as wide as that on the screen; a widened text
// centred on its point stays centred there, and the fitted view holds them whole.
TEST_F(ReceivedPlanUser, TextsAreDrawnAsWideAsTheirWidthFactor)
{
    const char* dxf =
        "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nSTYLE\n70\n2\n"
        "0\nSTYLE\n2\nWide\n70\n0\n40\n0.0\n41\n1.6\n3\narial.ttf\n"
        "0\nSTYLE\n2\nPlain\n70\n0\n40\n0.0\n41\n1.0\n3\narial.ttf\n0\nENDTAB\n0\nENDSEC\n"
        "0\nSECTION\n2\nENTITIES\n"
        "0\nTEXT\n8\n0\n10\n500.0\n20\n0.0\n30\n0.0\n40\n10.0\n7\nPlain\n1\nHHHHHHHH\n"
        "0\nTEXT\n8\n0\n10\n500.0\n20\n-60.0\n30\n0.0\n40\n10.0\n41\n0.5\n7\nPlain\n1\nHHHHHHHH\n"
        "0\nTEXT\n8\n0\n10\n500.0\n20\n-120.0\n30\n0.0\n40\n10.0\n7\nWide\n1\nHHHHHHHH\n"
        "0\nTEXT\n8\n0\n10\n560.0\n20\n-180.0\n30\n0.0\n40\n10.0\n7\nWide\n72\n1\n"
        "11\n560.0\n21\n-180.0\n31\n0.0\n1\nHHHHHHHH\n"
        "0\nENDSEC\n0\nEOF\n";
    ASSERT_TRUE(importDxf("wide.dxf", dxf));
    ASSERT_EQ(drawing().fig.size(), 4u);
    command(kFit);
    settle(200);
    const QImage shot = screenshot("widths");
    std::vector<double> widths;
    // The ink of each text's band of rows, between its baseline and its top: the run
    // of columns that hold ink in two rows at least (a frame line crossing the band
    // holds one), from the text's start to the first wide gap.
    std::vector<std::pair<int, int>> runs;
    for (double base : {0.0, -60.0, -120.0, -180.0}) {
        const QPoint a = pixel(P(base == -180.0 ? 400 : 495, base + 9)), b = pixel(P(700, base + 1));
        const QRect band = QRect(a, b).normalized().intersected(shot.rect());
        int x0 = -1, x1 = -1;
        for (int x = band.left(); x <= band.right(); ++x) {
            int dark = 0;
            for (int y = band.top(); y <= band.bottom(); ++y)
                dark += qGray(shot.pixel(x, y)) < 100;
            if (dark < 2)
                continue;
            if (x0 >= 0 && x - x1 > 40)
                break;
            if (x0 < 0)
                x0 = x;
            x1 = x;
        }
        widths.push_back(x0 >= 0 ? double(x1 - x0 + 1) : 0.0);
        runs.emplace_back(x0, x1);
    }
    ASSERT_GT(widths[0], 30) << "the plain text draws too small to measure";
    EXPECT_NEAR(widths[1] / widths[0], 0.5, 0.1);
    EXPECT_NEAR(widths[2] / widths[0], 1.6, 0.15);
    EXPECT_NEAR(widths[3] / widths[0], 1.6, 0.15);
    // Fitted to the frames, which are as wide as what is drawn: nothing stands cut at
    // the view's edge.
    EXPECT_LT(runs[2].second, shot.width() - 3) << "the widest text is cut by the fitted view";
    // The centred text's ink is centred on its point.
    EXPECT_NEAR(0.5 * (runs[3].first + runs[3].second), pixel(P(560, -180)).x(), 0.05 * widths[3]);
}

// A door swing of radius 800 printed from the program to a PDF (a unit a tenth of a
// millimetre on paper, as Paper Settings has it at first): the arc's points lie on a
// true circle to 0.02 mm, in the PDF's own coordinates, and a room name is written as
// one run of text.
TEST_F(ReceivedPlanUser, APrintedArcFollowsATrueCircleAndATextLineIsOneRun)
{
    const char* plan =
        "0\nSECTION\n2\nENTITIES\n"
        "0\nARC\n8\n0\n10\n0.0\n20\n0.0\n30\n0.0\n40\n800.0\n50\n0.0\n51\n90.0\n"
        "0\nLINE\n8\n0\n10\n0.0\n20\n0.0\n30\n0.0\n11\n800.0\n21\n0.0\n31\n0.0\n"
        "0\nTEXT\n8\n0\n10\n100.0\n20\n300.0\n30\n0.0\n40\n60.0\n1\nKITCHEN\n"
        "0\nENDSEC\n0\nEOF\n";
    ASSERT_TRUE(importDxf("door.dxf", plan));
    ASSERT_EQ(drawing().fig.size(), 3u);
    QRect printable;
    printPage("door", 72, printable);
    const QByteArray content = zar::testsupport::pdfContent(QString(file("door.pdf").c_str()));
    ASSERT_FALSE(content.isEmpty()) << "no page content in the PDF";

    // The arc: the longest curve of the page (a curve may be written a segment a path;
    // the pieces are joined); the door leaf: a path of two points, which starts on the
    // arc's centre.
    const zar::testsupport::PdfPage page = zar::testsupport::pdfPage(content);
    const std::vector<std::vector<QPointF>> paths = zar::testsupport::joinedPaths(page.paths);
    const std::vector<QPointF>* arc = nullptr;
    const std::vector<QPointF>* leaf = nullptr;
    for (const std::vector<QPointF>& p : paths) {
        if (p.size() >= 8 && (!arc || p.size() > arc->size()))
            arc = &p;
        const double length = p.size() == 2 ? std::hypot(p[1].x() - p[0].x(), p[1].y() - p[0].y()) : 0;
        if (std::abs(length * zar::testsupport::kMmPerPt - 80.0) < 0.5)
            leaf = &p;
    }
    ASSERT_NE(arc, nullptr) << "no curve in the page";
    ASSERT_NE(leaf, nullptr) << "no door leaf in the page";
    std::string shown;
    for (const QPointF& p : *arc)
        shown += " (" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ")";
    SCOPED_TRACE("the arc's points:" + shown);
    // The true circle: 80 mm on paper about the leaf's hinge (whichever end of the
    // leaf the arc does not start or end on).
    const QPointF hinge = std::hypot(leaf->front().x() - arc->front().x(), leaf->front().y() - arc->front().y()) > 1 &&
                                  std::hypot(leaf->front().x() - arc->back().x(), leaf->front().y() - arc->back().y()) > 1
                              ? leaf->front()
                              : leaf->back();
    const double r = 80.0 / zar::testsupport::kMmPerPt;
    double worst = 0;
    for (const QPointF& p : *arc)
        worst = std::max(worst, std::fabs(std::hypot(p.x() - hinge.x(), p.y() - hinge.y()) - r));
    const double worstMm = worst * zar::testsupport::kMmPerPt;
    // The page is written in the printer's units of 1/1200 inch at least (a point is
    // 1/72 inch), not in whole 1/150 inch steps.
    const QRegularExpressionMatch unit =
        QRegularExpression(R"(([0-9.]+) 0 0 -([0-9.]+) [-0-9.]+ [-0-9.]+ cm)").match(QString::fromLatin1(content));
    ASSERT_TRUE(unit.hasMatch()) << "no page transformation";
    EXPECT_LE(unit.captured(1).toDouble(), 72.0 / 1200.0 + 1e-9) << "the page's device unit in points";
    // The arc figure's own points (the samples it is drawn through) leave its circle
    // by a small part of its radius; on paper, at a tenth of a millimetre a unit, the
    // page adds no more than two thousandths of a millimetre to that.
    double own = 0;
    for (CFigure* f : drawing().fig)
        if (f->getMesh()->getVertexList().size() >= 8)
            for (const CVertex* v : f->getMesh()->getVertexList())
                own = std::max(own, std::fabs(std::hypot(v->v.x, v->v.y) - 800.0));
    const double ownMm = own / 10.0;
    EXPECT_LT(worstMm, ownMm + 0.002) << "the arc's points on paper leave its circle by " << worstMm
                                      << " mm, its own points by " << ownMm << " mm";
    EXPECT_LT(worstMm, 0.025) << "the arc's points leave its circle by " << worstMm << " mm";

    // One text object draws the one line of the room's name.
    const qsizetype runs = content.count("BT");
    EXPECT_EQ(runs, 1) << "the text line is written in " << runs << " pieces";
}

TEST(ReceivedPlanUserOnXvfb, Runs)
{
    zar::xvfbuser::runOnXvfb("ReceivedPlanUser.*");
}

}  // namespace
