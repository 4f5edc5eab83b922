// CToolBarCustomizeDlg: the customisation dialog of a toolbar. Two lists, the buttons
// that may be added (a separator always, and each offered button not on the bar) and
// the bar's buttons in order; Add, Remove, Move Up and Move Down change the bar at
// once, Reset gives it back the buttons it had when the dialog opened.
#pragma once

#include "platform/Types.h"

#include <QDialog>

#include <functional>
#include <vector>

class QListWidget;
class QToolBar;

class CToolBarCustomizeDlg : public QDialog {
public:
    // offered: the bar's full button list (0 a separator); actionOf gives the action
    // of a command (null: none), which carries its command id as data.
    CToolBarCustomizeDlg(QToolBar* bar, std::vector<UINT> offered, std::function<QAction*(UINT)> actionOf,
                         QWidget* parent = nullptr);

    // The bar's buttons now, 0 for a separator.
    std::vector<UINT> buttons() const { return m_current; }

    void addSelected();
    void removeSelected();
    void moveSelected(int step);
    void reset();

private:
    void apply();
    void fillLists(int currentRow);

    QToolBar* m_bar;
    std::vector<UINT> m_offered;
    std::vector<UINT> m_current;
    std::vector<UINT> m_atOpening;
    std::function<QAction*(UINT)> m_actionOf;
    QListWidget* m_available;
    QListWidget* m_list;
};
