// CDraw: the transparency receivers: the selected figures that listen to the
// transparency dialog.
#include "document/Draw.h"

#include "annotation/TextZar.h"

#include <algorithm>

namespace {

CTextZar* asText(CFigure* f)
{
    return f && f->getName() == "CTextZar" ? static_cast<CTextZar*>(f) : nullptr;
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
