// CFigure: making geometric constraints, re-solving them when a figure moves, and
// releasing them with their figures. A constraint is owned by the figure that made
// it; when either figure it names is destroyed, the constraint goes too.
#include "figure/Constraint.h"
#include "figure/Figure.h"

#include <algorithm>

namespace {

// Takes c over as the newest constraint of owner. An owner that is neither figure of
// c (the commands always use one of them) watches both, so that the destruction of
// either finds this owner's list through the observer bookkeeping.
CConstraint* adopt(CFigure* owner, CConstraint* c)
{
    CFigureExtras& e = owner->extras();
    e.constraint = c;
    e.vconstraint.push_back(c);
    if (!c->names(owner)) {
        owner->setInterest(c->f1);
        if (c->f2 != c->f1)
            owner->setInterest(c->f2);
    }
    return c;
}

}  // namespace

bool CFigure::pointconstraint(std::pair<CFigure*, int> f1, std::pair<CFigure*, int> f2)
{
    if (!f1.first || !f2.first)
        return false;
    CConstraint* c = adopt(this, new CConstraint(f1.first, f2.first));
    c->PointToPoint(f1.first, float(f1.second), f2.first, float(f2.second));
    return true;
}

bool CFigure::edgeconstraint(std::pair<CFigure*, int> f1, std::pair<CFigure*, int> f2)
{
    if (!f1.first || !f2.first)
        return false;
    CConstraint* c = adopt(this, new CConstraint(f1.first, f2.first));
    c->EdgeToEdge(f1.first, float(f1.second), f2.first, float(f2.second));
    return true;
}

bool CFigure::edgeperpendicularconstraint(std::pair<CFigure*, int> f1, std::pair<CFigure*, int> f2)
{
    if (!f1.first || !f2.first)
        return false;
    CConstraint* c = adopt(this, new CConstraint(f1.first, f2.first));
    c->EdgeToPerpendicular(f1.first, float(f1.second), f2.first, float(f2.second));
    c->Update(f1.first);
    return true;
}

bool CFigure::edgehorizontalconstraint(std::pair<CFigure*, int> f1)
{
    if (!f1.first)
        return false;
    CConstraint* c = adopt(this, new CConstraint(f1.first, f1.first));
    c->EdgeToHorizontal(f1.first, float(f1.second));
    c->Update(f1.first);  // the edge is made horizontal at once
    return true;
}

bool CFigure::edgeverticalconstraint(std::pair<CFigure*, int> f1)
{
    if (!f1.first)
        return false;
    CConstraint* c = adopt(this, new CConstraint(f1.first, f1.first));
    c->EdgeToVertical(f1.first, float(f1.second));
    c->Update(f1.first);  // the edge is made vertical at once
    return true;
}

void CFigure::setConstrainedPoint(float i)
{
    mesh.setConstrainedVertex(static_cast<int>(i));
}

void CFigure::setConstrainedEdge(float i)
{
    mesh.setConstrainedEdge(static_cast<int>(i));
}

void CFigure::resolveConstraints()
{
    // By index: a solve moves figures (TranslateTo, setEdge), which re-enters here
    // for them; that never changes this list, but a reference into it is not needed.
    // A shared record holds no constraints.
    if (!m_extras.owns())
        return;
    for (std::size_t k = 0; k < m_extras->vconstraint.size(); ++k) {
        CConstraint* c = m_extras->vconstraint[k];
        if (c && !c->done)
            c->Update(this);
    }
}

void CFigure::dropConstraintsOn(const CFigure* f)
{
    if (!f || !m_extras.owns())
        return;
    CFigureExtras& e = *m_extras;
    std::erase_if(e.vconstraint, [&](CConstraint* c) {
        if (!c || !c->names(f))
            return false;
        if (e.constraint == c)
            e.constraint = nullptr;
        delete c;
        return true;
    });
    if (!e.constraint && !e.vconstraint.empty())
        e.constraint = e.vconstraint.back();
}

void CFigure::releaseConstraints()
{
    CFigure* const me = this;
    // Every constraint naming this figure is owned by this figure or by a figure
    // bound to it by notification (the constraint registered its two figures with
    // each other, and a third owner with both), so the two observer lists, still
    // intact here, reach all of them. This figure itself is skipped: it is being
    // destroyed.
    std::vector<CFigure*> bound;
    auto note = [&](CFigure* f) {
        if (f && std::find(bound.begin(), bound.end(), f) == bound.end())
            bound.push_back(f);
    };
    for (CObserver* o : me->observers)
        if (o && o != static_cast<CObserver*>(me))
            note(dynamic_cast<CFigure*>(o));
    for (CSubject* s : me->subjects())
        if (s && s != static_cast<CSubject*>(me))
            note(dynamic_cast<CFigure*>(s));
    for (CFigure* f : bound)
        f->dropConstraintsOn(me);

    if (!me->m_extras.owns())
        return;
    for (CConstraint* c : me->m_extras->vconstraint)
        delete c;
    me->m_extras->vconstraint.clear();
    me->m_extras->constraint = nullptr;
}
