// The view camera: frame set-up, pan, orbit, zoom and projection switches, each
// pushed into the global view (camera matrix P: view -> work plane, near distance,
// perspective flag), and the 200-byte camera record of the drawing file.
#include "document/CAM.h"

#include "geometry/TVector.h"
#include "platform/File.h"

#include <cmath>

float CCAM::zoom_r = 1.0f;
float CCAM::zoom_pr = 1.0f;

namespace {
// The pan step of the arrow keys, in world units along the camera's x and y axes,
// and the shorter walk step along the viewing direction.
constexpr double panStep = 20.0;
constexpr double walkStep = 5.0;
// The turn of one rotation key, in radians.
constexpr double keyTurn = 0.1;

bool finite(const CVector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

// v divided by its length measured along the work-plane axes; a zero-length vector
// is returned unchanged rather than turned into NaNs.
CVector unit(const CVector& v)
{
    const double len = absc(v, false);
    if (!(len > 1e-12))
        return v;
    CVector u = v / len;
    u.w = v.w;
    return u;
}

// Replaces x, y, z of axis by a column of the camera matrix, keeping its w.
void readColumn(CVector& axis, const CVector::V& col)
{
    axis.x = col.x;
    axis.y = col.y;
    axis.z = col.z;
}

// Angle of the point about the view centre: atan2 of its view-space coordinates.
double viewAngle(CVector p)
{
    const CVector c = p.camxyz();
    return std::atan2(c.y, c.x);
}

void writeVec(CFile& file, const CVector& v)
{
    writeF64(file, v.x);
    writeF64(file, v.y);
    writeF64(file, v.z);
    writeF64(file, v.w);
}

CVector readVec(CFile& file)
{
    const double x = readF64(file);
    const double y = readF64(file);
    const double z = readF64(file);
    const double w = readF64(file);
    return CVector(x, y, z, w);
}

// The camera's frame: its axes (directions, whatever w they carry) and its eye and
// target (points).
struct Frame {
    CVector x, y, z, eye, target;
};

// A direction carried through the work-plane matrix W (inverse: W^-1); its w stays.
CVector directionThrough(const CVector& v, bool inverse)
{
    CVector d(v.x, v.y, v.z, 0);
    inverse ? d.worldi() : d.world();
    d.w = v.w;
    return d;
}

CVector pointThrough(const CVector& v, bool inverse)
{
    CVector p(v.x, v.y, v.z, 1);
    inverse ? p.worldi() : p.world();
    p.w = v.w;
    return p;
}

Frame through(const Frame& f, bool inverse)
{
    return Frame{directionThrough(f.x, inverse), directionThrough(f.y, inverse), directionThrough(f.z, inverse),
                 pointThrough(f.eye, inverse), pointThrough(f.target, inverse)};
}

bool finiteFrame(const Frame& f)
{
    return finite(f.x) && finite(f.y) && finite(f.z) && finite(f.eye) && finite(f.target);
}

// The front work plane, which a drawing opens in: the world's axes, its origin at the
// near distance along z. Moving a frame between it and the world is a step along z.
CVector frontStep()
{
    return CVector(0, 0, CVector::n, 0);
}

// Whether the work plane has the world's axes (the front view's, at any depth).
bool frontWorkPlane()
{
    const CVector::V &x = CVector::vecx, &y = CVector::vecy, &z = CVector::vecz, &o = CVector::vec0;
    return x.x == 1 && x.y == 0 && x.z == 0 && y.x == 0 && y.y == 1 && y.z == 0 && z.x == 0 && z.y == 0 &&
           z.z == 1 && o.x == 0 && o.y == 0;
}

// Whether the axes are those of the camera as set up, scaled by a zoom: x to the
// right, y down, looking along -z.
bool unturned(const Frame& f)
{
    auto along = [](const CVector& v, double x, double y, double z) {
        const double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        if (!(len > 1e-12) || !std::isfinite(len))
            return false;
        constexpr double kTolerance = 1e-9;
        return std::abs(v.x / len - x) < kTolerance && std::abs(v.y / len - y) < kTolerance &&
               std::abs(v.z / len - z) < kTolerance;
    };
    return along(f.x, 1, 0, 0) && along(f.y, 0, -1, 0) && along(f.z, 0, 0, -1);
}

// The w the record gives its view axis in a perspective view. Every other view writes
// the axis's own w, which is 1 as a camera sets it up (no projection reads it).
constexpr double kPerspectiveAxisW = -1;

void requireRecord(CFile& file)
{
    if (file.GetRemaining() < uint64_t(CAMRECORD_SIZE))
        throw CFileException(CFileException::endOfFile, file.GetFilePath(),
                             "Unexpected end of file '" + file.GetFilePath() + "': the camera record is cut off");
}
}  // namespace

// ---- construction and copies ------------------------------------------------------

CCAM::CCAM()
{
    fov = 39.598f;
    setNearFromFov();
}

CCAM::~CCAM() = default;

CFigure* CCAM::generateCopy()
{
    // A new camera sets the near distance from its default field of view; a copy
    // must not change the view the live camera set up.
    const double keepNear = CVector::n;
    auto* c = new CCAM();
    CVector::n = keepNear;
    c->m_record = true;
    c->copy(this);
    return c;
}

void CCAM::copy(const CFigure* fig)
{
    if (const auto* c = dynamic_cast<const CCAM*>(fig); c && c != this) {
        camor = c->camor;
        target = c->target;
        vrx = c->vrx;
        vry = c->vry;
        vrz = c->vrz;
        worldor = c->worldor;
        xvec = c->xvec;
        yvec = c->yvec;
        zvec = c->zvec;
        // The field of view belongs to the frame: an undo copy must bring it back.
        fov = c->fov;
        // So do the zoom factors: the axes carry the applied one.
        setZoomFactors(c->zoomFactor(), c->appliedZoomFactor());
        // Restored into the live camera, the camera matrix takes the frame at once, so
        // that it agrees with the applied factor the next zoom starts from.
        if (!m_record)
            Update();
    }
    CFigure::copy(fig);
}

void CCAM::setZoomFactors(float zr, float zpr)
{
    if (m_record) {
        m_zoom_r = zr;
        m_zoom_pr = zpr;
        return;
    }
    zoom_r = zr;
    zoom_pr = zpr;
}

void CCAM::draw(CDC* /*hdc*/) {}

// ---- frame set-up ------------------------------------------------------------------

void CCAM::setNearFromFov() const
{
    const double half = double(fov) * pi / 180 / 2;
    CVector::n = -CVector::Sy * (1 / std::tan(half)) / 2;
}

void CCAM::initCam()
{
    setcamvector(CVector(0, 0, 0, 1), CVector(0, 0, -1, 1), CVector(1, 0, 0, 1), CVector(0, -1, 0, 1));
    camor = CVector(0, 0, 0, 1);
    zoom_r = 1.0f;
    zoom_pr = 1.0f;
    fov = 39.598f;
    Update();
    setNearFromFov();
}

void CCAM::setcamvector(CVector v, CVector t, CVector vright, CVector vup)
{
    camor = v;
    target = t;
    vrz = t;
    vrx = vright;
    vry = vup;
}

void CCAM::Update()
{
    CTVector tv;
    tv.setCam(vrx, vry, vrz, camor);
}

void CCAM::setcam(CVector vo, CVector vt)
{
    camor = vo;
    target = vt;
    if (vt == vo)
        return;
    const CVector z = unit(vt - vo);
    // The previous x axis is the reference for the new y axis. Looking along it
    // leaves no y axis to form: the previous y axis then gives the new x axis.
    CVector y = vrx * z;
    CVector x;
    if (absc(y, false) > 1e-9) {
        y = unit(y);
        x = unit(z * y);
    } else {
        x = z * vry;
        if (!(absc(x, false) > 1e-9))
            return;  // no usable reference axis: the frame stays
        x = unit(x);
        y = unit(x * z);
    }
    vrz = z;
    vry = y;
    vrx = x;
    CTVector tv;
    tv.setCam(vrx, vry, vrz, vo);
    reapplyZoom();
}

// ---- moving ----------------------------------------------------------------------------

void CCAM::Translate(CVector v)
{
    camor += v;
    Update();
    target = camor + vrz;
}

void CCAM::Translate(int sens, CVector prevpoint, CVector postpoint)
{
    CVector vo = camor;
    if (!(prevpoint == postpoint)) {
        // A drag: the pixel step is taken off the eye as it is, one pixel per unit.
        const CPoint pre = prevpoint;
        const CPoint post = postpoint;
        const int dx = post.x - pre.x;
        const int dy = post.y - pre.y;
        switch (sens) {
        case 0:
            vo.x = camor.x - dx;
            vo.y = camor.y - dy;
            break;
        case 1: vo.y = camor.y - dy; break;
        case 2: vo.x = camor.x - dx; break;
        default: vo = camor - CVector(CPoint(dx, dy)); break;
        }
    } else {
        switch (sens) {
        case 0: vo -= vrx * panStep; break;
        case 1: vo += vrx * panStep; break;
        case 10: vo -= vry * panStep; break;
        case 11: vo += vry * panStep; break;
        case 20: vo += vrz * walkStep; break;
        case 21: vo -= vrz * walkStep; break;
        default: break;
        }
    }
    CTVector tv;
    tv.setCam(vrx, vry, vrz, vo);
    camor = vo;
    target = camor + vrz;
}

void CCAM::setcamorigin(CAABB* b)
{
    if (b) {
        Translate(b->center() - camor);
        return;
    }
    camor = CVector(0, 0, 0, 1);
    target = camor + vrz;
    Update();
}

void CCAM::setcamtopleft(CAABB* b)
{
    if (!b) {
        setcamorigin(nullptr);
        return;
    }
    Translate(b->center() - CVector(CPoint(0, 0)));
}

// ---- rotating --------------------------------------------------------------------------

void CCAM::turn(int axis, double angle, bool b)
{
    CTVector tv;
    auto queueTurn = [&] {
        switch (axis) {
        case 1: tv.TRotatex(angle); break;
        case 2: tv.TRotatey(angle); break;
        case 3: tv.TRotate(angle); break;
        default: break;
        }
    };
    if (!b) {
        // The world turns about the pivot; the camera stays.
        tv.Translate(-worldor);
        queueTurn();
        tv.Translate(worldor);
        tv.endT();
        return;
    }
    // The camera turns: the axes are carried through the turn alone, with the world
    // matrix saved and restored around it.
    tv.pushTransform();
    tv.pushUnit();
    queueTurn();
    tv.endT();
    vrx.assign(vrx);
    vry.assign(vry);
    vrz.assign(vrz);
    tv.popTransform();
    vrx = unit(vrx);
    vry = unit(vry);
    vrz = unit(vrz);
    Update();
    target = camor + vrz;
    reapplyZoom();
}

void CCAM::Rotate(int sens, float angle, bool b)
{
    const int axis = sens >= 1 && sens <= 3 ? sens : 0;
    turn(axis, angle, b);
}

void CCAM::Rotate(int sens, CVector prevpoint, CVector postpoint, bool b)
{
    // The angle swept about the view centre, taken the short way round so that a drag
    // across the negative x axis does not jump by a whole turn.
    double swept = viewAngle(postpoint) - viewAngle(prevpoint);
    if (swept > pi)
        swept -= 2 * pi;
    else if (swept <= -pi)
        swept += 2 * pi;
    const double a = swept / 1000;
    switch (sens) {
    case 31: turn(1, a * 100, b); break;
    case 32: turn(2, a * 100, b); break;
    case 33: turn(3, a * 100, b); break;
    case 0: turn(3, keyTurn, b); break;
    case 1: turn(3, -keyTurn, b); break;
    case 10: turn(2, keyTurn, b); break;
    case 11: turn(2, -keyTurn, b); break;
    case 20: turn(1, keyTurn, b); break;
    case 21: turn(1, -keyTurn, b); break;
    default: turn(0, 0, b); break;
    }
}

// ---- zoom ----------------------------------------------------------------------------------

void CCAM::zoom(float zr)
{
    // A zero, negative or non-finite factor would make the camera matrix singular.
    if (!(zr > 0) || !std::isfinite(zr))
        return;
    zoom_r = zr;
    CTVector tv;
    // Remove the factor applied last time, then apply the new one, both about the eye
    // and in x and y only.
    const double undo = 1.0 / double(zoom_pr);
    tv.Translate(-camor);
    tv.Scale(undo, undo, 1);
    tv.Translate(camor);
    tv.VendT();
    tv.Translate(-camor);
    tv.Scale(zr, zr, 1);
    tv.Translate(camor);
    tv.VendT();
    zoom_pr = zoom_r;
    // The scaled axes are the columns of the camera matrix.
    readColumn(vrx, CVector::pvecx);
    readColumn(vry, CVector::pvecy);
    readColumn(vrz, CVector::pvecz);
    const CVector o = CVector::getcamor();
    tv.setCam(vrx, vry, vrz, o);
    camor = o;
}

void CCAM::initZoom()
{
    zoom(1 / zoom_r);
}

void CCAM::reapplyZoom()
{
    zoom_pr = 1.0f;
    if (zoom_r != 1.0f)
        zoom(zoom_r);
}

// ---- projection --------------------------------------------------------------------------

void CCAM::setCamview(CString s, CAABB& box)
{
    CTVector tv;
    tv.InitCamView(s, box);
    if (s == "perpective")
        CVector::setperspective();
}

void CCAM::setPerspective(CAABB& /*box*/)
{
    CTVector tv;
    if (!CVector::getPerspective()) {
        tv.TRotatex(pi / 4);
        tv.VendT();
    } else {
        tv.VinitVect();
        initCam();
    }
    CVector::setperspective();
}

void CCAM::setfov(float f)
{
    // A field of view of 0 or 180 degrees or more has no finite near distance.
    if (!(f > 0 && f < 180))
        return;
    if (f != fov) {
        fov = f;
        setNearFromFov();
        return;
    }
    const double z = -2 * CVector::n / CVector::Sy;
    if (z > 0 && std::isfinite(z))
        fov = float(2 * std::atan(1 / z) * 180 / pi);
}

void CCAM::setfarplane(float f)
{
    CVector::f = f;
}

void CCAM::setnearplane(float n)
{
    CVector::n = n;
}

float CCAM::getfarplane() const
{
    return float(CVector::f);
}

float CCAM::getnearplane() const
{
    return float(CVector::n);
}

CVector CCAM::getScreen() const
{
    return CVector(CVector::getscrb().x, CVector::getscrtop().y, 0, 1);
}

// ---- CAMRECORD -------------------------------------------------------------------------

namespace {

// The eye, target and axes the record of camera c holds.
Frame recordedFrame(const CCAM& c)
{
    const Frame own{c.vrx, c.vry, c.vrz, c.camor, c.target};
    // In the front work plane the frame is written as it is; so it is where no work
    // plane is set up (a folded one shows no picture to keep).
    const CVector::V &wx = CVector::vecx, &wy = CVector::vecy, &wz = CVector::vecz;
    const double det = wx.x * (wy.y * wz.z - wy.z * wz.y) - wy.x * (wx.y * wz.z - wx.z * wz.y) +
                       wz.x * (wx.y * wy.z - wx.z * wy.y);
    if (frontWorkPlane() || !(std::abs(det) > 1e-12) || !std::isfinite(det))
        return own;
    // A named view or a turn of the world set another work plane: the frame written is
    // the one that shows the same picture through the front work plane.
    Frame f = through(own, false);
    f.eye -= frontStep();
    f.target -= frontStep();
    return finiteFrame(f) ? f : own;
}

}  // namespace

void CCAM::takeRecordedFrame()
{
    const Frame f = recordedFrame(*this);
    vrx = f.x;
    vry = f.y;
    vrz = f.z;
    camor = f.eye;
    target = f.target;
}

void CCAM::adoptRecordedFrame()
{
    // The record's frame in the world, through the front work plane.
    Frame world{vrx, vry, vrz, camor, target};
    world.eye += frontStep();
    world.target += frontStep();
    // The named view whose work plane shows it with the axes as set up is the view it
    // was saved in: that work plane (and its plane snap) comes back, with the camera in
    // it. Any other frame stays in the front work plane, which the drawing opened in.
    CTVector tv;
    CAABB none;
    for (const char* name : {"top", "bottom", "left", "right", "back", "NE", "NW", "SE", "SW"}) {
        const CVector::V keep[8] = {CVector::vecx, CVector::vecy, CVector::vecz, CVector::vec0,
                                    CVector::vecix, CVector::veciy, CVector::veciz, CVector::veci0};
        const CVector::PLANESNAP keepSnap = CVector::planesnap;
        tv.InitCamView(name, none);
        const Frame in = through(world, true);
        if (unturned(in) && finiteFrame(in)) {
            vrx = in.x;
            vry = in.y;
            vrz = in.z;
            camor = in.eye;
            target = in.target;
            Update();
            return;
        }
        CVector::vecx = keep[0], CVector::vecy = keep[1], CVector::vecz = keep[2], CVector::vec0 = keep[3];
        CVector::vecix = keep[4], CVector::veciy = keep[5], CVector::veciz = keep[6], CVector::veci0 = keep[7];
        CVector::planesnap = keepSnap;
    }
    Update();
}

void CCAM::savefile(CFile& file)
{
    Frame f = recordedFrame(*this);
    // The view axis's w, which no projection reads, tells a perspective view.
    if (CVector::getPerspective())
        f.z.w = kPerspectiveAxisW;
    const Frame& out = f;
    for (const CVector* v : {&out.eye, &out.target, &out.x, &out.y, &out.z, static_cast<const CVector*>(&worldor)})
        writeVec(file, *v);
    writeF32(file, fov);
    writeF32(file, zoomFactor());
    Update();
    setNearFromFov();
}

void CCAM::openfile(CFile& file)
{
    requireRecord(file);
    CVector vecs[6];
    for (CVector& v : vecs)
        v = readVec(file);
    const float fovIn = readF32(file);
    const float zoomIn = readF32(file);
    bool ok = std::isfinite(fovIn) && std::isfinite(zoomIn) && zoomIn > 0;
    for (const CVector& v : vecs)
        ok = ok && finite(v);
    if (!ok)
        throw CFileException(CFileException::invalidFile, file.GetFilePath(),
                             "Invalid camera record in '" + file.GetFilePath() + "'");
    // A record written in perspective brings the perspective view back; any other
    // record shows the parallel one. The axis itself keeps the w a camera sets up.
    const bool perspective = vecs[4].w == kPerspectiveAxisW;
    if (perspective)
        vecs[4].w = 1;
    if (perspective != (CVector::getPerspective() != 0))
        CVector::setperspective();
    camor = vecs[0];
    target = vecs[1];
    vrx = vecs[2];
    vry = vecs[3];
    vrz = vecs[4];
    worldor = vecs[5];
    fov = fovIn;
    // The stored axes carry the stored factor, so that is the factor the camera
    // matrix holds once the caller applies them; a later zoom starts from it.
    setZoomFactors(zoomIn, zoomIn);
}

int64_t CCAM::Readfile(CFile& file)
{
    requireRecord(file);
    return file.Seek(CAMRECORD_SIZE, CFile::current);
}
