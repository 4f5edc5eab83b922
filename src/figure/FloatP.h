// CFloatP: the named-value class for real numbers; it holds no value of its own
// and answers only its name.
#pragma once

#include "figure/Property.h"

class CFloatP : public CProperty {
public:
    CFloatP() = default;
};
