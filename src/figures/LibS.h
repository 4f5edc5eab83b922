// CLibS: the composite figure (group, block, library symbol) that owns an ordered
// list of child figures and stands in the drawing as one figure.
#pragma once

#include "figure/Figure.h"

#include <cstdint>
#include <vector>

class CLibS : public CFigure {
public:
    // An empty group, name "CLibS".
    CLibS();
    // Children are owned: copying a group must copy them, which the group's own
    // copy operations do; the implicit member-wise copy would share them.
    CLibS(const CLibS&) = delete;
    CLibS& operator=(const CLibS&) = delete;
    // Deletes every child (through its own destructor) and the per-child flags.
    ~CLibS() override;

    CString libname;               // block or symbol name; empty for a user group
    CString libfunct;              // second stored text; empty unless read from a file
    std::vector<CFigure*> elem;    // the children, in order; owned
    int iter = 0;                  // number of children, always elem.size()
    uint8_t* sel = nullptr;        // optional per-child flags (new[]); owned
};
