// Per-vertex work of a frame: projection of a mesh vertex to its device pixel and
// depth, and its lighting into a diffuse and a specular colour; and the corner
// lighting rule of the direct triangle shading.
#pragma once

#include "geometry/CVector.h"
#include "geometry/Vector.h"
#include "mesh/Vertex.h"

class CDC;
struct light;

namespace render {

// Lights v with l: rgbdiff = f S_diff + G_amb with f = max(k, 0), rgbspec = h S_spec
// with h = max(E.R, 0)^m_gls, where L is the unit direction from the light to the
// vertex, E the unit direction from the eye to it, k = -L.N and R = kN - L. The alpha
// components stay as they were. A vertex on the eye or the light point takes a zero
// direction there instead of dividing by zero.
void lightVertex(CVertex& v, const light& l);

// The direction of the line of sight through the world point p, from the eye away
// from it, in world coordinates (not of unit length): the camera's viewing axis
// carried through the view's turn, or under perspective the direction from the eye
// to p.
CVector sightThrough(const CVector& p);

// The colours of a vertex lit on one side of its surface.
struct SideColours {
    col diffuse{0, 0, 0, 0};
    col specular{0, 0, 0, 0};
};
// v lit with l on the side its normal points to (front) and on the other (back);
// v itself is left as it was.
void lightBothSides(const CVertex& v, const light& l, SideColours& front, SideColours& back);

// Projects v through the global view (pixel through hdc's mapping, depth, visible
// false behind the eye) and lights it with its mesh's light record, on the side of
// the surface turned to the viewer (a normal pointing away is taken reversed); a
// vertex whose mesh has no record is projected only.
void toScreen(CVertex& v, CDC* hdc);

// The colour of a surface point p with normal nn seen from eye under a light at
// source: Phong terms with the fixed exponent 2 over the six colours in the order
// S_spec, M_spec, S_diff, M_diff, G_amb, M_amb. Not clamped.
CCVector shadePoint(CVector p, CVector nn, CVector eye, CVector source, const CCVector* lit);

}  // namespace render
