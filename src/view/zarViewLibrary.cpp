// CZarView: the symbol library's side of the view. A symbol dragged out of the
// library bar and dropped on the view is placed at the drop point (the drawing's
// Insertlib, with an undo record), and the library tree is listed again from the
// library folders after a save.
#include "view/zarView.h"

#include "document/Draw.h"
#include "platform/DC.h"
#include "view/ViewHost.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QStringList>

namespace {

// The library and symbol names a drag of the library bar carries: "library\nsymbol".
bool symbolOf(const QMimeData* data, CString& library, CString& symbol)
{
    if (!data || !data->hasFormat(CZarView::kSymbolMime))
        return false;
    const QByteArray bytes = data->data(CZarView::kSymbolMime);
    const qsizetype cut = bytes.indexOf('\n');
    if (cut <= 0 || cut + 1 >= bytes.size())
        return false;
    library = CString(bytes.left(cut).toStdString());
    symbol = CString(bytes.mid(cut + 1).toStdString());
    return true;
}

}  // namespace

std::vector<CString> CZarView::libraryFiles(const char* pattern)
{
    std::vector<CString> out;
    for (const CString& folder : CDraw::libraryFolders()) {
        const QDir dir(QString::fromStdString(folder.toStdString()));
        const QStringList names =
            dir.entryList(QStringList{QString::fromLatin1(pattern)}, QDir::Files | QDir::Readable, QDir::Name);
        for (const QString& n : names)
            out.emplace_back(folder.toStdString() + "/" + n.toStdString());
    }
    return out;
}

void CZarView::enableSymbolDrops()
{
    viewport()->setAcceptDrops(true);
}

void CZarView::libupdate()
{
    if (!m_host)
        return;
    // The library folder is that of the start directory.
    if (!strcurrPath.IsEmpty())
        QDir::setCurrent(QString::fromStdString(strcurrPath.toStdString()));
    CDC* dc = GetDC();
    m_host->initLibrary(dc, libraryFiles("*.dxf"), libraryFiles("*.tkd"));
    ReleaseDC(dc);
}

void CZarView::draglib(CString& library, CString& symbol, CPoint point)
{
    if (!m_objects)
        return;
    mouse.setMove(false);
    mouse.setLBdown(true);
    changeMenu(select);
    CDC* dc = preparedDC();
    dc->DPtoLP(&point);
    mouse.setPrevPos(point);
    m_objects->Insertlib(dc, library, symbol, CVector(point));
    ReleaseDC(dc);
    change = 1;
    Invalidate(true);
}

void CZarView::dragEnterEvent(QDragEnterEvent* e)
{
    dragMoveEvent(e);
}

void CZarView::dragMoveEvent(QDragMoveEvent* e)
{
    CString library, symbol;
    if (m_objects && symbolOf(e->mimeData(), library, symbol))
        e->acceptProposedAction();
    else
        e->ignore();
}

void CZarView::dropEvent(QDropEvent* e)
{
    CString library, symbol;
    if (!m_objects || !symbolOf(e->mimeData(), library, symbol)) {
        e->ignore();
        return;
    }
    const QPoint at = e->position().toPoint();
    draglib(library, symbol, CPoint(at.x(), at.y()));
    // The button that dropped the symbol is up already: the view does not go on
    // dragging the placed copy.
    mouse.setLBdown(false);
    e->acceptProposedAction();
}
