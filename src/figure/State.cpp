// The empty base click state.
#include "figure/State.h"

void CState::processpoint(CVector) {}
