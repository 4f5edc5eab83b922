// The labels of the drawn dimensions brought to new unit settings.
#include "annotation/DimLabels.h"

#include "annotation/Dim.h"
#include "annotation/DimL.h"
#include "annotation/DimParts.h"
#include "annotation/DimText.h"
#include "platform/RichText.h"

#include <cmath>
#include <optional>

namespace dimension {

LabelUnits LabelUnits::current()
{
    return {CDimText::style, CDimText::precision_type, CDimText::astyle, CDimText::aprecision_type};
}

namespace {

// The settings of units in force while the scope lives, then the previous ones.
class UnitsInForce {
public:
    explicit UnitsInForce(const LabelUnits& u) : m_saved(LabelUnits::current()) { set(u); }
    ~UnitsInForce() { set(m_saved); }
    UnitsInForce(const UnitsInForce&) = delete;
    UnitsInForce& operator=(const UnitsInForce&) = delete;

private:
    static void set(const LabelUnits& u)
    {
        CDimText::style = u.style;
        CDimText::precision_type = u.precision;
        CDimText::astyle = u.astyle;
        CDimText::aprecision_type = u.aprecision;
    }
    LabelUnits m_saved;
};

// A dimension's label: the text child, what it measures, the label kind and where
// the label's frame starts, as the dimension's build placed it.
struct Label {
    CTextZar* text = nullptr;
    CString kind;
    float measure = 0;
    CVector at;
    // A dimension whose label has a height of its own (drawing units) keeps it, and the
    // place it was given, under the new text; 0: the label is laid out again at `at`.
    double height = 0;
};

CVector end(CFigure* f, bool last)
{
    const std::vector<CVector> v = f->getMesh()->getVectors();
    return last ? v.back() : v.front();
}

bool hasPoints(CFigure* f)
{
    return f && !f->getMesh()->getVectors().empty();
}

// The radius of the circle a radius or diameter dimension measures: from the pick
// made when it was drawn, else (a dimension read from a file) from the record of the
// circle it was associated with again; 0 when it has neither.
double pickedRadius(const CDim& d)
{
    if (d.linesel.size() >= 3)
        return absc(d.linesel[1], true);
    for (const auto& [figure, records] : d.d_params)
        if (dynamic_cast<CCercle*>(figure))
            for (const std::vector<CVector>& r : records)
                if (r.size() == 3)
                    return absc(r[1], true);
    return 0;
}

std::optional<Label> labelOf(CFigure* f)
{
    Label l;
    if (auto* d = dynamic_cast<CDim*>(f)) {
        l.height = d->textHeight;
        if (d->isLinear() && d->getnblibelemt() >= 6 && hasPoints(d->getEl(1))) {
            // The dimension line, apex to apex; the label at its middle.
            CFigure* line = d->getEl(1);
            l.text = dynamic_cast<CTextZar*>(d->getEl(5));
            l.kind = "linear-meter";
            const CVector a = end(line, false), b = end(line, true);
            l.measure = float(absc(b - a, true));
            l.at = (a + b) * 0.5;
        } else if ((d->style == CDim::radius || d->style == CDim::diam) && d->getnblibelemt() >= 4 && d->getEl(2)) {
            // The circle's pick record holds the radius (its stroke runs to where the
            // dimension was placed, not to the centre); the label off the shelf.
            const double r = pickedRadius(*d);
            if (!(r > 0))
                return std::nullopt;
            l.text = dynamic_cast<CTextZar*>(d->getEl(3));
            l.kind = d->style == CDim::radius ? "radius-meter" : "diameter-meter";
            l.measure = float(d->style == CDim::radius ? r : 2 * r);
            l.at = alongPlaneX(d->getEl(2)->getPoint(1), 100);
        } else if (d->style == CDim::ang && d->getnblibelemt() >= 6) {
            auto* arc = dynamic_cast<CCercle*>(d->getEl(2));
            if (!arc || !(arc->computeAngle() > 0) || !std::isfinite(arc->computeAngle()))
                return std::nullopt;
            l.text = dynamic_cast<CTextZar*>(d->getEl(5));
            l.kind = "angle-degree";
            l.measure = float(arc->computeAngle());
            l.at = arc->getPoint(0.5f);
        }
    } else if (auto* d = dynamic_cast<CDimL*>(f)) {
        l.height = d->textHeight;
        if (d->getnblibelemt() >= 7 && d->getEl(1) && d->getEl(4)) {
            // Between the heads' apexes; the label at their middle.
            const CVector a = d->getEl(1)->getPoint(1), b = d->getEl(4)->getPoint(1);
            l.text = dynamic_cast<CTextZar*>(d->getEl(6));
            l.kind = "linear-meter";
            l.measure = float(absc(b - a, true));
            l.at = (a + b) / 2;
        }
    }
    if (!l.text)
        return std::nullopt;
    return l;
}

// What the label shows: the editor's text once it has one, else the text last given.
CString shown(CTextZar& t)
{
    return t.editor() && t.editor()->IsWindow() ? t.editor()->GetWindowText() : t.mtext;
}

}  // namespace

int relabel(const std::vector<CFigure*>& figures, const LabelUnits& before, CDC* hdc)
{
    if (before == LabelUnits::current())
        return 0;
    int changed = 0;
    for (CFigure* f : figures) {
        const std::optional<Label> l = f ? labelOf(f) : std::nullopt;
        if (!l)
            continue;
        CString was;
        {
            const UnitsInForce previous(before);
            if (!CDimText::format(l->kind, l->measure, was))
                continue;
        }
        CString now;
        if (shown(*l->text) != was || !CDimText::format(l->kind, l->measure, now) || now == was)
            continue;
        if (l->height > 0)
            placeLabel(*l->text, hdc, now, l->height, l->text->box.center());
        else
            l->text->assign(hdc, l->at, now, nullptr);
        f->updatecore();
        ++changed;
    }
    return changed;
}

}  // namespace dimension
