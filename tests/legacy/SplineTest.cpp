// The closed composite spline: an open one draws like a group, closing adds join
// curves and lists every node, a closed one is filled with its colour or texture,
// node drags against whole moves, the box handle press, and the drawing file keeping
// it as a plain group.
#include "legacy/Spline.h"

#include "figure/FigureFixture.h"
#include "platform/DC.h"
#include "platform/MemFile.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <memory>

namespace {

class SplineTest : public FigureTest {
protected:
    static CVector at(int x, int y) { return CVector(CPoint(x, y)); }

    // Two straight pieces A -> B -> C of an open triangle.
    template <class Group>
    static void twoPieces(Group& g)
    {
        CBezier ab(at(60, 60), at(300, 80), 1);
        CBezier bc(at(300, 80), at(180, 260), 1);
        g.add(&ab);
        g.add(&bc);
        g.updatecore();
    }

    // What paint draws on a white 400 x 320 image.
    template <class Paint>
    static QImage painted(Paint paint)
    {
        QImage img(400, 320, QImage::Format_RGB32);
        img.fill(Qt::white);
        CDC dc;
        dc.attach(&img);
        paint(&dc);
        dc.detach();
        return img;
    }
    static QImage drawn(CFigure& f)
    {
        return painted([&](CDC* dc) { f.draw(dc); });
    }
    static COLORREF colourAt(const QImage& img, int x, int y)
    {
        const QRgb p = img.pixel(x, y);
        return RGB(qRed(p), qGreen(p), qBlue(p));
    }
};

TEST_F(SplineTest, openCompositeDrawsLikeAGroup)
{
    CLibS group;
    CSpline spline;
    twoPieces(group);
    twoPieces(spline);
    const QImage a = drawn(group), b = drawn(spline);
    EXPECT_TRUE(a == b);
    int painted = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            painted += (a.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(painted, 200);
}

TEST_F(SplineTest, closingTwiceAddsTwoJoinsAndListsEveryNode)
{
    CSpline s;
    EXPECT_EQ(s.closecurve(), nullptr);  // nothing to close
    EXPECT_EQ(s.iter, 0);
    twoPieces(s);
    std::unique_ptr<CFigure> j1(s.closecurve());
    ASSERT_TRUE(j1);
    EXPECT_EQ(s.iter, 3);
    // The join runs from the end of the last piece to the start of the first.
    const auto* join = dynamic_cast<CBezier*>(s.elem[2]);
    ASSERT_TRUE(join);
    EXPECT_TRUE(join->ContP.front() == at(180, 260));
    EXPECT_TRUE(join->ContP.back() == at(60, 60));
    std::unique_ptr<CFigure> j2(s.closecurve());
    ASSERT_TRUE(j2);
    EXPECT_EQ(s.iter, 4);
    std::size_t nodes = 0;
    for (CFigure* e : s.elem)
        nodes += dynamic_cast<CBezier*>(e)->ContP.size();
    ASSERT_EQ(s.v.size(), nodes);
    EXPECT_EQ(s.v.back().first, 3);
    // Every node names a point that is there.
    for (auto [e, k] : s.v)
        EXPECT_LT(std::size_t(k), dynamic_cast<CBezier*>(s.elem[std::size_t(e)])->ContP.size());
}

TEST_F(SplineTest, closedCompositeIsFilledWithItsColourOrTexture)
{
    QTemporaryDir dir;
    const QString red = dir.filePath("red.bmp");
    QImage tex(8, 8, QImage::Format_RGB32);
    tex.fill(QColor(255, 0, 0));
    ASSERT_TRUE(tex.save(red));

    struct Case {
        const char* name;
        CString texture;
        bool closed;
        COLORREF inside;
    };
    const Case cases[] = {
        {"open", "", false, RGB(255, 255, 255)},
        {"colour", "", true, RGB(0, 0, 255)},
        {"texture", CString(red.toStdString().c_str()), true, RGB(255, 0, 0)},
    };
    for (const Case& k : cases) {
        CSpline s;
        twoPieces(s);
        std::unique_ptr<CFigure> join(s.closecurve());
        s.bcolor = RGB(0, 0, 255);
        s.setFillAlpha(1.0);
        s.extras().texture_file = k.texture;
        QImage img(400, 320, QImage::Format_RGB32);
        img.fill(Qt::white);
        CDC dc;
        dc.attach(&img);
        if (k.closed)
            s.closecurve(CVector(), &dc);
        else
            s.draw(&dc);
        dc.detach();
        EXPECT_EQ(s.cl, k.closed) << k.name;
        // Well inside the triangle and outside it.
        EXPECT_EQ(colourAt(img, 180, 130), k.inside) << k.name;
        EXPECT_EQ(colourAt(img, 380, 300), RGB(255, 255, 255)) << k.name;
    }
}

TEST_F(SplineTest, translateMovesANodeOrTheWholeComposite)
{
    CSpline s;
    twoPieces(s);
    std::unique_ptr<CFigure> join(s.closecurve());
    auto nodes = [&] {
        std::vector<CVector> out;
        for (auto [e, k] : s.v)
            out.push_back(dynamic_cast<CBezier*>(s.elem[std::size_t(e)])->ContP[std::size_t(k)]);
        return out;
    };
    const std::vector<CVector> before = nodes();

    // Not picked: nothing moves.
    s.click = false;
    s.translate(nullptr, nullptr, at(300, 80), at(320, 40));
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_TRUE(nodes()[i] == before[i]) << i;

    // From the shared node B: both entries at B move, the rest stay.
    s.click = true;
    s.translate(nullptr, nullptr, at(300, 80), at(320, 40));
    const std::vector<CVector> dragged = nodes();
    int movedCount = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] == at(300, 80)) {
            EXPECT_TRUE(dragged[i] == at(320, 40)) << i;
            ++movedCount;
        } else {
            EXPECT_TRUE(dragged[i] == before[i]) << i;
        }
    }
    EXPECT_EQ(movedCount, 2);
    // The piece is rebuilt through the new node.
    auto* ab = dynamic_cast<CBezier*>(s.elem[0]);
    ASSERT_TRUE(ab);
    EXPECT_TRUE(ab->ptbegin.back() == at(320, 40));
    EXPECT_TRUE(ab->CP[1] == at(320, 40));

    // From open space: the whole composite moves by the drag.
    s.translate(nullptr, nullptr, at(200, 300), at(210, 290));
    const std::vector<CVector> whole = nodes();
    const CVector d = at(210, 290) - at(200, 300);
    for (std::size_t i = 0; i < whole.size(); ++i) {
        EXPECT_NEAR(whole[i].x, dragged[i].x + d.x, 1e-6) << i;
        EXPECT_NEAR(whole[i].y, dragged[i].y + d.y, 1e-6) << i;
    }
}

TEST_F(SplineTest, pressOnTheBoxHandleArmsEveryPiece)
{
    CSpline s;
    twoPieces(s);
    std::unique_ptr<CFigure> join(s.closecurve());
    s.updatecore();
    ASSERT_FALSE(s.ia().core.empty());
    // A press on the handle selects even when no piece lies under it.
    const CVector handle = s.ia().core[0];
    ASSERT_TRUE(s.Rectangleselect(handle));
    EXPECT_TRUE(s.PtinRegion(handle));
    EXPECT_EQ(s.getselectmode(), st);
    for (CFigure* e : s.elem) {
        EXPECT_EQ(e->getselectmode(), st);
        EXPECT_TRUE(e->getmultcore());
        EXPECT_EQ(e->getrecselect(), s.getrecselect());
    }
    // The flags cover every piece, the joins included.
    for (int i = 0; i < s.iter; ++i)
        EXPECT_LE(s.getsel(i), 1);
    // Far from everything: not picked.
    EXPECT_FALSE(s.PtinRegion(at(395, 5)));
}

// The frame axes run from the box centre to the edge midpoints; a composite inside a
// symbol under a multiple selection draws no marks.
TEST_F(SplineTest, selectionMarksDrawTheFrameAxes)
{
    CSpline s;
    twoPieces(s);
    s.updatecore();
    ASSERT_GE(s.ia().core.size(), 12u);
    auto marks = [&] { return painted([&](CDC* dc) { s.drawselect(dc); }); };
    const QImage img = marks();
    const CPoint o = CPoint(s.ia().core[8]), h = CPoint(s.ia().core[9]);
    // A third of the way along the axis to handle 9 (away from the labels).
    const int x = o.x + (h.x - o.x) / 3, y = o.y + (h.y - o.y) / 3;
    bool hit = false;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            hit = hit || (img.pixel(x + dx, y + dy) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_TRUE(hit);
    s.multiselect = true;
    s.setLibstatus(true);
    EXPECT_TRUE(marks() == painted([](CDC*) {}));
}

TEST_F(SplineTest, storedAsAPlainGroup)
{
    CBezier::registerReaders();
    CSpline s;
    twoPieces(s);
    std::unique_ptr<CFigure> join(s.closecurve());
    EXPECT_EQ(CLibS::figtypeOf(s), CLibS::figtypeOf(CLibS()));
    CMemFile m;
    s.savefile(m);
    // The same bytes as a group holding the same pieces.
    CLibS g;
    for (CFigure* e : s.elem)
        g.add(e);
    CMemFile mg;
    g.savefile(mg);
    EXPECT_EQ(m.bytes(), mg.bytes());
    m.SeekToBegin();
    std::unique_ptr<CFigure> back(CLibS::readFigure(CLibS::figtypeOf(s), m, nullptr));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, CString("CLibS"));
    auto* group = dynamic_cast<CLibS*>(back.get());
    ASSERT_TRUE(group);
    EXPECT_EQ(dynamic_cast<CSpline*>(back.get()), nullptr);
    EXPECT_EQ(group->iter, 3);
}

}  // namespace
