// CIntP: a named int. Its typed accessors are not virtual: through a CProperty*
// the empty base value operations are reached.
#pragma once

#include "figure/Property.h"

class CIntP : public CProperty {
public:
    CIntP() = default;
    CIntP(CString n, int v) : CProperty(std::move(n)), s(v) {}

    using CProperty::getValue;
    using CProperty::setValue;
    int getValue() const { return s; }
    // Writes s into o.
    void getValue(CIntP* o) { o->s = s; }
    // Takes o's value.
    void setValue(CIntP* o) { s = o->s; }

    int s = 0;
};
