// The light and material record a shaded mesh points to (CMesh::s_light): opacity,
// highlight exponent, eye point, light position, and the specular, diffuse and ambient
// colours of the light and of the material. The surface figures own and fill the records;
// the mesh keeps a pointer to one, the renderer reads it.
#pragma once

#include "geometry/CVector.h"
#include "geometry/Vector.h"

struct light {
    float alpha = 0;
    float m_gls = 0;
    CVector view;
    CVector lsou;
    CCVector S_spec, M_spec, S_diff, M_diff, G_amb, M_amb;
};
