// The layer bar: its strip buttons and list clicks change the drawing's layers, and
// the rows always show the drawing's layers last first with the state of each.
#include "AppFixture.h"

#include "app/LayerBar.h"
#include "figures/Line.h"

#include <QListWidget>

#include <string>
#include <vector>

using zar::apptest::AppTest;

namespace {

// Works the layer bar as a user does, with tool buttons and mouse events on its list, and checks
// the drawing's layers, the list model and the list widget against each other. The drawing keeps
// its layers in the order they were added, while the list shows them reversed, so the newest is on
// top. Most buttons act on the selected row, so tests click a row before pressing one. The name
// dialog is replaced by a static runner, which has to be installed before Add is pressed and is
// removed after each test.
class LayerBarTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        bar = dynamic_cast<CLayerD*>(frame->m_wndlaydia);
        ASSERT_NE(bar, nullptr);
        // The bar is shown and its events are processed so that the list is laid out; the mouse
        // helper takes its click positions from the rows' rectangles.
        bar->show();
        QCoreApplication::processEvents();
        list = bar->listWidget();
    }

    void TearDown() override
    {
        // The runner is static, so without this it would go on answering the dialog in later
        // tests.
        CLayerad::setRunner({});
        AppTest::TearDown();
    }

    CDraw& draw() { return *doc->m_objects; }

    // The user answers the "Add Layer" dialog with name (OK) or cancels.
    void answerAdd(const char* name, int button = IDOK)
    {
        // The lambda keeps the pointer, not a copy of the text, so name has to live until the
        // dialog runs; the string literals passed here do. The name is filled in even when the
        // button is Cancel, which lets a test check that a cancelled name is dropped.
        CLayerad::setRunner([name, button](CLayerad& dlg) {
            dlg.m_layadd = name;
            return button;
        });
    }

    void press(UINT id)
    {
        QAction* a = bar->toolAction(id);
        ASSERT_NE(a, nullptr);
        a->trigger();
        QCoreApplication::processEvents();
    }

    void add(const char* name)
    {
        answerAdd(name);
        press(CLayerD::ID_LAYER_ADD);
    }

    void mouse(QEvent::Type t, int row, Qt::MouseButtons held)
    {
        // A list view takes its mouse events on the viewport, and visualItemRect gives positions
        // in the viewport's coordinates, so the event is sent there and not to the list itself.
        QWidget* vp = list->viewport();
        const QPoint p = list->visualItemRect(list->item(row)).center();
        QMouseEvent e(t, QPointF(p), QPointF(vp->mapToGlobal(p)), Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
    }

    void click(int row)
    {
        ASSERT_LT(row, list->count());
        mouse(QEvent::MouseButtonPress, row, Qt::LeftButton);
        // No button is held any more once the release arrives, which is why the two events differ
        // in their last argument.
        mouse(QEvent::MouseButtonRelease, row, Qt::NoButton);
        QCoreApplication::processEvents();
    }

    void doubleClick(int row)
    {
        // Qt reports a double click as press, release, double click, release. The second press
        // arrives as the double-click event, and the first click has already selected the row.
        click(row);
        mouse(QEvent::MouseButtonDblClick, row, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, row, Qt::NoButton);
        QCoreApplication::processEvents();
    }

    std::vector<std::string> layerNames()
    {
        std::vector<std::string> names;
        for (const FLAYER& l : draw().veclayer)
            names.push_back(l.name.toStdString());
        return names;
    }

    // The rows as the widget shows them, top to bottom.
    std::vector<std::string> rows()
    {
        std::vector<std::string> names;
        for (int i = 0; i < list->count(); ++i)
            names.push_back(list->item(i)->text().toStdString());
        return names;
    }

    int rowOf(const char* name)
    {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == name)
                return i;
        return -1;
    }

    // The image of a row, in the model and (checked equal) in the widget.
    int image(const char* name)
    {
        const int row = rowOf(name);
        EXPECT_GE(row, 0) << name;
        // Stops before item(row) is used, since a row of -1 has no item.
        if (row < 0)
            return -1;
        EXPECT_EQ(list->item(row)->data(Qt::UserRole).toInt(), bar->m_liblist.GetItemImage(row));
        return bar->m_liblist.GetItemImage(row);
    }

    const FLAYER& layer(const char* name)
    {
        for (const FLAYER& l : draw().veclayer)
            if (l.name == name)
                return l;
        // The function has to return a reference even when it fails, and a static object stays
        // valid after the return.
        static FLAYER none;
        ADD_FAILURE() << "no layer " << name;
        return none;
    }

    // The list must show the drawing's layers last first, the model equal to the widget.
    void expectMirrored()
    {
        // This is a copy, so reversing it leaves the drawing's own order alone.
        std::vector<std::string> names = layerNames();
        std::reverse(names.begin(), names.end());
        EXPECT_EQ(rows(), names);
        // The counts have to agree before the loop, which uses the widget's row numbers to index
        // the model.
        ASSERT_EQ(bar->m_liblist.GetItemCount(), list->count());
        for (int i = 0; i < list->count(); ++i)
            EXPECT_EQ(bar->m_liblist.GetItemText(i).toStdString(), list->item(i)->text().toStdString());
    }

    CLayerD* bar = nullptr;
    QListWidget* list = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(LayerBarTest, TheDrawingFillsTheBarsListWithItsCurrentLayer)
{
    // The frame hands out the bar's own list, not a second one that could drift from it.
    EXPECT_EQ(frame->layerList(), &bar->m_liblist);
    EXPECT_EQ(rows(), Names{"Normal"});
    EXPECT_EQ(image("Normal"), CLayerD::kCurrent);
}

TEST_F(LayerBarTest, AddPutsANewShownLayerOnTopOfTheList)
{
    add("Walls");
    add("Doors");
    EXPECT_EQ(layerNames(), (Names{"Normal", "Walls", "Doors"}));
    EXPECT_EQ(rows(), (Names{"Doors", "Walls", "Normal"}));
    EXPECT_EQ(image("Walls"), CLayerD::kVisible);
    EXPECT_EQ(image("Doors"), CLayerD::kVisible);
    // Adding a layer does not make it current: "Normal" keeps the mark while the new layers are
    // merely visible.
    EXPECT_EQ(image("Normal"), CLayerD::kCurrent);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(LayerBarTest, AddWithoutANameAsksForOneAndAddsNothing)
{
    struct Case {
        const char* name;
        int button;
    };
    // A name that was cancelled, an empty name accepted and an empty name cancelled all end the
    // same way, with one message and no new layer.
    for (const Case c : {Case{"Walls", IDCANCEL}, Case{"", IDOK}, Case{"", IDCANCEL}}) {
        // The recorded messages pile up from pass to pass, so they are cleared for the count of
        // one below to mean this pass alone.
        messages.messages.clear();
        messages.types.clear();
        answerAdd(c.name, c.button);
        press(CLayerD::ID_LAYER_ADD);
        EXPECT_EQ(layerNames(), Names{"Normal"}) << c.name << " " << c.button;
        EXPECT_EQ(rows(), Names{"Normal"});
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0], CString("Enter Layer Label"));
        // With the icon bits masked out of the type, zero means that the message has no icon.
        EXPECT_EQ(messages.types[0] & MB_ICONMASK, 0u);
    }
}

TEST_F(LayerBarTest, CommandsWithoutASelectionChangeNothing)
{
    add("Walls");
    // Makes sure that no row is selected, whatever adding the layer left behind.
    list->clearSelection();
    for (UINT id : {CLayerD::ID_LAYER_REMOVE, CLayerD::ID_LAYER_UP, CLayerD::ID_LAYER_DOWN,
                    CLayerD::ID_LAYER_CURRENT, CLayerD::ID_LAYER_LOCK}) {
        messages.messages.clear();
        messages.types.clear();
        press(id);
        ASSERT_EQ(messages.messages.size(), 1u) << id;
        EXPECT_EQ(messages.messages[0], CString("No Layer selected"));
        EXPECT_EQ(messages.types[0] & MB_ICONMASK, MB_ICONINFORMATION);
        EXPECT_EQ(layerNames(), (Names{"Normal", "Walls"}));
        EXPECT_EQ(draw().currlayer.name, CString("Normal"));
        EXPECT_FALSE(layer("Walls").lock);
        expectMirrored();
    }
    // A double click that selects nothing: the message has no icon.
    messages.messages.clear();
    messages.types.clear();
    // The handler is called directly because a double click made with the mouse would select a row
    // first.
    bar->OnDblClk();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0], CString("No Layer selected"));
    EXPECT_EQ(messages.types[0], MB_OK);
}

TEST_F(LayerBarTest, RemoveTakesTheLayerAndItsFiguresButKeepsTheOnlyLayer)
{
    add("Walls");
    // A line on "Walls" and one on "Normal".
    click(rowOf("Walls"));
    // New figures go onto the current layer, so making "Walls" current decides where the next line
    // lands.
    press(CLayerD::ID_LAYER_CURRENT);
    draw().create(new CLine(CVector(0, 0, 0, 1), CVector(10, 0, 0, 1)));
    click(rowOf("Normal"));
    press(CLayerD::ID_LAYER_CURRENT);
    draw().create(new CLine(CVector(0, 5, 0, 1), CVector(10, 5, 0, 1)));
    ASSERT_EQ(draw().fig.size(), 2u);

    // The layer holds a figure: the bar asks first, and the user says yes.
    messages.answer = IDYES;
    // The answer is set before the button is pressed, as the question comes up while the command
    // runs.
    click(rowOf("Walls"));
    press(CLayerD::ID_LAYER_REMOVE);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0], CString("Remove the layer 'Walls' and the figure on it?"));
    EXPECT_EQ(layerNames(), Names{"Normal"});
    EXPECT_EQ(rows(), Names{"Normal"});
    ASSERT_EQ(draw().fig.size(), 1u);
    EXPECT_EQ(draw().fig[0]->getLayer().name, CString("Normal"));

    // The last layer stays, in the drawing and in the list, and the user is told why.
    messages.messages.clear();
    click(0);
    press(CLayerD::ID_LAYER_REMOVE);
    EXPECT_EQ(layerNames(), Names{"Normal"});
    EXPECT_EQ(rows(), Names{"Normal"});
    EXPECT_EQ(draw().fig.size(), 1u);
    ASSERT_EQ(messages.messages.size(), 1u);
    // The prepared answer is still yes, so it is the rule about the last layer that keeps it, not
    // a refusal by the user.
    EXPECT_NE(messages.messages[0].Find("only layer"), -1) << messages.messages[0].c_str();
}

TEST_F(LayerBarTest, RemovingTheCurrentLayerMakesAnotherCurrent)
{
    add("Walls");
    // "Normal" is the current layer here, so removing it has to pass the role on to "Walls", both
    // in the drawing and in the list's image.
    click(rowOf("Normal"));
    press(CLayerD::ID_LAYER_REMOVE);
    EXPECT_EQ(layerNames(), Names{"Walls"});
    EXPECT_EQ(draw().currlayer.name, CString("Walls"));
    EXPECT_EQ(image("Walls"), CLayerD::kCurrent);
}

TEST_F(LayerBarTest, UpAndDownMoveTheSelectedLayerAndTheSelectionFollows)
{
    add("A");
    add("B");
    ASSERT_EQ(rows(), (Names{"B", "A", "Normal"}));

    struct Step {
        int select;  // row clicked before the button
        UINT button;
        Names rows;  // top to bottom afterwards
        int selected;
    };
    // Each step starts from the rows the step before it left. From B, A, Normal, moving row 2 up
    // swaps Normal with A and gives B, Normal, A with row 1 selected. The six steps end in the
    // order they began with.
    const Step steps[] = {
        {2, CLayerD::ID_LAYER_UP, {"B", "Normal", "A"}, 1},
        {1, CLayerD::ID_LAYER_UP, {"Normal", "B", "A"}, 0},
        {0, CLayerD::ID_LAYER_UP, {"Normal", "B", "A"}, 0},    // the first row stays
        {2, CLayerD::ID_LAYER_DOWN, {"Normal", "B", "A"}, 2},  // so does the last
        {0, CLayerD::ID_LAYER_DOWN, {"B", "Normal", "A"}, 1},
        {1, CLayerD::ID_LAYER_DOWN, {"B", "A", "Normal"}, 2},
    };
    for (const Step& s : steps) {
        click(s.select);
        press(s.button);
        EXPECT_EQ(rows(), s.rows) << "row " << s.select << " button " << s.button;
        EXPECT_EQ(bar->selectedRow(), s.selected);
        // Up in the list is towards the end of the drawing's layers, so this confirms that the
        // drawing was reordered too, not just the rows.
        expectMirrored();
    }
    // The images travel with their layers.
    EXPECT_EQ(image("Normal"), CLayerD::kCurrent);
    EXPECT_EQ(image("A"), CLayerD::kVisible);
}

TEST_F(LayerBarTest, CurrentAndLockChangeTheLayerAndItsImage)
{
    add("Walls");
    click(rowOf("Walls"));
    press(CLayerD::ID_LAYER_CURRENT);
    EXPECT_EQ(draw().currlayer.name, CString("Walls"));
    EXPECT_EQ(image("Walls"), CLayerD::kCurrent);
    // The layer that was current falls back to the plain visible image, so one row alone carries
    // the mark.
    EXPECT_EQ(image("Normal"), CLayerD::kVisible);

    click(rowOf("Normal"));
    press(CLayerD::ID_LAYER_LOCK);
    EXPECT_TRUE(layer("Normal").lock);
    EXPECT_EQ(image("Normal"), CLayerD::kLocked);
}

TEST_F(LayerBarTest, DoubleClickHidesAndShowsALayerButNotTheCurrentOne)
{
    add("Walls");
    doubleClick(rowOf("Walls"));
    // The layer's clear flag is what hides it: true means hidden, and a second double click sets
    // it back.
    EXPECT_TRUE(layer("Walls").clear);
    EXPECT_EQ(image("Walls"), CLayerD::kHidden);
    doubleClick(rowOf("Walls"));
    EXPECT_FALSE(layer("Walls").clear);
    EXPECT_EQ(image("Walls"), CLayerD::kVisible);

    // The current layer's row ignores it.
    doubleClick(rowOf("Normal"));
    EXPECT_FALSE(layer("Normal").clear);
    EXPECT_EQ(image("Normal"), CLayerD::kCurrent);

    // A locked layer is hidden by it.
    click(rowOf("Walls"));
    press(CLayerD::ID_LAYER_LOCK);
    ASSERT_EQ(image("Walls"), CLayerD::kLocked);
    doubleClick(rowOf("Walls"));
    EXPECT_TRUE(layer("Walls").clear);
    // The layer was locked, yet its row now shows the hidden image, so hiding takes precedence
    // over the lock in what the list displays.
    EXPECT_EQ(image("Walls"), CLayerD::kHidden);
    EXPECT_TRUE(messages.messages.empty());
}

}  // namespace
