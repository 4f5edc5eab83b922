// CFFD: the free-form deformation lattice, a box of control points laid around one
// curve or surface (its host) that bends the host when its points are moved. It is a
// trivariate B-spline volume of degree 1 in every direction: the host's points carry
// their parameters in the box, and they are evaluated again in the moved lattice. The
// host owns the lattice (CBezier::FFDbox) and stores it after its own record; the
// lattice never sits in the drawing's figure list. FFD.cpp holds the lattice, its
// picking, moves and drawing and the host's side (parameters and deformation);
// FFDFile.cpp the lattice record.
#pragma once

#include "curves/Bezier.h"
#include "mesh/Mesh.h"

#include <memory>
#include <vector>

class CFFD : public CBezier::Lattice {
public:
    // The lattice of layout type around host's points: the box corners, until init
    // subdivides them.
    CFFD(CBezier* host, CString type);
    // The members only; no host.
    CFFD();
    ~CFFD() override;

    // Makes the lattice the curves' lattice maker. The program calls it once at start-up;
    // tests call it too.
    static void install();

    // Points along u, v and w of a layout name: 2, 3 or 4 each ("2x2x2", "3x3x3",
    // "4x4x4"); any other name keeps the box corners, 2 each.
    static int layoutPoints(const CString& type);

    // Rebuilds the lattice from the host's points for the stored type.
    void init();
    // The box corners (CP[0..7]) become u x v x w evenly spaced points.
    void subdivide(int u, int v, int w);
    // The wireframe from CP: one vertex per lattice point (id = lattice index) and the
    // edges between neighbours along u, v and w.
    void Mesh();
    // CP refreshed from the wireframe (the places the user has moved the points to);
    // ptbegin takes CP, ptend CP turned by one place.
    std::vector<CVector>& getPoint();
    // The figure's point at a curve parameter stays callable beside the lattice's list.
    using CFigure::getPoint;
    std::vector<double>& getKnu() { return Knu; }
    std::vector<double>& getKnv() { return Knv; }
    std::vector<double>& getKnw() { return Knw; }
    // Para sized for the host's points as they stand: one entry per mesh vertex and at
    // least one per sample the record holds ((N + 1)(N1 + 1)); new entries lie outside.
    void update();
    // Number of lattice points: (ncpu + 1)(ncpv + 1)(ncpw + 1).
    std::size_t pointCount() const;
    // Lattice index of point (k, j, i) along (u, v, w).
    int index(int k, int j, int i) const { return k + (ncpu + 1) * (j + (ncpv + 1) * i); }
    // The lattice parameters (u, v, w) of p in the lattice as it was laid (its rest
    // frame): 0 on an axis of no extent; (-1, -1, -1) outside.
    CVector parameters(const CVector& p) const;
    // The point of the lattice as it stands at (u, v, w): the trilinear interpolation of
    // the eight points of its cell (degree 1 in every direction).
    CVector evaluate(const CVector& uvw) const;

    // ---- the curves' lattice interface --------------------------------------------------
    CString layout() const override { return type; }
    void fit() override;
    void deform() override;
    CBezier::Lattice* clone(CBezier& host) const override;
    void follow() override;
    void transform() override;
    void settle(const std::vector<CVector>& plain) override;

    // ---- figure operations --------------------------------------------------------------
    // multi 0 a point, 1 a lattice row, 2 a column under point; a miss clears select.
    bool PtinNode(CVector point, int multi) override;
    // The figure's own test; a hit takes every lattice point.
    bool PtinRegion(CVector point) override;
    // Moves the picked lattice points (or all) by postpos - prevpos.
    void translate(CWnd* wnd, CDC* hdc, CVector prevpos, CVector postpos) override;
    // Turns the picked lattice points (or all) about the host's rotation centre.
    void Rotate(int sens, CVector prevpoint, CVector postpoint) override;
    using CFigure::Rotate;
    // Maps the picked lattice points through the current world matrix.
    void postTranslate(CVector v) override;
    // The wireframe in the figure's pen and a small square at every lattice point.
    void draw(CDC* hdc) override;
    using CFigure::draw;
    // The lattice data of another CFFD (its host stays this one's), then the figure part.
    void copy(const CFigure* f) override;
    // FFDRECORD (FFDFile.cpp). A damaged record raises CFileException naming the file
    // and leaves the lattice as it was.
    void savefile(CFile& file) override;
    using CFigure::savefile;
    void openfile(CFile& file) override;
    using CFigure::openfile;
    int64_t Readfile(CFile& file) override;

    // ---- members, in declaration order ------------------------------------------------
    std::vector<CVector> CP;    // lattice points in index order
    std::vector<CVector> Para;  // the host points' lattice parameters, in their order
    std::vector<double> Knu, Knv, Knw;
    int degu = 1, degv = 1, degw = 1;
    int ncpu = 1, ncpv = 1, ncpw = 1;  // top indices per direction
    CString type;
    CBezier* b = nullptr;  // the host; not owned
    CMesh mesh;            // the wireframe (hides the figure's mesh, which stays empty)
    // One marker per lattice point, copied from smesh when there is one.
    std::vector<std::unique_ptr<CMesh>> sphere;
    // The mesh markers are copied from; none is set, so the points are drawn as squares.
    static CMesh* smesh;

private:
    // The box of the host's points (its mesh vertices).
    CAABB hostBox() const;
    // The box corners as CP[0..7] (bit 0 x, bit 1 y, bit 2 z from the maximum).
    void cornersFromBox();
    // The edges between neighbouring lattice points of the wireframe.
    void addEdges();
    // The markers, one per lattice point.
    void makeMarkers();
    // The knot vectors of the current top indices (clamped, uniform on [0, 1]).
    void uniformKnots();
    // The moves since the host last took them (or a read lattice not applied yet).
    bool pending = false;
    // The lattice as it was laid around the unbent host: a corner and the three edges
    // from it along u, v and w (zero along an axis of no extent). Whole-figure transforms
    // carry it with the host, so the host's points keep their parameters in it.
    CVector restO, restU, restV, restW;
    // The rest frame of the box as it stands.
    void restFromBox();
};
