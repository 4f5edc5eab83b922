// CLibS: construction and destruction of the group figure.
#include "figures/LibS.h"

CLibS::CLibS()
{
    name = "CLibS";
}

CLibS::~CLibS()
{
    for (CFigure* f : elem)
        delete f;
    elem.clear();
    iter = 0;
    delete[] sel;
    sel = nullptr;
}
