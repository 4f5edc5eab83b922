// CBoolP: the named-value class for flags; it holds no value of its own and
// answers only its name.
#pragma once

#include "figure/Property.h"

class CBoolP : public CProperty {
public:
    CBoolP() = default;
};
