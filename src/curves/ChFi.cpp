// CChFi: the composite's construction and destruction; every other operation is the
// group's.
#include "curves/ChFi.h"

CChFi::CChFi() = default;

CChFi::~CChFi() = default;
