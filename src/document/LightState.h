// The light of the shaded surfaces as the light dialog sets it through the drawing's
// "Light" notification: the material's specular colour and gloss, the global ambient
// colour, the light's diffuse colour and the light-source position (world). These are
// the curve figure's own lighting statics (one set for the program), seen from here.
#pragma once

#include "geometry/CVector.h"
#include "geometry/Vector.h"

struct CLightState {
    static CCVector& M_spec;  // material specular colour, 0..1 per channel
    static float& m_gls;      // glossiness
    static CCVector& G_amb;   // global ambient colour
    static CCVector& S_diff;  // light diffuse colour
    static CVector& lsou;     // light-source position
    // Back to the start values: grey specular and diffuse light, white ambient, gloss
    // 0, the source at (0, 0, 10).
    static void reset();
};
