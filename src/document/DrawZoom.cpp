// CDraw: the camera commands beyond the plain zoom (moving the eye, orbit and swivel,
// looking at a point), the standard views and perspective, the framing rectangles of
// the picture export, and the exchange with the camera and light dialogs.
#include "document/Draw.h"
#include "document/DrawShown.h"
#include "document/LightState.h"
#include "curves/Bezier.h"

#include <cmath>
#include <initializer_list>

CCVector& CLightState::M_spec = CBezier::M_spec;
float& CLightState::m_gls = CBezier::m_gls;
CCVector& CLightState::G_amb = CBezier::G_amb;
CCVector& CLightState::S_diff = CBezier::S_diff;
CVector& CLightState::lsou = CBezier::lsou;

void CLightState::reset()
{
    CBezier::resetLighting();
}

namespace {

// A notification's data: an array of pointers to float arrays of the given lengths.
// Null when any part is missing or any value is not a finite number, so that a
// malformed message cannot put a NaN into the camera or the shading.
const float* const* floatGroups(void** data, std::initializer_list<int> lengths)
{
    if (!data)
        return nullptr;
    int k = 0;
    for (int n : lengths) {
        const float* g = static_cast<const float*>(data[k++]);
        if (!g)
            return nullptr;
        for (int i = 0; i < n; ++i)
            if (!std::isfinite(g[i]))
                return nullptr;
    }
    return reinterpret_cast<const float* const*>(data);
}

CRect pixelRect(const CAABB& b)
{
    if (b.isEmpty())
        return CRect(0, 0, 0, 0);
    // corner 2 is (min x, max y), corner 1 (max x, min y), both on the front face.
    CVector tl = b.corner(2), br = b.corner(1);
    return CRect(CPoint(tl), CPoint(br));
}

int to255(double v)
{
    return int(v * 255);  // truncated toward zero
}

}  // namespace

// ---- camera movement ---------------------------------------------------------------

bool CDraw::translatecam(CVector v)
{
    const CVector eye = cam.getcamor() + v;
    for (double c : {v.x, v.y, v.z, eye.x, eye.y, eye.z})
        if (!std::isfinite(c))
            return false;
    cam.Translate(v);
    candraw = true;
    return true;
}

void CDraw::rotatecam(int sens, CVector prevpoint, CVector postpoint, bool b)
{
    cam.Rotate(sens, prevpoint, postpoint, b);
    mouse.setPrevPos(mouse.getPostPos());
    candraw = true;
}

bool CDraw::rotatecam(int sens, float angle, bool b)
{
    if (!std::isfinite(angle))
        return false;
    setCenter(CVector(0, 0, 0, 1));
    cam.Rotate(sens, angle, b);
    candraw = true;
    return true;
}

namespace {

// The camera keeps its eye and target in the frame of the work plane, which the named
// views turn and move against the world: these turn a point between the two.
CVector worldOf(CVector v)
{
    v.world();
    return v;
}

CVector planeOf(CVector v)
{
    v.worldi();
    return v;
}

}  // namespace

void CDraw::LookAt(CVector pos, CVector target)
{
    cam.setcam(planeOf(pos), planeOf(target));
    candraw = true;
    float eye[3], tgt[3], planes[2], fov[1];
    const CVector o = worldOf(cam.getcamor()), t = worldOf(cam.gettarget());
    eye[0] = float(o.x), eye[1] = float(o.y), eye[2] = float(o.z);
    tgt[0] = float(t.x), tgt[1] = float(t.y), tgt[2] = float(t.z);
    planes[0] = cam.getfarplane();
    planes[1] = cam.getnearplane();
    fov[0] = cam.getfov();
    void* answer[4] = {eye, tgt, planes, fov};
    notify("Camera", answer);
}

// ---- standard views ------------------------------------------------------------------

void CDraw::perpective(CString s)
{
    // A short-lived camera reaches the global view; its construction sets the near
    // distance from the default field of view. The drawing's camera is not touched.
    CCAM preset;
    CAABB all;
    for (CFigure* f : fig)
        if (f)
            all.add(f->getbox(nullptr));
    if (s == "perspective")
        preset.setPerspective(all);
    else
        preset.setCamview(s, all);
    candraw = true;
}

// ---- rectangles ------------------------------------------------------------------------

CRect CDraw::getAllBox()
{
    return pixelRect(zar::document::shownBox(*this));
}

CRect CDraw::getBox()
{
    return pixelRect(box);
}

CRect CDraw::getgrid(CSize p)
{
    const int hx = p.cx / 2, hy = p.cy / 2;
    CVector a(-hx, -hy, 0, 1), b(hx, hy, 0, 1);
    return CRect(CPoint(a), CPoint(b));
}

CPoint CDraw::getCenter()
{
    return cp;
}

// ---- dialogs -----------------------------------------------------------------------------

void CDraw::setgeneralInterest(CSubject* s)
{
    if (s)
        s->RegisterInterest(static_cast<CObserver*>(this));
}

void CDraw::setcamInterest(CSubject* s)
{
    if (s)
        s->RegisterInterest(static_cast<CObserver*>(this));
}

void CDraw::SendNotify(CString message, void** data)
{
    if (message == "Light") {
        // specular r g b and gloss, ambient r g b, diffuse r g b, source x y z.
        const float* const* g = floatGroups(data, {4, 3, 3, 3});
        if (!g)
            return;
        CLightState::M_spec = CCVector(g[0][0], g[0][1], g[0][2]);
        CLightState::m_gls = g[0][3];
        CLightState::G_amb = CCVector(g[1][0], g[1][1], g[1][2]);
        CLightState::S_diff = CCVector(g[2][0], g[2][1], g[2][2]);
        CLightState::lsou = CVector(g[3][0], g[3][1], g[3][2], 1);
        // The shaded surfaces are lit anew at the next redraw, without waiting for
        // another change to ask for one.
        candraw = true;
        return;
    }
    if (message == "Camera") {
        // eye x y z, target x y z, {far, near}, field of view (degrees).
        const float* const* g = floatGroups(data, {3, 3, 2, 1});
        if (!g)
            return;
        cam.setfarplane(g[2][0]);
        cam.setnearplane(g[2][1]);
        cam.setfov(g[3][0]);
        LookAt(CVector(g[0][0], g[0][1], g[0][2], 1), CVector(g[1][0], g[1][1], g[1][2], 1));
        return;
    }
    CObserver::SendNotify(message, data);
}

void CDraw::getlightpara(void*** param)
{
    if (!param || !param[0] || !param[1] || !param[2] || !param[3])
        return;
    auto setInt = [](void* p, int v) {
        if (p)
            *static_cast<int*>(p) = v;
    };
    auto setFloat = [](void* p, double v) {
        if (p)
            *static_cast<float*>(p) = float(v);
    };
    setInt(param[0][0], to255(CLightState::M_spec.r));
    setInt(param[0][1], to255(CLightState::m_gls));
    const CCVector* colours[2] = {&CLightState::G_amb, &CLightState::S_diff};
    for (int k = 0; k < 2; ++k) {
        setInt(param[k + 1][0], to255(colours[k]->r));
        setInt(param[k + 1][1], to255(colours[k]->g));
        setInt(param[k + 1][2], to255(colours[k]->b));
    }
    setFloat(param[3][0], CLightState::lsou.x);
    setFloat(param[3][1], CLightState::lsou.y);
    setFloat(param[3][2], CLightState::lsou.z);
}

void CDraw::getcampara(void*** param)
{
    if (!param || !param[0] || !param[1] || !param[2] || !param[3])
        return;
    auto setFloat = [](void* p, double v) {
        if (p)
            *static_cast<float*>(p) = float(v);
    };
    const CVector o = worldOf(cam.getcamor()), t = worldOf(cam.gettarget());
    setFloat(param[0][0], o.x);
    setFloat(param[0][1], o.y);
    setFloat(param[0][2], o.z);
    setFloat(param[1][0], t.x);
    setFloat(param[1][1], t.y);
    setFloat(param[1][2], t.z);
    setFloat(param[2][0], cam.getfarplane());
    setFloat(param[2][1], cam.getnearplane());
    if (param[3][0])
        *static_cast<int*>(param[3][0]) = int(cam.getfov());
}
