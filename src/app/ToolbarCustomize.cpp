// The toolbar customisation dialog.
#include "app/ToolbarCustomize.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr UINT kSeparator = 0;

// The action's data is its command id. An action without data yields 0 and would be taken for a
// separator, so a command action must carry its id.
std::vector<UINT> buttonsOf(const QToolBar* bar)
{
    std::vector<UINT> ids;
    for (QAction* a : bar->actions())
        ids.push_back(a->isSeparator() ? kSeparator : a->data().toUInt());
    return ids;
}

QPushButton* button(QWidget* owner, const char* name, const char* text)
{
    auto* b = new QPushButton(text, owner);
    b->setObjectName(name);
    // A push button in a dialog is auto-default unless told otherwise, and Enter could then click
    // it and change the bar.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

CToolBarCustomizeDlg::CToolBarCustomizeDlg(QToolBar* bar, std::vector<UINT> offered,
                                           std::function<QAction*(UINT)> actionOf, QWidget* parent)
    : QDialog(parent), m_bar(bar), m_offered(std::move(offered)), m_actionOf(std::move(actionOf))
{
    setWindowTitle("Customize Toolbar");
    m_current = m_atOpening = buttonsOf(bar);

    m_available = new QListWidget(this);
    m_available->setObjectName("available");
    m_list = new QListWidget(this);
    m_list->setObjectName("buttons");
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("A&vailable toolbar buttons:", this), 0, 0);
    grid->addWidget(new QLabel("&Toolbar buttons:", this), 0, 2);
    grid->addWidget(m_available, 1, 0);
    grid->addWidget(m_list, 1, 2);
    auto* middle = new QVBoxLayout;
    QPushButton* add = button(this, "add", "&Add ->");
    QPushButton* remove = button(this, "remove", "<- &Remove");
    middle->addStretch();
    middle->addWidget(add);
    middle->addWidget(remove);
    middle->addStretch();
    grid->addLayout(middle, 1, 1);
    auto* side = new QVBoxLayout;
    QPushButton* close = button(this, "close", "&Close");
    QPushButton* resetButton = button(this, "reset", "R&eset");
    QPushButton* up = button(this, "up", "Move &Up");
    QPushButton* down = button(this, "down", "Move &Down");
    for (QPushButton* b : {close, resetButton, up, down})
        side->addWidget(b);
    side->addStretch();
    grid->addLayout(side, 1, 3);

    connect(add, &QPushButton::clicked, this, [this] { addSelected(); });
    connect(remove, &QPushButton::clicked, this, [this] { removeSelected(); });
    connect(up, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveSelected(1); });
    connect(resetButton, &QPushButton::clicked, this, [this] { reset(); });
    // The changes are already on the bar, so closing has nothing to apply, and Escape undoes
    // nothing.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_available, &QListWidget::itemDoubleClicked, this, [this] { addSelected(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { removeSelected(); });
    fillLists(0);
}

// Rebuilds both lists from m_current, one row of m_list for each entry in the same order: the
// other methods use that row as an index into m_current. currentRow is the row to select
// afterwards.
void CToolBarCustomizeDlg::fillLists(int currentRow)
{
    auto entry = [this](QListWidget* list, UINT id) {
        auto* item = new QListWidgetItem(list);
        item->setData(Qt::UserRole, id);
        if (id == kSeparator) {
            item->setText("Separator");
            return;
        }
        if (const QAction* a = m_actionOf(id)) {
            item->setText(a->toolTip());
            item->setIcon(a->icon());
        } else {
            // Reached only for an id already in m_current, since offered ids without an action are
            // filtered out below.
            item->setText(QString("Command %1").arg(id));
        }
    };
    m_available->clear();
    entry(m_available, kSeparator);
    for (UINT id : m_offered)
        if (id != kSeparator && m_actionOf(id) && std::find(m_current.begin(), m_current.end(), id) == m_current.end())
            entry(m_available, id);
    m_list->clear();
    for (UINT id : m_current)
        entry(m_list, id);
    m_available->setCurrentRow(0);
    // After the last of three buttons is removed, row 2 is clamped to 1. An empty list is skipped,
    // as clamp needs an upper bound not below the lower one.
    if (!m_current.empty())
        m_list->setCurrentRow(std::clamp(currentRow, 0, int(m_current.size()) - 1));
}

void CToolBarCustomizeDlg::apply()
{
    // The separators the bar made are its own; the command actions belong to the frame.
    for (QAction* a : m_bar->actions()) {
        // actions() returns a copy of the list, so removing from the bar does not disturb the
        // loop.
        m_bar->removeAction(a);
        // addSeparator makes a new action owned by the bar at each call; without this delete they
        // would pile up with every change.
        if (a->isSeparator() && a->parent() == m_bar)
            delete a;
    }
    for (UINT id : m_current) {
        if (id == kSeparator) {
            m_bar->addSeparator();
            continue;
        }
        // An id without an action stays in m_current but gets no button.
        if (QAction* a = m_actionOf(id))
            m_bar->addAction(a);
    }
}

void CToolBarCustomizeDlg::addSelected()
{
    const QListWidgetItem* item = m_available->currentItem();
    if (!item)
        return;
    // The new button goes before the selected one, or at the end.
    const int row = m_list->currentRow() < 0 ? int(m_current.size()) : m_list->currentRow();
    // With {10, 0, 12}, row 1 and id 15 the list becomes {10, 15, 0, 12}. The new entry is then
    // selected, so the next one added goes before it.
    m_current.insert(m_current.begin() + row, item->data(Qt::UserRole).toUInt());
    apply();
    fillLists(row);
}

void CToolBarCustomizeDlg::removeSelected()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= int(m_current.size()))
        return;
    m_current.erase(m_current.begin() + row);
    apply();
    // The same row now holds the following button, so repeated removal works down the list.
    fillLists(row);
}

void CToolBarCustomizeDlg::moveSelected(int step)
{
    const int row = m_list->currentRow();
    const int to = row + step;
    // row needs its own test: with nothing selected it is -1, and a step of 1 would make to 0,
    // which looks valid.
    if (row < 0 || to < 0 || to >= int(m_current.size()))
        return;
    std::swap(m_current[std::size_t(row)], m_current[std::size_t(to)]);
    apply();
    fillLists(to);
}

void CToolBarCustomizeDlg::reset()
{
    // m_atOpening is copied and stays unchanged, so a later reset gives the same buttons again.
    m_current = m_atOpening;
    apply();
    fillLists(0);
}
