// CLibraryBar: the library bar of the main frame, a dockable bar with the symbol
// library as a tree and two buttons that add the selected group to the chosen library
// file and remove the chosen symbol from its file. The tree's content belongs to the
// drawing, which writes it into the bar's tree model; the model mirrors it into the
// tree widget.
#pragma once

#include "app/MainFrm.h"
#include "document/TreeCtrl.h"

#include <functional>
#include <map>
#include <memory>

class QTreeWidget;
class QTreeWidgetItem;
class QToolBar;
class QLabel;

// The library tree as the drawing writes it, shown in a tree widget, every item with
// its image (0 a closed folder, 1 an open one, 2 a symbol).
class CLibTreeMirror : public CTreeCtrl {
public:
    explicit CLibTreeMirror(QTreeWidget* w) : m_widget(w) {}
    // The model item a widget item shows; 0 for none.
    HTREEITEM itemOf(const QTreeWidgetItem* w) const;

protected:
    void changed() override;

private:
    void fill(QTreeWidgetItem* parent, HTREEITEM item);
    QTreeWidget* m_widget;
    std::map<const QTreeWidgetItem*, HTREEITEM> m_items;
};

class CLibraryBar : public CDialogBar, public CLibdialog {
public:
    static constexpr UINT kControlId = 200;
    static constexpr UINT kTreeId = 1019;
    static constexpr UINT kStripId = 195;
    static constexpr UINT ID_LIB_ADD = 197;
    static constexpr UINT ID_LIB_REMOVE = 198;

    explicit CLibraryBar(QWidget* parent = nullptr);
    ~CLibraryBar() override;

    CTreeCtrl& tree() override { return *m_libtree; }
    QTreeWidget* treeWidget() const { return m_widget; }
    QToolBar* strip() const { return hto; }
    // The line that tells where a new library file goes.
    void showNewFileFolder(const CString& folder);
    QLabel* folderLine() const { return m_folder; }

    // The buttons' work (the main frame sets it): the command and the tree.
    std::function<void(UINT, CTreeCtrl&)> onCommand;
    // Runs a button's command on the current tree selection.
    void OnCommand(UINT id);

private:
    QTreeWidget* m_widget;
    QToolBar* hto;
    QLabel* m_folder;
    std::unique_ptr<CLibTreeMirror> m_libtree;
};
