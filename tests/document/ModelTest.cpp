// The drawing's modelling commands on the selection: degree elevation and joining into
// new curve figures, the fill tool's click, the texture and the transparency receivers;
// and what a fill, a transparency and a texture paint, then what unfill gives back.
#include "FigureBytes.h"
#include "DrawingFixture.h"
#include "annotation/TextZar.h"
#include "curves/Bezier.h"
#include "figure/Subject.h"
#include "platform/MemFile.h"

#include <QTemporaryDir>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace figurebytes;

// Runs the modelling commands on whatever is selected in the drawing and checks them in two ways:
// through the figures' data, and through pixels of the picture they paint. Helpers add figures and
// by default select them; a command then works on that selection. For the paint tests, repaint
// renders the drawing into the fixture's image through dc, and colourAt reads it back, so a
// repaint has to come between a command and the colours expected of it. The table test calls SetUp
// for each row, so rows do not see each other's figures.
CVector P(double x, double y) { return CVector(x, y, 0, 1); }

class ModelTest : public DrawingFixture {
protected:
    ModelTest() : DrawingFixture("modeltest_") {}

    CFigure* polyline(std::vector<CVector> pts, bool selected = true)
    {
        draw->AddLine(pts);
        CFigure* f = draw->fig.back();
        if (selected)
            draw->Select(f, nullptr, true);
        return f;
    }
    // The points run from x = 0 to x = 60, the two ends that the degree elevation row looks for
    // afterwards.
    CBezier* curve(bool selected = true)
    {
        std::vector<CVector> pts{P(0, 0), P(20, 30), P(40, -10), P(60, 20)};
        draw->AddSpline(pts, false, nullptr);
        auto* c = dynamic_cast<CBezier*>(draw->fig.back());
        if (selected)
            draw->Select(c, nullptr, true);
        return c;
    }
    CFigure* text()
    {
        auto* t = new CTextZar();
        draw->create(t, -1);
        draw->Select(t, nullptr, true);
        return t;
    }
    // The logical point of the world point w on the drawing's context.
    static CPoint pixelOf(CVector w) { return CPoint(w); }
    // A two by two picture of four opaque colours.
    CString picture(const QTemporaryDir& dir)
    {
        // A channel value of 200 is 0xC8, so these four pixels are the colours 0xC80000, 0x00C800,
        // 0x0000C8 and 0xC8C800 that the texture test accepts.
        QImage pic(2, 2, QImage::Format_ARGB32);
        pic.setPixel(0, 0, qRgb(200, 0, 0));
        pic.setPixel(1, 0, qRgb(0, 200, 0));
        pic.setPixel(0, 1, qRgb(0, 0, 200));
        pic.setPixel(1, 1, qRgb(200, 200, 0));
        const QString path = dir.filePath("texel.png");
        // setTexture is given a path, so the picture must be on disk; the caller's temporary
        // directory has to outlive its use.
        pic.save(path);
        return CString(path.toStdString().c_str());
    }
    void repaint()
    {
        // White first, so that nothing of the former painting remains and an unpainted pixel reads
        // 0xFFFFFF.
        image.fill(Qt::white);
        draw->drawforbmp(dc.get());
    }
    // The colour of the image pixel under the logical point p.
    unsigned colourAt(CPoint p)
    {
        // Converts in place; p is a by-value copy, so the caller can use its logical point again
        // after another repaint.
        dc->LPtoDP(&p);
        // The mask drops the alpha byte: 0xFFFF0000 becomes 0xFF0000.
        return image.pixel(p.x, p.y) & 0xFFFFFFu;
    }
    void undoOnce()
    {
        std::string cmd;
        draw->undo(cmd, true);
    }
};

TEST_F(ModelTest, EdgeCasesOfTheSelectionCommands)
{
    // Declared outside the rows because their lambdas capture it by reference and write the
    // picture into it.
    QTemporaryDir dir;
    struct Row {
        const char* what;
        std::function<void()> run;
    };
    const Row rows[] = {
        {"degel adds exactly one raised copy and keeps the curve",
         [&] {
             CBezier* c = curve();
             curve(false);  // not selected: not raised
             polyline({P(0, 0), P(10, 0)});  // selected, but no curve
             // Taken after all the input exists, so any change to the source curve comes from
             // degel.
             const Bytes source = bytesOf(c);
             const std::size_t n = draw->fig.size();
             draw->degel(dc.get());
             // Three figures are present and two are selected, but only the selected curve yields
             // a copy.
             ASSERT_EQ(draw->fig.size(), n + 1);
             EXPECT_EQ(bytesOf(c), source);
             auto* raised = dynamic_cast<CBezier*>(draw->fig.back());
             ASSERT_NE(raised, nullptr);
             EXPECT_EQ(raised->deg, c->deg + 1);
             // The same curve: its ends stay where they were.
             EXPECT_NEAR(raised->CP.front().x, 0, 1e-9);
             // The last control point is found through ncp rather than the size of CP. It must
             // still be the curve's end at x = 60.
             EXPECT_NEAR(raised->CP[std::size_t(raised->ncp - 1)].x, 60, 1e-9);
             EXPECT_NE(raised->gethandle(), c->gethandle());
             undoOnce();
             EXPECT_EQ(draw->fig.size(), n);
         }},
        {"degel of a circle and of a curve on a hidden layer",
         [&] {
             ASSERT_TRUE(draw->AddCircle(P(0, 0), 30));
             draw->Select(draw->fig.back(), nullptr, true);
             CBezier* hidden = curve();
             hidden->lclear(true);
             const std::size_t n = draw->fig.size();
             draw->degel(dc.get());
             // Two figures are selected, and exactly one new CBezier comes out of them.
             ASSERT_EQ(draw->fig.size(), n + 1);
             EXPECT_EQ(draw->fig.back()->getName(), "CBezier");
         }},
        {"fill of an open polyline closes it and takes the seed",
         [&] {
             CFigure* vee = polyline({P(-50, -40), P(0, 40), P(50, -40)});
             // Inside the triangle: at y = -10 its slanted sides are at x = -31.25 and x = 31.25.
             const CPoint pos = pixelOf(P(0, -10));
             draw->fill(dc.get(), pos);
             // Three points make two edges; the closing edge is the third, and undo below takes it
             // away again.
             EXPECT_EQ(vee->mesh.Ecount(), 3);
             EXPECT_TRUE(vee->isClose());
             // The expected seed is converted back from pos, not taken from (0, -10), so rounding
             // to the context's logical units affects both sides alike.
             const CVector seed(pos);
             EXPECT_NEAR(vee->ia().fill_p.x, seed.x, 1e-9);
             EXPECT_NEAR(vee->ia().fill_p.y, seed.y, 1e-9);
             undoOnce();
             EXPECT_EQ(vee->mesh.Ecount(), 2);
             EXPECT_FALSE(vee->isClose());
         }},
        {"a selected text is left alone by fill, texture and transparency",
         [&] {
             CFigure* t = text();
             const Bytes before = bytesOf(t);
             CSubject dialog;
             draw->fill(dc.get(), pixelOf(P(0, 0)));
             draw->setTexture(picture(dir), dc.get());
             draw->setInterest(&dialog);
             EXPECT_EQ(bytesOf(t), before);
             // setInterest registers receivers with the dialog's subject; an empty list means the
             // text would not hear of a new opacity.
             EXPECT_TRUE(dialog.observers.empty());
         }},
        {"setTexture gives two selected figures the picture and asks for a repaint",
         [&] {
             CFigure* one = polyline({P(0, 0), P(10, 0), P(10, 10)});
             CFigure* two = polyline({P(20, 0), P(30, 0), P(30, 10)});
             // Cleared first, so that finding it true afterwards is setTexture's doing.
             draw->candraw = false;
             const CString path = picture(dir);
             draw->setTexture(path, dc.get());
             for (CFigure* f : {one, two}) {
                 EXPECT_EQ(f->extrasView().texture_file, path);
                 EXPECT_EQ(f->texWidth(), 2);
                 EXPECT_EQ(f->texHeight(), 2);
             }
             EXPECT_TRUE(draw->candraw);
         }},
        {"join makes one curve through the selected lines and keeps them",
         [&] {
             polyline({P(0, 0), P(10, 0)});
             polyline({P(10, 0), P(10, 20)});
             // An unselected curve, there to show that join takes only the selection.
             curve(false);
             const std::size_t n = draw->fig.size();
             draw->join(false, dc.get());
             ASSERT_EQ(draw->fig.size(), n + 1);
             auto* joined = dynamic_cast<CBezier*>(draw->fig.back());
             ASSERT_NE(joined, nullptr);
             // The lines share (10, 0), which is kept once: 2 + 2 - 1 = 3 points.
             ASSERT_EQ(joined->ContP.size(), 3u);
             EXPECT_NEAR(joined->ContP[0].x, 0, 1e-9);
             EXPECT_NEAR(joined->ContP[1].x, 10, 1e-9);
             EXPECT_NEAR(joined->ContP[2].y, 20, 1e-9);
             undoOnce();
             EXPECT_EQ(draw->fig.size(), n);
         }},
        {"join of a single line makes nothing",
         [&] {
             polyline({P(0, 0), P(10, 0)});
             draw->join(false, dc.get());
             EXPECT_EQ(draw->fig.size(), 1u);
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        SetUp();
        // A failed ASSERT inside a row returns from its lambda only, so the remaining rows still
        // run.
        r.run();
    }
}

TEST_F(ModelTest, FillPaintsTheInsideInTheFillColourAndTransparencyAndUnfillGivesItBack)
{
    CFigure* square = polyline({P(-50, -50), P(50, -50), P(50, 50), P(-50, 50)});
    square->bcolor = RGB(255, 0, 0);
    // The transparency dialog's subject tells its receivers the new opacity.
    CSubject dialog;
    // The selected square must be registered before notify, which reaches only the receivers known
    // at that moment.
    draw->setInterest(&dialog);
    float opacity = 0.5f;
    // The new value travels as a pointer to opacity, which must therefore stay alive through the
    // notify call.
    void* data[] = {&opacity};
    dialog.notify("Transparency", data);

    const CPoint inside = pixelOf(P(0, 0));
    // Well away from the seed at the centre, to show that the paint spreads; the third point lies
    // 30 beyond the right side at x = 50.
    const CPoint corner = pixelOf(P(30, 30));
    const CPoint outside = pixelOf(P(80, 0));
    auto at = [&](CPoint p) { return colourAt(p); };

    repaint();
    // A fill colour and an opacity alone paint nothing until fill has been called.
    EXPECT_EQ(at(inside), 0xFFFFFFu);

    draw->fill(dc.get(), inside);
    repaint();
    // Half of red over white: red 255, green and blue 255 * 0.5 = 127.5, cut to 127.
    EXPECT_EQ(at(inside), 0xFF7F7Fu);
    EXPECT_EQ(at(corner), 0xFF7F7Fu);
    EXPECT_EQ(at(outside), 0xFFFFFFu);

    draw->unfill(dc.get());
    repaint();
    EXPECT_EQ(at(inside), 0xFFFFFFu);
    EXPECT_EQ(at(corner), 0xFFFFFFu);
}

TEST_F(ModelTest, ATexturedFillPaintsTheTexelsAlsoOnEveryFigureOfAMultipleSelection)
{
    QTemporaryDir dir;
    // Exact matches are required, so a colour blended from neighbouring texels would fail.
    const std::set<unsigned> texels{0xC80000u, 0x00C800u, 0x0000C8u, 0xC8C800u};
    // One square picked alone, then two squares picked together.
    for (int together : {1, 2}) {
        SCOPED_TRACE(together);
        SetUp();
        std::vector<double> centres;
        for (int k = 0; k < together; ++k) {
            // Centres at -120 and 120 give squares from -170 to -70 and from 70 to 170, leaving a
            // gap of 140 between them.
            const double cx = -120 + 240 * k;
            centres.push_back(cx);
            polyline({P(cx - 50, -50), P(cx + 50, -50), P(cx + 50, 50), P(cx - 50, 50)});
            // On the second pass both squares are already selected when the second seed is given.
            draw->fill(dc.get(), pixelOf(P(cx, 0)));
        }
        if (together == 1)
            draw->fig.back()->setMultselect(false);  // as the selection tool picks one
        draw->setTexture(picture(dir), dc.get());
        repaint();
        for (double cx : centres) {
            std::set<unsigned> seen;
            // Inside, clear of the selection's handle marks on the sides.
            for (int y = -28; y <= 28; y += 4)
                for (int x = -28; x <= 28; x += 4) {
                    // The samples reach 28 units from the centre in steps of 4, 15 by 15 for each
                    // square, while the sides are 50 away.
                    const unsigned c = colourAt(pixelOf(P(cx + x, y)));
                    EXPECT_TRUE(texels.count(c)) << cx + x << ", " << y << ": " << std::hex << c;
                    seen.insert(c);
                }
            // Not one colour over all: the picture itself.
            EXPECT_GE(seen.size(), 2u) << cx;
        }
    }
}

}  // namespace
