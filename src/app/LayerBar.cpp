// CLayerD: the layer bar's strip commands and list, and the "Add Layer" dialog. Each
// command asks the main frame for its active document and view; the drawing changes
// its layers and rewrites the rows it owns, the bar only moves rows for up and down.
#include "app/LayerBar.h"

#include "app/QtText.h"
#include "app/zarDoc.h"
#include "document/Draw.h"
#include "platform/Message.h"
#include "view/zarView.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

CLayerad::Runner& layeradRunner()
{
    static CLayerad::Runner runner;
    return runner;
}

// The state images of the rows (drawn here, 16 x 16): an open eye for a shown layer,
// a grey bar for a hidden one, a pencil mark for the current one, a padlock for a
// locked one and an open padlock for an unlocked one.
QIcon stateIcon(int image)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (image) {
    case 0:  // visible
        p.setBrush(QColor(60, 160, 60));
        p.setPen(Qt::darkGreen);
        p.drawEllipse(QRectF(2, 5, 12, 6));
        p.setBrush(Qt::black);
        p.drawEllipse(QRectF(6, 6, 4, 4));
        break;
    case 1:  // hidden
        p.setPen(QPen(Qt::gray, 2));
        p.drawLine(3, 8, 13, 8);
        break;
    case 2:  // current
        p.setBrush(QColor(40, 90, 210));
        p.setPen(Qt::darkBlue);
        p.drawPolygon(QPolygonF({QPointF(3, 3), QPointF(13, 8), QPointF(3, 13)}));
        break;
    case 3:  // locked
    case 4:  // unlocked
        p.setPen(QPen(QColor(120, 90, 20), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(5, 2, 6, 8), 0, image == 3 ? 180 * 16 : 120 * 16);
        p.setBrush(QColor(200, 160, 40));
        p.drawRect(QRectF(3.5, 7.5, 9, 7));
        break;
    default:
        break;
    }
    return QIcon(pm);
}

// The pictures of the strip buttons, in strip order, drawn here (16 x 16): a plus for
// add, the current-layer mark, a padlock, a cross for remove, an arrow up and down,
// and a selected square going onto a layer sheet for moving the selection.
QIcon toolIcon(int position)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QPen ink(QColor(30, 30, 30), 2);
    p.setPen(ink);
    switch (position) {
    case 0:  // add
        p.setPen(QPen(QColor(30, 120, 30), 2.5));
        p.drawLine(QPointF(8, 2.5), QPointF(8, 13.5));
        p.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
        break;
    case 1:  // make current
        p.setBrush(QColor(40, 90, 210));
        p.setPen(Qt::darkBlue);
        p.drawPolygon(QPolygonF({QPointF(3, 3), QPointF(13, 8), QPointF(3, 13)}));
        break;
    case 2:  // lock
        p.setPen(QPen(QColor(120, 90, 20), 1.5));
        p.drawArc(QRectF(5, 2, 6, 8), 0, 180 * 16);
        p.setBrush(QColor(200, 160, 40));
        p.drawRect(QRectF(3.5, 7.5, 9, 7));
        break;
    case 3:  // remove
        p.setPen(QPen(QColor(180, 30, 30), 2.5));
        p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
        break;
    case 4:  // up
    case 5:  // down
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 60, 60));
        if (position == 4)
            p.drawPolygon(QPolygonF({QPointF(8, 3), QPointF(14, 12), QPointF(2, 12)}));
        else
            p.drawPolygon(QPolygonF({QPointF(8, 13), QPointF(14, 4), QPointF(2, 4)}));
        break;
    case 6:  // move the selection to the layer
        p.setPen(QPen(QColor(90, 90, 90), 1));
        p.setBrush(QColor(230, 230, 200));
        p.drawPolygon(QPolygonF({QPointF(1, 12), QPointF(9, 9), QPointF(15, 12), QPointF(7, 15)}));
        p.setPen(QPen(QColor(0xDB, 0x70, 0x2A), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(3.5, 1.5, 6, 5));
        p.drawLine(QPointF(11, 2), QPointF(11, 9));
        p.drawLine(QPointF(9, 7), QPointF(11, 9.5));
        p.drawLine(QPointF(13, 7), QPointF(11, 9.5));
        break;
    default:
        break;
    }
    return QIcon(pm);
}

}  // namespace

// ---- the list model ---------------------------------------------------------------------

void CLayerListMirror::DeleteAllItems()
{
    CListCtrl::DeleteAllItems();
    m_widget->clear();
}

int CLayerListMirror::InsertItem(int nItem, const CString& text, int nImage)
{
    const int at = CListCtrl::InsertItem(nItem, text, nImage);
    auto* item = new QListWidgetItem(stateIcon(nImage), toQString(text));
    item->setData(Qt::UserRole, nImage);
    m_widget->insertItem(at, item);
    return at;
}

void CLayerListMirror::DeleteItem(int nItem)
{
    if (nItem >= 0 && nItem < GetItemCount())
        delete m_widget->takeItem(nItem);
    CListCtrl::DeleteItem(nItem);
}

void CLayerListMirror::SetItemImage(int nItem, int nImage)
{
    CListCtrl::SetItemImage(nItem, nImage);
    if (QListWidgetItem* item = m_widget->item(nItem)) {
        item->setIcon(stateIcon(nImage));
        item->setData(Qt::UserRole, nImage);
    }
}

void CLayerListMirror::SetItemText(int nItem, const CString& text)
{
    if (nItem < 0 || nItem >= GetItemCount())
        return;
    // The base keeps no setter for the text: the row is replaced in place.
    const int image = GetItemImage(nItem);
    const bool selected = m_widget->item(nItem) && m_widget->item(nItem)->isSelected();
    DeleteItem(nItem);
    InsertItem(nItem, text, image);
    if (selected)
        m_widget->item(nItem)->setSelected(true);
}

// ---- the "Add Layer" dialog -------------------------------------------------------------

void CLayerad::setRunner(Runner r)
{
    layeradRunner() = std::move(r);
}

int CLayerad::DoModal()
{
    if (layeradRunner())
        return layeradRunner()(*this);
    QDialog dlg;
    dlg.setWindowTitle("Add Layer");
    auto* form = new QFormLayout(&dlg);
    auto* edit = new QLineEdit(toQString(m_layadd), &dlg);
    edit->setObjectName("edit1049");
    form->addRow("Name", edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    if (dlg.exec() != QDialog::Accepted)
        return IDCANCEL;
    m_layadd = fromQString(edit->text());
    return IDOK;
}

// ---- the bar ----------------------------------------------------------------------------

CLayerD::CLayerD(QWidget* parent)
    : CDialogBar(kControlId, "Layer", parent), m_list(new QListWidget), m_liblist(m_list)
{
    OnCreate();
}

CLayerD::~CLayerD() = default;

int CLayerD::OnCreate()
{
    auto* contents = new QWidget;
    auto* column = new QVBoxLayout(contents);
    column->setContentsMargins(4, 4, 4, 4);

    hto = new QToolBar(contents);
    hto->setObjectName("layertools");
    hto->setIconSize(QSize(16, 16));
    // Each button's name, and the tip that tells what it does to which layer.
    struct Button {
        UINT id;
        const char* text;
        const char* tip;
    };
    static const Button buttons[] = {
        {ID_LAYER_ADD, "Add Layer", "Add a new layer"},
        {ID_LAYER_CURRENT, "Set Current Layer", "Make the selected layer current: new figures go on it"},
        {ID_LAYER_LOCK, "Lock Layer", "Lock the selected layer: its figures can no longer be picked"},
        {ID_LAYER_REMOVE, "Remove Layer", "Remove the selected layer and the figures on it"},
        {ID_LAYER_UP, "Move Layer Up", "Move the selected layer up the list"},
        {ID_LAYER_DOWN, "Move Layer Down", "Move the selected layer down the list"},
        {ID_LAYER_MOVE_SELECTION, "Move Selection to Layer", "Move the selected figures to the selected layer"},
    };
    for (int i = 0; i < int(std::size(buttons)); ++i) {
        const UINT id = buttons[i].id;
        QAction* a = hto->addAction(toolIcon(i), buttons[i].text);
        a->setToolTip(buttons[i].tip);
        a->setStatusTip(buttons[i].tip);
        a->setData(id);
        a->setObjectName(QString("layer%1").arg(id));
        QObject::connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
    }
    column->addWidget(hto);

    // The list the frame's tests and the drawing know: one column of names, single
    // selection. Names are not edited in place: the row always shows the layer's name.
    m_list->setParent(contents);
    m_list->setObjectName("layerlist");
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setIconSize(QSize(16, 16));
    m_list->setToolTip("Layer");
    QObject::connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { OnDblClk(); });
    m_list->viewport()->installEventFilter(this);
    column->addWidget(m_list, 1);

    setWidget(contents);
    return 0;
}

QAction* CLayerD::toolAction(UINT id) const
{
    for (QAction* a : hto->actions())
        if (a->data().toUInt() == id)
            return a;
    return nullptr;
}

CDraw* CLayerD::drawing() const
{
    auto* frame = dynamic_cast<CMainFrame*>(parentWidget());
    CZarDoc* doc = frame ? frame->GetActiveDocument() : nullptr;
    return doc ? doc->m_objects : nullptr;
}

CZarView* CLayerD::view() const
{
    auto* frame = dynamic_cast<CMainFrame*>(parentWidget());
    return frame ? frame->GetActiveView() : nullptr;
}

void CLayerD::updateView() const
{
    if (CZarView* v = view())
        v->update();
}

int CLayerD::selectedRow() const
{
    const QList<QListWidgetItem*> items = m_list->selectedItems();
    if (items.size() != 1)
        return -1;
    const int row = m_list->row(items.front());
    return row < m_liblist.GetItemCount() ? row : -1;
}

int CLayerD::requireSelection() const
{
    const int row = selectedRow();
    if (row < 0)
        AfxMessageBox("No Layer selected", MB_OK | MB_ICONINFORMATION);
    return row;
}

void CLayerD::swapRows(int a, int b)
{
    const CString textA = m_liblist.GetItemText(a);
    const int imageA = m_liblist.GetItemImage(a);
    const CString textB = m_liblist.GetItemText(b);
    const int imageB = m_liblist.GetItemImage(b);
    m_liblist.SetItemText(a, textB);
    m_liblist.SetItemImage(a, imageB);
    m_liblist.SetItemText(b, textA);
    m_liblist.SetItemImage(b, imageA);
}

bool CLayerD::OnCommand(UINT id)
{
    switch (id) {
    case ID_LAYER_ADD: OnAdd(); return true;
    case ID_LAYER_REMOVE: OnRemove(); return true;
    case ID_LAYER_UP: OnMove(-1); return true;
    case ID_LAYER_DOWN: OnMove(+1); return true;
    case ID_LAYER_CURRENT: OnCurrent(); return true;
    case ID_LAYER_LOCK: OnLock(); return true;
    case ID_LAYER_MOVE_SELECTION: OnMoveSelection(); return true;
    default: return false;
    }
}

void CLayerD::OnAdd()
{
    CDraw* d = drawing();
    if (!d)
        return;
    CLayerad dlg;
    if (dlg.DoModal() != IDOK || dlg.m_layadd.IsEmpty()) {
        AfxMessageBox("Enter Layer Label", MB_OK, 64);
        return;
    }
    // Layers are told apart by their names: a second layer of a name is refused.
    for (const FLAYER& layer : d->veclayer)
        if (layer.name == dlg.m_layadd) {
            AfxMessageBox(("A layer '" + dlg.m_layadd + "' exists already: the layer was not added").c_str(),
                          MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    d->addlayer(m_liblist, dlg.m_layadd);
    // The list shows the drawing's last layer first (as the drawing fills it), and
    // the new layer is the drawing's last: its row goes to the top, so that up and
    // down keep moving the layers the rows show.
    const int last = m_liblist.GetItemCount() - 1;
    if (last > 0) {
        const CString name = m_liblist.GetItemText(last);
        const int image = m_liblist.GetItemImage(last);
        m_liblist.DeleteItem(last);
        m_liblist.InsertItem(0, name, image);
    }
}

void CLayerD::OnRemove()
{
    CDraw* d = drawing();
    const int row = requireSelection();
    if (!d || row < 0)
        return;
    CString name = m_liblist.GetItemText(row);
    if (d->veclayer.size() == 1) {
        AfxMessageBox(("'" + name + "' is the drawing's only layer: new figures need a layer to go on, "
                       "so it was not removed").c_str(),
                      MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Its figures go with the layer: the user says so first (Undo brings them back).
    if (const std::size_t n = d->figuresOnLayer(name); n > 0) {
        const CString question = "Remove the layer '" + name + "' and " +
                                 (n == 1 ? CString("the figure") : "the " + CString(std::to_string(n)) + " figures") +
                                 " on it?";
        if (AfxMessageBox(question.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    }
    const size_t before = d->veclayer.size();
    d->removelayer(name);
    if (d->veclayer.size() == before)
        return;
    if (m_liblist.GetItemText(row) == name) {
        m_liblist.DeleteItem(row);
    } else {
        // The drawing rewrote the list meanwhile: the layer's row is found by its name.
        for (int i = 0; i < m_liblist.GetItemCount(); ++i)
            if (m_liblist.GetItemText(i) == name) {
                m_liblist.DeleteItem(i);
                break;
            }
    }
    updateView();
}

void CLayerD::OnMove(int step)
{
    CDraw* d = drawing();
    const int row = requireSelection();
    if (!d || row < 0)
        return;
    const int other = row + step;
    if (other < 0 || other >= m_liblist.GetItemCount())
        return;
    swapRows(other, row);
    // The row's layer (the one the exchange brought into row) moves one place in the
    // drawing: toward the start for up, as the list shows the last layer first.
    CString moved = m_liblist.GetItemText(row);
    if (step < 0)
        d->uplayer(moved);
    else
        d->downlayer(moved);
    // The selection follows the layer that was selected.
    m_list->setCurrentRow(other, QItemSelectionModel::ClearAndSelect);
    updateView();
}

void CLayerD::OnCurrent()
{
    CDraw* d = drawing();
    const int row = requireSelection();
    if (!d || row < 0)
        return;
    d->setcurlayer(m_liblist, m_liblist.GetItemText(row));
    updateView();
}

void CLayerD::OnLock()
{
    CDraw* d = drawing();
    const int row = requireSelection();
    if (!d || row < 0)
        return;
    d->lockcurlayer(m_liblist, m_liblist.GetItemText(row));
    updateView();  // regenerates the image and repaints
}

void CLayerD::OnDblClk()
{
    const int row = selectedRow();
    if (row < 0) {
        AfxMessageBox("No Layer selected", MB_OK);
        return;
    }
    toggleShown(row);
}

int CLayerD::iconRowAt(QPoint p) const
{
    QListWidgetItem* item = m_list->itemAt(p);
    if (!item)
        return -1;
    // The icon stands at the row's left, with the list's small margin before it.
    const QRect r = m_list->visualItemRect(item);
    if (p.x() > r.left() + m_list->iconSize().width() + 6)
        return -1;
    const int row = m_list->row(item);
    return row < m_liblist.GetItemCount() ? row : -1;
}

bool CLayerD::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != m_list->viewport())
        return CDialogBar::eventFilter(watched, e);
    const bool press = e->type() == QEvent::MouseButtonPress, dbl = e->type() == QEvent::MouseButtonDblClick;
    if (!press && !dbl)
        return false;
    auto* me = static_cast<QMouseEvent*>(e);
    if (me->button() != Qt::LeftButton)
        return false;
    const int row = iconRowAt(me->position().toPoint());
    if (row < 0)
        return false;
    // One press on the eye switches the layer; the second press of a double click
    // on it is the same gesture and switches nothing more.
    if (press) {
        m_list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        toggleShown(row);
    }
    return true;
}

void CLayerD::toggleShown(int row)
{
    CDraw* d = drawing();
    if (!d || m_liblist.GetItemImage(row) == kCurrent)
        return;
    const CString name = m_liblist.GetItemText(row);
    d->setclayer(name, 0);
    // The row shows what the layer now is: hidden or shown.
    for (const FLAYER& layer : d->veclayer)
        if (layer.name == name) {
            m_liblist.SetItemImage(row, layer.clear ? kHidden : kVisible);
            break;
        }
    updateView();
}

void CLayerD::OnMoveSelection()
{
    CDraw* d = drawing();
    if (!d)
        return;
    if (d->vs.empty()) {
        AfxMessageBox("Select the figures to move first, then the layer to move them to.", MB_OK | MB_ICONINFORMATION);
        return;
    }
    const int row = requireSelection();
    if (row < 0)
        return;
    d->moveSelectionToLayer(m_liblist.GetItemText(row));
    updateView();
}
