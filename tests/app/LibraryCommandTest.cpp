// The library bar's two buttons in the main frame: with a library file of the
// "Library" folder chosen in the tree, the first adds the drawing's selected group to
// the file and the tree; with one of its symbols chosen, the second takes it out of
// both. The tree is listed again from the folder afterwards and agrees.
#include "AppFixture.h"
#include "TreeTexts.h"

#include "app/LibraryBar.h"
#include "figures/LibS.h"
#include "figures/Line.h"

#include <QDir>
#include <QToolBar>
#include <QTreeWidget>

#include <string>

using zar::apptest::AppTest;

namespace {

using zar::apptest::texts;

class LibraryCommandTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        before = QDir::currentPath();
        ASSERT_TRUE(QDir(dir.path()).mkpath("Library"));
        QDir::setCurrent(dir.path());
        // An empty library drawing file.
        CDraw empty;
        empty.version = 0;
        empty.save(nullptr, CString("Library/shelf.tkd"));
        view = frame->GetActiveView();
        view->strcurrPath = CString(dir.path().toStdString());
        view->libupdate();
        bar = dynamic_cast<CLibraryBar*>(frame->m_wndlibdia);
    }
    void TearDown() override
    {
        QDir::setCurrent(before);
        AppTest::TearDown();
    }
    QTreeWidgetItem* local() { return bar->treeWidget()->topLevelItem(1); }
    void press(const char* button)
    {
        for (QAction* a : bar->strip()->actions())
            if (a->text() == button)
                a->trigger();
        QCoreApplication::processEvents();
    }

    QString before;
    CZarView* view = nullptr;
    CLibraryBar* bar = nullptr;
};

TEST_F(LibraryCommandTest, theButtonsAddTheSelectedGroupToTheChosenFileAndRemoveTheChosenSymbol)
{
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(texts(local()), "Local Blocks[shelf]");

    CDraw& d = *doc->m_objects;
    auto* table = new CLibS();
    CLine leg(std::vector<CVector>{CVector(0, 0, 0, 1), CVector(0, 40, 0, 1)});
    table->add(&leg);
    table->updatecore();
    table->extras().myinfo.name = "table";
    d.create(table, -1);
    d.vs = {table};

    bar->treeWidget()->setCurrentItem(local()->child(0));
    press("Add to Library");
    EXPECT_EQ(texts(local()), "Local Blocks[shelf[table]]");
    EXPECT_TRUE(messages.messages.empty()) << messages.messages.front().c_str();
    // Listed again from the folder, the file shows the symbol it now holds.
    view->libupdate();
    ASSERT_EQ(texts(local()), "Local Blocks[shelf[table]]");

    bar->treeWidget()->setCurrentItem(local()->child(0)->child(0));
    press("Remove from Library");
    EXPECT_EQ(texts(local()), "Local Blocks[shelf]");
    view->libupdate();
    EXPECT_EQ(texts(local()), "Local Blocks[shelf]");
}

}  // namespace
