// CTextZar: the glyph list that the view's typed keys feed: insertion at the caret,
// deletion, caret moves with Shift selection, and the layout of the glyphs in the
// frame (logical units), wrapping per glyph at the frame's right edge.
#include "annotation/TextZar.h"

#include "platform/DC.h"
#include "platform/Gdi.h"

#include <algorithm>
#include <cmath>

namespace {

// One source serves every figure, held in a function-local static so that it exists before its
// first use. While it is empty, cacheMetrics measures through fontMetrics instead.
CTextZar::MetricsSource& metricsSource()
{
    static CTextZar::MetricsSource source;
    return source;
}

}  // namespace

// Fonts already in fmap keep the metrics they have, so a new source affects only fonts measured
// after this call.
void CTextZar::setMetricsSource(MetricsSource source)
{
    metricsSource() = std::move(source);
}

void CTextZar::cacheMetrics(CDC* hdc, CFont* f)
{
    // The key is the font pointer and the first measurement stays: a later call with another
    // device context neither measures again nor updates the stored colour.
    if (fmap.count(f))
        return;
    myfont m;
    if (metricsSource()) {
        metricsSource()(hdc, f, m);
    } else {
        const int dpi = hdc ? hdc->GetDeviceCaps(LOGPIXELSY) : 96;
        fontMetrics(f->logFont(), dpi, m.tm, m.abc);
    }
    m.col = lcolor;
    fmap[f] = m;
}

// Ascent 12, internal leading 3 and external leading 1 give a step of 16. A font that was never
// measured gives 0, so cacheMetrics has to run before the layout.
int CTextZar::lineHeight(CFont* f)
{
    const auto it = fmap.find(f);
    if (it == fmap.end())
        return 0;
    const TEXTMETRIC& tm = it->second.tm;
    return tm.tmAscent + tm.tmInternalLeading + tm.tmExternalLeading;
}

// Removes glyphs j up to but not including k, with 0 <= j <= k <= size. The keys must stay 0 to
// size-1 without gaps, since the other methods use them as positions. With five glyphs, j=1 and
// k=3, glyphs 3 and 4 are copied to 1 and 2, then keys 3 and 4 are dropped.
void CTextZar::eraseRange(int32_t j, int32_t k)
{
    const int32_t n = int32_t(ltext.size());
    for (int32_t from = k, to = j; from < n; ++from, ++to)
        ltext[to] = ltext[from];
    for (int32_t i = n - (k - j); i < n; ++i)
        ltext.erase(i);
}

CPoint CTextZar::drawtext(CDC* hdc, unsigned int nchar)
{
    CFont* old = hdc ? hdc->SelectObject(pfont) : nullptr;
    if (sbiter != seiter) {
        const int32_t j = std::min(sbiter, seiter), k = std::max(sbiter, seiter);
        eraseRange(j, k);
        sbiter = seiter;
        iter = j;
    }
    mytext2 g;
    g.f = pfont;
    g.c = char(nchar);
    if (!ltext.count(iter - 1))
        cacheMetrics(hdc, pfont);
    const int32_t n = int32_t(ltext.size());
    iter = std::clamp(iter, 0, n);
    // Copying runs from the last glyph down, so none is overwritten before it has moved. With
    // three glyphs and the caret at 1, 2 goes to 3, 1 goes to 2, and the new glyph takes 1.
    for (int32_t i = n - 1; i >= iter; --i)
        ltext[i + 1] = ltext[i];
    ltext[iter] = g;
    ++iter;
    updatepos();
    if (hdc && old)
        hdc->SelectObject(old);
    return toDevice(hdc, updatecurs(iter - 1));
}

// A line break is stored as an ordinary glyph with its own index; updatepos turns it into a new
// line.
CPoint CTextZar::entertext(CDC* hdc)
{
    return drawtext(hdc, '\n');
}

CPoint CTextZar::deleteback(CDC* hdc)
{
    if (sbiter != seiter) {
        const int32_t j = std::min(sbiter, seiter), k = std::max(sbiter, seiter);
        eraseRange(j, k);
        sbiter = seiter = j;
        iter = j;
    } else if (ltext.count(iter - 1)) {
        eraseRange(iter - 1, iter);
        --iter;
    }
    return toDevice(hdc, updatecurs(iter - 1));
}

// Runs after the caret has moved. In selection mode seiter follows the caret while sbiter stays as
// the anchor; otherwise the move drops the selection, and toStart puts the caret at its lower end.
void CTextZar::selectionStep(bool toStart)
{
    const auto mark = [this](bool on) {
        const int32_t a = std::min(sbiter, seiter), b = std::max(sbiter, seiter);
        for (int32_t i = a; i < b; ++i)
            if (auto it = ltext.find(i); it != ltext.end())
                it->second.s = on;
    };
    if (selmode) {
        // The old range is unmarked first because the new one may be shorter: with the anchor at 2
        // and the end going from 5 to 4, glyph 4 must lose its mark.
        mark(false);
        seiter = iter;
        mark(true);
        return;
    }
    if (sbiter != seiter) {
        const int32_t start = std::min(sbiter, seiter);
        mark(false);
        sbiter = seiter;
        selmode = false;
        if (toStart)
            iter = start;
    }
}

std::map<int32_t, mytext2>::iterator CTextZar::uptext(int32_t i)
{
    auto g = ltext.find(i);
    if (g == ltext.end() || ltext.empty())
        return g;
    CVector tl = box.corner(0);
    const int left = CPoint(tl).x;
    auto it = g;
    if (it != ltext.begin())
        --it;
    // Walks back to the start of the line, steps onto the end of the line above, then goes left to
    // the column. With five glyphs a line at x 0 to 40 from a left edge of 0, glyph 7 (x 20) goes
    // back to 5, then to 4, and ends at 2.
    while (it != ltext.begin() && it->second.v.x != left)
        --it;
    if (it != ltext.begin())
        --it;
    while (it != ltext.begin() && g->second.v.x < it->second.v.x)
        --it;
    if (it != g && std::next(it) != ltext.end() && it->second.v.x < g->second.v.x)
        ++it;
    ++liter;
    return it;
}

std::map<int32_t, mytext2>::iterator CTextZar::downtext(int32_t i)
{
    auto g = ltext.find(i);
    if (g == ltext.end())
        return g;
    const int y = g->second.v.y;
    auto it = g;
    while (it != ltext.end() && it->second.v.y == y)
        ++it;
    if (it == ltext.end())
        return it;
    const int nextY = it->second.v.y;
    // Stops at the first glyph at or right of the old x, or at the last one of a shorter line.
    // From x 25 over glyphs at 0, 10, 20 and 30 it stops at 30.
    while (std::next(it) != ltext.end() && std::next(it)->second.v.y == nextY && it->second.v.x < g->second.v.x)
        ++it;
    return it;
}

CPoint CTextZar::kbmovecurs(CDC* hdc, CString& d)
{
    const int32_t n = int32_t(ltext.size());
    const std::string w = d.str();
    if (w == "left") {
        iter = std::max(iter - 1, 0);
        selectionStep(true);
    } else if (w == "right") {
        iter = std::min(iter + 1, n);
        selectionStep(false);
    } else if (w == "up") {
        auto it = uptext(iter);
        if (it != ltext.end())
            iter = std::max(it->first, 0);
        selectionStep(true);
    } else if (w == "down") {
        auto it = downtext(iter);
        // No line below gives the end iterator, which sends the caret behind the last glyph.
        iter = it == ltext.end() ? n : std::min(it->first, n);
        selectionStep(false);
    } else if (w == "selStart") {
        // A repeated selStart while the mode is on is ignored, so the anchor stays where the
        // selection began.
        if (!selmode && ltext.count(iter)) {
            sbiter = seiter = iter;
            selmode = true;
        }
    } else if (w == "selStop") {
        for (int32_t i = sbiter; i < seiter; ++i)
            if (auto it = ltext.find(i); it != ltext.end())
                it->second.s = false;
        // sbiter and seiter keep their values, so a following delete or typed character still
        // removes the range.
        selmode = false;
    } else if (w == "delete") {
        if (sbiter != seiter) {
            const int32_t j = std::min(sbiter, seiter), k = std::max(sbiter, seiter);
            eraseRange(j, k);
            sbiter = seiter = j;
            iter = j;
        } else if (ltext.count(iter)) {
            // The caret index stays: the next glyph moves down into it.
            eraseRange(iter, iter + 1);
        }
    }
    return toDevice(hdc, updatecurs(iter - 1));
}

// Each position is derived from the glyph before it, so the pass relies on the map's ascending
// keys. It uses the advances in fmap; a character without metrics advances by 0.
void CTextZar::updatepos()
{
    CVector c0 = box.corner(0), c3 = box.corner(3);
    const CPoint a = c0, b = c3;
    // The two corners may come in either order, so the frame is sorted before its edges are used.
    const CRect frame = CRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    const CPoint vl(frame.left, frame.top), vr(frame.right, frame.bottom);
    bool skipNext = false;
    const mytext2* prev = nullptr;
    for (auto& [k, g] : ltext) {
        if (k == 0) {
            g.v = vl;
        } else if (skipNext && g.c != '\n') {
            skipNext = false;
        } else if (g.c == '\n') {
            // A break after another break keeps the position that one gave it, so empty lines
            // count. With a line height of 16 from the top at 0, "a", two breaks and "b" get y 0,
            // 0, 16 and 32.
            if (prev && prev->c != '\n')
                g.v = prev->v;
        } else if (prev) {
            CPoint p = prev->v;
            float adv = 0;
            if (auto f = fmap.find(prev->f); f != fmap.end())
                if (auto w = f->second.abc.find(prev->c); w != f->second.abc.end())
                    adv = w->second.abcfA + w->second.abcfB + w->second.abcfC;
            p.x = int(float(p.x) + adv);
            // The test is on the glyph's left end: with edges at 0 and 100, a glyph at 95
            // advancing by 8 puts the next at 103, which wraps to 0 one line down.
            if (p.x > vr.x) {
                p.x = vl.x;
                p.y += lineHeight(prev->f);
            }
            g.v = p;
        }
        skipNext = false;
        if (g.c == '\n') {
            // The glyph after a line break starts the next line.
            auto next = ltext.find(k + 1);
            if (next != ltext.end()) {
                next->second.v = CPoint(vl.x, g.v.y + lineHeight(g.f));
                skipNext = next->second.c != '\n';
            }
        }
        prev = &g;
    }
}

CPoint CTextZar::updatecurs(int i)
{
    // Below the glyph's right end: the view raises the caret by 10 units.
    auto it = ltext.find(i);
    // Callers pass the index before the caret, so a caret at 0 asks for -1 and gets the frame's
    // top-left corner, one line of the current font down.
    if (it == ltext.end()) {
        CVector c0 = box.corner(0), c3 = box.corner(3);
        const CPoint a = c0, b = c3;
        return CPoint(std::min(a.x, b.x), std::min(a.y, b.y) + lineHeight(pfont));
    }
    const mytext2& g = it->second;
    float adv = 0;
    if (auto f = fmap.find(g.f); f != fmap.end())
        if (auto w = f->second.abc.find(g.c); w != f->second.abc.end())
            adv = w->second.abcfA + w->second.abcfB + w->second.abcfC;
    return CPoint(g.v.x + int(adv), g.v.y + lineHeight(g.f));
}

CPoint CTextZar::texthome(CDC* hdc)
{
    CVector c = curspos;
    return toDevice(hdc, CPoint(c));
}

CPoint CTextZar::textend(CDC* hdc)
{
    CVector c = curspos;
    return toDevice(hdc, CPoint(c));
}

CPoint CTextZar::deletetext(CDC* hdc)
{
    return toDevice(hdc, updatecurs(iter - 1));
}

// Ends selecting without touching the text or the caret: marks are cleared on the whole list,
// whatever range was set, and the range is collapsed so that the next key removes nothing by it.
void CTextZar::setInit()
{
    selmode = false;
    for (auto& [k, g] : ltext)
        g.s = false;
    sbiter = seiter;
    if (rich->IsWindow())
        rich->ShowWindow(SW_HIDE);
}
