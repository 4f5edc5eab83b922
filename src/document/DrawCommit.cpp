// CDraw: the release of the creation protocol. A release whose phase drew a rubber
// band commits the mode's prototype into a new figure (handle, current layer, undo
// record), or extends the polyline or curve under construction; the selection tool's
// release selects the figures inside its window, or settles the selection after a
// plain click or a drag. Three-click circles and arcs count their clicks here.
#include "document/Draw.h"

#include "annotation/TextZar.h"
#include "curves/Bezier.h"
#include "document/Inter.h"
#include "document/SelectionState.h"
#include "figures/Image.h"
#include "platform/DC.h"

#include <algorithm>
#include <unordered_set>

namespace {

CFigure* makeLine() { return new CLine(); }
CFigure* makeQLine() { return new CQLine(); }

}  // namespace

void CDraw::finaladd(CDC* hdc, CString figure, CVector pos2, CString)
{
    const bool windowOpen = bck;
    const bool drew = endDraw;
    const bool selectionTool = figure == "select" || figure == "spoint";
    bool keepEndDraw = false;

    if (selectionTool && !endDraw)
        settleSelection(hdc);

    if (endDraw) {
        candraw = true;
        if (snap)
            snapClick(pos2, hdc);
        v_current = pos2;
        if (figure == "Line") {
            pLine.create(pos2);
            // Nothing left to extend (the polyline's figure was deleted or undone, or
            // this is a new document): the segment starts a figure of its own instead
            // of reviving the figure's old segments.
            if (!m_building[buildLine]) {
                pLine.ptbegin.clear();
                pLine.ptend.clear();
            }
            commitPolyline(pLine, pLine.getCharge(), buildLine, makeLine);
        } else if (figure == "QLine") {
            pQLine.create(pos2);
            if (!m_building[buildQLine]) {
                pQLine.ptbegin.clear();
                pQLine.ptend.clear();
            }
            commitPolyline(pQLine, pQLine.getCharge(), buildQLine, makeQLine);
        } else if (figure == "Bezier") {
            keepEndDraw = commitCurve(hdc, pos2);
        } else if (figure == "Plane") {
            pRectangle.create(pos2);
            if (pRectangle.getCharge()) {
                auto* plane = new CBezier();
                plane->plane(&pRectangle);
                plane->surface(hdc);
                const CString h = nextHandle();
                std::string handle = h.toStdString();
                plane->setHandle(handle);
                FLAYER layer = currlayer;
                plane->setLayer(layer);
                appendRegistered(plane, h, "create");
                pRectangle.initL();
            }
        } else if (figure == "Rectangle") {
            pRectangle.create(pos2);
            if (pRectangle.getCharge())
                commitCopy(pRectangle, new CRectangle(), "create rectangle");
        } else if (figure == "Image") {
            commitImage(hdc, pos2);
        } else if (finalDimension(hdc, figure, pos2)) {
            // a dimension mode
        } else if (figure == "Text") {
            if (textcad) {
                textcad->create(pos2);
                textcad->getCharge();
                const CString h = nextHandle();
                std::string handle = h.toStdString();
                textcad->setHandle(handle);
                FLAYER layer = currlayer;
                textcad->setLayer(layer);
                auto* text = new CTextZar(*textcad);
                appendRegistered(text, h, "create text");
                curr_fig = text;
            }
        } else if (figure == "select" && bck) {
            commitWindow(hdc, pos2);
        } else if (figure == "Circle" || figure == "2DotCircle") {
            // The band followed the pointer; the circle takes the snapped release point
            // (one that snaps onto the centre makes no circle).
            if (snap && pCircle.builtSincePress())
                add(figure, true, hdc, pos2);
            if (pCircle.builtSincePress())
                commitCircle(pCircle, "Circle", hdc, true, "create circle");
        } else if (figure == "2DotArc" && pArc.builtSincePress()) {
            commitCircle(pArc, "2DotArc", hdc, true, "create 2p arc");
        }
        // "Box" commits nothing: it was built at its press.
        if (!keepEndDraw)
            endDraw = false;
    }

    // Three-click constructions count every release, drawn or not; the third commits
    // only the shape a step built after the third press. A third click of an arc tool
    // with no move in between ran no step: the step runs once at the release point,
    // so that three clicks give the arc that a drag ending there gives.
    if (isThreeClickArc(figure) && pArc.it == 2 && !pArc.builtSincePress()) {
        if (snap)
            snapClick(pos2, hdc);
        arcStep(figure, false, nullptr, pos2);
    }
    if (figure == "3DotCircle" && pCircle.getCharge() && pCircle.builtSincePress())
        commitCircle(pCircle, "Circle", hdc, true, "create circle");
    else if (figure == "Ellipse" && pCircle.getCharge() && pCircle.builtSincePress())
        commitCircle(pCircle, "Ellipse", hdc, true, "create ellipse");
    else if (isThreeClickArc(figure) && pArc.getCharge() && pArc.builtSincePress())
        commitCircle(pArc, figure, hdc, true, "create arc");

    // A window still open here (the node tool's release, or a window that never
    // drew) would make the next window continue from its stale first corner.
    if (bck)
        closeWindow(hdc, pos2, windowOpen && drew);
}

CFigure* CDraw::commitPolyline(CLine& proto, bool startsNew, Building which, CFigure* (*make)())
{
    CFigure* built = m_building[which];
    if (startsNew || !built) {
        CFigure* made = make();
        commitCopy(proto, made, "create line");
        m_building[which] = made;
        return made;
    }
    // The segment continued the polyline: the figure the prototype committed takes the
    // whole polyline, wherever it stands in the list now.
    built->copy(&proto);
    proto.setcorevecor();
    forundo(built, "create update line");
    candraw = true;
    return built;
}

bool CDraw::commitCurve(CDC* hdc, CVector pos2)
{
    pBezier->create(pos2);
    const bool starts = pBezier->getCharge(hdc);
    CFigure* built = m_building[buildCurve];
    if (starts || !built) {
        auto* curve = new CBezier();
        commitCopy(*pBezier, curve, "create spline");
        m_building[buildCurve] = curve;
        if (starts) {
            pBezier->initL();
            return false;
        }
        return true;  // the curve goes on in the figure just made
    }
    // The curve goes on: its figure takes the prototype's state in place, so that the
    // selection and the undo records naming it stay valid.
    built->copy(pBezier);
    built->setcorevecor();
    forundo(built, "create update spline");
    candraw = true;
    return true;
}

void CDraw::commitImage(CDC* hdc, CVector pos2)
{
    image->create(pos2);
    if (!image->getCharge())
        return;  // the frame is not complete yet
    // A cancelled dialog or a picture that cannot be placed adds nothing, and the
    // next drag starts a new frame.
    if (!image->LoadBitmapA(hdc)) {
        image->initL();
        return;
    }
    // Like every image, no undo record (forundo passes over images too).
    commitCopy(*image, new CImage(), nullptr);
    image->initL();
}

void CDraw::commitCircle(CCercle& proto, CString type, CDC* hdc, bool sampleWithDc, const char* action)
{
    proto.setType(type);
    proto.addtovec(sampleWithDc ? hdc : nullptr);
    commitCopy(proto, new CCercle(), action);
    proto.initL();
    proto.resetClicks();
}

void CDraw::commitWindow(CDC* hdc, CVector pos2)
{
    // The band of the last move is still on screen: drawn once more in NOT-XOR at the
    // same place, it goes.
    pSelect.draw(false, hdc, pos2);
    pSelect.create(pos2);
    pSelect.setClstate(false);
    pSelect.getCharge();
    // The window is what the drag spans on screen: from its first corner to the release.
    const CVector from = pSelect.ptbegin.empty() ? pos2 : pSelect.ptbegin.front();

    CInter inter;
    // The figures selected before, so that none is taken twice without a search of the
    // selection for every figure the window holds.
    std::unordered_set<const CFigure*> before(vs.begin(), vs.end());
    for (CFigure* f : fig) {
        if (f->getLayer().clear)
            continue;  // a hidden layer's figures cannot be picked
        if (!inter.inWindow(f, from, pos2))
            continue;
        f->setMultselect(true);
        if (before.insert(f).second)
            vs.push_back(f);
    }
    showSelection(hdc, pos2);
    // The information bar measures what the window took.
    getBinfo(pos2);
    bck = false;
    if (hdc && hdc->GetROP2() != R2_NOTXORPEN)
        hdc->SetROP2(R2_NOTXORPEN);
    candraw = false;
}

void CDraw::showSelection(CDC* hdc, CVector at)
{
    if (vs.empty())
        return;
    CAABB b;
    for (CFigure* f : vs)
        b.add(f->getbox(nullptr));
    const CVector c = b.center();
    // They share the box, the centre and so the marks, which are drawn once.
    CFigure::MarksBatch marks(hdc);
    for (CFigure* f : vs) {
        f->setbox(b);
        f->setRotateCenter(c);
        f->Select(hdc, at);
        // The pick step took the click back; a selection keeps it, as a click's does,
        // so that every later picture draws the marks (a new picture is drawn at once
        // after a paste or a new surface, and after any zoom or pan).
        f->setclick(true);
    }
}

void CDraw::selectMade(const std::vector<CFigure*>& made, CDC* hdc, CVector at)
{
    for (CFigure* f : vs)
        zar::document::showUnselected(f);
    vs = made;
    // A copy carries the pick state its original had when it was copied: each starts
    // unselected, so that the selection step below selects it.
    for (CFigure* f : vs) {
        zar::document::showUnselected(f);
        f->setMultselect(true);
    }
    showSelection(hdc, at);
}

void CDraw::closeWindow(CDC* hdc, CVector pos2, bool bandShown)
{
    if (bandShown)
        pSelect.draw(false, hdc, pos2);
    // The release returns the band to waiting for its first corner.
    pSelect.create(pos2);
    bck = false;
}

void CDraw::settleSelection(CDC* hdc)
{
    candraw = false;
    if (!vs.empty() && vs.front()->getMultselect()) {
        // Figures selected together share one box and turn about its centre.
        CAABB b;
        for (CFigure* f : vs)
            b.add(f->getbox(hdc));
        const CVector c = b.center();
        for (CFigure* f : vs) {
            f->setbox(b);
            f->setRotateCenter(c);
            f->setMultselect(true);
        }
    } else if (vs.size() == 1 && vs.front()->getName() == "CLibS") {
        vs.front()->getbox(hdc);
    }
    CFigure::MarksBatch marks(hdc);
    for (CFigure* f : vs) {
        const bool mult = f->getMultselect();
        f->setclick(true);
        f->setup(true);
        const SELECT mode = f->getselectmode();
        if (mode != pnt)
            f->setselectmode(full);
        f->selectSM(hdc);
        if (f->getName() != "CDim")
            f->getCharge(hdc);
        f->setup(true);
        f->setclick(true);
        f->setselectmode(mode == pnt ? pnt : full);
        f->setMultselect(mult);
        f->selectSM(hdc);
    }
    candraw = true;
}

bool CDraw::finDimA()
{
    if (!valid)
        return false;
    valid = false;
    return true;
}
