// The process-wide state that figure and drawing tests start from: the global view, the
// frame stack, the mesh's file version and the figure statics. One reset for every fixture.
#pragma once

#include "figure/Figure.h"
#include "geometry/TVector.h"
#include "geometry/Vector.h"
#include "mesh/Mesh.h"

inline void resetFigureState()
{
    CVector::resetGlobalView();
    CTVector::resetFrameStack();
    CMesh::setDocumentVersion(2);
    CFigure::resetStatics();
}
