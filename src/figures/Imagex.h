// CImagex: a device-independent bitmap (pixel rows the program addresses directly)
// used for texture pictures. The line and curve drawings hand an empty one to the
// scan-line fill, which takes its texels from the figure's own grid instead.
#pragma once

#include "platform/Types.h"

class CImagex {
public:
    // An empty bitmap: no pixels, size 0 x 0.
    CImagex();
    CImagex(const CImagex&) = delete;
    CImagex& operator=(const CImagex&) = delete;
    virtual ~CImagex();

    int bTrans = 0;               // transparency flag of the file constructor; kept only
    COLORREF crTransColor = 0;    // transparent colour; kept only
    int m_iWidth = 0;             // pixels
    int m_iHeight = 0;            // pixels
    void* m_ppvBits = nullptr;    // pixel rows; null while empty
};
