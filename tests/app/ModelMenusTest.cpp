// The style, camera, surface and modelling commands as the user reaches them: each is
// an item of the menu bar or a button of a bar and is enabled; the loft and the
// options sheet run from their menu items with the real dialogs answered.
#include "AppFixture.h"

#include "curves/Bezier.h"
#include "document/Draw.h"
#include "view/GridPag.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>

#include <functional>

using zar::apptest::AppTest;

namespace {

// Whether some menu of the bar or some toolbar carries the action.
bool reachable(CMainFrame& frame, QAction* a)
{
    for (QMenu* m : frame.menuBar()->findChildren<QMenu*>())
        if (m->actions().contains(a))
            return true;
    for (QToolBar* bar : frame.toolBars())
        if (bar->actions().contains(a))
            return true;
    return false;
}

// Runs act on the next modal dialog once it shows.
void onNextDialog(std::function<void(QWidget*)> act)
{
    QTimer::singleShot(0, [act] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr) << "no dialog shows";
        act(d);
    });
}

void pressButtonBox(QWidget* d, QDialogButtonBox::StandardButton which)
{
    auto* box = d->findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    box->button(which)->click();
}

class ModelMenusTest : public AppTest {
protected:
    // A click on the view, with Ctrl to add to the selection.
    void click(QPoint p, Qt::KeyboardModifiers mods)
    {
        QWidget* vp = frame->GetActiveView()->viewport();
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const bool press = t == QEvent::MouseButtonPress;
            QMouseEvent e(t, QPointF(p), QPointF(vp->mapToGlobal(p)), Qt::LeftButton,
                          press ? Qt::MouseButtons(Qt::LeftButton) : Qt::MouseButtons(Qt::NoButton), mods);
            QApplication::sendEvent(vp, &e);
        }
        QCoreApplication::processEvents();
    }
};

}  // namespace

TEST_F(ModelMenusTest, EveryCommandIsAnEnabledMenuItemOrButton)
{
    const UINT ids[] = {
        // Style.
        5042, 5046, 5044, 5115, 5116, 5048, 5051, 5050, 5052, 5053,
        // Camera, views, snap planes, shading and rendering.
        40130, 40142, 40149, 40150, 40151, 40152, 40147, 40148, 40156, 40158, 40160, 40159, 40218, 40219, 40220,
        40235, 40234,
        // Surfaces and the drawing tools for them.
        40133, 40175, 40135, 40178, 40136, 40177, 40138, 40279, 40167, 40278, 40141, 40134, 40225, 40236,
        // Modelling, properties, options and help.
        40143, 5126, 5125, 40197, 40233, 40276, 40285, 40222, 40223, 40224, 5123, 40275, 57632, 5107, 5108, 5041,
        5158, 5055,
    };
    frame->updateCommandUI();
    for (UINT id : ids) {
        QAction* a = frame->commandAction(id);
        ASSERT_NE(a, nullptr) << id;
        EXPECT_TRUE(reachable(*frame, a)) << id;
        EXPECT_TRUE(a->isEnabled()) << id;
        EXPECT_FALSE(a->text().startsWith("Command")) << id;
    }
    // The online help carries its check mark.
    EXPECT_TRUE(frame->commandAction(5055)->isChecked());
}

TEST_F(ModelMenusTest, TheShadingRenderingSolidsAndSurfacesWithoutAnActionAreShownDisabled)
{
    // Camera > Shading, Camera > Rendering, Surface > Solids and Surface > Surfaces.
    const UINT ids[] = {40179, 40181, 40186, 40187, 40184, 40188, 40201, 40208, 40202, 40205,
                        40189, 40192, 40191, 40194, 40190, 40193, 40170, 40174, 40165, 40163,
                        40169, 40173, 40176, 40171, 40168, 40172, 40166};
    frame->updateCommandUI();
    for (UINT id : ids) {
        QAction* a = frame->commandAction(id);
        ASSERT_NE(a, nullptr) << id;
        EXPECT_TRUE(reachable(*frame, a)) << id;
        EXPECT_FALSE(a->isEnabled()) << id;
    }
}

TEST_F(ModelMenusTest, LoftFromTheMenuBuildsTheSurfaceWithTheDialogsThicknessAndCap)
{
    CZarView* view = frame->GetActiveView();
    CDraw* draw = view->GetDrawing();
    for (int y : {100, 200}) {
        command(5030);
        drag(QPoint(100, y), QPoint(300, y));
    }
    command(5043);
    click(QPoint(200, 100), Qt::NoModifier);
    click(QPoint(200, 200), Qt::ControlModifier);
    ASSERT_EQ(draw->vs.size(), 2u);

    QString title;
    onNextDialog([&title](QWidget* d) {
        title = d->windowTitle();
        auto* thickness = d->findChild<QLineEdit*>("1066");
        ASSERT_NE(thickness, nullptr);
        thickness->setText("5");
        d->findChild<QAbstractButton*>("1095")->click();  // "Top"
        d->findChild<QAbstractButton*>(QString::number(IDOK))->click();
    });
    command(40133);
    EXPECT_EQ(title, QString("Thickness/Cap"));
    ASSERT_EQ(draw->fig.size(), 3u);
    auto* surface = dynamic_cast<CBezier*>(draw->fig.back());
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(surface->isSurface());
    // Thickness 5: a second layer 5 units off the first.
    EXPECT_EQ(surface->ncp2, 1);
    EXPECT_NEAR(surface->box.max().z - surface->box.min().z, 5, 1e-6);
}

TEST_F(ModelMenusTest, OptionsSheetFromTheMenuMarksTheDocumentOnlyOnOk)
{
    doc->SetModifiedFlag(false);
    QStringList pages;
    onNextDialog([&pages](QWidget* d) {
        auto* tabs = d->findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        for (int i = 0; i < tabs->count(); ++i)
            pages << tabs->tabText(i);
        pressButtonBox(d, QDialogButtonBox::Cancel);
    });
    command(5107);
    EXPECT_EQ(pages, QStringList({"Grid", "Paper Settings"}));
    EXPECT_FALSE(doc->IsModified());

    // OK with spacings the grid page accepts.
    onNextDialog([](QWidget* d) {
        QWidget* grid = d->findChild<QTabWidget*>()->widget(0);
        const auto edits = grid->findChildren<QLineEdit*>();
        ASSERT_EQ(edits.size(), 2);
        for (QLineEdit* e : edits)
            e->setText("20");
        pressButtonBox(d, QDialogButtonBox::Ok);
    });
    command(5107);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ModelMenusTest, OptionsSheetOpensOnTheDrawingsGridAndTakesAPlainOk)
{
    CSnap& snap = frame->GetActiveView()->GetDrawing()->snappy;
    snap.m_gridon = 1;
    snap.m_gridxspacing = 20;
    snap.m_gridyspacing = 30;
    doc->SetModifiedFlag(false);
    messages.messages.clear();
    QString horz, vert;
    bool shown = false, refused = false;
    onNextDialog([&](QWidget* d) {
        QWidget* grid = d->findChild<QTabWidget*>()->widget(0);
        auto* page = dynamic_cast<CGridPag*>(grid);
        ASSERT_NE(page, nullptr);
        horz = page->horzEdit()->text();
        vert = page->vertEdit()->text();
        shown = page->m_sgrid->isChecked();
        pressButtonBox(d, QDialogButtonBox::Ok);
        refused = d->isVisible();
        if (refused)
            static_cast<QDialog*>(d)->reject();
    });
    command(5107);
    EXPECT_FALSE(refused);
    EXPECT_EQ(horz, QString("20"));
    EXPECT_EQ(vert, QString("30"));
    EXPECT_TRUE(shown);
    // Taken at once, with no message, and the drawing's grid is as it was.
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(snap.m_gridon, 1);
    EXPECT_EQ(snap.m_gridxspacing, 20.0f);
    EXPECT_EQ(snap.m_gridyspacing, 30.0f);
}
