// CDim: the associations with the measured figures and the rebuild of a linear
// dimension when one of them has been dragged. The observer registrations belong to
// the figure model; this side only keeps, per figure, the pick records taken on it.
#include "annotation/Dim.h"

#include "annotation/DimParts.h"
#include "annotation/DimText.h"
#include "platform/DC.h"

#include <algorithm>
#include <cmath>

void CDim::addSL(std::vector<CVector> vec)
{
    linesel.insert(linesel.end(), vec.begin(), vec.end());
}

void CDim::SendNotify(CString message, void** data)
{
    CLibS::SendNotify(message, data);
    if (CFigure* moved = movedMeasured(message, data, subjects()))
        UpdateDim(moved, static_cast<CDC*>(data[1]));
}

namespace {

// Where a pick record's anchor lies on f now, and the record moved along with it: a
// line record (four points) by its hit's curve parameter, a circle record (centre,
// radius vector, hit) by the circle's centre. False when f cannot tell.
bool followRecord(CFigure* f, std::vector<CVector>& r, CVector& delta)
{
    if (r.size() >= 4) {
        const CVector now = f->getPoint(float(r[3].z));
        delta = now - r[1];
        for (int i : {0, 1, 2})
            r[std::size_t(i)] += delta;
        return true;
    }
    if (dynamic_cast<CCercle*>(f) && r.size() == 3) {
        // A drag moves the circle's points, not its construction centre: the centre
        // of its box goes with the points (the record keeps it in place of the
        // centre, see associate).
        delta = f->getbox(nullptr).center() - r[0];
        r[0] += delta;
        r[2] += delta;
        return true;
    }
    return false;
}

bool samePoint(const CVector& a, const CVector& b)
{
    return std::fabs(a.x - b.x) < 1e-6 && std::fabs(a.y - b.y) < 1e-6 && std::fabs(a.z - b.z) < 1e-6;
}

}  // namespace

void CDim::followRigidly(CFigure* f, CDC* hdc)
{
    auto records = d_params.find(f);
    if (records == d_params.end() || records->second.empty())
        return;
    std::vector<CVector>& r = records->second.front();
    const std::vector<CVector> before = r;
    CVector delta;
    if (!followRecord(f, r, delta))
        return;
    for (std::size_t i = 1; i < records->second.size(); ++i) {
        CVector ignored;
        followRecord(f, records->second[i], ignored);
    }
    if (std::fabs(delta.x) < 1e-9 && std::fabs(delta.y) < 1e-9 && std::fabs(delta.z) < 1e-9)
        return;
    const int last = getnblibelemt() - 1;
    if (style == ang) {
        // The moved line's record in the picks takes its new place; the arc is laid
        // again between the lines, at its radius, through its middle moved alike.
        for (std::size_t k = 0; k + 4 <= linesel.size(); k += 4)
            if (samePoint(linesel[k], before[0]) && samePoint(linesel[k + 2], before[2]))
                for (std::size_t i = 0; i < 3; ++i)
                    linesel[k + i] = r[i];
        CFigure* arc = getEl(2);
        if (!arc)
            return;
        const CVector probe = arc->getPoint(0.5f) + delta * 0.5;
        placeAngle(hdc, probe);
        return;
    }
    // A radius, a diameter, a leader or a double line goes along with its figure.
    drawChildren(hdc, 0, last);
    for (int i = 0; i <= last; ++i)
        if (CFigure* c = getEl(i))
            c->Translate(delta);
    updatecore();
    drawChildren(hdc, 0, last);
}

void CDim::associate(CFigure* f, const std::vector<CVector>& record)
{
    if (!f || f == this)
        return;
    setInterest(f);
    if (dynamic_cast<CCercle*>(f) && record.size() == 3) {
        std::vector<CVector> r = record;
        r[0] = f->getbox(nullptr).center();
        drivingParam(f, r);
    } else {
        drivingParam(f, record);
    }
    if (style == ang && record.size() >= 4 && linesel.size() < 8)
        linesel.insert(linesel.end(), record.begin(), record.begin() + 4);
    if (isLinear())
        assignEnds(bl, bf);
}

std::vector<CVector> CDim::anchors()
{
    std::vector<CVector> out;
    const auto first = [&](int i) {
        if (CFigure* c = getEl(i)) {
            const std::vector<CVector> v = c->getMesh()->getVectors();
            if (!v.empty())
                out.push_back(v.front());
        }
    };
    switch (style) {
    case vert:
    case horiz:
    case free:
        if (getnblibelemt() >= 6) {
            first(3);
            first(4);
            if (out.size() == 2) {
                bl = out[0];
                bf = out[1];
            }
        }
        break;
    case diam:
    case radius: first(1); break;
    case ang: first(3); first(4); break;
    case leader: first(1); break;
    case multline:
        if (CFigure* c = getEl(0)) {
            const std::vector<CVector> v = c->getMesh()->getVectors();
            if (!v.empty()) {
                out.push_back(v.front());
                out.push_back(v.back());
            }
        }
        break;
    }
    return out;
}

void CDim::UpdateDim(CFigure* f, CDC* hdc)
{
    if (!isLinear()) {
        followRigidly(f, hdc);
        return;
    }
    if (reanchor(f, bl, bf))
        buildDim(hdc, 0, 0);
}

void CDim::buildDim(CDC* hdc, float, float)
{
    if (!isLinear() || getnblibelemt() < 6)
        return;
    CFigure* head1 = getEl(0);
    CFigure* line = getEl(1);
    CFigure* head2 = getEl(2);
    CFigure* ext1 = getEl(3);
    CFigure* ext2 = getEl(4);
    auto* label = dynamic_cast<CTextZar*>(getEl(5));

    drawChildren(hdc, 0, getnblibelemt() - 1);
    head1->Translate(ext1->TranslateTo(bl, 0, 1));
    head2->Translate(ext2->TranslateTo(bf, 0, 1));
    // The dimension line runs apex to apex, as it was built.
    line->connectNodeTo(head1->getPoint(1), 0, false);
    line->connectNodeTo(head2->getPoint(1), 1, false);
    line->computedist();
    line->updatecore();
    CString s;
    if (label && CDimText::format("linear-meter", float(line->getInfo().distance), s)) {
        dimension::placeLabel(*label, hdc, s, textHeight, line->box.center());
        standLinearLabel(*label, line->getPoint(0), line->getPoint(1));
    }
    const double past = textHeight * dimension::kOvershoot;
    dimension::extendPast(*ext1, head1->getPoint(1), past);
    dimension::extendPast(*ext2, head2->getPoint(1), past);
    updatecore();
    drawChildren(hdc, 0, getnblibelemt() - 1);
}
