// CDim: the associations with the measured figures and the rebuild of a linear
// dimension when one of them has been dragged. The observer registrations belong to
// the figure model; this side only keeps, per figure, the pick records taken on it.
#include "annotation/Dim.h"

#include "annotation/DimParts.h"
#include "annotation/DimText.h"
#include "platform/DC.h"

#include <algorithm>

void CDim::addSL(std::vector<CVector> vec)
{
    linesel.insert(linesel.end(), vec.begin(), vec.end());
}

void CDim::drivingParam(CFigure* f, std::vector<CVector> vv)
{
    if (!f)
        return;
    auto& records = d_params[f];
    if (std::find(records.begin(), records.end(), vv) == records.end())
        records.push_back(std::move(vv));
}

void CDim::dropGone()
{
    // The keys are compared as addresses only: a key whose figure is gone must not be
    // converted or reached.
    std::vector<const CFigure*> observed;
    for (CSubject* s : subjects())
        observed.push_back(dynamic_cast<const CFigure*>(s));
    for (auto it = d_params.begin(); it != d_params.end();) {
        if (std::find(observed.begin(), observed.end(), it->first) != observed.end()) {
            ++it;
            continue;
        }
        // The figure was destroyed (or let this dimension go): its address may be
        // taken by another figure, so nothing of it is kept.
        d_ends.erase(it->first);
        it = d_params.erase(it);
    }
}

void CDim::assignEnds()
{
    d_ends.clear();
    for (const auto& [f, records] : d_params) {
        std::vector<int>& ends = d_ends[f];
        for (const std::vector<CVector>& r : records) {
            if (r.size() < 2) {
                ends.push_back(-1);
                continue;
            }
            const CVector hit = r[1];
            ends.push_back(absc(hit - bl, true) <= absc(hit - bf, true) ? 0 : 1);
        }
        // Two records on one figure are the press and the release, in that order,
        // even where both hits lie nearer one end (a very short dimension).
        if (records.size() == 2 && ends[0] == ends[1]) {
            ends[0] = 0;
            ends[1] = 1;
        }
    }
}

void CDim::SendNotify(CString message, void** data)
{
    CLibS::SendNotify(message, data);
    if (message != "move" || !data)
        return;
    dropGone();
    auto* moved = static_cast<CFigure*>(data[0]);
    if (!moved || d_params.find(moved) == d_params.end())
        return;
    UpdateDim(moved, static_cast<CDC*>(data[1]));
}

void CDim::UpdateDim(CFigure* f, CDC* hdc)
{
    if (style == leader) {
        // Nothing of a leader hangs on the figure; its text is placed again (once).
        if (getnblibelemt() >= 3) {
            drawChildren(hdc, 0, getnblibelemt() - 1);
            placeLeaderText(hdc);
            drawChildren(hdc, 0, getnblibelemt() - 1);
        }
        return;
    }
    if (!isLinear())
        return;
    const auto records = d_params.find(f);
    const auto ends = d_ends.find(f);
    if (records == d_params.end() || ends == d_ends.end())
        return;
    float u = 0, v = 0;
    bool moved = false;
    for (std::size_t i = 0; i < records->second.size() && i < ends->second.size(); ++i) {
        const std::vector<CVector>& r = records->second[i];
        // Only line records carry the curve parameter of their hit.
        if (r.size() < 4)
            continue;
        const float at = float(r[3].z);
        if (ends->second[i] == 0) {
            bl = f->getPoint(at);
            u = at;
            moved = true;
        } else if (ends->second[i] == 1) {
            bf = f->getPoint(at);
            v = at;
            moved = true;
        }
    }
    if (moved)
        buildDim(hdc, u, v);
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
    if (label && CDimText::format("linear-meter", float(line->getInfo().distance), s))
        label->assign(hdc, line->box.center(), s, nullptr);
    dimension::extendPast(*ext1, head1->getPoint(1));
    dimension::extendPast(*ext2, head2->getPoint(1));
    updatecore();
    drawChildren(hdc, 0, getnblibelemt() - 1);
}
