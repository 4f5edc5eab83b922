// CStringP: a named string. Its typed accessors are not virtual: through a
// CProperty* the empty base value operations are reached.
#pragma once

#include "figure/Property.h"

class CStringP : public CProperty {
public:
    CStringP() = default;
    CStringP(CString n, CString v) : CProperty(std::move(n)), s(std::move(v)) {}

    using CProperty::getValue;
    using CProperty::setValue;
    // Writes s into o.
    void getValue(CStringP* o) { o->s = s; }
    // Takes o's value.
    void setValue(CStringP* o) { s = o->s; }

    CString s;
};
