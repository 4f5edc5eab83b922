// Interim base bodies of the figure operations whose full behaviour is built in
// their own Figure*.cpp files (selection, transforms, hit tests, measures, edits,
// snaps, constraints). Each definition leaves this file when its real one lands.
#include "figure/Figure.h"

void CFigure::addextranode(CVector) {}
CMesh* CFigure::Clip(CFigure*, bool) { return nullptr; }
CMesh* CFigure::Clip0(CFigure*) { return nullptr; }
void* CFigure::Trim(std::vector<CVector>) { return nullptr; }
std::vector<CFigure*> CFigure::Trim(std::vector<CVector>&, CFigure*, bool, bool) { return {}; }
float CFigure::Min_dist_toEdge(CVector) { return 0; }
void CFigure::OffsetMesh(float, CFigure*) {}
void CFigure::setbox(CAABB b)
{
    box = b;
    vbox = b;
}
void CFigure::connectTo(CVector, float, bool) {}
void CFigure::connectTo(CFigure*, float, float, int) {}
void CFigure::alignWith(CFigure*, float) {}
void CFigure::TranslateTo(CVector) {}
CFigure* CFigure::copy2(float, CFigure* pbulk) { return pbulk; }
void CFigure::scale(float, short) {}
void CFigure::rotate(float, short) {}
void CFigure::Translate(CVector) {}
void CFigure::Translate(CVector, float) {}
void CFigure::Scale(int, CVector, CVector) {}
CAABB CFigure::getbox(CDC*) { return box; }
void CFigure::postTranslate(CVector) {}
bool CFigure::PtinNode(CVector, int) { return false; }
bool CFigure::fsnap(CVector&, CVector&, const char*, CDC*) { return false; }
bool CFigure::inRegion(CVector) { return false; }
bool CFigure::takeinfo(CVector) { return false; }
void CFigure::computesurface() {}
void CFigure::computeangle(CVector, CVector) {}
void CFigure::computedist() {}
CVector CFigure::RefVec(float) { return CVector(); }
void CFigure::setReflineP(CVector, CVector) {}
void CFigure::setcore(std::vector<CVector> l) { core = l; }
CVector CFigure::CopybyLine(CFigure*) { return CVector(); }
CFigure* CFigure::mirror(CDC*, CFigure*) { return nullptr; }
void CFigure::moveRotCenter(CDC*, CVector, CVector) {}
bool CFigure::rotateSM(CDC*, int, CVector, CVector, bool) { return false; }
void CFigure::updatecore() {}
void CFigure::drawpointdyna(CDC*, CVector, CVector) {}
bool CFigure::PtinRegion(CVector) { return false; }
void CFigure::selectSM(CDC*) {}
void CFigure::drawselect(CDC*) {}
std::vector<CFigure*> CFigure::breakcurve2(CVector, CVector) { return {}; }
void CFigure::breakcurve(CVector, CVector) {}
void CFigure::closecurve(CVector, CDC*) {}
void CFigure::deletenode(CVector, CDC*) {}
CVector CFigure::addnode(CVector point, CDC*) { return point; }
void CFigure::setRotateCenter(CVector c)
{
    prevrotateCenter = rotateCenter;
    rotateCenter = c;
}
void CFigure::Rotate(int, CVector, CVector) {}
void CFigure::Rotate(CVector) {}
void CFigure::translate(CWnd*, CDC*, CVector, CVector) {}
void CFigure::resolveConstraints() {}
