// CCameraPick: the default end of a camera-set pick pair, used while the view has no
// camera dialog: the drawing's camera looks from the first pick at the second.
#include "view/CameraPick.h"

#include "document/Draw.h"

void CCameraPick::updateviewpara()
{
    pv = pv ? 0 : 1;
    if (pv || !drawing)
        return;
    drawing->LookAt(CVector(m_xp, m_yp, m_zp, 1), CVector(m_xt, m_yt, m_zt, 1));
}
