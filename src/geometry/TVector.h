// CTVector: the transformation frame stack of the global view. Elementary steps are
// queued and then composed onto the world (work-plane) matrix or the camera matrix;
// saved matrices are stacked and restored. Also the camera set-up, the ten standard
// views and the VIEWRECORD file record of the camera state.
#pragma once

#include "geometry/Vector.h"
#include "platform/String.h"

#include <cstdint>
#include <vector>

class CAABB;
class CFile;

// VIEWRECORD on file: b, t, l, r, f, n, Sx, Sy (f64 each), perspec (u8), then the
// camera columns pvec0, pveci0, pvecx, pvecix, pvecy, pveciy, pvecz, pveciz
// (VECRECORD each). Little-endian, no gaps.
constexpr int VIEWRECORD_SIZE = 321;

class CTVector {
public:
    // The matrix that the next updateMatrix changes.
    enum MATRIXTARGET { local = 0, view = 1, world = 2 };

    // The first construction in the process seeds the world stacks with the identity.
    CTVector();
    virtual ~CTVector();

    void create() {}
    void SetWindowOrig(CVector, CVector, CVector) {}
    CVector unitvector(CVector v);

    // World matrix protocol: pushTransform, pushUnit, steps, endT, carry points,
    // popTransform.
    void pushTransform();
    void popTransform();
    void pushUnit();
    void endT();
    // The same on the camera matrix.
    void VpushTransform();
    void VpopTransform();
    void VpushUnit();
    void VendT();
    // Drops the queued steps.
    void LendT();
    // Composes the queued steps (the first queued acts first) onto the matrix chosen
    // by vi and recomputes its inverse. The argument takes no part.
    void updateMatrix(unsigned char v);

    // Elementary steps, appended to the queue.
    void Translate(CVector vt);
    void Scale(double scx, double scy, double scz);
    void TRotate(double angle);
    void TRotatex(double angle);
    void TRotatey(double angle);
    // About the unit axis n.
    void TRotate(CVector n, double angle);
    // Onto / in the plane through the origin normal to the unit vector n.
    void Project(CVector n);
    void Reflect(CVector n);
    // By f along the unit vector n.
    void Scale(CVector n, float f);
    void Shear(double shx, double shy, double shz);
    // Camera step: rows are the given axes, origin moved to the camera position.
    void TCam(CVector v1x, CVector v1y, CVector v1z, CVector v1o);

    // World matrix := translation by (0, 0, n); camera matrix := diag(1, 1, -1).
    void initVect();
    void VinitVect();

    // Set a matrix and its inverse directly from its columns.
    void setCam(CVector vx, CVector vy, CVector vz, CVector vo);
    void setWorld(CVector vx, CVector vy, CVector vz, CVector vo);
    // Switches to the standard view named s ("top", "bottom", "left", "right", "front",
    // "back", "NE", "NW", "SE", "SW"); any other name changes nothing.
    void InitCamView(CString s, CAABB& box);
    void setsnapplane(CString s);
    double getzoomrat();

    // VIEWRECORD of the camera state.
    void savefile(CFile& file);
    void openfile(CFile& file);
    int64_t Readfile(CFile& file);

    // Empties the pending steps and the saved-matrix stacks (the next construction
    // seeds them again). For tests.
    static void resetFrameStack();

    MATRIXTARGET vi = local;
    double v[9] = {};
    CVector unitx, unity, unitz;

    static CVector vx, vy, vz, v0r;
    static std::vector<CVector> base;
    static std::vector<CVector> bo, bio;
    static std::vector<CVector> vbo, vbio;

private:
    void queueStep();
};
