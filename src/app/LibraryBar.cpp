// The library bar: the tree widget mirrors the drawing's tree model after every
// change, and the widget's current item is the model's selected item, which the
// drawing's library commands read.
#include "app/LibraryBar.h"

#include "app/QtText.h"
#include "view/zarView.h"

#include <QAction>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The tree's pictures: 0 a closed folder, 1 an open folder, 2 a symbol (a small
// drawing of a square and a circle).
QIcon treeIcon(int image)
{
    QPixmap pm(16, 15);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(90, 70, 20));
    switch (image) {
    case 0:
        p.setBrush(QColor(230, 190, 80));
        p.drawRect(QRectF(1.5, 4.5, 13, 9));
        p.drawRect(QRectF(1.5, 2.5, 5, 2));
        break;
    case 1:
        p.setBrush(QColor(240, 210, 110));
        p.drawRect(QRectF(1.5, 2.5, 5, 2));
        p.drawPolygon(QPolygonF({QPointF(1.5, 13.5), QPointF(4.5, 5.5), QPointF(15, 5.5), QPointF(12, 13.5)}));
        break;
    default:
        p.setPen(QColor(30, 60, 140));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(1.5, 4.5, 7, 7));
        p.drawEllipse(QRectF(7.5, 2.5, 7, 7));
        break;
    }
    return QIcon(pm);
}

QIcon stripIcon(bool add)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(add ? QColor(20, 120, 40) : QColor(170, 30, 30), 2));
    p.drawLine(QPointF(3, 8), QPointF(13, 8));
    if (add)
        p.drawLine(QPointF(8, 3), QPointF(8, 13));
    return QIcon(pm);
}

// The tree widget of the bar: a symbol leaf dragged out of it carries its library's
// name (the parent's text) and its own, which the drawing view takes at a drop.
class SymbolTree : public QTreeWidget {
protected:
    QStringList mimeTypes() const override { return QStringList{QString::fromLatin1(CZarView::kSymbolMime)}; }
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override
    {
        if (items.size() != 1 || items[0]->childCount() > 0 || !items[0]->parent())
            return nullptr;
        const QTreeWidgetItem* leaf = items[0];
        const CString names = fromQString(leaf->parent()->text(0)) + "\n" + fromQString(leaf->text(0));
        auto* data = new QMimeData;
        data->setData(QString::fromLatin1(CZarView::kSymbolMime), QByteArray(names.c_str(), qsizetype(names.GetLength())));
        return data;
    }
};

}  // namespace

// ---- the tree model --------------------------------------------------------------------

HTREEITEM CLibTreeMirror::itemOf(const QTreeWidgetItem* w) const
{
    auto it = m_items.find(w);
    return it == m_items.end() ? 0 : it->second;
}

void CLibTreeMirror::fill(QTreeWidgetItem* parent, HTREEITEM item)
{
    int image = 0, selected = 0;
    GetItemImage(item, image, selected);
    auto* w = new QTreeWidgetItem(QStringList{toQString(GetItemText(item))});
    w->setIcon(0, treeIcon(image));
    // Only symbols can be dragged onto the view; roots and library files cannot.
    if (image == 2 && parent)
        w->setFlags(w->flags() | Qt::ItemIsDragEnabled);
    else
        w->setFlags(w->flags() & ~Qt::ItemIsDragEnabled);
    if (parent)
        parent->addChild(w);
    else
        m_widget->addTopLevelItem(w);
    m_items[w] = item;
    if (item == GetSelectedItem())
        m_widget->setCurrentItem(w);
    for (HTREEITEM c : GetChildren(item))
        fill(w, c);
}

void CLibTreeMirror::changed()
{
    // The tree is small (the library's files and symbols): it is drawn anew.
    const QSignalBlocker quiet(m_widget);
    m_widget->clear();
    m_items.clear();
    for (HTREEITEM root : GetChildren(TVI_ROOT))
        fill(nullptr, root);
    m_widget->expandAll();
}

// ---- the bar ---------------------------------------------------------------------------

CLibraryBar::CLibraryBar(QWidget* parent)
    : CDialogBar(kControlId, "Library", parent), m_widget(new SymbolTree), hto(new QToolBar), m_folder(new QLabel),
      m_libtree(std::make_unique<CLibTreeMirror>(m_widget))
{
    auto* contents = new QWidget;
    auto* column = new QVBoxLayout(contents);
    column->setContentsMargins(4, 4, 4, 4);
    column->addWidget(new QLabel("Predefined Library"));
    hto->setObjectName(QString("libtools"));
    hto->setIconSize(QSize(16, 16));
    const std::pair<UINT, const char*> buttons[] = {{ID_LIB_ADD, "Add to Library"},
                                                   {ID_LIB_REMOVE, "Remove from Library"}};
    for (const auto& [id, text] : buttons) {
        QAction* a = hto->addAction(stripIcon(id == ID_LIB_ADD), text);
        a->setObjectName(QString("lib%1").arg(id));
        const UINT command = id;
        QObject::connect(a, &QAction::triggered, this, [this, command] { OnCommand(command); });
    }
    column->addWidget(hto);
    m_widget->setObjectName("libtree");
    m_widget->setHeaderHidden(true);
    m_widget->setDragEnabled(true);
    QObject::connect(m_widget, &QTreeWidget::currentItemChanged, this,
                     [this](QTreeWidgetItem* current, QTreeWidgetItem*) { m_libtree->SelectItem(m_libtree->itemOf(current)); });
    column->addWidget(m_widget);
    m_folder->setObjectName("libraryFolder");
    m_folder->setWordWrap(true);
    m_folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_folder);
    setWidget(contents);
}

void CLibraryBar::showNewFileFolder(const CString& folder)
{
    m_folder->setText(folder.IsEmpty() ? QString("No library folder could be made in the user's data folder")
                                       : "New library files go to " + QString::fromStdString(folder.toStdString()));
}

CLibraryBar::~CLibraryBar() = default;

void CLibraryBar::OnCommand(UINT id)
{
    if (onCommand)
        onCommand(id, *m_libtree);
}
