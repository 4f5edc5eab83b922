// CFace: nothing beyond its list of vertex values.
#include "mesh/Face.h"

CFace::~CFace() = default;
