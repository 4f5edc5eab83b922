// CDraw: the fill and texture of the selection, as the colour and texture bars ask
// for them. The figures do the work; the drawing picks which take part.
#include "document/Draw.h"

namespace {

const char* const kTextName = "CTextZar";

}  // namespace

void CDraw::unfill(CDC* hdc)
{
    for (CFigure* f : fig)
        if (f && !f->getLayer().clear && f->transselectedstate())
            f->unfill(hdc);
    candraw = true;
}

void CDraw::setTexture(CString s, CDC* hdc)
{
    for (CFigure* f : vs) {
        if (!f || f->getName() == kTextName)
            continue;
        f->setTexture(s, hdc);
        grid(hdc, f->getbox(hdc));
    }
}
