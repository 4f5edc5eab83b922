// The click-listening state.
#include "figure/MClick.h"

void CMClick::processpoint(CVector) {}

void CMClick::SendNotify(CString message, void**)
{
    // No message clears m; a repeated "click" just leaves it true.
    if (message == "click")
        m = true;
}
