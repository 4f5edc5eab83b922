// CImagex: the empty bitmap.
#include "figures/Imagex.h"

CImagex::CImagex() = default;

CImagex::~CImagex() = default;
