// CProperty: a named value. The snap settings pages hand their settings to the
// drawing as a vector of CProperty*; the typed values are in IntP, BoolP, FloatP
// and StringP.
#pragma once

#include "platform/String.h"

#include <vector>

class CProperty {
public:
    CProperty() = default;
    explicit CProperty(CString n) : name(std::move(n)) {}

    // The three value operations are empty here. A class holding several values
    // overrides getValue(vector&) to append one named value per setting; the
    // vector's entries are owned by whoever fills it.
    virtual void getValue(CProperty* o);
    virtual void getValue(std::vector<CProperty*>& values);
    virtual void setValue(CProperty* o);
    virtual ~CProperty() = default;

    CString getName() const { return name; }

    CString name;  // the value's key
};
