// CDraw: the selection. The press of the selection tools picks whole figures or
// their nodes, the mode switches move the selected figures between node and
// whole-figure selection, and the measures of the first selected figure go to the
// information bar as "selectinfo".
#include "document/Draw.h"

#include "annotation/TextZar.h"
#include "curves/Bezier.h"
#include "platform/Tick.h"
#include "platform/Message.h"

#include <algorithm>

namespace {

const char* const kTextName = "CTextZar";
const char* const kGroupName = "CLibS";

// Half the side of the box around a press in which figures run their exact hit
// test (drawing units).
constexpr float kPickReach = 50.0f;

bool inSelection(const std::vector<CFigure*>& vs, const CFigure* f)
{
    return std::find(vs.begin(), vs.end(), f) != vs.end();
}

// A point far from anything: a hit test there misses every figure.
const CVector kNowhere(-1e100, -1e100, 0, 1);

}  // namespace

bool CDraw::select(bool spoint, int multiselect, CVector point, CDC* hdc)
{
    if (snap)
        fsnap(point, hdc);
    v_current = point;

    // A rotation left half-way by an earlier press starts again from rest.
    for (CFigure* f : fig) {
        if (!f->ptbegin.empty() && f->getLayer().on && f->getRotstate()) {
            f->InitRotState();
            f->setMultselect(false);
        }
    }

    CAABB pick;
    pick.empty();
    pick.add(point);
    pick.inflate(kPickReach);
    const DWORD start = GetTickCount();

    bool hit = false;
    for (CFigure* f : fig) {
        if (!f->getLayer().on)
            continue;
        const CAABB fbox = f->getbox(nullptr);
        if (!sc_box.intersectAABB2(fbox, nullptr))
            continue;
        if (spoint) {
            B = f->PtinNode(point, multiselect);
        } else {
            if (!pick.intersectAABB2(fbox, nullptr)) {
                // A text far from the press still hears of it: a miss ends its
                // in-place editing.
                if (f->getName() == kTextName)
                    f->PtinRegion(point);
                continue;
            }
            B = f->PtinRegion(point);
            if (B && !inSelection(vs, f))
                vs.push_back(f);
            f->selectSM(hdc);
        }
        if (B)
            hit = true;
    }
    TRACE("time spend to Select:%d \n", int(GetTickCount() - start));

    if (!hit) {
        for (CFigure* f : vs) {
            f->setMultselect(false);
            f->setclick(false);
            f->selectSM(hdc);
        }
        vs.clear();
    } else {
        prevsbox.empty();
        for (CFigure* f : vs)
            prevsbox.add(f->getbox(nullptr));
    }

    if (vs.size() > 1) {
        // The figures transform together: the first one in transform-box mode gives
        // the others its grabbed handle and rotation centre.
        auto lead = std::find_if(vs.begin(), vs.end(), [](CFigure* f) { return f->getselectmode() == st; });
        if (lead != vs.end()) {
            const int handle = int((*lead)->getrecselect());
            const CVector centre = (*lead)->getRotateCenter();
            for (CFigure* f : vs) {
                f->setselectmode(st);
                f->setrecselect(handle);
                f->setRotateCenter(centre);
            }
        }
        for (CFigure* f : vs) {
            f->setMultselect(true);
            f->setclick(true);
            f->selectSM(hdc);
        }
    }

    getBinfo(point);
    Bminus = hit;
    bck = false;
    return hit;
}

CVector CDraw::getobject(CDC* /*hdc*/, CVector pos)
{
    for (CFigure* f : fig) {
        if (f->getLayer().clear)
            continue;
        if (f->inRegion(pos)) {
            CVector c = f->getbox(nullptr).center();
            c.worldi();
            return c;
        }
    }
    pos.worldi();
    return pos;
}

void CDraw::setVmode(CDC* hdc)
{
    const CString curve = pBezier ? pBezier->getName() : CString("CBezier");
    const CString circle = pCircle.getName();
    for (CFigure* f : vs) {
        const CString name = f->getName();
        if (name == curve || name == circle) {
            if (auto* b = dynamic_cast<CBezier*>(f))
                b->setFFDon();
        }
        if (name != kTextName && name != kGroupName)
            f->setPtOn();
    }
    cleardraw(hdc);
}

void CDraw::setBmode(CDC* hdc)
{
    if (fig.empty())
        return;
    if (snap)
        fsnapInit();
    const CString curve = pBezier ? pBezier->getName() : CString("CBezier");
    const CString circle = pCircle.getName();

    CFigure* last = fig.back();
    if (last->getName() == kTextName)
        last->PtinRegion(kNowhere);

    // A curve or circle still being drawn is ended here: the selection tool is how
    // the user finishes it.
    if (vs.empty() && endDraw) {
        auto* lastCurve = dynamic_cast<CBezier*>(last);
        if (lastCurve && last->getName() == curve) {
            if (pBezier)
                pBezier->initLBezier();
            lastCurve->setBlockon();
        } else if (lastCurve && last->getName() == circle) {
            lastCurve->initLBezier();
            lastCurve->setBlockon();
        }
    }
    endDraw = false;

    for (CFigure* f : vs) {
        const CString name = f->getName();
        if (name == curve || name == circle) {
            if (auto* b = dynamic_cast<CBezier*>(f))
                b->setBlockon();
        }
        if (name != kTextName && name != kGroupName)
            f->select_full();
    }
    cleardraw(hdc);
}

void CDraw::SelectRotState(bool value)
{
    const CVector origin(0, 0, 1, 1);
    for (CFigure* f : fig) {
        if (!f->inselectedstate())
            continue;
        f->setRotClick(value);
        f->rotateSM(nullptr, 0, origin, origin, false);
    }
}

void CDraw::getBinfo(CVector point)
{
    // Nothing selected: the bar keeps what it shows.
    if (vs.empty())
        return;
    CFigure* f = vs.front();
    f->takeinfo(point);
    const FINFO info = f->getInfo();
    float length = float(info.distance);
    float angle = float(info.angle * 360.0 / (2 * 3.14159265358979));  // degrees
    float area = float(info.surface);
    CString name = info.name;
    // The point reported is the centre of the figure's box (world).
    const CVector c = f->getbox(nullptr).center();
    float x = float(c.x);
    float y = float(c.y);
    float z = float(c.z);

    void* record[7] = {&length, &angle, &area, &name, &x, &y, &z};
    notify("selectinfo", record);
}

FINFO CDraw::getobif()
{
    if (vs.empty())
        return FINFO();
    return vs.front()->getInfo();
}

void CDraw::setobjinfo(CString aut, CString desc, CString name, double cost)
{
    if (vs.empty())
        return;
    FINFO info;
    if (!aut.IsEmpty())
        info.author = aut;
    if (!desc.IsEmpty())
        info.description = desc;
    if (!name.IsEmpty())
        info.name = name;
    if (cost != 0.0)
        info.cost = cost;
    vs.front()->setinfo(info);
}

void CDraw::editobj(CVector point)
{
    for (CFigure* f : fig) {
        const FLAYER layer = f->getLayer();
        if (layer.clear || layer.lock)
            continue;
        B = f->PtinRegion(point);
        if (B) {
            f->editobj(point);
            return;
        }
    }
}

void CDraw::editobj(CDC* hdc)
{
    for (CFigure* f : fig)
        if (f->transselectedstate())
            f->editobj(hdc);
}

void CDraw::setText(CString /*text*/) {}
