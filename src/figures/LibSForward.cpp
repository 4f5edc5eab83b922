// CLibS: the figure operations of the group. Most are handed to every child in list
// order and then, where the group has state of its own, run on the group's own common
// part. That own part never transforms the children a second time: the base transforms
// carry the figure through UpdateMesh and updatecore, which the group forwards, so the
// group's own step is spelled out here instead of calling the base transform.
#include "figures/LibS.h"

#include "platform/DC.h"
#include "platform/Gdi.h"

#include <cmath>

namespace {

// Half length of the arms of the rotation-centre cross, drawing units.
constexpr double kCrossArm = 15.0;

}  // namespace

// ---- geometry of the children ------------------------------------------------------------

CMesh* CLibS::Clip0(CFigure* f)
{
    // Each child clips itself against f and its returned mesh is dropped, so the group always
    // answers null and a caller must read the result from the children.
    for (CFigure* c : elem)
        c->Clip0(f);
    return nullptr;
}

// Returns the child distance of smallest magnitude with its sign kept: answers 5, -3 and 4 give
// -3. On equal magnitudes the later child wins. An empty group answers 100000, which is also the
// ceiling, since a larger distance never replaces it.
float CLibS::Min_dist_toEdge(CVector v)
{
    float u = 100000.0f;
    for (CFigure* c : elem) {
        const float ui = c->Min_dist_toEdge(v);
        if (!(std::fabs(u) < std::fabs(ui)))
            u = ui;
    }
    return u;
}

// Pairs the children by position, child i with child i of f. When f is not a CLibS, or holds
// another number of children, nothing is changed.
void CLibS::OffsetMesh(float u, CFigure* f)
{
    auto* other = dynamic_cast<CLibS*>(f);
    if (!other || other->getnblibelemt() != iter)
        return;
    for (int i = 0; i < iter; ++i)
        elem[std::size_t(i)]->OffsetMesh(u, other->getEl(i));
}

void CLibS::UpdateMesh()
{
    for (CFigure* c : elem)
        c->UpdateMesh();
}

bool CLibS::fsnap(CVector& v, CVector& vl, const char* snapmode, CDC* hdc)
{
    // A figure of another name that derives from this class keeps the base snapping. For a plain
    // group the first child in list order that snaps wins, and the later ones are not asked.
    if (getName() != "CLibS")
        return CFigure::fsnap(v, vl, snapmode, hdc);
    for (CFigure* c : elem)
        if (c && c->fsnap(v, vl, snapmode, hdc))
            return true;
    return false;
}

void CLibS::setbox(CAABB b)
{
    for (CFigure* c : elem)
        c->setbox(b);
}

void CLibS::TranslateTo(CVector v)
{
    // The offset is measured from the box centre, so the box must match the children before d is
    // taken.
    updatecore();
    const CVector d = v - box.center();
    for (CFigure* c : elem) {
        // One offset for every child keeps their relative places. With the group centre at x = 10
        // and v at x = 15, d is 5, and a child centred at x = 8 goes to 13.
        const CVector centre = c->getbox(nullptr).center();
        c->TranslateTo(centre + d);
    }
    updatecore();
}

void CLibS::editobj(CVector point)
{
    for (CFigure* c : elem)
        c->editobj(point);
}

CFigure* CLibS::copy2(float, CFigure*)
{
    return nullptr;
}

void CLibS::scale(double u, short sens)
{
    for (CFigure* c : elem)
        c->scale(u, sens);
    // The group's own mesh is empty and its rotation centre is the fixed point of the
    // scaling: its own part only needs the new box.
    if (!multiselect)
        updatecore();
}

void CLibS::rotate(double u, short sens)
{
    for (CFigure* c : elem) {
        // Every child gets the group's centre before it turns, so that the children turn about one
        // common point and not each about a centre of its own.
        c->setRotateCenter(rotateCenter);
        c->rotate(u, sens);
    }
    updatecore();
}

void CLibS::Translate(CVector v)
{
    keepPreviousLists();
    for (CFigure* c : elem)
        c->Translate(v);
}

void CLibS::Scale(int sens, CVector prev, CVector cur)
{
    for (CFigure* c : elem)
        c->Scale(sens, prev, cur);
    if (!multiselect)
        updatecore();
}

CAABB CLibS::getbox(CDC* hdc)
{
    // The union is built in a local box, so the stored box is left alone; updatecore is what
    // refreshes that one. Without children the emptied box is returned.
    CAABB b;
    b.empty();
    for (CFigure* c : elem)
        b.add(c->getbox(hdc));
    return b;
}

void CLibS::setLibstatusV(bool b)
{
    // Sets the flag on the group alone; unlike setLibstatus, it does not reach the children.
    CFigure::setLibstatusV(b);
}

void CLibS::setselectmode(SELECT s)
{
    for (CFigure* c : elem)
        c->setselectmode(s);
    CFigure::setselectmode(s);
}

bool CLibS::inRegion(CVector point)
{
    for (CFigure* c : elem)
        if (c->inRegion(point))
            return true;
    return false;
}

void CLibS::setLibstatus(bool b)
{
    for (CFigure* c : elem)
        c->setLibstatus(b);
    CFigure::setLibstatus(b);
}

void CLibS::setrecselect(int t)
{
    for (CFigure* c : elem)
        c->setrecselect(t);
    CFigure::setrecselect(t);
}

void CLibS::setmultcore(bool b)
{
    for (CFigure* c : elem)
        c->setmultcore(b);
    CFigure::setmultcore(b);
}

bool CLibS::takeinfo(CVector)
{
    return false;
}

void CLibS::setTransref(bool b)
{
    for (CFigure* c : elem)
        c->setTransref(b);
    CFigure::setTransref(b);
}

std::vector<CVector> CLibS::getSelectvec(CVector p)
{
    for (CFigure* c : elem) {
        // The first child with a non-empty answer decides; the answers are not merged.
        std::vector<CVector> v = c->getSelectvec(p);
        if (!v.empty())
            return v;
    }
    return {};
}

void CLibS::setReflineP(CVector begin, CVector end)
{
    for (CFigure* c : elem)
        c->setReflineP(begin, end);
    CFigure::setReflineP(begin, end);
}

void CLibS::setcore(std::vector<CVector> l)
{
    for (CFigure* c : elem)
        c->setcore(l);
    // The list may be moved from only here, after the loop, because every child still needs it
    // whole.
    CFigure::setcore(std::move(l));
}

void CLibS::clear()
{
    for (CFigure* c : elem)
        c->clear();
    CFigure::clear();
}

void CLibS::setLcolor(CDC* dc, COLORREF line, COLORREF fill)
{
    for (CFigure* c : elem)
        c->setLcolor(dc, line, fill);
    CFigure::setLcolor(dc, line, fill);
}

void CLibS::unfill(CDC* dc)
{
    for (CFigure* c : elem)
        c->unfill(dc);
    CFigure::unfill(dc);
}

void CLibS::moveRotCenter(CDC* dc, CVector prev, CVector cur)
{
    // The base goes first because it settles the new centre, which is then read back and handed to
    // the children.
    CFigure::moveRotCenter(dc, prev, cur);
    const CVector centre = getRotateCenter();
    for (CFigure* c : elem)
        c->setRotateCenter(centre);
}

void CLibS::setRotClick(bool b)
{
    for (CFigure* c : elem)
        c->setRotClick(b);
    CFigure::setRotClick(b);
}

// Rebuilds the stored box from the children's current boxes, so it has to run after they have
// moved. The box is emptied first, as add only grows it and a shrunken group would otherwise keep
// its old extent.
void CLibS::updatecore()
{
    box.empty();
    for (CFigure* c : elem)
        box.add(c->getbox(nullptr));
    CFigure::setcore();
}

void CLibS::drawinit(CDC* dc, CVector a, CVector b)
{
    for (CFigure* c : elem)
        c->drawinit(dc, a, b);
}

// ---- hit test -----------------------------------------------------------------------------

bool CLibS::PtinRegion(CVector point)
{
    // Two tests run in turn. A hit on any child selects the whole group as full; a hit on a handle
    // of the group's box then overrides that with st, and counts as a click even where no child
    // lies under the point.
    click = false;
    for (CFigure* c : elem) {
        click = click || c->inRegion(point);
        if (click) {
            select = full;
            // One hit is enough for all the children to take the group's mode, not just the child
            // that was hit.
            for (CFigure* k : elem)
                k->setselectmode(SELECT(selecttoint()));
            break;
        }
    }
    // This centre stands for the rotsca and rotmsca handles; any other handle replaces it below
    // with a corner of the box.
    rotateCenter = box.center();

    if (Rectangleselect(point) && !multcore) {
        if (recselectpoint != rotsca && recselectpoint != rotmsca)
            rotateCenter = box.getclosestOpCorner(point);
        if (recselectpoint == rotsca) {
            angle = 0;
            if (ia().prevrotateCenter == extrasView().v0)
                rotateCenter = box.center();
        }
        select = st;
        const CVector centre = getRotateCenter();
        for (CFigure* c : elem) {
            // The children get the group's box, handle and centre in place of their own, so that
            // the drag that follows treats them as one figure.
            c->setbox(box);
            c->setmultcore(true);
            c->setselectmode(SELECT(selecttoint()));
            c->setrecselect(int(recselectpoint));
            c->setRotateCenter(centre);
        }
        click = true;
    } else if (!multiselect) {
        // Without a handle hit the shared state of an earlier drag is withdrawn, except in a
        // multiple selection, where the flag is left as it is.
        for (CFigure* c : elem)
            c->setmultcore(false);
    }

    if (!multiselect)
        for (CFigure* c : elem)
            c->setMultselect(click);
    // Only the group's own centre goes back to the middle of the box. The assignment bypasses
    // setRotateCenter, so the children keep the centre handed to them above.
    rotateCenter = box.center();
    return click;
}

// ---- drawing and dragging --------------------------------------------------------------------

void CLibS::draw(CDC* hdc)
{
    if (!hdc)
        return;
    for (CFigure* c : elem)
        c->draw(hdc);
    if (!getLibstatus() && transselectedstate())
        drawselect(hdc);
    if (getRotstate()) {
        const CVector& r = rotateCenter;
        // The arms are measured before the conversion to pixels: a centre at (100, 50) gives a
        // stroke from y = 35 to 65 and one from x = 85 to 115.
        hdc->MoveTo(CPoint(CVector(r.x, r.y - kCrossArm, 0, 1)));
        hdc->LineTo(CPoint(CVector(r.x, r.y + kCrossArm, 0, 1)));
        hdc->MoveTo(CPoint(CVector(r.x - kCrossArm, r.y, 0, 1)));
        hdc->LineTo(CPoint(CVector(r.x + kCrossArm, r.y, 0, 1)));
    }
}

void CLibS::translate(CWnd* wnd, CDC* dc, CVector prev, CVector cur)
{
    // In this mode drawing the same outline twice restores the pixels. The old box must therefore
    // be drawn before the children move and updatecore replaces it. Without a dc the move is still
    // made, only nothing is drawn.
    const int oldRop = dc ? dc->SetROP2(R2_NOTXORPEN) : 0;
    if (dc)
        box.draw(dc);  // erases the box drawn at the previous step
    for (CFigure* c : elem)
        c->translate(wnd, dc, prev, cur);
    updatecore();
    // updatecore has just changed the group's box, so the copy the children hold is renewed at
    // each step.
    if (!getLibstatus())
        for (CFigure* c : elem)
            c->setbox(box);
    if (dc) {
        box.draw(dc);
        dc->SetROP2(oldRop);
    }
}

// ---- state handed to the children -------------------------------------------------------------

void CLibS::setInit()
{
    for (CFigure* c : elem)
        c->setInit();
    CFigure::setInit();
}

void CLibS::setMultselect(bool b)
{
    for (CFigure* c : elem)
        c->setMultselect(b);
    CFigure::setMultselect(b);
}

void CLibS::breakcurve(CVector v1, CVector v2)
{
    for (CFigure* c : elem)
        c->breakcurve(v1, v2);
}

void CLibS::closecurve(CVector point, CDC* hdc)
{
    for (CFigure* c : elem)
        c->closecurve(point, hdc);
    CFigure::closecurve(point, hdc);
}

void CLibS::createvec() {}

void CLibS::setRotateCenter(CVector c)
{
    for (CFigure* k : elem)
        k->setRotateCenter(c);
    CFigure::setRotateCenter(c);
}

void CLibS::Rotate(int sens, CVector prev, CVector cur)
{
    for (CFigure* c : elem)
        c->Rotate(sens, prev, cur);
    // In a multiple selection the group's own angle and box stay untouched; only the children have
    // turned.
    if (multiselect)
        return;
    // The base rotation would turn the children once more through rotate: the group's
    // own part keeps the angle and takes the children's new box.
    angle = argu(cur - rotateCenter, false);
    updatecore();
}

void CLibS::Rotate(CVector cur)
{
    for (CFigure* c : elem) {
        c->setRotateCenter(rotateCenter);
        c->Rotate(cur);
    }
    // The base version is named because the children already hold this centre; the group's
    // override would send it to them again.
    CFigure::setRotateCenter(rotateCenter);
    if (!multiselect)
        CFigure::Rotate(cur);  // the group's own point lists only
}

void CLibS::drawTrans(CDC* hdc)
{
    for (CFigure* c : elem)
        c->drawTrans(hdc);
    CFigure::drawTrans(hdc);
}

void CLibS::setLayer(FLAYER& l)
{
    for (CFigure* c : elem)
        c->setLayer(l);
    CFigure::setLayer(l);
}
