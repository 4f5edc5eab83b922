// The library bar: the drawing's listing shows in the tree widget as it writes it,
// with the three roots, a library file and its symbols; the widget's current item is
// the item the bar's buttons hand to the drawing's library commands.
#include "app/LibraryBar.h"
#include "TreeTexts.h"
#include "document/Draw.h"

#include "view/zarView.h"

#include <QAction>
#include <QMimeData>
#include <QApplication>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zar::apptest::texts;

TEST(LibraryBarTest, theTreeShowsTheListingAndTheButtonsActOnTheCurrentItem)
{
    CLibraryBar bar;
    CDraw draw;
    draw.Initlib(bar);
    std::string name = "bolt", layer = "Normal", handle = "B1";
    draw.AddBlock2(name, layer, handle, CVector(0, 0, 0, 1));
    // A DXF library file lists the blocks read so far under its title.
    CTreeCtrl& t = bar.tree();
    const HTREEITEM local = t.GetChildren(TVI_ROOT).at(1);
    const HTREEITEM file = t.InsertItem("parts", 0, 1, local);
    t.InsertItem("bolt", 2, 2, file);

    QTreeWidget* w = bar.treeWidget();
    ASSERT_EQ(w->topLevelItemCount(), 3);
    std::vector<std::string> roots;
    for (int i = 0; i < 3; ++i)
        roots.push_back(texts(w->topLevelItem(i)));
    EXPECT_EQ(roots, (std::vector<std::string>{"In Memory Blocks[bolt]", "Local Blocks[parts[bolt]]", "Remote Blocks"}));

    // Choosing the file item in the widget and pressing the two buttons.
    std::vector<std::pair<UINT, std::string>> got;
    bar.onCommand = [&](UINT id, CTreeCtrl& tree) { got.emplace_back(id, tree.GetItemText(tree.GetSelectedItem()).toStdString()); };
    w->setCurrentItem(w->topLevelItem(1)->child(0));
    const QList<QAction*> actions = bar.strip()->actions();
    ASSERT_EQ(actions.size(), 2);
    actions[0]->trigger();
    w->setCurrentItem(w->topLevelItem(1)->child(0)->child(0));
    actions[1]->trigger();
    EXPECT_EQ(got, (std::vector<std::pair<UINT, std::string>>{{CLibraryBar::ID_LIB_ADD, "parts"},
                                                              {CLibraryBar::ID_LIB_REMOVE, "bolt"}}));
    // Deleting an item takes its row out of the widget.
    t.DeleteItem(file);
    EXPECT_EQ(texts(w->topLevelItem(1)), "Local Blocks");
}

TEST(LibraryBarTest, onlyASymbolLeafCanBeDraggedAndItCarriesItsLibraryAndName)
{
    CLibraryBar bar;
    CDraw draw;
    draw.Initlib(bar);
    CTreeCtrl& t = bar.tree();
    const HTREEITEM local = t.GetChildren(TVI_ROOT).at(1);
    const HTREEITEM file = t.InsertItem("parts", 0, 1, local);
    t.InsertItem("hex bolt", 2, 2, file);

    QTreeWidget* w = bar.treeWidget();
    QTreeWidgetItem* fileRow = w->topLevelItem(1)->child(0);
    QTreeWidgetItem* leafRow = fileRow->child(0);
    // The drag the widget starts for a row: what its model packs for it.
    auto dragged = [&](QTreeWidgetItem* row) {
        const QModelIndex index = w->indexFromItem(row);
        return std::unique_ptr<QMimeData>(w->model()->mimeData({index}));
    };
    struct Case {
        const char* what;
        QTreeWidgetItem* row;
        const char* carried;  // null: nothing can be dragged
    };
    const Case cases[] = {{"a symbol", leafRow, "parts\nhex bolt"},
                          {"a library file with symbols", fileRow, nullptr},
                          {"a root", w->topLevelItem(1), nullptr},
                          {"an empty root", w->topLevelItem(2), nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ((c.row->flags() & Qt::ItemIsDragEnabled) != 0, c.carried != nullptr);
        const auto data = dragged(c.row);
        if (!c.carried) {
            EXPECT_FALSE(data && data->hasFormat(CZarView::kSymbolMime));
            continue;
        }
        ASSERT_TRUE(data);
        EXPECT_EQ(data->data(CZarView::kSymbolMime).toStdString(), c.carried);
    }
}

}  // namespace
