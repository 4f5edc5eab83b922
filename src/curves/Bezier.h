// CBezier: the free-form curve figure. An interactive curve is a chain of cubic
// segments in ContP (anchor, handle, handle, anchor, ...); every rebuild copies it
// into CP and turns it into the figure's mesh, which drawing and picking use.
// Circles derive from it. The NURBS evaluation and the surface side join later; until
// then a rebuild samples the control points as a polyline.
#pragma once

#include "figure/Figure.h"

#include <vector>

class CDC;

class CBezier : public CFigure {
public:
    // An empty curve: the defaults of init, no control points, empty mesh.
    CBezier();
    // A curve of the given degree from a point list: with fit true it passes through
    // the points, with fit false they are its control points. The mesh is built at once.
    CBezier(int degree, std::vector<CVector>& mpoint, bool fit, CDC* hdc);
    // The same with the knot values mknts (kept in Kn).
    CBezier(int degree, std::vector<CVector>& mpoint, std::vector<float>& mknts, bool fit, CDC* hdc);
    // A degree-1 curve through the nodes of a line or rectangle figure (a profile).
    explicit CBezier(CFigure* fig);
    // One straight segment begin -> end of degree d.
    CBezier(CVector begin, CVector end, int d);
    // Member by member.
    CBezier(const CBezier& other);
    CBezier& operator=(const CBezier& other);
    ~CBezier() override;

    // Resets every curve member to its default (name "CBezier", ncp 4, deg 3, N 150).
    void init();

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
    // Raises the degree by one: not built yet, the curve is left as it is.
    void degel() override;
    // Release of curve creation: Up, then polystate.
    void create(CVector p) override;
    using CFigure::create;
    // Surface node update; a plain curve changes nothing.
    void addvec(std::vector<CVector> begin, std::vector<CVector> end) override;
    // Draws the mesh with the figure's pen.
    void draw(CDC* hdc) override;
    // Rubber band in NOT-XOR: erases the band drawn last when fPrevLine, draws the
    // mesh as it stands now; true when a DC was given.
    bool draw(bool fPrevLine, CDC* hdc, CVector point) override;
    using CFigure::setPtsBegin;

    // ---- interactive creation --------------------------------------------------------------
    // Press at a pixel: down, then polystate at the world point under it.
    void setPtsBegin(CPoint pt);
    // Motion with the button held (setMove) and with it up (setFreeMove).
    void setMove(bool mv, CVector pos);
    void setFreeMove(bool mv, CVector pos);
    using CFigure::setMove;
    // The creation state machine on lstate: L1 first segment, L2 further, L0 finished.
    void polystate(CVector pos);
    // Clears fPrevB when ContP holds more than two points (after the first commit).
    void initL();
    // Restarts creation: ContP emptied, fPrevB cleared, lstate L1.
    void initLBezier();
    // Ends interactive creation: a trailing segment that ends on its own handle is
    // dropped (state L0), the curve is rebuilt, and the whole figure is selected.
    void setBlockon();
    // The rebuild from ContP: CP = ContP, ncp its count, mesh = the samples.
    void addtovecBezier(CDC* hdc);

    // ---- surfaces (joined later) -------------------------------------------------------
    bool isSurface() const { return surf; }
    // Builds the surface of kind type from the first l curves of fg: not built yet,
    // the figure stays as it is.
    void surface(CString type, std::vector<CBezier*> fg, int l, float vthick);
    using CFigure::surface;
    // Closes the top and/or bottom of a surface: not built yet, nothing changes.
    void cap(bool vctop, bool vcbot);
    // A box of edge length size centred on p, along the world axes (the box tool's
    // press passes 100); the wire frame of its twelve edges until surfaces join.
    void cube(CVector p, float size);
    // A sphere of diameter size centred on p: three great circles for now.
    void sphere(CVector p, float size);
    // The plane over the outline of the rectangle (or line) f: the closed curve
    // through its corners.
    void plane(CFigure* f);
    // Joins the curves fg into one degree-1 curve through their end points.
    void buildspline(std::vector<CBezier*>* fg);
    // Re-applies the deformation lattice (when ffd is on) and clears the lattice's
    // point selection; the selection's node mode calls it. No lattice is built yet,
    // so there is nothing to re-apply and the figure stays as it is.
    void setFFDon();

    // Extrusion distance read by the "extrus" surface.
    static float EXTRUSC;

    // ---- members ------------------------------------------------------------------------
    int ncp = 4;                   // control points: a count or a last index (see the builders)
    int ncp1 = 0, ncp2 = 0;        // control net sizes of surfaces and volumes
    int ncpe = 0;                  // control-point count of degree elevation
    int N = 150, N1 = 0, N2 = 0;   // sample counts in u, v, w
    int deg = 3, deg1 = 0, deg2 = 0;
    std::vector<double> Kn, Kn1, Kn2;        // knot vectors
    std::vector<double> Para, Para1, Para2;  // sample parameters
    double minpara = 0, maxpara = 1, minpara1 = 0, maxpara1 = 1;
    std::vector<CVector> ContP;    // construction polygon (world)
    std::vector<CVector> CP;       // control points handed to the evaluations
    std::vector<CVector> C;        // control net of a surface
    std::vector<CVector> P;        // working points of degree elevation
    std::vector<CVector> vMr;      // samples of the rebuild, one per mesh vertex
    int lk = 0, lh = 0;            // first and one-past-last sample made a vertex
    std::vector<CPoint> Pprev;     // pixels of the rubber band drawn last
    int prevstart = 0;             // number of points in Pprev
    int prevref = 0;
    bool surf = false, vol = false;
    bool surf0 = true, vol0 = true, trans = false, tsurf = false, revol = false;
    bool ffd = false, bffd = false;
    bool redraw = true;
    bool move = false, freemove = false;  // pending creation events (hide CFigure::move)
    int petitj = 0;
    CVector prevpoint;
    int j = 0;
    // ContP is a chain of cubic segments (interactive curves, circles) rather than
    // the control points of a spline (curves from point lists), which are sampled as
    // the polyline through them until the spline evaluation joins.
    bool chain = false;

protected:
    // Copies every curve member of other (not the CFigure part).
    void copyCurveMembers(const CBezier& other);
    // Mesh = the samples vMr joined in order; parameters from Para.
    void meshFromSamples();
};
