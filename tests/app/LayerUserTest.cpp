// Layers as a user meets them on a real X server: a layer removed with its figures
// through the layer bar (the question first, one Undo bringing the layer and every
// figure back where they were, pickable by a click, one Redo taking them again), and a
// locked layer that stays locked through the drawing file and the DXF file. The bar's
// rows and strip buttons are clicked through xdotool (XvfbUser.h).
#include "XvfbUser.h"

#include "app/LayerBar.h"
#include "curves/Cercle.h"
#include "figures/Rectangle.h"

#include <QFile>
#include <QListWidget>
#include <QToolBar>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using zar::xvfbuser::P;
using zar::xvfbuser::UserTest;
using zar::xvfbuser::xdotool;

constexpr UINT kRectangleTool = 5032, kSelectTool = 5043;

QByteArray bytesOf(const CString& path)
{
    QFile f(QString::fromStdString(path.toStdString()));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class LayerUser : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        layerBar().show();
        settle(200);
    }
    QListWidget& list() { return *layerBar().listWidget(); }
    int row(const char* name)
    {
        const QList<QListWidgetItem*> rows = list().findItems(QString::fromUtf8(name), Qt::MatchExactly);
        return rows.size() == 1 ? list().row(rows.front()) : -1;
    }
    int image(const char* name) { return layerBar().m_liblist.GetItemImage(row(name)); }
    std::vector<std::string> rows()
    {
        std::vector<std::string> out;
        for (int i = 0; i < list().count(); ++i)
            out.push_back(list().item(i)->text().toStdString());
        return out;
    }
    std::vector<std::string> layerNames()
    {
        std::vector<std::string> out;
        for (const FLAYER& l : drawing().veclayer)
            out.push_back(l.name.toStdString());
        return out;
    }
    const FLAYER* layer(const char* name)
    {
        for (const FLAYER& l : drawing().veclayer)
            if (l.name == name)
                return &l;
        return nullptr;
    }
    // The "Add Layer" button, the name typed into its dialog.
    void addLayer(const char* name)
    {
        CLayerad::setRunner([name](CLayerad& dlg) {
            dlg.m_layadd = name;
            return IDOK;
        });
        strip(CLayerD::ID_LAYER_ADD);
    }
    // A click on the layer's name in the bar.
    void clickRow(const char* name)
    {
        const int r = row(name);
        ASSERT_GE(r, 0) << name;
        const QRect box = list().visualItemRect(list().item(r));
        const QPoint g = list().viewport()->mapToGlobal(QPoint(box.left() + 60, box.center().y()));
        ASSERT_TRUE(xdotool({"mousemove", QString::number(g.x()), QString::number(g.y()), "click", "1"}));
        settle(200);
    }
    // A click on a button of the bar's strip.
    void strip(UINT id)
    {
        QAction* a = layerBar().toolAction(id);
        ASSERT_NE(a, nullptr);
        QWidget* w = layerBar().toolStrip()->widgetForAction(a);
        ASSERT_NE(w, nullptr);
        const QPoint g = w->mapToGlobal(w->rect().center());
        ASSERT_TRUE(xdotool({"mousemove", QString::number(g.x()), QString::number(g.y()), "click", "1"}));
        settle(200);
    }
    // The layer's row clicked, then the strip's button.
    void onLayer(const char* name, UINT id)
    {
        clickRow(name);
        strip(id);
    }
};

using Names = std::vector<std::string>;

// 600 circles and a rectangle on "Parts" (current), a line on "Normal" before them.
// Remove asks first; No keeps everything. Yes takes the layer and its figures; one
// Undo brings them all back in their places (the saved file is the one saved before),
// the layer in the bar and current again, and a click picks a circle; Redo removes
// them again.
TEST_F(LayerUser, ARemovedLayerComesBackWholeWithOneUndoAndGoesAgainWithRedo)
{
    console("line <-300,-300> <-250,-300>");
    addLayer("Parts");
    onLayer("Parts", CLayerD::ID_LAYER_CURRENT);
    ASSERT_EQ(drawing().currlayer.name, CString("Parts"));
    command(kRectangleTool);
    dragWorld(P(300, 100), P(400, 180));
    command(kSelectTool);
    console("circle <0,0> 5");
    clickWorld(P(5, 0));
    ASSERT_EQ(drawing().vs.size(), 1u) << "the circle is not selected";
    console("arraycopy 20 15 30 15 1 0");
    clickAt(QPoint(5, 5));  // nothing selected
    ASSERT_EQ(figuresOf<CCercle>().size(), 600u);
    ASSERT_EQ(drawing().fig.size(), 602u);
    const std::vector<CFigure*> before = drawing().fig;
    saveAs("before.tkd");
    const QByteArray saved = bytesOf(file("before.tkd"));
    ASSERT_FALSE(saved.isEmpty());

    // The question names the layer and its figures; No removes nothing.
    messages().messages.clear();
    messages().types.clear();
    messages().answer = IDNO;
    onLayer("Parts", CLayerD::ID_LAYER_REMOVE);
    ASSERT_EQ(messages().messages.size(), 1u);
    EXPECT_EQ(messages().messages[0], CString("Remove the layer 'Parts' and the 601 figures on it?"));
    EXPECT_EQ(messages().types[0] & MB_TYPEMASK, MB_YESNO);
    EXPECT_EQ(drawing().fig.size(), 602u);
    EXPECT_EQ(layerNames(), (Names{"Normal", "Parts"}));

    messages().answer = IDYES;
    strip(CLayerD::ID_LAYER_REMOVE);
    ASSERT_EQ(drawing().fig.size(), 1u);
    EXPECT_EQ(layerNames(), Names{"Normal"});
    EXPECT_EQ(rows(), Names{"Normal"});
    EXPECT_EQ(drawing().currlayer.name, CString("Normal"));

    // One Undo: every figure, in its place, the layer current again and in the bar.
    key("ctrl+z");
    settle(300);
    ASSERT_EQ(drawing().fig.size(), 602u) << "one undo did not bring every figure back";
    EXPECT_EQ(drawing().fig, before);
    EXPECT_EQ(layerNames(), (Names{"Normal", "Parts"}));
    EXPECT_EQ(rows(), (Names{"Parts", "Normal"}));
    EXPECT_EQ(drawing().currlayer.name, CString("Parts"));
    EXPECT_EQ(image("Parts"), CLayerD::kCurrent);
    saveAs("undone.tkd");
    EXPECT_TRUE(bytesOf(file("undone.tkd")) == saved) << "the file saved after the undo differs";
    screenshot("undone");

    // A click picks a restored circle: the one at (15 * 7, 15 * 11), clicked on its edge.
    const CVector centre = P(15 * 7, 15 * 11);
    CFigure* wanted = nullptr;
    for (CCercle* c : figuresOf<CCercle>()) {
        const CAABB b = c->getbox(nullptr);
        if (std::abs((b.min.x + b.max.x) / 2 - centre.x) < 0.5 && std::abs((b.min.y + b.max.y) / 2 - centre.y) < 0.5)
            wanted = c;
    }
    ASSERT_NE(wanted, nullptr);
    clickWorld(P(centre.x + 5, centre.y));
    ASSERT_EQ(drawing().vs.size(), 1u) << "a click does not pick a restored circle";
    EXPECT_EQ(drawing().vs[0], wanted);
    clickAt(QPoint(5, 5));

    // Redo takes the layer and its figures again.
    key("ctrl+y");
    settle(300);
    EXPECT_EQ(drawing().fig.size(), 1u);
    EXPECT_EQ(layerNames(), Names{"Normal"});
    EXPECT_EQ(rows(), Names{"Normal"});
}

// A layer locked from the bar stays locked, with the lock in its row, after the drawing
// is saved and opened again and after a DXF export is brought in again; its figures
// cannot be picked. The DXF file says so in the layer's flags.
TEST_F(LayerUser, ALockedLayerStaysLockedThroughTheDrawingFileAndTheDxfFile)
{
    addLayer("Frame");
    onLayer("Frame", CLayerD::ID_LAYER_CURRENT);
    command(kRectangleTool);
    dragWorld(P(-200, -150), P(100, 150));
    command(kSelectTool);
    ASSERT_EQ(drawing().fig.size(), 1u);
    onLayer("Frame", CLayerD::ID_LAYER_LOCK);
    ASSERT_NE(layer("Frame"), nullptr);
    ASSERT_TRUE(layer("Frame")->lock);

    auto expectLocked = [&](const char* when) {
        SCOPED_TRACE(when);
        const FLAYER* frameLayer = layer("Frame");
        ASSERT_NE(frameLayer, nullptr);
        EXPECT_TRUE(frameLayer->lock);
        EXPECT_EQ(image("Frame"), CLayerD::kLocked);
        CFigure* rect = nullptr;
        for (CFigure* f : drawing().fig)
            if (f->getLayer().name == CString("Frame"))
                rect = f;
        ASSERT_NE(rect, nullptr);
        EXPECT_TRUE(rect->getLayer().lock);
        clickWorld(P(-200, 0));
        EXPECT_TRUE(drawing().vs.empty()) << "a figure of the locked layer was picked";
        clickAt(QPoint(5, 5));
    };
    expectLocked("locked");
    saveAndReopen("locked.tkd");
    expectLocked("reopened");

    saveAsDxf("locked.dxf");
    QByteArray text = bytesOf(file("locked.dxf"));
    text.replace("\r", "");
    EXPECT_TRUE(text.contains("\n  2\nFrame\n 70\n     4\n")) << "the DXF layer record is not locked: "
                                                                  << text.mid(text.indexOf("\nFrame\n") - 120, 200).toStdString();
    constexpr UINT kNew = 57600;
    command(kNew);
    settle(300);
    ASSERT_TRUE(drawing().fig.empty());
    ASSERT_TRUE(importDxf("again.dxf", text.constData()));
    settle(300);
    expectLocked("imported");
}

TEST(LayerUserOnXvfb, Runs)
{
    zar::xvfbuser::runOnXvfb("LayerUser.*");
}

}  // namespace
