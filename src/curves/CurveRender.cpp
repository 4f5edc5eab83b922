// The curve module's renderer pointer, filled by the renderer's install().
#include "curves/CurveRender.h"

namespace curves {

CRender* render = nullptr;

}  // namespace curves
