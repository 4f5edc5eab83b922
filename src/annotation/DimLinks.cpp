// CDimLinks: the pick records of the measured figures and the ends they anchor.
#include "annotation/DimLinks.h"

#include "figure/Figure.h"

#include <algorithm>

CDimLinks::~CDimLinks() = default;

void CDimLinks::drivingParam(CFigure* f, std::vector<CVector> vv)
{
    if (!f)
        return;
    auto& records = d_params[f];
    if (std::find(records.begin(), records.end(), vv) == records.end())
        records.push_back(std::move(vv));
}

void CDimLinks::dropGone(const std::vector<CSubject*>& subjects)
{
    // The keys are compared as addresses only: a key whose figure is gone must not be
    // converted or reached.
    std::vector<const CFigure*> observed;
    for (CSubject* s : subjects)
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

void CDimLinks::assignEnds(CVector first, CVector second)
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
            ends.push_back(absc(hit - first, true) <= absc(hit - second, true) ? 0 : 1);
        }
        // Two records on one figure are the press and the release, in that order,
        // even where both hits lie nearer one end (a very short dimension).
        if (records.size() == 2 && ends[0] == ends[1]) {
            ends[0] = 0;
            ends[1] = 1;
        }
    }
}

bool CDimLinks::reanchor(CFigure* f, CVector& first, CVector& second) const
{
    const auto records = d_params.find(f);
    const auto ends = d_ends.find(f);
    if (records == d_params.end() || ends == d_ends.end())
        return false;
    bool moved = false;
    for (std::size_t i = 0; i < records->second.size() && i < ends->second.size(); ++i) {
        const std::vector<CVector>& r = records->second[i];
        // Only line records carry the curve parameter of their hit.
        if (r.size() < 4)
            continue;
        const float at = float(r[3].z);
        if (ends->second[i] == 0) {
            first = f->getPoint(at);
            moved = true;
        } else if (ends->second[i] == 1) {
            second = f->getPoint(at);
            moved = true;
        }
    }
    return moved;
}

CFigure* CDimLinks::movedMeasured(const CString& message, void** data, const std::vector<CSubject*>& observed)
{
    if (message != "move" || !data)
        return nullptr;
    dropGone(observed);
    auto* f = static_cast<CFigure*>(data[0]);
    return f && d_params.find(f) != d_params.end() ? f : nullptr;
}
