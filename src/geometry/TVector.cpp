// The transformation frame stack and the camera set-up of the global view. All
// matrix data is static: a CTVector object only chooses which matrix its next apply
// step changes. Inverses come from four solves of the dense solver.
#include "geometry/TVector.h"

#include "geometry/Matrix1.h"
#include "platform/File.h"

#include <cmath>
#include <cstring>

// Initialisation order matters: the scratch columns, then the queue, then the stacks.
CVector CTVector::vx;
CVector CTVector::vy;
CVector CTVector::vz;
CVector CTVector::v0r;
std::vector<CVector> CTVector::base;
std::vector<CVector> CTVector::bo;
std::vector<CVector> CTVector::bio;
std::vector<CVector> CTVector::vbo;
std::vector<CVector> CTVector::vbio;

namespace {
using V = CVector::V;

V toV(const CVector& c)
{
    return V{c.x, c.y, c.z, c.w};
}

CVector toPoint(const V& v)
{
    return CVector(v.x, v.y, v.z, v.w);
}

struct Matrix4 {
    V c[4];  // columns: x axis, y axis, z axis, origin
};

void setIdentity(V& cx, V& cy, V& cz, V& c0)
{
    cx = V{1, 0, 0, 0};
    cy = V{0, 1, 0, 0};
    cz = V{0, 0, 1, 0};
    c0 = V{0, 0, 0, 1};
}

// The inverse by four solves against the 16 entries laid out column after column
// (the solver sees the transpose, so each solution is a row of the inverse).
Matrix4 inverse(const Matrix4& m)
{
    double nmat[16];
    for (int i = 0; i < 4; ++i) {
        nmat[4 * i + 0] = m.c[i].x;
        nmat[4 * i + 1] = m.c[i].y;
        nmat[4 * i + 2] = m.c[i].z;
        nmat[4 * i + 3] = m.c[i].w;
    }
    Matrix4 inv;
    CMatrix solver;
    for (int k = 0; k < 4; ++k) {
        double d[4] = {0, 0, 0, 0};
        d[k] = 1;
        solver.LUG(d, nmat, 3, 3, 1);
        for (int i = 0; i < 4; ++i) {
            double* comp = k == 0 ? &inv.c[i].x : k == 1 ? &inv.c[i].y : k == 2 ? &inv.c[i].z : &inv.c[i].w;
            *comp = d[i];
        }
    }
    return inv;
}

// Product a * b of two matrices held as columns: each column of b taken as a row
// vector times the matrix whose rows are the columns of a, the terms in CMatrix::mult's
// order (the same bits), without its lists.
Matrix4 product(const Matrix4& a, const Matrix4& bm)
{
    const V& m0 = a.c[0];
    const V& m1 = a.c[1];
    const V& m2 = a.c[2];
    const V& m3 = a.c[3];
    Matrix4 out;
    for (int i = 0; i < 4; ++i) {
        const V& p = bm.c[i];
        out.c[i] = V{p.x * m0.x + p.y * m1.x + p.z * m2.x + p.w * m3.x, p.x * m0.y + p.y * m1.y + p.z * m2.y + p.w * m3.y,
                     p.x * m0.z + p.y * m1.z + p.z * m2.z + p.w * m3.z, p.x * m0.w + p.y * m1.w + p.z * m2.w + p.w * m3.w};
    }
    return out;
}

// The product run * cur and its inverse. A move made by code sets up the same matrix
// for every figure it moves (the children of a group, the copies of a placed block),
// so the last result is kept and handed out again for the same two matrices, bit for
// bit what the product and the solves would give.
void composed(const Matrix4& run, const Matrix4& cur, Matrix4& m, Matrix4& inv)
{
    struct Last {
        Matrix4 run, cur, m, inv;
        bool held = false;
    };
    static Last last;
    if (last.held && std::memcmp(&last.run, &run, sizeof run) == 0 && std::memcmp(&last.cur, &cur, sizeof cur) == 0) {
        m = last.m;
        inv = last.inv;
        return;
    }
    m = product(run, cur);
    inv = inverse(m);
    last = {run, cur, m, inv, true};
}

void writeColumn(CFile& file, const V& v)
{
    writeF64(file, v.x);
    writeF64(file, v.y);
    writeF64(file, v.z);
    writeF64(file, v.w);
}

V readColumn(CFile& file)
{
    V v;
    v.x = readF64(file);
    v.y = readF64(file);
    v.z = readF64(file);
    v.w = readF64(file);
    return v;
}
}  // namespace

// ---- lifetime --------------------------------------------------------------

CTVector::CTVector()
{
    if (!bo.empty())
        return;
    bo.assign(5, CVector());
    bio.assign(5, CVector());
    const CVector id[4] = {CVector(1, 0, 0, 0), CVector(0, 1, 0, 0), CVector(0, 0, 1, 0), CVector(0, 0, 0, 1)};
    for (int i = 0; i < 4; ++i) {
        bo[std::size_t(i)] = id[i];
        bio[std::size_t(i)] = id[i];
    }
}

CTVector::~CTVector()
{
    if (bo.empty())
        bio.clear();
}

CVector CTVector::unitvector(CVector vv)
{
    const double len = std::sqrt(vv.dot(vv));
    return CVector() * (vv.dot(vv) / (len * len));
}

void CTVector::resetFrameStack()
{
    base.clear();
    bo.clear();
    bio.clear();
    vbo.clear();
    vbio.clear();
}

// ---- world and camera protocol --------------------------------------------------

void CTVector::pushTransform()
{
    bo.push_back(toPoint(CVector::vecx));
    bo.push_back(toPoint(CVector::vecy));
    bo.push_back(toPoint(CVector::vecz));
    bo.push_back(toPoint(CVector::vec0));
    bio.push_back(toPoint(CVector::vecix));
    bio.push_back(toPoint(CVector::veciy));
    bio.push_back(toPoint(CVector::veciz));
    bio.push_back(toPoint(CVector::veci0));
}

namespace {
// Takes the last four entries of a stack back into the columns (the last is the origin).
void popInto(std::vector<CVector>& stack, V& cx, V& cy, V& cz, V& c0)
{
    c0 = toV(stack.back());
    stack.pop_back();
    cz = toV(stack.back());
    stack.pop_back();
    cy = toV(stack.back());
    stack.pop_back();
    cx = toV(stack.back());
    stack.pop_back();
}
}  // namespace

void CTVector::popTransform()
{
    // A pop without its push would underflow the stack; the matrices then stay.
    if (bo.size() < 4 || bio.size() < 4)
        return;
    popInto(bo, CVector::vecx, CVector::vecy, CVector::vecz, CVector::vec0);
    popInto(bio, CVector::vecix, CVector::veciy, CVector::veciz, CVector::veci0);
}

void CTVector::pushUnit()
{
    setIdentity(CVector::vecx, CVector::vecy, CVector::vecz, CVector::vec0);
    setIdentity(CVector::vecix, CVector::veciy, CVector::veciz, CVector::veci0);
}

void CTVector::endT()
{
    vi = world;
    updateMatrix(0);
    base.clear();
}

void CTVector::VpushTransform()
{
    vbo.push_back(toPoint(CVector::pvecx));
    vbo.push_back(toPoint(CVector::pvecy));
    vbo.push_back(toPoint(CVector::pvecz));
    vbo.push_back(toPoint(CVector::pvec0));
    vbio.push_back(toPoint(CVector::pvecix));
    vbio.push_back(toPoint(CVector::pveciy));
    vbio.push_back(toPoint(CVector::pveciz));
    vbio.push_back(toPoint(CVector::pveci0));
}

void CTVector::VpopTransform()
{
    if (vbo.size() < 4 || vbio.size() < 4)
        return;
    popInto(vbo, CVector::pvecx, CVector::pvecy, CVector::pvecz, CVector::pvec0);
    popInto(vbio, CVector::pvecix, CVector::pveciy, CVector::pveciz, CVector::pveci0);
}

void CTVector::VpushUnit()
{
    setIdentity(CVector::pvecx, CVector::pvecy, CVector::pvecz, CVector::pvec0);
    setIdentity(CVector::pvecix, CVector::pveciy, CVector::pveciz, CVector::pveci0);
}

void CTVector::VendT()
{
    vi = view;
    updateMatrix(0);
    base.clear();
}

void CTVector::LendT()
{
    vi = local;
    updateMatrix(0);
    base.clear();
}

void CTVector::updateMatrix(unsigned char /*v*/)
{
    // Nothing queued: the matrices stay as they are.
    if (base.size() < 4 || vi == local)
        return;
    Matrix4 run;
    for (int i = 0; i < 4; ++i)
        run.c[i] = toV(base[std::size_t(i)]);
    for (std::size_t g = 4; g + 4 <= base.size(); g += 4) {
        Matrix4 step;
        for (std::size_t i = 0; i < 4; ++i)
            step.c[i] = toV(base[g + i]);
        run = product(step, run);
    }
    if (vi == world) {
        const Matrix4 cur{{CVector::vecx, CVector::vecy, CVector::vecz, CVector::vec0}};
        Matrix4 m, inv;
        composed(run, cur, m, inv);
        CVector::vecx = m.c[0], CVector::vecy = m.c[1], CVector::vecz = m.c[2], CVector::vec0 = m.c[3];
        CVector::vecix = inv.c[0], CVector::veciy = inv.c[1], CVector::veciz = inv.c[2], CVector::veci0 = inv.c[3];
    } else {
        const Matrix4 cur{{CVector::pvecx, CVector::pvecy, CVector::pvecz, CVector::pvec0}};
        Matrix4 m, inv;
        composed(run, cur, m, inv);
        CVector::pvecx = m.c[0], CVector::pvecy = m.c[1], CVector::pvecz = m.c[2], CVector::pvec0 = m.c[3];
        CVector::pvecix = inv.c[0], CVector::pveciy = inv.c[1], CVector::pveciz = inv.c[2],
        CVector::pveci0 = inv.c[3];
    }
}

// ---- elementary steps ------------------------------------------------------------

void CTVector::queueStep()
{
    base.push_back(vx);
    base.push_back(vy);
    base.push_back(vz);
    base.push_back(v0r);
}

namespace {
void setCol(CVector& c, double x, double y, double z, double w)
{
    c.x = x, c.y = y, c.z = z, c.w = w;
}
}  // namespace

void CTVector::Translate(CVector vt)
{
    setCol(vx, 1, 0, 0, 0);
    setCol(vy, 0, 1, 0, 0);
    setCol(vz, 0, 0, 1, 0);
    setCol(v0r, vt.x, vt.y, vt.z, 1);
    queueStep();
}

void CTVector::Scale(double scx, double scy, double scz)
{
    setCol(vx, scx, 0, 0, 0);
    setCol(vy, 0, scy, 0, 0);
    setCol(vz, 0, 0, scz, 0);
    setCol(v0r, 0, 0, 0, 1);
    queueStep();
}

void CTVector::TRotate(double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    setCol(vx, c, s, 0, 0);
    setCol(vy, -s, c, 0, 0);
    setCol(vz, 0, 0, 1, 0);
    setCol(v0r, 0, 0, 0, 1);
    queueStep();
}

void CTVector::TRotatex(double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    setCol(vx, 1, 0, 0, 0);
    setCol(vy, 0, c, s, 0);
    setCol(vz, 0, -s, c, 0);
    setCol(v0r, 0, 0, 0, 1);
    queueStep();
}

void CTVector::TRotatey(double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    setCol(vx, c, 0, -s, 0);
    setCol(vy, 0, 1, 0, 0);
    setCol(vz, s, 0, c, 0);
    setCol(v0r, 0, 0, 0, 1);
    queueStep();
}

void CTVector::TRotate(CVector ax, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle), k = 1 - c;
    const double nx = ax.x, ny = ax.y, nz = ax.z;
    setCol(vx, c + k * nx * nx, k * nx * ny + s * nz, k * nx * nz - s * ny, 0);
    setCol(vy, k * nx * ny - s * nz, c + k * ny * ny, k * ny * nz + s * nx, 0);
    setCol(vz, k * nx * nz + s * ny, k * ny * nz - s * nx, c + k * nz * nz, 0);
    setCol(v0r, 0, 0, 0, 1);
    queueStep();
}

void CTVector::Project(CVector ax)
{
    const double nx = ax.x, ny = ax.y, nz = ax.z;
    setCol(vx, 1 - nx * nx, -nx * ny, -nx * nz, 0);
    setCol(vy, -nx * ny, 1 - ny * ny, -ny * nz, 0);
    setCol(vz, -nx * nz, -ny * nz, 1 - nz * nz, 0);
    setCol(v0r, 0, 0, 0, 1);
    queueStep();
}

void CTVector::Reflect(CVector ax)
{
    const double nx = ax.x, ny = ax.y, nz = ax.z;
    setCol(vx, 1 - 2 * nx * nx, -2 * nx * ny, -2 * nx * nz, 0);
    setCol(vy, -2 * nx * ny, 1 - 2 * ny * ny, -2 * ny * nz, 0);
    setCol(vz, -2 * nx * nz, -2 * ny * nz, 1 - 2 * nz * nz, 0);
    setCol(v0r, 0, 0, 0, 1);
    queueStep();
}

void CTVector::Scale(CVector ax, float fac)
{
    const float q = fac - 1.0f;
    const double nx = ax.x, ny = ax.y, nz = ax.z;
    setCol(vx, 1 + q * nx * nx, q * nx * ny, q * nx * nz, 0);
    setCol(vy, q * nx * ny, 1 + q * ny * ny, q * ny * nz, 0);
    setCol(vz, q * nx * nz, q * ny * nz, 1 + q * nz * nz, 0);
    setCol(v0r, 0, 0, 0, 1);
    queueStep();
}

void CTVector::Shear(double shx, double shy, double /*shz*/)
{
    setCol(vx, 1, shy, 0, 0);
    setCol(vy, shx, 1, 0, 0);
    setCol(vz, 0, 0, 1, 0);
    setCol(v0r, 0, 0, 0, 1);
    queueStep();
}

void CTVector::TCam(CVector v1x, CVector v1y, CVector v1z, CVector v1o)
{
    // The transpose of the axes (a rotation's inverse), with the origin carried along.
    setCol(vx, v1x.x, v1y.x, v1z.x, 0);
    setCol(vy, v1x.y, v1y.y, v1z.y, 0);
    setCol(vz, v1x.z, v1y.z, v1z.z, 0);
    setCol(v0r, -(v1o.x * v1x.x + v1o.y * v1y.x + v1o.z * v1z.x),
           -(v1o.x * v1x.y + v1o.y * v1y.y + v1o.z * v1z.y),
           -(v1o.x * v1x.z + v1o.y * v1y.z + v1o.z * v1z.z), 1);
    queueStep();
}

// ---- initialisation and set-up -----------------------------------------------------

void CTVector::initVect()
{
    pushUnit();
    Translate(CVector(0, 0, CVector::n, 1));
    endT();
}

void CTVector::VinitVect()
{
    VpushUnit();
    TCam(CVector(1, 0, 0, 1), CVector(0, 1, 0, 1), CVector(0, 0, -1, 1), CVector(0, 0, 0, 1));
    VendT();
}

void CTVector::setCam(CVector cx, CVector cy, CVector cz, CVector co)
{
    CVector::pvecx = V{cx.x, cx.y, cx.z, 0};
    CVector::pvecy = V{cy.x, cy.y, cy.z, 0};
    CVector::pvecz = V{cz.x, cz.y, cz.z, 0};
    CVector::pvec0 = V{co.x, co.y, co.z, co.w};
    Matrix4 inv = inverse(Matrix4{{CVector::pvecx, CVector::pvecy, CVector::pvecz, CVector::pvec0}});
    // Rounding noise of the solve is dropped so that axis-aligned cameras stay exact.
    for (V& c : inv.c) {
        for (double* comp : {&c.x, &c.y, &c.z})
            if (std::fabs(*comp) < 1e-5)
                *comp = 0;
    }
    CVector::pvecix = inv.c[0], CVector::pveciy = inv.c[1], CVector::pveciz = inv.c[2], CVector::pveci0 = inv.c[3];
}

void CTVector::setWorld(CVector cx, CVector cy, CVector cz, CVector co)
{
    CVector::vecx = toV(cx);
    CVector::vecy = toV(cy);
    CVector::vecz = toV(cz);
    CVector::vec0 = toV(co);
    const Matrix4 inv = inverse(Matrix4{{CVector::vecx, CVector::vecy, CVector::vecz, CVector::vec0}});
    CVector::vecix = inv.c[0], CVector::veciy = inv.c[1], CVector::veciz = inv.c[2], CVector::veci0 = inv.c[3];
}

void CTVector::InitCamView(CString s, CAABB& /*box*/)
{
    const double nn = CVector::n;
    struct AxisView {
        const char* name;
        CVector vx, vy, vz, vo;
        const char* plane;
    };
    const AxisView axisViews[] = {
        {"top", CVector(1, 0, 0, 0), CVector(0, 0, -1, 0), CVector(0, 1, 0, 0), CVector(0, nn, 0, 1), "top"},
        {"bottom", CVector(1, 0, 0, 0), CVector(0, 0, -1, 0), CVector(0, -1, 0, 0), CVector(0, -nn, 0, 1), "top"},
        // The side views keep y up, as the front view does, and show the drawing
        // unmirrored: from the left, z runs to the right; from the right, to the left.
        {"left", CVector(0, 0, -1, 0), CVector(0, 1, 0, 0), CVector(1, 0, 0, 0), CVector(nn, 0, 0, 1), "left"},
        {"right", CVector(0, 0, 1, 0), CVector(0, 1, 0, 0), CVector(-1, 0, 0, 0), CVector(-nn, 0, 0, 1), "left"},
        {"front", CVector(1, 0, 0, 0), CVector(0, 1, 0, 0), CVector(0, 0, 1, 0), CVector(0, 0, nn, 1), "front"},
        {"back", CVector(1, 0, 0, 0), CVector(0, 1, 0, 0), CVector(0, 0, -1, 0), CVector(0, 0, -nn, 1), "front"},
    };
    for (const AxisView& av : axisViews) {
        if (s == av.name) {
            setWorld(av.vx, av.vy, av.vz, av.vo);
            CVector::setplanesnap(av.plane);
            return;
        }
    }
    // Isometric views: W = Rz(a) * Rx(pi/3) * T(0, 0, n); the plane snap stays.
    struct IsoView {
        const char* name;
        double a;
    };
    const IsoView isoViews[] = {{"NE", -pi / 4}, {"NW", pi / 4}, {"SE", -3 * pi / 4}, {"SW", 3 * pi / 4}};
    for (const IsoView& iv : isoViews) {
        if (s == iv.name) {
            initVect();
            TRotatex(pi / 3);
            TRotate(iv.a);
            endT();
            return;
        }
    }
}

void CTVector::setsnapplane(CString s)
{
    if (s == "front" || s == "left" || s == "top")
        CVector::setplanesnap(s);
    else
        CVector::setplanesnap("null");
}

double CTVector::getzoomrat()
{
    return CVector::pvecx.x;
}

// ---- VIEWRECORD --------------------------------------------------------------------

void CTVector::savefile(CFile& file)
{
    for (double d : {CVector::b, CVector::t, CVector::l, CVector::r, CVector::f, CVector::n, CVector::Sx, CVector::Sy})
        writeF64(file, d);
    writeU8(file, CVector::perspec);
    for (const V* c : {&CVector::pvec0, &CVector::pveci0, &CVector::pvecx, &CVector::pvecix, &CVector::pvecy,
                       &CVector::pveciy, &CVector::pvecz, &CVector::pveciz})
        writeColumn(file, *c);
}

void CTVector::openfile(CFile& file)
{
    // Read the whole record before touching the view, so a cut-off record leaves it intact.
    double vals[8];
    for (double& d : vals)
        d = readF64(file);
    const uint8_t persp = readU8(file);
    V cols[8];
    for (V& c : cols)
        c = readColumn(file);
    CVector::b = vals[0], CVector::t = vals[1], CVector::l = vals[2], CVector::r = vals[3];
    CVector::f = vals[4], CVector::n = vals[5], CVector::Sx = vals[6], CVector::Sy = vals[7];
    CVector::perspec = persp;
    CVector::pvec0 = cols[0], CVector::pveci0 = cols[1], CVector::pvecx = cols[2], CVector::pvecix = cols[3];
    CVector::pvecy = cols[4], CVector::pveciy = cols[5], CVector::pvecz = cols[6], CVector::pveciz = cols[7];
}

int64_t CTVector::Readfile(CFile& file)
{
    int64_t pos = 0;
    for (int i = 0; i < 8; ++i)
        pos = file.Seek(8, CFile::current);
    pos = file.Seek(1, CFile::current);
    for (int c = 0; c < 8; ++c)
        for (int i = 0; i < 4; ++i)
            pos = file.Seek(8, CFile::current);
    return pos;
}
