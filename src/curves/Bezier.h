// CBezier: the free-form curve figure. An interactive curve is a chain of cubic
// segments in ContP (anchor, handle, handle, anchor, ...); every rebuild copies it
// into CP, gives it the knots of that chain and turns it into the figure's mesh of
// samples, which drawing, picking, filling and the file use. Curves from point lists
// or knots are B-splines or NURBS sampled from Kn. Circles derive from it. The
// operations are split over Bezier.cpp (construction, creation, rebuild, drawing),
// BezierMath.cpp (the NURBS kernel), BezierSelect.cpp (hit tests and selection),
// BezierFile.cpp (record and DXF), BezierFill.cpp (the fill), BezierDraw.cpp (the
// NURBS draw, the transform preview, the clipped draw and the transforms),
// BezierLattice.cpp (the deformation lattice the figure owns) and BezierEdit.cpp (node
// edits, trim, break, extend and offset).
#pragma once

#include "curves/KnotList.h"
#include "curves/NetList.h"
#include "curves/Samples.h"
#include "figure/Figure.h"
#include "geometry/CVector.h"
#include "mesh/Light.h"

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class CDC;
class CTriangle;
class CVertex;

class CBezier : public CFigure {
public:
    // The highest degree a curve holds: its record refuses more, and no tool makes more
    // than a few (the parameter lists of a higher one would take gigabytes).
    static constexpr int32_t kMaxDegree = 64;

    // An empty curve: the defaults of init, no control points, empty mesh.
    CBezier();
    // A curve of the given degree from a point list: with fit true it passes through
    // the points, with fit false they are its control points. The mesh is built at once.
    CBezier(int degree, std::vector<CVector>& mpoint, bool fit, CDC* hdc);
    // The same with the knot values mknts (kept in Kn).
    CBezier(int degree, std::vector<CVector>& mpoint, std::vector<float>& mknts, bool fit, CDC* hdc);
    // Control points mpoint (weights in w) with the knots in double.
    CBezier(int degree, std::vector<CVector>& mpoint, const std::vector<double>& knots, CDC* hdc);
    // A degree-1 curve through the nodes of a line or rectangle figure (a profile).
    explicit CBezier(CFigure* fig);
    // One straight segment begin -> end of degree d.
    CBezier(CVector begin, CVector end, int d);
    // Member by member.
    CBezier(const CBezier& other);
    CBezier& operator=(const CBezier& other);
    ~CBezier() override;

    // Reads one curve record; a damaged record raises CFileException naming the file.
    explicit CBezier(CFile& file);

    // Resets every curve member to its default (name "CBezier", ncp 4, deg 3, N 150).
    void init();

protected:
    // The start of a copy (generateCopy): init's defaults without the lists of knots,
    // control points and parameters that the copy replaces at once.
    struct ForCopy {};
    explicit CBezier(ForCopy);

public:

    // Registers the readers of curve records (FIGTYPE 3) for the drawing file and for
    // the children of groups. The drawing's store calls it before it reads or writes.
    static void registerReaders();

    // ---- virtual operations of the figure ----------------------------------------------
    // Rebuilds the curve from ContP and answers cancharge: true right after the release
    // that ended a new curve's first segment, false while a curve goes on.
    bool getCharge(CDC* hdc) override;
    using CFigure::getCharge;
    // A new CBezier copied from this one; the caller owns it.
    CFigure* generateCopy() override;
    // Takes over the curve data of a CBezier (or circle) f and the common figure
    // state; a non-curve f gives only the common state. lstate is not copied.
    void copy(const CFigure* f) override;
    // Raises the degree by one without changing the curve: Bezier decomposition, each
    // segment elevated; the curve is then sampled from its knots (no longer a chain).
    void degel() override;
    // No segment angle (false for every point); length and area are measured.
    bool takeinfo(CVector p) override;
    // v0 takes the last control point named by the click list, then the figure's own
    // clean-up.
    void deleteobj() override;
    // The model box of the curve as it stands (its handles refreshed first).
    CAABB getbox(CDC* hdc) override;
    // Clipped by the outline of f, keeping the part outside.
    CMesh* Clip(CFigure* f) { return Clip(f, false); }
    // The figure's clip; the samples are kept by the curve first, since the cut mesh
    // no longer holds them as they were made.
    CMesh* Clip(CFigure* f, bool side) override;
    // N + 1 points of the curve over its parameter range; the caller owns the array.
    CVector* getVector() override;
    // Reference point near curve parameter u from the samples around it.
    CVector RefVec(float u) override;
    // ---- hit tests and selection ------------------------------------------------------------
    // The whole-figure test (handles, inflated box, sampled polyline); on a surface also
    // a click inside any facet or near a row's sample line.
    bool PtinRegion(CVector point) override;
    // The edge test on the sampled polyline; a click on one of the samples themselves
    // (which are no nodes of the curve) is a click on the curve there.
    bool inRegion(CVector point) override;
    // A control point within 10 pixels (each axis) of point (a surface's: a point of its
    // net C); not while multiselect.
    bool PtinNode(CVector point, int multi) override;
    // select = j; full also selects the whole mesh.
    void setselectmode(SELECT j) override;
    // Crossings with the cutting segments: none (nothing fills them).
    std::vector<CVector> getSvec() override;
    // Box and handles when full; control points, labels and handle lines when pnt.
    void drawselect(CDC* hdc) override;
    // ---- records -----------------------------------------------------------------------------
    // BEZRECORD: counts, degrees, ranges, control points, net, knots, FRECORD, lattice flags.
    void savefile(CFile& file) override;
    using CFigure::savefile;
    // Replaces the curve by the record at the file's position; the stored mesh is kept
    // as the samples. A damaged record raises CFileException and leaves the figure reset.
    void openfile(CFile& file) override;
    using CFigure::openfile;
    // Passes over one record, checking it; answers the file position after it.
    int64_t Readfile(CFile& file) override;
    // One SPLINE entity: degree, the knots in use, the control points (weights when rational).
    void savefiledxf(CStdioFile& file) override;
    // ---- fill ------------------------------------------------------------------------------
    // Fills the closed outline of the samples (the mesh vertices in order, the last joined
    // to the first) with rgba by the even-odd rule at pixel centres, in device pixels; the
    // texel modes take texture's pixels (clamped), or the fill colour without one. K and s
    // are not used.
    void ScanPolygon(CDC* hdc, unsigned long rgba, CVector* K, int s, CImagex* texture);
    using CFigure::ScanPolygon;
    // Release of curve creation: Up, then polystate.
    void create(CVector p) override;
    using CFigure::create;
    // Surface node update; a plain curve changes nothing.
    void addvec(std::vector<CVector> begin, std::vector<CVector> end) override;
    // Fills a closed curve (cl), then draws the sampled mesh with the figure's pen, the
    // selection marks (outside groups) and the rotation cross while rotating.
    void draw(CDC* hdc) override;
    // Rubber band in NOT-XOR: erases the band drawn last (when fPrevB) and draws the
    // chain ContP as it stands now; false, with nothing drawn, for an empty ContP.
    bool draw(bool fPrevLine, CDC* hdc, CVector point) override;
    // Erases the band drawn last (when fPrevB), leaving the pixels as they were.
    void eraseBand(CDC* hdc);
    using CFigure::setPtsBegin;

    // ---- interactive creation --------------------------------------------------------------
    // Press at a pixel: down, then polystate at the world point under it.
    void setPtsBegin(CPoint pt);
    // Press at a world point (a snapped one keeps its depth): down, then polystate
    // there.
    void beginAt(CVector p);
    // Motion with the button held (setMove) and with it up (setFreeMove).
    void setMove(bool mv, CVector pos);
    void setFreeMove(bool mv, CVector pos);
    using CFigure::setMove;
    // The creation state machine on lstate: L1 first segment, L2 further, L0 finished.
    void polystate(CVector pos);
    // A clicked (not dragged) anchor is a smooth point of the curve: with the anchor
    // before it and the point next (the pointer, or the press that ends its segment),
    // its handles lie on either side of it along next − previous, a sixth of that
    // apart, so the curve passes through the clicked points without a corner.
    void smoothClickedAnchor(CVector next);
    // Clears fPrevB when ContP holds more than two points (after the first commit).
    void initL();
    // Restarts creation: ContP emptied, fPrevB cleared, lstate L1.
    void initLBezier();
    // Ends interactive creation: a trailing segment whose handles and end all lie on
    // its start anchor is dropped (state L0), the curve is rebuilt, and the whole
    // figure is selected. A surface or volume is only selected: it keeps its mesh.
    void setBlockon();
    // The rebuild from ContP: CP = ContP, ncp its count, the knots of a chain rebuilt
    // for that count, mesh = the samples: a chain flattened on the DC when one is given
    // (screen-space density), evaluated otherwise; other curves evaluated from Kn over
    // their knot range.
    void addtovecBezier(CDC* hdc);
    // The B-spline rebuild from the knots (the same sampling without a DC).
    void addtovec(CDC* hdc);

    // ---- rebuilds put off while code carries many curves (BezierPlace.cpp) ----------------
    // While a Deferral lives on a thread, a plain curve sampled from its knots that a
    // move, turn or scale made by code carries (UpdateMesh) carries its control points at
    // once and rebuilds its samples once, at rebuild() or at the deferral's end: a block's
    // placement carries each curve by its scales, its turn and its move, and only the
    // last of those rebuilds is ever read.
    class Deferral {
    public:
        // Puts off the rebuilds of the curves listed (others rebuild as they are carried).
        explicit Deferral(const std::vector<CBezier*>& curves);
        // Rebuilds the curves still put off.
        ~Deferral();
        Deferral(const Deferral&) = delete;
        Deferral& operator=(const Deferral&) = delete;
        // The placement that carried the curves: a point p went to a p + t (rows of a,
        // model coordinates to world ones), within the rounding of the steps.
        struct Map {
            double a[3][3];
            double t[3];
        };
        // Rebuilds the curves put off. A curve listed in copies whose model (same
        // place in models) is the figure it was copied from, carried by map, takes the
        // model's samples carried by map for its box wherever they are provably the
        // samples its own rebuild would find, and computes only the few it must;
        // every other curve is rebuilt as UpdateMesh would have done.
        void rebuild(const std::vector<CBezier*>& copies, const std::vector<const CBezier*>& models, const Map& map);

    private:
        friend class CBezier;
        // Puts c off when it is one of the curves listed; false when it is not.
        bool putOff(CBezier* c);
        const std::vector<CBezier*>& m_listed;
        // For a long list: each listed curve and whether it is put off already.
        std::unordered_map<const CBezier*, bool> m_lookup;
        std::vector<CBezier*> m_curves;  // in the order they were first put off
        Deferral* m_outer;
    };
    // Number of knots in use: ncp + deg + 1 (when Kn holds them).
    int knotsInUse() const;

    // ---- surfaces and volumes (BezierSurface*.cpp, BezierSolids.cpp) --------------------
    // A figure is a surface once its mesh has been built from its net (surf).
    bool isSurface() const { return surf; }
    // Builds the net of this new figure from the first l curves of fg by kind type
    // ("loft", "simplerevol", "extrus", "extrus2", "gextrusion", "coon"; "revol" is
    // built as "simplerevol"), then gives it a second layer vthick off along the
    // surface normal when vthick is not 0. The input curves are changed (made
    // compatible). False, with the figure left as it was, when the kind is unknown or
    // the curves cannot make it (too few, unusable knots).
    bool surface(CString type, std::vector<CBezier*> fg, int l, float vthick);
    // Builds the mesh on the first draw after a construction (5 edges and 2 triangles
    // a grid cell, the six faces of a volume), recomputes its vertices in place when
    // redraw is set, and fills the light record and hands it to the mesh. A mesh the
    // renderer holds is shaded by it when drawn inside its frame (CMesh::Bdraw to
    // Edraw); otherwise it is drawn as edges with the figure's pen.
    void surface(CDC* hdc) override;
    // Every sample of the net and its unit normal into the mesh vertex under its key
    // i + (N + 1) j + (N + 1)(N1 + 1) k; existing vertices are moved in place. The box
    // is rebuilt from the samples.
    void computesurfacep();
    // Samples the volume (N 15, N1 15, N2 2) into Mr on its first call, stacking the
    // extra layers 50 units apart in z first when vol0 is set. Draws nothing.
    void volume(CDC* hdc);
    // ptbegin and ptend := begin and end; the mesh vertices take them in key order.
    void saddvec(std::vector<CVector> begin, std::vector<CVector> end);
    // Loft through fg[0 .. h] (h = -1: through all l curves): the sections are raised
    // to one degree and refined to one knot vector, and the net interpolates them
    // (degree 3 across). False for fewer than two sections or unusable curves.
    bool loftsurface(std::vector<CBezier*>& fg, int l, int h);
    // The profile fg[1] revolved a full turn about the line through the first two
    // handle points of fg[0] (a rational quadratic circle of nine points a profile
    // point). False without both curves or with a zero-length axis.
    bool revolsurface(std::vector<CBezier*> fg, int l, bool simple);
    // Whether every control point of profile lies on the axis line of a revolution
    // about axis (as revolsurface takes it): turned about it, the profile sweeps no
    // area. Also true for an axis of zero length; false for a profile without control
    // points.
    static bool liesOnAxis(const CBezier& axis, const CBezier& profile);
    // Whether the curve's control points, at least two apart, lie on one straight line
    // (a line, a straight polyline or curve): the curve can serve as an axis.
    bool isStraight() const;
    // l = 1: fg[0] extruded EXTRUSC along the view's z axis; l = 2: profile fg[0]
    // swept along path fg[1] (sweepsurface); l = 3: the loft of fg[0] and fg[1]
    // carried along the path fg[2]. False for any other l or unusable curves.
    bool extrussurface(std::vector<CBezier*> fg, int l);
    // The profile swept along the path: copies of the profile stand evenly along the
    // path's length, each square to the path there (a flat profile is first turned to
    // face along the path at its start, about its centre) and turned with the path
    // without twisting about it, and the net is the loft through them, each column with
    // its profile point's weight. False for a path of no length.
    bool sweepsurface(const CBezier& profile, const CBezier& path);
    // The bicubic patch through the corners of the four curves fg[0..3] (end points of
    // fg[0] and fg[1]); false with fewer than four curves.
    bool coonsurface(std::vector<CBezier*> fg, int l);
    // The second layer of a volume: every point of the first moved t along the unit
    // surface normal of the net at it (ncp2 = deg2 = N2 = 1).
    void thicken(float t);
    // The net of the profile points revolved a full turn about the line through O along
    // axis (nine points a circle, turning right-handed about the axis, weights 1/sqrt 2
    // at the corners when rational, else 1), stored profile index fastest.
    static void revolveNet(const std::vector<CVector>& profile, CVector O, CVector axis, bool rational,
                           std::vector<CVector>& net);
    // n + 1 sample parameters from lo to hi in n equal steps, both ends exact.
    static std::vector<double> surfaceParameters(double lo, double hi, int n);
    // The number of points of the net in use: (ncp + 1)(ncp1 + 1)(ncp2 + 1).
    std::size_t netSize() const;
    // The grid caps: updatecore, the bottom end (vcbot), then the top end (vctop),
    // updatecore again. Each end (the sample rows v = 0 of the first layer and v = N1
    // of the last) gets a bilinear grid over the box of its boundary, one grid line
    // through each boundary sample along each axis; the grid triangles inside the
    // boundary and the inside pieces of those across it join the mesh. Calling it
    // twice adds a second cap.
    void cap(bool vctop, bool vcbot);
    // The polygon caps in the same order: the boundary of each end triangulated on the
    // end's own vertices (n - 2 triangles for n distinct boundary points); the top
    // end's triangles turn the other way round from the bottom end's.
    void cap0(bool vctop, bool vcbot);
    // Samples the surface or volume again at u, v, w intervals (N, N1, N2; -1 keeps a
    // count): the mesh is rebuilt from the unchanged net with its faces, and a lattice
    // is laid around the new samples (updateffd). Counts below 1 other than -1, and a
    // figure without a net (a plain curve, whose samples would be lost), change nothing.
    void smooth(int u, int v, int w);
    // Whether smooth can sample the figure again (it has a net).
    bool smoothable() const;
    // The sample points smooth(u, v, w) gives: (N + 1)(N1 + 1)(N2 + 1) with the new counts.
    std::size_t smoothSamples(int u, int v, int w) const;
    // The cutting of the grid cap's candidate triangles against the outline ptbegin
    // (a closed polygon): candidates wholly inside are added as they are, those across
    // the boundary give way to the triangles of their inside pieces, wound as they are.
    // The candidates are owned and deleted here; the answer is always false.
    bool clipTriangle(std::vector<CTriangle*>& candidates);
    // The triangles of the sampled faces alone (five edges and two triangles a cell).
    int surfaceTriangleCount() const;
    // The mesh stored holds more than the samples and their faces: caps.
    bool holdsMoreThanSamples(const CMesh& stored) const;
    // After the mesh was made again from the net on reading: the stored vertices and
    // triangles beyond the samples' (the caps) come back, and the stored attachment
    // counts with them.
    void keepStoredCaps(const CMesh& stored);
    // A box volume around p reaching size from p on every axis (the box tool passes
    // 100: corners at p -+ 100), one trilinear cell along the world axes.
    void cube(CVector p, float size);
    // The sphere of radius size around p: the exact half circle from p + size X through
    // +Y to p - size X (rational quadratic, five points) revolved about X by exact
    // circles; sampled 5 x 8.
    void sphere(CVector p, float size);
    // The bilinear patch over the first four mesh vertices of the rectangle (or any
    // figure with vertices 0..3) f, taken around it.
    void plane(CFigure* f);
    // Joins the curves fg into one degree-1 curve through their end points.
    void buildspline(std::vector<CBezier*>* fg);
    // Re-applies the deformation lattice (when ffd is on) and clears the lattice's
    // point selection; the selection's node mode calls it.
    void setFFDon();
    // Point mode ended: the lattice no longer shows (it still holds the bend).
    void hideLattice() { latticeShown = false; }

    // ---- NURBS kernel -------------------------------------------------------------------
    // Pure routines: all data arrive as arguments and nothing of the figure is read or
    // written. Control points carry Cartesian x, y, z and the weight in w. A count n
    // means points 0..n-1 and knots 0..n+p; a last index n means points 0..n and knots
    // 0..n+p+1. Nets run with the first parameter direction fastest.
    // Basis value N(i,p)(u) by the Cox-de Boor recursion; n a last index. A term with a
    // zero knot span is dropped; an index outside 0..n+p or a short knot vector gives 0.
    static double compute_base(int p, double u, std::vector<double> B, int i, int n);
    // N(i,pp)(u), pp <= p, out of the table built for degree p; n a last index.
    static double computebase(int pp, int p, double u, std::vector<double> U, int i, int n);
    // First and second derivatives of N(i,pp) at u, p the degree scaling the formula,
    // T the knots of the differences, U those of the lower-degree values (callers pass
    // pp == p and T == U). n a last index. Degree 0 has derivative 0.
    static double compute_D1base(int pp, int p, double u, std::vector<double> T, std::vector<double> U, int i, int n);
    static double compute_D2base(int pp, int p, double u, std::vector<double> T, std::vector<double> U, int i, int n);
    // Rational curve point; n a count. w of the result is the normalised weight sum (1
    // up to rounding); a zero weight sum (u outside the knots) gives (0, 0, 0, 0). Inside
    // a clamped curve's range only the deg + 1 basis values of u's span are computed
    // (span by binary search, nothing allocated), so the knots must not decrease.
    static CVector NURBS(int p, const std::vector<CVector>& P, int n, double u, std::vector<double>& U);
    // The points NURBS(p, P, n, u[i], U), i = 0..count-1, into out: each bit for bit that
    // call's (knots that do not decrease, as NURBS asks); a run costs less than calls.
    static void NURBSPoints(int p, const std::vector<CVector>& P, int n, const double* u, int count, std::vector<double>& U,
                            CVector* out);
    // Non-rational curve point, weights ignored, w = 1; n a count. Outside the knots: origin.
    static CVector Bspline(int p, const std::vector<CVector>& P, int n, double u, const std::vector<double>& U);
    // Rational surface and volume points; last indices; w of the result is 1, or 0 when
    // the weight sum is 0.
    static CVector NURBS(int p, int p1, std::vector<CVector> P, int n, int n1, double u, double v,
                         std::vector<double> U, std::vector<double> V);
    static CVector NURBS(int p, int p1, int p2, std::vector<CVector> P, int n, int n1, int n2,
                         double u, double v, double w,
                         std::vector<double> U, std::vector<double> V, std::vector<double> W);
    // Rational surface point (du, dv false; w = weight sum) or its first partial
    // derivative in u (du) or v (dv), w = 1. T is accepted and not used.
    static CVector Sur_deriv(int p, int p1, std::vector<CVector> P, int n, int n1, double u, double v,
                             std::vector<double> U, std::vector<double> V, std::vector<double> T,
                             bool du, bool dv);

    // n + 1 uniform parameters from min in steps (maxu - min)/(n - 1): T[n - 1] = maxu,
    // T[n] one step beyond. n == 1 writes min, maxu. T grows when too short.
    static void Para_universp(double min, double maxu, int n, std::vector<double>& T);
    // Knots V[0..n+p] of a chain of degree-p Bezier segments, n a count: min p + 1
    // times, interior values j/(n + p + 1) p times each, 1.0 p + 1 times.
    static void Knot_UniverSp(double min, double maxu, int n, int p, std::vector<double>& V);
    // Clamped uniform knots U[0..n+p+1] on [min, max], n a last index.
    static void Knot_Univer(int n, int p, std::vector<double>& U, double min, double max);
    // Global interpolation of point[0..n] at the knots T[p..p+n]: writes the n + 3
    // control points P (weights untouched), with zero second derivative at the start
    // and the last chord as second derivative at the end. Needs n >= 1.
    static void INT_curve(std::vector<CVector> point, int n, int p, std::vector<double> U,
                          std::vector<double> T, std::vector<CVector>& P);
    // Interpolating net of (n + 3)(m + 3) points through a grid of n + 1 rows of m + 1
    // points, degree q both ways, knots V along the rows (and the columns when n == m).
    static std::vector<CVector> INT_surface(std::vector<CVector> point, int n, int m, int q, int p,
                                            std::vector<double> V, std::vector<double> U,
                                            std::vector<double> Tv, std::vector<double> Tu);
    // Boehm's insertion of t once into a curve of n control points (a count, grows by
    // one). A t outside U[p] <= t < U[n] leaves the curve as it is.
    static void Bohms(double t, int p, std::vector<double>& U, std::vector<CVector>& P, int& n);
    // Inserts u, v and w once each into a trivariate lattice (last indices nu, nv, nw);
    // a parameter not strictly inside its knot range is skipped.
    static void Bohms(double u, double v, double w, int pu, int pv, int pw,
                      std::vector<double>& U, std::vector<double>& V, std::vector<double>& W,
                      std::vector<CVector>& P, int& nu, int& nv, int& nw);
    // Elevates the Bezier segment Po[start..start+d] into P from index ncpe (d + 2
    // points, in homogeneous coordinates); ncpe grows by d + 1. end is not used.
    void Bdegel(int d, int start, int end, std::vector<CVector>& Po);
    // The work of degel(): Bezier decomposition of CP/Kn (ncp a last index on entry),
    // each segment raised by one degree; afterwards deg + 1, ncp a count.
    void elevateDegree();
    // degel() of a surface or volume: every u row of the net raised by one degree, the
    // same knots for all, then the figure sampled again (smooth). A net whose rows do
    // not all raise alike is left as it was.
    void elevateNet();

    // Extrusion distance of the straight extrusion (100 at start).
    static float EXTRUSC;
    // The light every shaded surface takes at its next draw, one set for the program
    // (the light dialog changes M_spec, m_gls, G_amb, S_diff and lsou).
    static CCVector S_spec, M_spec, S_diff, G_amb;
    static CVector lsou, view;
    static float m_gls;
    // True: surfaces are handed to the renderer for shading (never changed).
    static bool dtri;
    // The lighting statics back to their start values.
    static void resetLighting();

    // ---- members ------------------------------------------------------------------------
    int ncp = 4;                   // number of control points in CP (always a count)
    int ncp1 = 0, ncp2 = 0;        // control net sizes of surfaces and volumes
    int ncpe = 0;                  // control-point count of degree elevation
    int N = 150, N1 = 0, N2 = 0;   // sample counts in u, v, w
    int deg = 3, deg1 = 0, deg2 = 0;
    std::vector<double> Kn;                  // knot vector
    CKnotList Kn1, Kn2;                      // knot vectors of a surface's v and w
    std::vector<double> Para;                // sample parameters
    CKnotList Para1, Para2;                  // sample parameters in v and w (surfaces only)
    double minpara = 0, maxpara = 1, minpara1 = 0, maxpara1 = 1;
    CPointList ContP;              // construction polygon (world)
    CPointList CP;                 // control points handed to the evaluations
    CNetList C;                    // control net of a surface (empty for a curve)
    CNetList P;                    // working points of degree elevation
    CSamples vMr{mesh};            // samples of the rebuild, one per mesh vertex (held by the mesh)
    int lk = 0, lh = 0;            // first and one-past-last sample made a vertex
    int prevstart = 0;             // number of points in Pprev
    int prevref = 0;
    int petit = 0;   // the picked control point or sample segment (see PtinRegion)
    int petitj = 0;
    int j = 0;
    // The flags are single bits (two bytes for all of them, where bools took a word
    // more with their padding): read and written as values, never through a pointer.
    bool surf : 1 = false, vol : 1 = false;
    bool surf0 : 1 = true, vol0 : 1 = true, trans : 1 = false, tsurf : 1 = false, revol : 1 = false;
    bool ffd : 1 = false, bffd : 1 = false;
    bool latticeShown : 1 = false;  // the lattice shows: laid by its command or in point mode
    bool redraw : 1 = true;
    bool move : 1 = false, freemove : 1 = false;  // pending creation events (hide CFigure::move)
    // ContP is a chain of cubic segments (interactive curves, circles) rather than
    // the control points of a spline (curves from point lists), which are sampled as
    // the polyline through them until the spline evaluation joins.
    bool chain : 1 = false;
    // The spline tool's last anchor was placed by a click, not dragged: its handles
    // follow its neighbours (see smoothClickedAnchor).
    bool clickedAnchor : 1 = false;

    // ---- drawing from the knots and transforms (BezierDraw.cpp) ---------------------------
    // Maps every control point through the pending world transform (the moves, turns,
    // scales and mirrors of the figure all come here), then rebuilds the samples.
    void UpdateMesh() override;
    // Preview while the figure is moved or turned by its handles: the NURBS draw in
    // NOT-XOR with a solid pen, and the rotation cross (world units) while rotating.
    void drawTrans(CDC* hdc) override;
    // Dynamic part of the preview: marks the curve's preview as drawn (fPrevB), so the
    // later steps of the drag leave it on screen.
    virtual void DrawDynaBspline(CDC* hdc);
    // The curve drawn from CP and Kn: when redraw is set, vMr takes N samples over the
    // knot range and the mesh follows them; a closed curve is filled first.
    virtual void DrawBSpline(CDC* hdc);
    // The mesh with the figure's pen, the lattice in node mode and the selection.
    void drawBezier(CDC* hdc);
    // Hands a finished move to the lattice while its points are being edited.
    void postTranslate(CVector v) override;

    // ---- the deformation lattice (BezierLattice.cpp) --------------------------------------
    // The lattice is a figure of the surfaces library, which lies above this one: that
    // library installs the maker (CFFD::install), and the curve reaches its lattice only
    // through this interface. Without a maker no lattice is ever attached.
    class Lattice : public CFigure {
    public:
        // The layout name: "2x2x2", "3x3x3" or "4x4x4".
        virtual CString layout() const = 0;
        // Rebuilds the undeformed lattice around the host's points as they stand and gives
        // every point its parameters in it; earlier moves of the lattice are dropped.
        virtual void fit() = 0;
        // Moves the host's points to their places in the lattice as it stands, when the
        // lattice has moved since the last time (or was just read).
        virtual void deform() = 0;
        // A copy of this lattice, moves and parameters included, for the copy host of
        // this lattice's host.
        virtual Lattice* clone(CBezier& host) const = 0;
        // The host's points were made again from its unbent curve or net (a rebuild): they
        // take their parameters in the lattice as it was laid and move to their places in
        // the lattice as it stands, so the bend stays.
        virtual void follow() = 0;
        // The lattice, as laid and as moved, is carried through the pending world
        // transform with its host (a move, turn, scale or mirror of the whole figure).
        virtual void transform() = 0;
        // After reading: plain holds the host's unbent points in the order of their
        // parameters; the lattice as it was laid is found from them.
        virtual void settle(const std::vector<CVector>& plain) = 0;
    };
    struct LatticeMaker {
        // A new lattice of the layout type ("2x2x2", "3x3x3", "4x4x4") around host.
        std::function<Lattice*(CBezier& host, const CString& type)> make;
    };
    static void setLatticeMaker(LatticeMaker maker);
    static const LatticeMaker& latticeMaker();
    // Replaces the lattice by a new one of layout type around the figure's points; ffd
    // and bffd are set and the curve is marked for redraw. Without a maker, or for a
    // figure that has no points yet, nothing changes.
    void setFFDon(CString type);
    // The lattice figure (owned), null when ffd is false.
    Lattice* lattice() const { return FFDbox.get(); }
    // Rebuilds the lattice around the figure's points as they stand (see Lattice::fit);
    // nothing without a lattice. Resampling and smoothing call it.
    void updateffd();
    // Moves the figure's points through the lattice (see Lattice::deform); nothing
    // without a lattice.
    void setFFD();
    // The samples were made again from the unbent curve: the lattice bends them as it
    // stands (see Lattice::follow); nothing without a lattice.
    void keepBend();

    // ---- node edits, trim, break, extend, offset (BezierEdit.cpp) -------------------------
    // Inserts an anchor where the curve passes nearest point (world), keeping its shape,
    // and answers the anchor: a cubic chain is split there; any other curve takes the
    // knot there until it passes through a control point (its degree kept).
    CVector addnode(CVector point, CDC* hdc) override;
    using CFigure::addnode;
    // Removes the inner anchor within the node-grab tolerance of point with its two
    // handles (any other curve: the inner control point there and one inner knot); end
    // points stay, and curves of three or fewer points, or too few for their degree, show
    // "Not enough Control Point".
    void deletenode(CVector point, CDC* hdc) override;
    // Marks the curve closed (filled); the control points stay as they are.
    void closecurve(CVector point, CDC* hdc) override;
    // One drag step from prevpos to postpos (world): in node mode the grabbed control
    // point moves with its companions and the curve is rebuilt; box handles and the
    // whole figure move through the figure's own transforms (every control point).
    void translate(CWnd* wnd, CDC* hdc, CVector prevpos, CVector postpos) override;
    // Rotation step about the rotation centre; the lattice takes it in node mode.
    void Rotate(int sens, CVector prevpoint, CVector postpoint) override;
    using CFigure::Rotate;
    // The trim tool: the click v1[0] and the cutting figure f. When f crosses the curve,
    // the curve is cut at the crossings next to the click and the clicked piece is kept
    // (side true: the pieces on the other sides); otherwise the curve is cut at the click
    // and its part from the start is kept. No pieces: the curve stays as it was.
    std::vector<CFigure*> Trim(std::vector<CVector>& v1, CFigure* f, bool side, bool st) override;
    using CFigure::Trim;
    // The break tool: anchors at v1 and v2 (world), then the part before v1's anchor and
    // the part after v2's anchor as new curves. The curve itself is left as it was.
    std::vector<CFigure*> breakcurve2(CVector v1, CVector v2) override;
    // The target curve f becomes this curve offset by u (drawing units): the control
    // polygon, refined until each segment is nearly straight, offset edge by edge.
    void OffsetMesh(float u, CFigure* f) override;
    // The extend tool: the curve's end nearer to v runs on along its end tangent, as a
    // straight segment, to the nearest crossing with f's edges. False when nothing is
    // met ahead of that end or the curve is not a cubic chain; the curve is then unchanged.
    bool extendTo(CFigure* f, CVector v);
    // Where extendTo would take the curve's end; no value when it would not extend.
    std::optional<CVector> extensionEnd(CFigure* f, CVector v) const;
    // The nearest point of the curve to p: its parameter in the knots (world distance).
    double nearestParameter(CVector p) const;
    // The curve's point at parameter t of its knots.
    CVector pointAt(double t) const;

    // ---- samples of DrawBSpline and the offset's polygon ----------------------------------
    // What volumes, clips and the creation band hold, which most curves never do: made
    // on first use.
    struct Rare {
        std::vector<CVector> Mr;        // samples of a volume (volume()); a curve's are in vMr
        std::vector<CPoint> Pprev;      // pixels of the rubber band drawn last
        std::vector<CAABB> clippedBy;   // boxes of the clip shapes when the mesh was clipped
    };
    Rare& rare();
    // Empty until made.
    const Rare& rare() const;
    // The light and material record handed to the mesh of a shaded surface, made on
    // first use (a plain curve never shades and holds none); its address stays while
    // the figure lives.
    light& shadingLight();
    // The control polygon the offset worked on, made by the first offset (a curve that
    // is never offset holds none).
    std::unique_ptr<CMesh> mesh2;

protected:
    // One SPLINE entity of this figure's layer and style: the degree, the knots and the
    // control points (x, y, z as they are; the weights and the rational flag when a
    // weight is not 1).
    void writeSpline(CStdioFile& file, int degree, const std::vector<double>& knots,
                     const std::vector<CVector>& points);
    // The pieces of this curve before the anchor at v1 and after the anchor at v2
    // (first anchors in ContP order within the node-grab tolerance); none when either
    // is missing or an end anchor.
    std::vector<CFigure*> delbezier(CVector v1, CVector v2);
    // Copies every curve member of other (not the CFigure part, not the lattice).
    void copyCurveMembers(const CBezier& other);
    // This figure's own lattice of other's layout (none when other has none).
    void copyLattice(const CBezier& other);
    // After a copy: a surface's mesh shades with this figure's texture pixels and light
    // record rather than with those of the figure it was copied from.
    void ownShading();
    // Mesh = the samples vMr joined in order, parameters from Para; the mesh holds both
    // from then on (a curve's Para is given back, a surface keeps its own).
    void meshFromSamples();
    // A plain curve whose mesh is exactly the samples its knots and control points give
    // lets the mesh compute them when read instead of holding them (CKnotSamples).
    // justSampled: the mesh holds the samples sampleFromKnots has just made.
    void computeSamplesWhenRead(bool justSampled = false);
    // The edges and triangles of the sampled faces over the vertices of computesurfacep.
    void buildSurfaceFaces();
    // The first vertex id of an end: 0 for the bottom, the last layer's row N1 for the top.
    int capEndBase(bool top) const;
    // The N + 1 vertices of an end in order; none when one is missing.
    std::vector<CVertex*> capEnd(bool top) const;
    // updatecore, method on the bottom end (vcbot), then on the top end (vctop), updatecore.
    void capEnds(bool vctop, bool vcbot, void (CBezier::*method)(bool top));
    void capGrid(bool top);
    void capPolygon(bool top);
    // The loop of boundary vertices that closes an end in its own plane, and the way
    // from it into the surface: the first (bottom) or last (top) column when the grid
    // closes on itself across the rows (a revolution: its seam is no end, its rings
    // are), else the row capEnd gives. Empty when the end is missing.
    std::vector<CVertex*> capLoop(bool top, CVector& inward) const;
    // Points closer than this (a millionth of the figure's box) are one point to a cap.
    double capTolerance() const;
    // Whether an end is capped in its own plane (capRing) rather than by the method
    // chosen, which works in the work plane: a ring across u, or a row whose plane
    // does not face the work plane's z.
    bool capsInOwnPlane(bool top) const;
    // Closes the loop with triangles in the loop's own plane, on vertices of its own
    // that face away from inward (the cap's normal); nothing for a loop on one line.
    void capRing(const std::vector<CVertex*>& loop, CVector inward);
    // samples = N samples of CP over the knot range (both ends included), Para their
    // parameters. False when the knots cannot carry the curve (too few, decreasing).
    bool sampleFromKnots(std::vector<CVector>& samples);
    // init, with its lists of knots, control points and parameters made or left empty.
    void initMembers(bool lists);
    // Whether UpdateMesh may leave this curve's rebuild to the live Deferral: a plain
    // curve of degree 2 or 3 sampled from its knots, with no lattice, clip or net.
    bool rebuildDeferrable() const;
    // Leaves the rebuild to the live Deferral where there is one and the curve allows
    // it; false when the caller is to rebuild now.
    bool putOffRebuild();
    // The rebuild of addtovecBezier for a curve that is model carried by map (the same
    // degree, knots, weights and sample count; control points within the rounding of
    // map), its box found from the model's samples (BezierPlace.cpp); false, with
    // nothing changed, where that cannot be shown to give the very box.
    bool rebuildCarried(const CBezier& model, const Deferral::Map& map);
    // ContP holds a chain of cubic segments (3k + 1 points) to be drawn as one.
    bool isChainLayout() const;
    // samples = the world points of ContP's chain flattened on hdc (screen-space
    // density); false when the path gives no points.
    bool flattenChain(CDC* hdc, std::vector<CVector>& samples) const;
    // The screen points of ContP for PolyBezier.
    std::vector<CPoint> screenPoints() const;
    // True when the knots in use are usable: enough of them, never decreasing, a
    // non-empty range.
    bool knotsUsable() const;
    // Splits the chain at parameter t (knots) and answers the index of the anchor
    // there in ContP; no value when the curve is not a cubic chain. Does not rebuild.
    std::optional<int> insertAnchor(double t);
    // deletenode on a curve that is not a chain: the first inner control point within the
    // node-grab tolerance of point and the inner knot nearest its place go.
    void deletePoint(CVector point);
    // The index in ContP of the first anchor within the node-grab tolerance of p.
    std::optional<int> anchorNear(CVector p) const;
    // A new finished curve with this one's attributes and the chain chainPts.
    CBezier* chainPiece(std::vector<CVector> chainPts) const;
    // The pieces chainPts[first .. last] of the spans that hold a segment at least.
    std::vector<CFigure*> piecesBetween(const std::vector<CVector>& chainPts,
                                        const std::vector<std::pair<int, int>>& spans) const;
    // The unbent samples of the curve as a rebuild without a device context makes them
    // (the chain's or the knots'); vMr, Para and N are left as they are.
    std::vector<CVector> plainSamples();
    // The samples re-clipped by the clip shapes when one of them has changed since the
    // mesh was last clipped.
    void reclipIfShapesMoved();
    // The surface tests of a click the edge test missed: a facet whose screen triangle
    // holds it, then a row's sample segment within 5 pixels of it (petit, petitj name it).
    bool surfaceHit(CVector point);
    // The click on a sample within the edge pick distance: the picked list as the edge
    // test gives it (edge start, hit point, edge end), then the curve parameter there.
    std::optional<std::pair<std::vector<CVector>, float>> sampleHit(CVector point);

    std::unique_ptr<Lattice> FFDbox;  // the deformation lattice; present exactly when ffd
    std::unique_ptr<light> m_light;   // see shadingLight
    std::unique_ptr<Rare> m_rare;     // see rare()
};
