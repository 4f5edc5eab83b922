// CDraw: the press and the move of the creation protocol. The view calls Create at a
// left-button press, add at every move while a figure is under way and finaladd
// (DrawCommit.cpp) at the release; each call carries the tool's mode name and a world
// point. The press primes the mode's prototype, the move rubber-bands it in NOT-XOR.
#include "document/Draw.h"

#include "annotation/TextZar.h"
#include "curves/Bezier.h"
#include "figures/Image.h"

#include <memory>
#include <string>

namespace {

// A press that no release followed leaves the line or rectangle prototype waiting
// for its release: the view sends no release to the prototype after a click without
// a move, since nothing was drawn. Taking that press back lets the next press start
// the segment or rectangle at its own point instead of at the abandoned one; a
// polyline in progress keeps its last released point.
void dropPendingPress(CLine& proto, bool polyline)
{
    if (proto.lstate != CFigure::L2)
        return;
    if (!proto.ptbvir().empty())
        proto.ptbvir().pop_back();
    proto.lstate = (polyline && !proto.ptevir().empty()) ? CFigure::L3 : CFigure::L1;
    proto.down = proto.Up = proto.move = false;
}

bool isCircleMode(const CString& m)
{
    return m == "Circle" || m == "2DotCircle" || m == "3DotCircle" || m == "Ellipse";
}

bool isArcMode(const CString& m)
{
    return m == "Arc" || m == "2DotArc" || m == "3DotArc" || m == "3DotArc2";
}

}  // namespace

// ---- shared by the three phases ------------------------------------------------------

void CDraw::dropLinePress()
{
    dropPendingPress(pLine, true);
}

void CDraw::snapClick(CVector& point, CDC* hdc)
{
    fsnapPoint(point, hdc);
}

CString CDraw::nextHandle() const
{
    // The decimal text of count, as "%d" writes it, without a formatted print for
    // every figure an import adds.
    return CString(std::to_string(count));
}

void CDraw::appendRegistered(CFigure* f, const CString& h, const char* action)
{
    // Once in the list the figure is the drawing's, whatever fails after (a request
    // that runs out of memory takes it out again); before, it is deleted here.
    std::unique_ptr<CFigure> owned(f);
    fig.push_back(f);
    owned.release();
    vhan.push_back(h);
    fit = int(fig.size());
    m_index.appended(fig);
    // An action adding figures together records them all at its end (endAdding).
    if (action && !m_adding)
        recordCreation(f, action);
    ++sfit;
    ++count;
    Bminus = true;
    candraw = true;
}

void CDraw::commitCopy(CFigure& proto, CFigure* made, const char* action, bool publish)
{
    std::unique_ptr<CFigure> owned(made);
    const CString h = nextHandle();
    std::string handle = h.toStdString();
    proto.setHandle(handle);
    FLAYER layer = currlayer;
    proto.setLayer(layer);
    if (publish)
        proto.setcorevecor();
    made->copy(&proto);
    // The copy took the prototype's working state over; the figure made keeps what a
    // figure made at once keeps (a drawing of many figures added one by one otherwise
    // holds the working state of each).
    settleMade(made);
    appendRegistered(owned.release(), h, action);
}

void CDraw::settleMade(CFigure* made)
{
    made->releaseIdleInteraction();
    made->releaseMeasures();
    // A source that was picked has its vertices and edges built, and so has its copy:
    // a plain chain keeps only its points again.
    made->mesh.derive();
    if (made->name == "CLine") {
        made->ptbegin.allowSharing(true);
        made->ptbegin.shareIfSame();
        made->box.followMeshIfSame();
    }
}

// ---- press ------------------------------------------------------------------------------

void CDraw::getPoint(CPoint p, float& u1, float& u2, float& u3, CDC* hdc)
{
    CVector v(p);
    if (snap)
        snapClick(v, hdc);
    u1 = float(v.x);
    u2 = float(v.y);
    u3 = float(v.z);
}

void CDraw::Create(CDC* hdc, CString figure, CVector point)
{
    // The tools that pick a figure pick the one under the pointer: a grid node
    // beside a circle or a line must not make the pick miss.
    const CVector pointed = point;
    if (snap)
        snapClick(point, hdc);
    v_current = point;

    if (figure == "Line") {
        dropPendingPress(pLine, true);
        pLine.setPtsBegin(point);
        return;
    }
    if (figure == "Box" || figure == "Sphere") {
        // Built at once and put in like any new figure: handle, layer and undo record.
        // It is shaded in the current solid colour (a fill colour of 0 would shade it
        // black).
        auto* solid = new CBezier();
        if (figure == "Box")
            solid->cube(point, 100.0f);
        else
            solid->sphere(point, 100.0f);
        solid->bcolor = solidColour;
        solid->surface(hdc);
        create(solid, -1);
        return;
    }
    if (figure == "Plane" || figure == "Rectangle") {
        dropPendingPress(pRectangle, false);
        pRectangle.setPtsBegin(point);
        return;
    }
    if (figure == "Image") {
        image->setPtsBegin(point);
        return;
    }
    if (createDimension(hdc, figure, point, pointed))
        return;
    if (figure == "QLine") {
        dropPendingPress(pQLine, true);
        // Referenced to the screen's vertical: the pressed pixel and the one below it.
        const CPoint p = point;
        const CPoint below(p.x, p.y + 1);
        pQLine.setstyle("qline");
        pQLine.setRefRay(CVector(p), CVector(below));
        pQLine.setPtsBegin(point);
        return;
    }
    if (figure == "QPLine") {
        dropPendingPress(pQLine, true);
        pQLine.setstyle("qpline");
        pQLine.setPtsBegin(point);
        // The reference is the picked segment of the first selected line or rectangle.
        for (CFigure* f : fig) {
            if (!f->transselectedstate())
                continue;
            if (f->getName() != "CLine" && f->getName() != "CRectangle")
                continue;
            if (f->ia().selectvec.size() < 3)
                continue;
            pQLine.setRefRay(f->ia().selectvec[0], f->ia().selectvec[2]);
            break;
        }
        return;
    }
    if (figure == "QTLine") {
        // Tangent to the first circle under the point, starting at the hit point.
        for (CFigure* f : fig) {
            if (f->getName() != "CCercle" || !f->PtinRegion(point))
                continue;
            if (f->ia().selectvec.size() < 2)
                continue;
            dropPendingPress(pQLine, true);
            pQLine.setstyle("qtline");
            pQLine.setRefRay(f->ia().selectvec[0], f->ia().selectvec[1]);
            pQLine.setPtsBegin(f->ia().selectvec[1]);
            break;
        }
        return;
    }
    if (figure == "Bezier") {
        pBezier->beginAt(point);
        // The spline commits at its release even without a move.
        endDraw = true;
        return;
    }
    if (figure == "Text") {
        delete textcad;
        textcad = new CTextZar();
        textcad->setPtsBegin(point);
        return;
    }
    if (isCircleMode(figure)) {
        pCircle.setPtsBegin(point);
        return;
    }
    if (isArcMode(figure))
        pArc.setPtsBegin(point);
    // "select" and every other name: only the pen moved. A selection window starts
    // at the first move.
}

// ---- move -------------------------------------------------------------------------------

bool CDraw::add(CString figure, bool fPrevLine, CDC* hdc, CVector point)
{
    if (fit > 0)
        curr_fig = fig[std::size_t(fit) - 1];

    // Prototype modes: the prototype follows the point, then redraws its band.
    auto band = [&](auto& proto) {
        proto.setMove(true, point);
        endDraw = proto.draw(fPrevLine, hdc, point);
        return true;
    };
    if (figure == "Line")
        return band(pLine);
    if (figure == "Box")
        return true;
    if (figure == "Plane")
        return band(pRectangle);
    if (figure == "Image")
        return band(*image);
    if (figure == "QLine")
        return band(pQLine);
    if (figure == "Bezier")
        return band(*pBezier);
    if (figure == "BezierFree") {
        pBezier->setFreeMove(true, point);
        endDraw = pBezier->draw(fPrevLine, hdc, point);
        return true;
    }
    if (figure == "Rectangle")
        return band(pRectangle);

    using Draw = bool (CCercle::*)(bool, CDC*, CVector);
    auto curve = [&](CCercle& proto, Draw d) {
        endDraw = (proto.*d)(fPrevLine, hdc, point);
        return true;
    };
    if (figure == "3DotCircle")
        return curve(pCircle, &CCercle::Draw3DotCircle);
    if (figure == "2DotCircle")
        return curve(pCircle, &CCercle::Draw2DotCircle);
    if (figure == "Circle")
        return curve(pCircle, &CCercle::DrawCircle);
    if (figure == "Ellipse")
        return curve(pCircle, &CCercle::DrawEllipse);
    if (isArcMode(figure)) {
        endDraw = arcStep(figure, fPrevLine, hdc, point);
        return true;
    }

    if (figure == "select") {
        if (!bck) {
            // The window's first corner is the first move point. Nothing of it is on
            // screen yet, so no earlier phase's draw result may count as its band.
            pSelect.setPtsBegin(point);
            pSelect.setstyle(1);
            bck = true;
            endDraw = false;
            return false;
        }
        pSelect.setMove(true, point);
        endDraw = pSelect.draw(fPrevLine, hdc, point);
        return true;
    }
    if (figure == "Text") {
        if (!textcad)
            return false;  // no text was pressed
        textcad->setMove(true, point);
        endDraw = textcad->draw(fPrevLine, hdc, point);
        return true;
    }
    bool handled = false;
    const bool result = addDimension(figure, fPrevLine, hdc, point, handled);
    return handled && result;
}

bool CDraw::isThreeClickArc(const CString& mode)
{
    return mode == "Arc" || mode == "3DotArc" || mode == "3DotArc2";
}

bool CDraw::arcStep(const CString& mode, bool fPrevLine, CDC* hdc, CVector point)
{
    if (mode == "2DotArc")
        return pArc.Draw2DotArc(fPrevLine, hdc, point);
    if (mode == "3DotArc")
        return pArc.Draw3DotArc(fPrevLine, hdc, point);
    if (mode == "3DotArc2")
        return pArc.Draw3DotArc2(fPrevLine, hdc, point);
    return pArc.DrawArc(fPrevLine, hdc, point);
}

void CDraw::alignbyLine(CDC*, CVector) {}

void CDraw::setEndPoly(bool end)
{
    menuselect = end;
}
