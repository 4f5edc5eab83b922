// CVector: the one point and vector type of the drawing code, with its 32-byte file
// record, and the single global view (work-plane and camera matrices, frustum, screen
// size, plane snap) kept in its static members, through which points become pixels.
#pragma once

#include "platform/String.h"
#include "platform/Types.h"

#include <cstddef>
#include <cstdint>

class CFile;
class CRecordWriter;

// Half a turn, written with fifteen significant digits. Stored drawings and the
// figure code were computed with this value, not with the full double constant.
constexpr double pi = 3.14159265358979;

// VECRECORD on file: x, y, z, w as little-endian doubles, no gaps.
struct VECRECORD {
    double x = 0;
    double y = 0;
    double z = 0;
    double w = 0;
};
constexpr int VECRECORD_SIZE = 32;

struct CProjection;

class CVector {
public:
    // A homogeneous quadruple: the form of the matrix columns of the global view.
    struct V {
        double x = 0;
        double y = 0;
        double z = 0;
        double w = 0;

        void savefile(CFile& file) const;
        void savefile(CRecordWriter& out) const;
        void openfile(CFile& file);
        // Passes over one record; returns the file position after it.
        int64_t Readfile(CFile& file);
    };

    // Plane the work-plane axes are restricted to.
    enum PLANESNAP { front = 0, left = 1, top = 2, snapnull = 3 };

    // Default point: (0, 0, 0, 1); under perspective z is n - pvec0.z.
    CVector();
    CVector(double fx, double fy, double fz, double fw);
    CVector(const CVector::V vec);
    // Direction end - begin (w included, so two points give w = 0).
    CVector(const CVector begin, const CVector end);
    // The world point under a screen pixel, on the camera's near plane.
    CVector(const CPoint point);
    CVector(const CVector&) = default;
    CVector& operator=(const CVector&) = default;

    // Arithmetic: every new value starts as CVector(), so its w is 1.
    CVector operator+(CVector v) const;
    CVector operator-(CVector v) const;
    CVector operator*(double v) const;
    CVector operator/(double i) const;
    // Cross product this x v.
    CVector operator*(CVector v) const;
    CVector operator-() const;
    // Change x, y, z only.
    CVector& operator+=(const CVector v);
    CVector& operator-=(const CVector v);
    // Scales the receiver in place and returns a copy of it.
    CVector scalarMult(double value);
    void Scale(double f);
    void nullvec();
    double dot(const CVector v) const;
    // Length and angle of v; the receiver takes no part.
    double absc(const CVector v) const;
    double argu(const CVector v) const;
    CVector polarc(double absc, double argu) const;
    void polarcvec(double absci, double argo);
    // Unit length (length taken in single precision); near-zero components become 0.
    void Normalise();

    // Equal when every coordinate differs by less than 1e-6; unequal when any differs
    // by more than 1e-5. Points in between are neither.
    bool operator==(const CVector& v) const;
    bool operator!=(const CVector v) const;

    // The receiver is a direction through the origin: it becomes the foot of point on
    // that line (also stored in *v1); returns foot - point.
    CVector ppprojection(CVector point, CVector* v1);
    // Distance from point to the line through the origin along line; the foot goes to
    // *hitpoint when it is not null.
    double pointtoVector(CVector line, CVector point, CVector* hitpoint) const;
    // True when the pixels of both lie within 5 pixels in x and in y.
    bool pointinRegion(CVector point, CVector region) const;
    // Pixel of the midpoint of the two points.
    CPoint divideVect(CVector ptDebut, CVector ptEnd) const;
    // Intersection of two lines in homogeneous 2D form (plain: plain coordinates,
    // otherwise work-plane coordinates). Parallel lines give w = 0; the determinant
    // goes to *det when it is not null.
    CVector intersect(CVector v, unsigned char plain, double* det = nullptr);

    // The pixel of a world point and the view coordinates it was worked from.
    using Projection = CProjection;
    Projection project() const;
    // World point to pixel.
    operator CPoint() const;
    // The pixel's place before it is rounded to whole units (logical units).
    void exactPixel(double& x, double& y) const;
    // The pixel of each of the count points, as the conversion to CPoint gives it.
    static void pixels(const CVector* points, std::size_t count, POINT* out);
    // (pixel x, pixel y, depth, weight) without truncation; the view coordinates the
    // depth was worked from (view depth held off the camera's plane) go to *view.
    CVector getDepth(CVector* view = nullptr) const;
    bool isOn() const;
    // Perspective projection of the receiver's own coordinates, without the matrices.
    CPoint cP() const;
    void v2D();
    void v3D();

    // In-place transforms through the global matrices.
    void world();
    void worldi();
    void viewi();
    void assignF();
    void assign(CVector v);
    // Weighted point carried through the world matrix (mesh vertices after a transform).
    void assign(CVector vec, unsigned char point);
    // vec carried as that assign carries it, through the matrix of columns cx, cy, cz
    // and c0 instead of the world matrix (a move kept to be applied when read).
    static CVector carried(const V& cx, const V& cy, const V& cz, const V& c0, CVector vec);
    void assignInv(CVector v);
    void assign(CVector begin, CVector end);
    void assignLP(CVector v);
    void assignPL(CVector v);

    // Reading the view. The receiver's view coordinates, as project() gives them.
    CVector camxyz() const;
    static CVector getcamor();
    static CVector getcamx();
    static CVector getcamy();
    static CVector getcamz();
    static CVector getscrtop();
    static CVector getscrb();
    static CVector getscrbot();
    static CVector sgetscrb();
    static CVector sgetscrtop();
    static CSize getScreen();
    static unsigned char getPerspective();
    static float getnearplane();
    static float getfarplane();
    static PLANESNAP getplanesnap();
    // Work-plane axes (fixed axes of the snapped plane while a plane snap is set);
    // each sets the receiver's x, y, z and returns a copy.
    CVector getcoorx();
    CVector getcoory();
    CVector getcoorz();
    // Work-plane origin into x, y, z; returns a copy.
    CVector getcooro();

    // Changing the view.
    static void setScreen(int w, int h);
    static void zoom(double zr);
    static void setperspective();
    static void setnearplane(float v);
    static void setfarplane(float v);
    static void setcamor(CVector v);
    static void translatecamxy(CVector v);
    static void translatecamz(CVector v);
    // Returns the name of the previous plane ("" for snapnull).
    static CString setplanesnap(CString s);
    static void snapcoortoplane(CVector& v, int i);
    // Projects v along (0, 0, 1) through the world matrix while a plane snap is set.
    static bool snaptoplane(CVector& v);

    // Puts every static of the global view back to its start values (matrices zero).
    static void resetGlobalView();

    // VECRECORD of x, y, z, w.
    void savefile(CFile& file) const;
    void savefile(CRecordWriter& out) const;
    void openfile(CFile& file);
    int64_t Readfile(CFile& file);

    // The stored point: nothing else, since figures and meshes keep millions of
    // them. Projections and measures hand their by-products back to the caller.
    double x = 0, y = 0, z = 0;
    double w = 1;                   // 1 for a point, 0 for a direction

    // The global view. Matrices are held as columns: images of the x, y, z axes and
    // of the origin.
    static V vecx, vecy, vecz, vec0;        // world matrix W: work plane -> world
    static V vecix, veciy, veciz, veci0;    // W^-1
    static V pvecx, pvecy, pvecz, pvec0;    // camera matrix P: view -> work plane
    static V pvecix, pveciy, pveciz, pveci0;  // P^-1
    static double n, f;          // near and far plane distances
    static double r, l, t, b;    // view volume edges, in view units
    static double Sx, Sy;        // screen extent in pixels; Sy is negative
    static unsigned char perspec;
    static PLANESNAP planesnap;
};

// What CVector::project gives: the pixel and the view coordinates (w = 1) it was
// worked from; under perspective a point in the camera's plane is taken at view
// depth 0.1.
struct CProjection {
    CPoint pixel;
    CVector view;
};

// Free measures. plain true: plain coordinates; false: through the work-plane axes.
double absc(const CVector v, unsigned char plain);
double argu(const CVector v, unsigned char plain);
CVector polarc(double absc, double argu, unsigned char plain);
// Signed angle from v1 to v2 in (-pi, pi].
double angleBetween(CVector v1, CVector v2);
// True when the pixels of both lie within 10 pixels in x and in y.
bool pointinRegion(CVector point, CVector region);
double pointtoVector(CVector line, CVector point, CVector* hitpoint);
// -1 for a counter-clockwise turn v1, v2, v3; 1 clockwise; 0 collinear.
int orientation(CVector v1, CVector v2, CVector v3);
CVector getcamor();

// Orders points by their distance from a reference point; points at equal distance
// count as the same key.
class isclose {
public:
    isclose(CVector p) : v(p) {}
    isclose(const isclose&) = default;
    bool operator()(CVector v1, CVector v2) const;

    CVector v;
};
