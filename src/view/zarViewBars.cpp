// CZarView: what the colour and texture bars ask of the view, the selection's
// no-fill and texture. Each runs one drawing operation on a prepared device context
// and refreshes the view.
#include "view/zarView.h"

#include "document/Draw.h"
#include "platform/DC.h"

void CZarView::Unfill()
{
    if (!m_objects)
        return;
    CDC* dc = preparedDC();
    m_objects->unfill(dc);
    ReleaseDC(dc);
    m_objects->candraw = true;
    change = 1;
    Invalidate(true);
}

void CZarView::OnChangeTexture(CString path)
{
    if (!m_objects)
        return;
    CDC* dc = preparedDC();
    m_objects->setTexture(path, dc);
    ReleaseDC(dc);
    m_objects->candraw = true;
    change = 1;
    Invalidate(true);
}
