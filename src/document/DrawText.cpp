// CDraw's text operations: the view's typed keys, font, colour and paragraph commands
// find the text figure concerned (the first selected one for keys; the selected ones,
// else the one being edited, for formats) and pass the call on.
#include "document/Draw.h"

#include "annotation/TextZar.h"

namespace {

const CPoint kNoCaret(-10, -10);

bool isText(const CFigure* f)
{
    return f && f->getName() == "CTextZar";
}

// The first text being edited in place.
CTextZar* editedText(const std::vector<CFigure*>& fig)
{
    for (CFigure* f : fig)
        if (isText(f))
            if (auto* t = dynamic_cast<CTextZar*>(f); t && t->WndVisible())
                return t;
    return nullptr;
}

}  // namespace

// Rule of the keys: the first text figure of the list in a selected state.
#define ZAR_TYPED_TEXT(call)                                                                                 \
    for (CFigure* f : fig)                                                                                   \
        if (isText(f) && f->transselectedstate())                                                            \
            return f->call;                                                                                  \
    return kNoCaret

CPoint CDraw::drawtext(CDC* hdc, unsigned int nchar) { ZAR_TYPED_TEXT(drawtext(hdc, nchar)); }
CPoint CDraw::deletebk(CDC* hdc) { ZAR_TYPED_TEXT(deleteback(hdc)); }
CPoint CDraw::entertxt(CDC* hdc) { ZAR_TYPED_TEXT(entertext(hdc)); }
CPoint CDraw::movecurskb(CDC* hdc, CString dir) { ZAR_TYPED_TEXT(kbmovecurs(hdc, dir)); }
CPoint CDraw::txthome(CDC* hdc) { ZAR_TYPED_TEXT(texthome(hdc)); }
CPoint CDraw::txtend(CDC* hdc) { ZAR_TYPED_TEXT(textend(hdc)); }
CPoint CDraw::deletetxt(CDC* hdc) { ZAR_TYPED_TEXT(deletetext(hdc)); }

#undef ZAR_TYPED_TEXT

void CDraw::inittext()
{
    for (CFigure* f : fig)
        if (isText(f) && f->transselectedstate())
            f->setInit();
}

CPoint CDraw::setFont(CDC* hdc, LOGFONT font, uint32_t ccl, CHARFORMAT cf)
{
    for (CFigure* f : vs) {
        auto* t = isText(f) ? dynamic_cast<CTextZar*>(f) : nullptr;
        if (!t)
            continue;
        t->setfont(hdc, font, ccl, cf);
        return CPoint(t->WndVisible() ? 1 : 0, 0);
    }
    if (CTextZar* t = editedText(fig)) {
        t->setfont(hdc, font, ccl, cf);
        return CPoint(1, 0);
    }
    return CPoint(0, 0);
}

void CDraw::getfont(CHARFORMAT& lf)
{
    for (CFigure* f : vs)
        if (auto* t = isText(f) ? dynamic_cast<CTextZar*>(f) : nullptr) {
            t->getfont(lf);
            return;
        }
    if (CTextZar* t = editedText(fig))
        t->getfont(lf);
}

bool CDraw::setpara(CString l)
{
    bool any = false;
    for (CFigure* f : vs)
        if (auto* t = isText(f) ? dynamic_cast<CTextZar*>(f) : nullptr) {
            t->setpara(l);
            any = true;
        }
    if (any)
        return true;
    if (CTextZar* t = editedText(fig))
        t->setpara(l);
    return false;
}

void CDraw::GetTextrec(CWnd*, CDC*) {}

void CDraw::edittext()
{
    for (CFigure* f : vs)
        if (isText(f) && !f->getLayer().clear) {
            if (auto* t = dynamic_cast<CTextZar*>(f))
                t->edittext();
            return;
        }
}
