// The empty value operations of the base named value.
#include "figure/Property.h"

void CProperty::getValue(CProperty*) {}
void CProperty::getValue(std::vector<CProperty*>&) {}
void CProperty::setValue(CProperty*) {}
