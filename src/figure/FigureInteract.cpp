// CFigure: what a mouse drag does to a selected figure - move it, scale it through a
// handle of its selection box, turn it after the cursor about its rotation centre or
// move that centre - plus the rotate/scale command's state machine and the mirrored
// copy. Geometry changes go through the frame stack; feedback is drawn in not-XOR mode.
#include "figure/Constraint.h"
#include "figure/DragFeedback.h"
#include "figure/Figure.h"
#include "geometry/Ray.h"
#include "geometry/TVector.h"
#include "platform/DC.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr COLORREF kMarkerColour = 0x00DB702A;  // 0x00BBGGRR, as the selection handles
constexpr double kCentreReach = 10.0;            // CheckinRG radius, pixel units
constexpr double kScaleReachPixels = 10.0;       // least distance a scale factor is taken from

CPoint pixelOf(CVector v)
{
    return CPoint(v);
}

double plainLength(const CVector& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The rotation marker: a disc at the centre, a ring at the rotation handle and the
// arm between them, each stroke with its own pen and brush; the context's pen and
// brush are put back after each. The mix mode is the context's.
void drawRotationMarker(CDC* dc, CVector centre, CVector handle)
{
    const CPoint c = pixelOf(centre);
    const CPoint h = pixelOf(handle);
    {
        const LOGBRUSH lb{BS_SOLID, kMarkerColour, 0};
        CPen pen(PS_GEOMETRIC | PS_SOLID, 5, &lb);
        CBrush brush(kMarkerColour);
        CPen* oldPen = dc->SelectObject(&pen);
        CBrush* oldBrush = dc->SelectObject(&brush);
        dc->Ellipse(squareAround(c, 13));
        dc->SelectObject(oldBrush);
        dc->SelectObject(oldPen);
    }
    {
        CPen pen(PS_SOLID, 4, kMarkerColour);
        CPen* oldPen = dc->SelectObject(&pen);
        CGdiObject* oldBrush = dc->SelectStockObject(HOLLOW_BRUSH);
        dc->Ellipse(squareAround(h, 17));
        dc->SelectObject(oldBrush);
        dc->SelectObject(oldPen);
    }
    {
        CPen pen(PS_SOLID, 3, kMarkerColour);
        CPen* oldPen = dc->SelectObject(&pen);
        dc->MoveTo(c);
        dc->LineTo(h);
        dc->SelectObject(oldPen);
    }
}

}  // namespace

// ---- the drag step -------------------------------------------------------------------

void CFigure::translate(CWnd*, CDC* dc, CVector prev, CVector cur)
{
    const bool transformStep = linestate == D4 || select == st;
    // Dragging the rotation centre leaves the figure where it is, so its image is
    // left alone too: erasing it without redrawing would make it blink on and off
    // with every mouse move.
    const bool centreOnly = transformStep && recselectpoint == rotmsca;
    DragFeedback feedback(dc, *this, true);
    auto drawImage = [this, dc] {
        if (!dc)
            return;
        move = true;
        draw(dc);
        move = false;
    };

    if (!centreOnly)
        drawImage();  // erases the image at the old place
    for (CConstraint* c : extrasView().vconstraint)
        if (c)
            c->done = false;
    if (rotstate != R0)
        rotstate = R0;
    ia().prevptend = ptend;
    ia().prevptbegin = ptbegin;
    const CVector d = cur - prev;

    if (transformStep) {
        switch (recselectpoint) {
        case rotsca:
            Rotate(-1, prev, cur);
            break;
        case rotmsca:
            moveRotCenter(dc, prev, cur);
            return;
        case vsca:
            Scale(2, prev, cur);
            break;
        case hsca:
            Scale(1, prev, cur);
            break;
        default:
            Scale(-1, prev, cur);
            break;
        }
        void* data[2] = {this, nullptr};
        notify("move", data);
    } else {
        CVector v = d;
        if (transref) {
            // Slide along the reference direction by the drag's length, whatever
            // the drag's own direction.
            v = polarc(absc(d, false), argu(extrasView().refline, false), false);
        }
        CTVector t;
        t.pushTransform();
        t.pushUnit();
        t.Translate(v);
        t.endT();
        if (libst || select == full)
            UpdateMesh();
        else if (select == pnt)
            mesh.UpdateSelectedVertex();
        t.popTransform();
        void* data[2] = {this, dc};
        notify("move", data);
    }
    drawImage();  // the image at the new place
}

// ---- rotation ------------------------------------------------------------------------

void CFigure::Rotate(int sens, CVector, CVector cur)
{
    const double a = argu(cur - rotateCenter, false);
    rotate(float(-angle), short(sens));
    rotate(float(a), short(sens));
    angle = a;
    updatecore();
}

void CFigure::Rotate(CVector cur)
{
    ia().prevptend = ptend;
    ia().prevptbegin = ptbegin;
    const double t = argu(rotateCenter.get() - cur, false);
    const size_t n = std::min(ptbegin.size(), ptend.size());
    for (size_t k = 0; k < n; ++k) {
        CVector& b = ptbegin[k];
        CVector& e = ptend.edit()[k];
        const CVector B = rotateCenter.get() - b;
        const CVector E = rotateCenter.get() - e;
        const double aB = argu(B, false);
        const double aE = argu(E, false);
        angle = aB;
        const CVector nb = rotateCenter.get() - polarc(absc(B, false), t, false);
        const CVector ne = rotateCenter.get() - polarc(absc(E, false), t - aB + aE, false);
        b.x = nb.x;
        b.y = nb.y;
        e.x = ne.x;
        e.y = ne.y;
    }
    create();
}

void CFigure::setRotateCenter(CVector c)
{
    // The previous centre is interaction state; a figure without any that had no
    // centre yet would keep the start value there: none is made for it (the figures
    // of a large selection take their shared centre without one each). Nor is one made
    // for a member of a group, which is never picked or turned by handles of its own
    // (its group is) and so never reads it: each member of thousands of selected
    // placements would hold one.
    CVector none;
    none.nullvec();
    if (m_hasIa || (!(rotateCenter.get() == none) && !getLibstatus()))
        ia().prevrotateCenter = rotateCenter;
    rotateCenter = c;
    setcore();
}

void CFigure::CheckinRG(CVector p)
{
    CVector a = rotateCenter;
    CVector b = p;
    a.v2D();
    b.v2D();
    inReg = absc(a - b, false) < kCentreReach;
}

void CFigure::moveRotCenter(CDC* dc, CVector, CVector cur)
{
    CVector none;
    none.nullvec();
    if (ia().prevrotateCenter == none) {
        // First display: the centre starts at the middle of the box. The handles are
        // rebuilt for it, so that the ring stands 100 pixels right of the new centre.
        updatecore();
        rotateCenter = box.center();
        ia().prevrotateCenter = rotateCenter;
        setcore();
        if (ia().core.size() < 15)
            return;
        ia().core[14] = ia().core[13];
        if (dc)
            drawRotationMarker(dc, rotateCenter, ia().core[13]);
        return;
    }
    ia().prevrotateCenter = rotateCenter;
    rotateCenter = cur;
    if (!dc || ia().core.size() < 15)
        return;
    const int oldRop = dc->SetROP2(R2_NOTXORPEN);
    drawRotationMarker(dc, ia().prevrotateCenter, ia().core[14]);
    drawRotationMarker(dc, rotateCenter, ia().core[13]);
    dc->SetROP2(oldRop);
}

bool CFigure::rotateSM(CDC* dc, int sens, CVector prev, CVector cur, bool scale)
{
    CheckinRG(cur);
    const bool pressed = rotclick;
    const bool in = inReg;
    bool result = false;
    switch (rotstate) {
    case R0:
        if (pressed) {
            rotstate = R1;
            moveRotCenter(dc, prev, cur);
        }
        break;
    case R1:
        if (pressed && in)
            moveRotCenter(dc, prev, cur);
        else if (!pressed)
            rotstate = R2;
        break;
    case R2:
        if (pressed && in) {
            rotstate = R1;
            moveRotCenter(dc, prev, cur);
        } else if (pressed) {
            rotstate = R4;
            result = true;
        }
        break;
    case R4:
        if (pressed && !in) {
            rotstate = R3;
            result = true;
        } else if (!pressed) {
            rotstate = R2;
        }
        break;
    case R3:
        if (pressed && !in) {
            if (scale)
                Scale(sens, prev, cur);
            else
                Rotate(sens, prev, cur);
            drawTrans(dc);
            result = true;
        } else if (!pressed) {
            rotstate = R2;
        }
        break;
    }
    if (rotstate != R0)
        ++s_rotationStarts;
    return result;
}

// ---- scaling through a handle ----------------------------------------------------------

void CFigure::Scale(int sens, CVector prev, CVector cur)
{
    ia().prevptend = ptend;
    ia().prevptbegin = ptbegin;
    if (ia().core.size() < 11) {
        updatecore();
        if (ia().core.size() < 11)
            return;
    }
    // The factor along a box axis is the step's own: how far the cursor now stands from
    // the scale origin along that axis, over how far it stood at the last step. So the
    // point under the cursor follows it, an axis the drag does not move along keeps
    // its extent (a sideways drag leaves the height alone), and the factors of a
    // whole drag multiply to the ratio of its last and first distance whatever box
    // the handles were laid on. A distance is held at a few pixels at least: a
    // cursor passing the origin would otherwise squash the figure flat or blow it up
    // from nothing. A box without extent that way keeps 1.
    const double reach = std::max(plainLength(CVector(CPoint(int(kScaleReachPixels), 0)) - CVector(CPoint(0, 0))), 1e-9);
    auto axisFactor = [this, prev, cur, reach](const CVector& toEdge) {
        if (plainLength(toEdge) < 1e-12)
            return 1.0;
        auto along = [&](const CVector& p) {
            CVector axis = toEdge;
            CVector foot;
            axis.ppprojection(p - rotateCenter, &foot);
            return std::max(plainLength(foot), reach);
        };
        return along(cur) / along(prev);
    };
    const double fx = axisFactor(ia().core[10] - ia().core[8]);
    const double fy = axisFactor(ia().core[9] - ia().core[8]);
    CVector p2 = prev;
    CVector c2 = cur;
    p2.v2D();
    c2.v2D();
    const double curLength = plainLength(c2);
    const float fz = curLength == 0 ? 1.0f : float(plainLength(p2) / curLength);

    const CVector toOrigin = extrasView().v0 - ia().core[8];
    CTVector t;
    t.pushTransform();
    t.pushUnit();
    t.Translate(toOrigin);
    t.TRotate(argu(ia().core[1] - ia().core[0], false));
    t.endT();
    t.pushUnit();
    t.Translate(-rotateCenter.get());
    if (sens == 1)
        t.Scale(fx, 1, 1);
    else if (sens == 2)
        t.Scale(1, fy, 1);
    else if (sens == 3)
        t.Scale(1, 1, fz);
    else
        t.Scale(fx, fy, fz);
    t.Translate(rotateCenter);
    t.endT();
    UpdateMesh();
    postTranslate(toOrigin);
    t.popTransform();
    updatecore();
    create();
}

void CFigure::TransformRect(CVector prev, CVector cur)
{
    if (ia().core.size() < 9)
        return;
    const CVector m = cur - prev;
    const CVector c = extrasView().v0 - ia().core[8];
    const double turn = argu(ia().core[1] - ia().core[0], false);
    CTVector t;
    t.pushTransform();
    t.pushUnit();
    t.Translate(c);
    t.TRotate(turn);
    t.endT();
    CVector mp, mc, mm, g;
    mp.assign(prev);
    mc.assign(cur);
    mm.assign(m);
    g.assign(ia().core[0]);
    const double s = absc(mp, false) <= absc(mc, false) ? 1.0 : -1.0;

    t.pushUnit();
    t.Translate(c);
    t.TRotate(turn);
    const double gLength = plainLength(g);
    if (g.x != 0 && g.y != 0 && gLength > 0) {
        const double d = 1 + s * plainLength(mm) / gLength;
        switch (recselectpoint) {
        case fsca:
            t.Scale(d, d, d);
            break;
        case vsca:
            t.Scale(1, d, 1);
            break;
        case hsca:
            t.Scale(d, 1, 1);
            break;
        case dsca:
            t.Scale(1, 1, d);
            break;
        default:
            break;  // the rotation handles do not scale
        }
    }
    const CVector back = ia().core[8] - extrasView().v0;
    t.Translate(back);
    t.endT();
    UpdateMesh();
    postTranslate(back);
    t.popTransform();
}

// ---- mirrored copy -----------------------------------------------------------------------

CFigure* CFigure::mirror(CDC*, CFigure* f)
{
    // The mirror line is the segment of this figure the user picked; without one
    // (or with a picked segment of no length) there is nothing to mirror about.
    if (!f || ia().selectvec.size() < 3)
        return nullptr;
    f->updatecore();
    ia().ptsBegin = ia().selectvec[0];
    ia().ptsEnd = ia().selectvec[2];
    const CVector along = ia().ptsEnd - ia().ptsBegin;
    if (plainLength(along) < 1e-12)
        return nullptr;
    CRay line(ia().ptsBegin, ia().ptsEnd, false);
    line.setPara();
    const CVector centre = f->getCenter();
    const CVector p = line.getclosestPoint(centre);
    CVector n = centre - p;
    if (plainLength(n) < 1e-9) {
        // The centre lies on the line: mirror across the plane through the line
        // upright on the work plane.
        const CVector up = CVector().getcoorz();
        n = along * up;
    }
    n.Normalise();
    CFigure* g = f->generateCopy();
    CTVector t;
    t.pushTransform();
    t.pushUnit();
    t.Translate(-p);
    t.Reflect(n);
    t.Translate(p);
    t.endT();
    ia().selectvec.clear();
    g->UpdateMesh();
    t.popTransform();
    g->updatecore();
    return g;
}
