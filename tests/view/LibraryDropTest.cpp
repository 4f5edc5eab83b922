// Symbols dropped on the drawing view from the library bar: the drop places a copy of
// the block at the world point under the drop, selected, as one undo step; a drop
// that carries no symbol is refused and places nothing.
#include "ViewFixture.h"

#include "figures/LibS.h"
#include "figures/Line.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include <string>

using zar::viewtest::ViewTest;

namespace {

class LibraryDropTest : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        startScreen();
        // A block "bolt": one line 0..20 along x, its box centre at (10, 0).
        std::string name = "bolt";
        draw->AddBlock(name);
        CLine line(std::vector<CVector>{CVector(0, 0, 0, 1), CVector(20, 0, 0, 1)});
        draw->vblocks.back()->add(&line);
        draw->vblocks.back()->updatecore();
    }
    // A drop of data at viewport pixel p; answers whether the view took it.
    bool drop(QMimeData* data, QPoint p)
    {
        QDragEnterEvent enter(p, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent e(QPointF(p), Qt::CopyAction, data, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &e);
        return e.isAccepted();
    }
    static QMimeData* symbol(const char* carried)
    {
        auto* d = new QMimeData;
        d->setData(CZarView::kSymbolMime, QByteArray(carried));
        return d;
    }
};

TEST_F(LibraryDropTest, aDroppedSymbolIsPlacedAtTheDropPointAndUndoTakesItAway)
{
    view->OnLine();
    std::unique_ptr<QMimeData> data(symbol("In Memory Blocks\nbolt"));
    ASSERT_TRUE(drop(data.get(), QPoint(120, 90)));

    ASSERT_EQ(draw->fit, 1);
    CFigure* placed = draw->fig[0];
    EXPECT_EQ(placed->getName(), CString("CLibS"));
    const CVector at = world(QPoint(120, 90));
    const CVector c = placed->getbox(nullptr).center();
    EXPECT_NEAR(c.x, at.x, 1e-3);
    EXPECT_NEAR(c.y, at.y, 1e-3);
    ASSERT_EQ(draw->vs.size(), 1u);
    EXPECT_EQ(draw->vs[0], placed);
    // The view is left selecting, with no button held: a move afterwards drags nothing.
    EXPECT_EQ(view->menu, CZarView::select);
    EXPECT_FALSE(CMouse::LBdown);
    // The block itself stays as it was defined, to be dropped again.
    EXPECT_NEAR(draw->vblocks[0]->getbox(nullptr).center().x, 10, 1e-3);

    view->OnEditUndo();
    EXPECT_EQ(draw->fit, 0);
}

TEST_F(LibraryDropTest, aDropWithoutASymbolIsRefused)
{
    const char* refused[] = {"bolt", "\nbolt", "In Memory Blocks\n"};
    for (const char* carried : refused) {
        SCOPED_TRACE(carried);
        std::unique_ptr<QMimeData> data(symbol(carried));
        EXPECT_FALSE(drop(data.get(), QPoint(120, 90)));
    }
    QMimeData text;
    text.setText("In Memory Blocks\nbolt");
    EXPECT_FALSE(drop(&text, QPoint(120, 90)));
    EXPECT_EQ(draw->fit, 0);
}

}  // namespace
