// CFace: a polygon record of vertex values kept beside the mesh elements.
#pragma once

#include "mesh/Vertex.h"

#include <vector>

class CFace {
public:
    CFace() = default;
    virtual ~CFace();

    std::vector<CVertex> vlist;
};
