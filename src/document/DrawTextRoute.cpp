// CDraw: the font and paragraph calls of the text figures, and the transparency
// receivers. Fonts and paragraphs go to the selected texts; with no text selected,
// to the text whose editing window is shown.
#include "document/Draw.h"

#include "annotation/TextZar.h"

#include <algorithm>

namespace {

CTextZar* asText(CFigure* f)
{
    return f && f->getName() == "CTextZar" ? static_cast<CTextZar*>(f) : nullptr;
}

// The first text of figs whose editing window is shown; null when none is.
CTextZar* editedText(const std::vector<CFigure*>& figs)
{
    for (CFigure* f : figs)
        if (CTextZar* t = asText(f); t && t->WndVisible())
            return t;
    return nullptr;
}

}  // namespace

void CDraw::setInterest(CSubject* s)
{
    if (!s)
        return;
    for (CFigure* f : vs) {
        if (!f || asText(f))
            continue;
        const auto& o = s->observers;
        if (std::find(o.begin(), o.end(), static_cast<CObserver*>(f)) == o.end())
            s->RegisterInterest(f);
    }
}

bool CDraw::setpara(CString key)
{
    bool any = false;
    for (CFigure* f : vs)
        if (CTextZar* t = asText(f)) {
            t->setpara(key);
            any = true;
        }
    if (any) {
        candraw = true;
        return true;
    }
    if (CTextZar* t = editedText(fig))
        t->setpara(key);
    return false;
}

void CDraw::getfont(CHARFORMAT& cf)
{
    for (CFigure* f : vs)
        if (CTextZar* t = asText(f)) {
            t->getfont(cf);
            return;
        }
    if (CTextZar* t = editedText(fig))
        t->getfont(cf);
}

CPoint CDraw::setFont(CDC* hdc, LOGFONT font, COLORREF colour, CHARFORMAT cf)
{
    for (CFigure* f : vs)
        if (CTextZar* t = asText(f)) {
            t->setfont(hdc, font, colour, cf);
            candraw = true;
            return CPoint(t->WndVisible() ? 1 : 0, 0);
        }
    if (CTextZar* t = editedText(fig)) {
        t->setfont(hdc, font, colour, cf);
        return CPoint(1, 0);
    }
    // No text to take the font: nothing changed, nothing to redraw.
    return CPoint(1, 0);
}
