// The unit settings of the dimension labels taken as one value, and the labels of the
// dimensions already drawn brought to new settings: a label that reads what the
// previous settings made of its measure is computed, and takes what the settings in
// force make of it; a label that reads anything else was typed over and stays.
#pragma once

#include "platform/String.h"

#include <cstdint>
#include <vector>

class CDC;
class CFigure;

namespace dimension {

struct LabelUnits {
    CString style;
    int32_t precision = 1;
    CString astyle;
    int32_t aprecision = 1;

    // The settings of CDimText in force now.
    static LabelUnits current();
    bool operator==(const LabelUnits& o) const = default;
};

// Relabels the general and linear dimensions among figures whose computed labels
// were made under before; hdc is the context their texts are measured in. Answers
// how many labels changed.
int relabel(const std::vector<CFigure*>& figures, const LabelUnits& before, CDC* hdc);

}  // namespace dimension
