// Device context: direct access to whole rows of the pixels drawn on, for the
// figure fills that read, blend and write runs of pixels. Words follow the same
// packing as GetPixel and SetPixelV on 32-bit surfaces (DCPrivate.h).
#include "platform/DC.h"

#include "platform/DCPrivate.h"

using namespace zar::gdi;

bool CDC::pixelRow(int deviceY, PixelRow& row)
{
    row = PixelRow();
    PixelBuffer* b = m_be->surface();
    if (!b || b->bytesPerPixel() != 4)
        return false;
    const QRect clip = m_be->clipRect();
    if (clip.isEmpty() || deviceY < clip.top() || deviceY > clip.bottom())
        return false;
    row.words = reinterpret_cast<std::uint32_t*>(b->row(deviceY));
    row.x0 = clip.left();
    row.x1 = clip.right() + 1;
    return true;
}
