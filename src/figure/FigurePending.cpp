// Interim base bodies of the figure operations whose full behaviour is built in
// their own Figure*.cpp files (selection, transforms, hit tests, measures, edits,
// snaps, constraints). Each definition leaves this file when its real one lands.
#include "figure/Figure.h"

CFigure* CFigure::copy2(float, CFigure* pbulk) { return pbulk; }
void CFigure::Scale(int, CVector, CVector) {}
CVector CFigure::CopybyLine(CFigure*) { return CVector(); }
CFigure* CFigure::mirror(CDC*, CFigure*) { return nullptr; }
void CFigure::moveRotCenter(CDC*, CVector, CVector) {}
bool CFigure::rotateSM(CDC*, int, CVector, CVector, bool) { return false; }
void CFigure::setRotateCenter(CVector c)
{
    prevrotateCenter = rotateCenter;
    rotateCenter = c;
}
void CFigure::Rotate(int, CVector, CVector) {}
void CFigure::Rotate(CVector) {}
void CFigure::translate(CWnd*, CDC*, CVector, CVector) {}
void CFigure::resolveConstraints() {}
