// CDimText and CDimArrow: the unit settings of dimension labels.
#include "annotation/DimText.h"

CString CDimText::style = "linear-meter";
int32_t CDimText::precision_type = 1;
CString CDimText::astyle = "angle-degree";
int32_t CDimText::aprecision_type = 1;

CDimText::~CDimText() = default;

void CDimText::resetStatics()
{
    style = "linear-meter";
    precision_type = 1;
    astyle = "angle-degree";
    aprecision_type = 1;
}

CDimArrow::~CDimArrow() = default;
