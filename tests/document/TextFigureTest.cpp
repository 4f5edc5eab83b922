// The text figure in a drawing: its hit tests (a click inside the frame selects it
// whole about the frame's centre, a miss hides the editor), the character heights that
// follow the camera's zoom when the text is painted, and the turn and the drag that
// carry the editor's rectangle with the frame; a text kept without its document
// (imported, copied, reopened) edited, undone, saved and painted as one holding it.
#include "DrawingFixture.h"

#include "annotation/DimParts.h"
#include "annotation/TextZar.h"
#include "platform/MemFile.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

CVector P(double x, double y) { return CVector(x, y, 0, 1); }

class TextFigureTest : public DrawingFixture {
protected:
    TextFigureTest() : DrawingFixture("textfiguretest_") {}

    // A text "Beam 12" at (0, 0) in a frame fitted to it, in the drawing.
    CTextZar* text()
    {
        auto* t = new CTextZar();
        t->setPtsBegin(P(0, 0));
        t->setMove(true, P(300, -60));
        t->create(P(300, -60));
        t->getCharge();
        t->assign(dc.get(), P(0, 0), "Beam 12", nullptr);
        draw->create(t, -1);
        return t;
    }

    static std::vector<long> heights(CTextZar& t)
    {
        std::vector<long> out;
        CTxtED& ed = *t.editor();
        for (long i = 0; i < ed.GetTextLength(); ++i) {
            ed.SetSel(i, i + 1);
            CHARFORMAT cf;
            ed.GetSelectionCharFormat(cf);
            out.push_back(cf.yHeight);
        }
        ed.SetSel(0, 0);
        return out;
    }

    // t painted alone on a white image of the fixture's size and mapping, the mapping
    // moved right by dx pixels.
    static QImage painted(CTextZar& t, int dx = 0)
    {
        QImage img(1100, 851, QImage::Format_RGB32);
        img.fill(Qt::white);
        auto on = CDC::fromImage(img);
        on->SetViewportOrg(dx, 850);
        t.draw(on.get());
        on.reset();
        return img;
    }

    // The box of the pixels that are not white.
    static QRect inkBox(const QImage& img)
    {
        QRect box;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) != qRgb(255, 255, 255))
                    box |= QRect(x, y, 1, 1);
        return box;
    }

    static std::vector<uint8_t> record(CTextZar& t)
    {
        CMemFile f;
        t.savefile(f);
        return f.bytes();
    }

    static void expectSameOutline(CTextZar& t)
    {
        CMesh* r = t.getRectangle()->getMesh();
        ASSERT_EQ(r->Vcount(), t.mesh.Vcount());
        for (int i = 0; i < t.mesh.Vcount(); ++i) {
            const CVector a = t.mesh.Vector(i), b = r->Vector(i);
            EXPECT_NEAR(a.x, b.x, 1e-4) << "corner " << i;
            EXPECT_NEAR(a.y, b.y, 1e-4) << "corner " << i;
        }
    }
};

}  // namespace

TEST_F(TextFigureTest, AClickInsideSelectsTheTextWholeAndAMissHidesTheEditor)
{
    CTextZar* t = text();
    t->draw(dc.get());  // the first paint makes the editor
    t->edittext();      // opened for typing, as a double click does
    ASSERT_TRUE(t->WndVisible());
    const CVector centre = t->box.center();

    struct Case {
        const char* what;
        CVector at;
        bool hit;
    };
    // Inside the frame (which assign fitted to the text) but off its outline, then
    // well outside it.
    const Case cases[] = {{"inside, off the outline", centre, true},
                          {"outside", CVector(t->box.max()) + CVector(300, 300, 0, 0), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t->edittext();
        t->setRotateCenter(P(-999, -999));
        EXPECT_EQ(t->PtinRegion(c.at), c.hit);
        EXPECT_EQ(t->WndVisible(), c.hit) << "a miss hides the editor";
        EXPECT_EQ(t->click, c.hit);
        EXPECT_EQ(t->getselectmode(), c.hit ? full : null);
        if (c.hit) {
            EXPECT_NEAR(t->getRotateCenter().x, centre.x, 1e-9);
            EXPECT_NEAR(t->getRotateCenter().y, centre.y, 1e-9);
        }
        t->edittext();
        EXPECT_EQ(t->inRegion(c.at), c.hit);
        EXPECT_EQ(t->WndVisible(), c.hit);
    }
}

TEST_F(TextFigureTest, PaintingAtAnyZoomKeepsTheRecordAndScalesTheCharactersWithTheDrawing)
{
    CTextZar* t = text();
    t->draw(dc.get());
    t->editor()->ShowWindow(SW_HIDE);
    // Mixed heights: each character keeps its own size in the drawing.
    CHARFORMAT big = CTextZar::defaultFormat();
    big.dwMask = CFM_SIZE;
    big.yHeight = 480;
    t->editor()->SetSel(0, 2);
    t->editor()->SetSelectionCharFormat(big);
    t->editor()->SetSel(0, 0);
    const std::vector<long> stored = heights(*t);
    ASSERT_EQ(stored, (std::vector<long>{480, 480, 200, 200, 200, 200, 200}));
    const std::vector<uint8_t> saved = record(*t);
    const QImage first = painted(*t);
    const QRect firstInk = inkBox(first);
    ASSERT_FALSE(firstInk.isEmpty());

    // The screen length of 200 drawing units, measured by the projection: the painted
    // characters grow and shrink by its ratio, while what the figure stores stays.
    auto screenLength = [] {
        CVector o(0, 0, 0, 1), x(200, 0, 0, 1);
        const CPoint a = o, b = x;
        return std::hypot(double(b.x - a.x), double(b.y - a.y));
    };
    const double before = screenLength();
    for (float zoom : {2.0f, 0.5f, 3.0f}) {
        SCOPED_TRACE(zoom);
        draw->cam.zoom(zoom);
        const double ratio = screenLength() / before;
        ASSERT_NE(ratio, 1.0);
        const QRect ink = inkBox(painted(*t));
        EXPECT_NEAR(double(ink.height()) / firstInk.height(), ratio, 0.2 * ratio);
        EXPECT_NEAR(double(ink.width()) / firstInk.width(), ratio, 0.2 * ratio);
        EXPECT_EQ(heights(*t), stored);
        EXPECT_EQ(record(*t), saved);
        EXPECT_FALSE(t->WndVisible());
    }
    // Back at the first zoom, the first picture comes back.
    draw->cam.zoom(1.0f);
    EXPECT_EQ(painted(*t), first);
    EXPECT_EQ(record(*t), saved);
}

// A text paints from what it stores and the view alone: after any zooms and changes of
// the screen's size it paints as a copy read from its record just then does. Plain,
// turned and several formats in several paragraphs, held in a document or not.
TEST_F(TextFigureTest, ATextPaintsAsACopyReadFromItsRecordAtEveryZoomAndScreenSize)
{
    struct Case {
        const char* name;
        std::function<void(CTextZar&)> make;
    };
    const std::vector<Case> cases = {
        {"plain", [](CTextZar&) {}},
        {"turned", [](CTextZar& t) {
             t.setRotateCenter(t.box.center());
             t.rotate(float(30 * M_PI / 180), -1);
             t.updatecore();
         }},
        {"formats and paragraphs in a document", [this](CTextZar& t) {
             t.setText("Beam 12\rstore and\nstairs", dc.get());
             CTxtED& ed = *t.editor();
             ed.holdDocument();
             CHARFORMAT cf = CTextZar::defaultFormat();
             cf.dwMask = CFM_SIZE | CFM_COLOR | CFM_OFFSET;
             cf.yHeight = 330;
             cf.crTextColor = RGB(200, 0, 0);
             cf.yOffset = 60;
             ed.SetSel(2, 6);
             ed.SetSelectionCharFormat(cf);
             ed.SetSel(0, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        draw->cam.zoom(1.0f);
        const CSize screen = draw->setpixel0(1100, 850);
        CTextZar* t = text();
        t->draw(dc.get());
        t->editor()->ShowWindow(SW_HIDE);
        c.make(*t);
        (void)painted(*t);
        const std::vector<uint8_t> saved = record(*t);
        struct Step {
            const char* name;
            float zoom;
            int width, height;
        };
        for (const Step& s : {Step{"zoomed in", 2.0f, 1100, 850}, Step{"zoomed out", 0.6f, 1100, 850},
                              Step{"a smaller window", 0.6f, 700, 500}, Step{"zoomed in again", 1.7f, 700, 500},
                              Step{"a larger window", 1.7f, 1400, 1000}}) {
            SCOPED_TRACE(s.name);
            draw->cam.zoom(s.zoom);
            draw->setpixel0(s.width, s.height);
            const QImage now = painted(*t);
            EXPECT_EQ(record(*t), saved);
            CMemFile f(saved);
            CTextZar fresh(f, dc.get());
            EXPECT_EQ(now, painted(fresh));
            EXPECT_GT(inkBox(now).width(), 20);
        }
        draw->setpixel0(screen.cx, screen.cy);
    }
}

// A text beyond the view is neither laid out nor drawn; one partly in the view draws
// its part there as it draws whole.
TEST_F(TextFigureTest, ATextOutsideTheViewIsNotLaidOutAndOnePartlyInDrawsItsPart)
{
    CTextZar* t = text();
    t->draw(dc.get());
    t->editor()->ShowWindow(SW_HIDE);
    std::unique_ptr<CTextZar> unpainted(dynamic_cast<CTextZar*>(t->generateCopy()));
    const QImage whole = painted(*t, 200);
    const QRect ink = inkBox(whole);
    ASSERT_GT(ink.width(), 20);
    // Half of the characters past the image's left edge.
    const int shift = -(ink.left() + ink.width() / 2);
    const QImage part = painted(*t, 200 + shift);
    EXPECT_GT(inkBox(part).width(), ink.width() / 3);
    for (int y = ink.top(); y <= ink.bottom(); ++y)
        for (int x = 0; x <= ink.right() + shift; ++x)
            ASSERT_EQ(part.pixel(x, y), whole.pixel(x - shift, y)) << x << "," << y;

    EXPECT_EQ(inkBox(painted(*unpainted, -100000)), QRect());
    EXPECT_EQ(unpainted->editor()->paintedBytes(), 0u) << "laid out though far off the view";
    EXPECT_EQ(painted(*unpainted, 200), whole);
    EXPECT_GT(unpainted->editor()->paintedBytes(), 0u);
}

TEST_F(TextFigureTest, TurningAndDraggingCarryTheEditorRectangleWithTheFrame)
{
    CTextZar* t = text();
    ASSERT_TRUE(t->PtinRegion(t->box.center()));  // selected whole about the frame's centre
    const CVector c = t->getRotateCenter();
    std::vector<CVector> before;
    for (int i = 0; i < t->mesh.Vcount(); ++i)
        before.push_back(t->mesh.Vector(i));

    // A quarter turn: the mouse at 90 degrees from the centre.
    t->Rotate(-1, c + CVector(100, 0, 0, 0), c + CVector(0, 100, 0, 0));
    for (int i = 0; i < t->mesh.Vcount(); ++i) {
        SCOPED_TRACE(i);
        const CVector a = before[std::size_t(i)] - c, b = t->mesh.Vector(i) - c;
        EXPECT_NEAR(std::hypot(b.x, b.y), std::hypot(a.x, a.y), 1e-4);
        EXPECT_NEAR((a.x * b.x + a.y * b.y) / (std::hypot(a.x, a.y) * std::hypot(b.x, b.y)), 0, 1e-5)
            << "turned by a right angle";
    }
    expectSameOutline(*t);

    // A drag step moves frame and rectangle by the mouse's step.
    std::vector<CVector> turned;
    for (int i = 0; i < t->mesh.Vcount(); ++i)
        turned.push_back(t->mesh.Vector(i));
    t->translate(nullptr, dc.get(), P(10, 10), P(60, -20));
    for (int i = 0; i < t->mesh.Vcount(); ++i) {
        EXPECT_NEAR(t->mesh.Vector(i).x, turned[std::size_t(i)].x + 50, 1e-6);
        EXPECT_NEAR(t->mesh.Vector(i).y, turned[std::size_t(i)].y - 30, 1e-6);
    }
    expectSameOutline(*t);
}

TEST_F(TextFigureTest, ATextWithoutItsDocumentIsEditedCopiedUndoneSavedAndReopenedAsOneHoldingIt)
{
    // An imported text keeps no document; its twin holds one from the import on.
    draw->AddPlacedText(dc.get(), P(-200, 100), CVector(1, 0, 0, 0), CVector(0, 1, 0, 0), 0.5, 0, "Room 101", 24,
                        "", "center");
    ASSERT_EQ(draw->fig.size(), 1u);
    auto* lazy = dynamic_cast<CTextZar*>(draw->fig[0]);
    ASSERT_NE(lazy, nullptr);
    std::unique_ptr<CTextZar> held(dynamic_cast<CTextZar*>(lazy->generateCopy()));
    held->editor()->holdDocument();
    EXPECT_FALSE(lazy->editor()->holdsDocument());
    const std::vector<uint8_t> imported = record(*lazy);
    EXPECT_EQ(record(*held), imported);

    // Painted (its layout made and given back), then edited: the paint follows the edit.
    const QImage first = painted(*lazy);
    EXPECT_EQ(first, painted(*held));
    draw->forundo(lazy, "Memento");
    for (CTextZar* t : {lazy, held.get()})
        t->setText("Room 101\rstore and\nstairs", dc.get());
    const QImage edited = painted(*lazy);
    EXPECT_NE(edited, first);
    EXPECT_EQ(edited, painted(*held));
    EXPECT_EQ(record(*lazy), record(*held));
    EXPECT_FALSE(lazy->editor()->holdsDocument());

    // A copy of the edited text, and the undo of the edit.
    std::unique_ptr<CTextZar> copy(dynamic_cast<CTextZar*>(lazy->generateCopy()));
    EXPECT_EQ(record(*copy), record(*held));
    EXPECT_EQ(painted(*copy), edited);
    std::string cmd;
    draw->undo(cmd, true);
    ASSERT_EQ(draw->fig.size(), 1u);
    auto* undone = dynamic_cast<CTextZar*>(draw->fig[0]);
    ASSERT_NE(undone, nullptr);
    EXPECT_EQ(record(*undone), imported);
    EXPECT_EQ(painted(*undone), first);

    // Saved and reopened: the same record and picture, still without a document.
    CMemFile file;
    copy->savefile(file);
    file.SeekToBegin();
    CTextZar reopened(file, dc.get());
    EXPECT_FALSE(reopened.editor()->holdsDocument());
    EXPECT_EQ(record(reopened), record(*held));
    EXPECT_EQ(painted(reopened), edited);
}

// Texts hold their frame as a rectangle figure only while the mouse drags it; asked for
// later, the frame of every text is its outline, however the text came to be, and a
// move carries it along. A copy saves and paints as the text it copies.
TEST_F(TextFigureTest, EveryTextAnswersItsOutlineAsItsFrameAndACopySavesAndPaintsAsTheOriginal)
{
    CTextZar* dragged = text();
    CTextZar placed;
    placed.assignPlaced(dc.get(), P(40, -30), CVector(1, 0, 0, 0), CVector(0, 1, 0, 0), 0, 0, 40, "Room 7", nullptr);
    const std::vector<uint8_t> saved = record(placed);
    CMemFile f(saved);
    CTextZar read(f, dc.get());

    struct Case {
        const char* what;
        CTextZar* t;
    };
    for (const Case& c : {Case{"dragged", dragged}, Case{"placed", &placed}, Case{"read", &read}}) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CTextZar> copy(static_cast<CTextZar*>(c.t->generateCopy()));
        EXPECT_EQ(record(*copy), record(*c.t));
        EXPECT_EQ(painted(*copy), painted(*c.t));
        ASSERT_EQ(copy->mesh.Vcount(), 4);
        expectSameOutline(*copy);
        copy->translate(nullptr, dc.get(), P(10, 10), P(60, -20));
        expectSameOutline(*copy);
        expectSameOutline(*c.t);
    }
    EXPECT_EQ(record(read), saved);
}

// The record holds whole twips. A text made at an exact height (a dimension's label)
// reopens at that height, in the view it was saved in and in another, whatever part of
// a twip its height had; and a text read from a file is written again byte for byte.
// Zoomed far out a drawing unit is a few twips, where a rounded twip is a large part.
// The files of the first versions hold no reference height vector of their own.
TEST_F(TextFigureTest, ATextOfAnExactHeightReopensAtItAndOneReadIsSavedAsRead)
{
    const double zooms[] = {1.0, 0.05, 3.0};
    const double heights[] = {3.5, 2.5, 0.7, 120.0};
    for (int version : {0, 2})
    for (double zoom : zooms)
        for (double h : heights) {
            SCOPED_TRACE("version " + std::to_string(version) + ", zoom " + std::to_string(zoom) + ", height " +
                         std::to_string(h));
            CMesh::setDocumentVersion(version);
            draw->setzoomrat(zoom, nullptr);
            CTextZar label;
            dimension::placeLabel(label, dc.get(), "12.5", h, P(40, 30));
            ASSERT_NEAR(label.drawnHeight(dc.get()), h, 1e-9 * h);
            const std::vector<uint8_t> saved = record(label);

            CMemFile in(saved, "drawing.tkd");
            CTextZar back(in, dc.get());
            EXPECT_NEAR(back.drawnHeight(dc.get()), h, 1e-6 * h) << "reopened in the view it was saved in";
            EXPECT_EQ(record(back), saved) << "read, then saved: the same bytes";
            draw->setzoomrat(zoom * 7.3, nullptr);
            EXPECT_NEAR(back.drawnHeight(dc.get()), h, 1e-4 * h) << "shown in another view";
            EXPECT_EQ(record(back), saved);
        }
}
