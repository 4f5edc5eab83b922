// The curve module's renderer object. The curves sit below the renderer, so the
// renderer's install() makes this object (before the drawing's own, which then takes
// the registrations) and leaves it here; it keeps an empty list of regions.
#pragma once

class CRender;

namespace curves {

// Null until the renderer is installed; destroyed at program exit.
extern CRender* render;

}  // namespace curves
