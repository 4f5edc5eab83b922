// CCameraPick: what the camera-set tool shares with the camera dialog. Each press of
// the tool stores the world point under the cursor as the camera position (pv 0) or
// the target (pv 1) and calls updateviewpara. The camera dialog of the application
// derives from it (it shows the fields and sends "Camera" with its planes and field
// of view); a view without that dialog uses this class itself, which points the
// drawing's camera once both points are picked.
#pragma once

#include "platform/Types.h"

class CDraw;

class CCameraPick {
public:
    virtual ~CCameraPick() = default;

    // A pick was stored: pv switches between position and target; when it is back at
    // 0 (both points picked) the drawing looks from the position at the target.
    virtual void updateviewpara();

    BYTE pv = 0;  // 0: the next pick is the camera position, 1: the target
    // Position and target (world), interleaved as the dialog's members are.
    float m_xp = 0, m_xt = 0, m_yp = 0, m_yt = 0, m_zp = 0, m_zt = 0;
    CDraw* drawing = nullptr;  // the drawing whose camera the default moves; not owned
};
