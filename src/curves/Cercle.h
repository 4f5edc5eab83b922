// CCercle: circles, circular arcs and ellipses, kept in the inherited curve fields.
// While a figure is being built its shape is the construction form: a rational
// quadratic NURBS of nine weighted control points over the circle's circumscribed
// square (an ellipse's parallelogram), exact, knots 0, 0, 0, 1/4, 1/4, ..., 1, 1, 1.
// Once built it is the display form: the degree elevation of that curve to thirteen
// cubic points (four quarter segments, weights 1) whose handles lie a·R from their
// anchors, a = 4(√2 − 1)/3; ContP holds it, and the mesh samples it. Arcs are full
// circles cut down by knot insertion (setArc). The operations are split over
// Cercle.cpp (construction, copying, the common forms, the circle tools),
// CercleArc.cpp (the cut, the arcs from parameters, the arc tools), CercleSelect.cpp
// (picking, measures, snap, mirror) and CercleFile.cpp (record, DXF, reader).
#pragma once

#include "curves/Bezier.h"

#include <cstdint>

class CDC;

class CCercle : public CBezier {
public:
    // An empty circle: curve defaults, deg 2, ncp 8 (the last index of nine points),
    // the twelve quadratic knots at the front of Kn, name "CCercle", pen style 0x10000.
    CCercle();
    // Full circle of centre v and the given radius in the work plane, first point
    // v − radius·X (arc not read). A radius that is not positive gives no circle
    // (ContP empty, no mesh).
    CCercle(CVector v, double radius, bool arc);
    // Circle through three points, first point opposite v3; points on one line (or
    // two of them equal) give no circle.
    CCercle(CVector v1, CVector v2, CVector v3, bool arc);
    // Circle whose diameter runs from v1 to v2, first point centre − R·X; equal points
    // give no circle.
    CCercle(CVector v1, CVector v2, bool arc);
    // Reads one circle record (see savefile); a damaged record raises CFileException.
    explicit CCercle(CFile& file);
    CCercle(const CCercle& other);
    // A circle's picked segment starts as four null points.
    void startInteraction(CInteraction& s) override;
    CCercle& operator=(const CCercle& other);
    ~CCercle() override;

    // Registers the reader of circle records (FIGTYPE 4) for the drawing file and for
    // the children of groups.
    static void registerReaders();

    // Ct, then the curve data and the common figure state. The radius vector, the
    // click points, the counter and the arc indices are not copied.
    void copy(CCercle& other);
    void copy(CCercle* other);
    void copy(const CFigure* f) override;
    CFigure* generateCopy() override;

    // True when the figure holds a shape (the display form of a circle, arc or ellipse).
    bool hasShape() const { return ContP.size() >= 4; }

    // ---- construction by the mouse tools --------------------------------------------------
    // Press: with the counter at 0 the point goes to control1, at 1 to control2, at 2
    // nowhere. Every press forgets the shape a step built before it (see built).
    void setPtsBegin(CVector point) override;
    using CBezier::setPtsBegin;
    // Click counter of the three-click tools: true on every third call (the counter
    // back at 0), false otherwise.
    bool getCharge();
    using CBezier::getCharge;
    // Resets the construction state for the next figure: fPrevB, prevref, prevstart
    // 0, parameter range 0..1, ncp 8. The counter and the points stay.
    void initL();
    // Abandons a construction under way: counter 0, nothing built (a change of tool,
    // Escape).
    void resetClicks();
    // A mouse step built a shape since the last press; the three-click tools commit
    // only then.
    bool builtSincePress() const { return m_built; }
    // ntype := type ("Circle", "Ellipse", "Arc", "2DotArc", "3DotArc", "3DotArc2").
    void setType(CString type) override;
    // Rebuilds the mesh from ContP: CP := ContP, ncp its count, N samples of the curve
    // at i/(N − 1) with deg and Kn. With a device context N first becomes the number of
    // points of ContP's path flattened on it, so the samples follow the size on screen.
    void addtovec(CDC* hdc);
    // Forwards to the curve's node update (nothing for a plain curve).
    void addvec(std::vector<CVector> begin, std::vector<CVector> end) override;
    // The pending world transform (a move, turn, scale or mirror of the figure) carries
    // the centre, the radius vector and the defining points with the outline, so that
    // a moved circle keeps its centre and radius.
    void UpdateMesh() override;
    // Erases the rubber band drawn last, whichever kind it was.
    void eraseBand(CDC* hdc);

    // Mouse steps; each rebuilds the figure from the presses and the pointer p, draws
    // its rubber band in NOT-XOR (the previous one erased first) and answers whether
    // it built a shape. Degenerate input (equal points, points on one line) builds and
    // draws nothing and answers false.
    bool DrawCircle(bool fPrevB, CDC* hdc, CVector p);     // centre control1, through p
    bool Draw2DotCircle(bool fPrevB, CDC* hdc, CVector p); // diameter control1 -> p
    bool Draw3DotCircle(bool fPrevB, CDC* hdc, CVector p); // through control1, control2, p
    bool DrawEllipse(bool fPrevB, CDC* hdc, CVector p);    // centre, end of r, end of control3
    // The arc tools answer true while they wait for their third press.
    bool DrawArc(bool fPrevB, CDC* hdc, CVector p);        // centre, start, end direction
    bool Draw2DotArc(bool fPrevB, CDC* hdc, CVector p);    // half circle control1 -> p
    bool Draw3DotArc(bool fPrevB, CDC* hdc, CVector p);    // ends control1, control2, through p
    bool Draw3DotArc2(bool fPrevB, CDC* hdc, CVector p);   // through the clicks, ending at p

    // ---- arcs ---------------------------------------------------------------------------
    // Cuts the full circle in CP (construction or display form, CP[0] in the direction
    // of a or b) to the counterclockwise arc from CP[0] to the other point: the two
    // parameters are inserted as knots, the points past the end dropped, the knots kept
    // rescaled to 0..1; ncp := the count kept (1: nothing left), angle := the sweep.
    // A point within 0.01 of a turn of a knot is taken onto it, as a pointer is; exact
    // takes the points as they are (a knot only within rounding), for arcs from numbers
    // given to the last digit (a file's arcs, however small).
    void setArc(CVector a, CVector b, bool exact = false);
    // Arc about center from startpoint over the signed sweep (radians); a negative
    // sweep mirrors the counterclockwise arc across the centre–start line. False, with
    // the figure as it was, for a zero radius or a sweep of a whole number of turns.
    // exact: the cut of setArc without snapping, so sweeps of a few degrees and less
    // are kept as they are.
    bool drawArc(CVector center, CVector startpoint, double angle, bool exact = false);
    // Counterclockwise arc about center from vstart to the direction of vend.
    bool drawArc2(CVector center, CVector vstart, CVector vend);
    // Arc from start through mid to end in the x-y plane; false for points on one line.
    bool drawArc(CVector start, CVector mid, CVector end);
    // Half circle from start counterclockwise about the midpoint to end; false for
    // equal points.
    bool drawArc(CVector start, CVector end);

    // The circle or circular arc that the outline follows in the world x-y plane: its
    // centre and radius, the angle of its first point about the centre, and its signed
    // sweep (±2π for a full circle; the sign is the way the outline runs, positive
    // counterclockwise). False for an ellipse or a figure without a shape.
    bool circularArc(CVector& centre, double& radius, double& from, double& sweep) const;
    // A copy of this figure (layer, pen and the rest) made the open arc of its circle
    // from the angle from (radians about the centre, world x-y) over the signed sweep,
    // its ends exactly on the circle; null when the figure is not circular or the arc
    // sweeps nothing or a whole turn. The caller owns it.
    CCercle* arcPiece(double from, double sweep) const;
    // A circle loses the span from v1 to v2 the way it runs and becomes one arc; an arc
    // keeps the pieces from its start to v1 and from v2 to its end. Each point is taken
    // onto the circle along its radius, so the pieces end exactly there. A break point
    // on an end of an arc, or two equal points on a circle, break nothing (no pieces).
    // An ellipse breaks as a curve.
    std::vector<CFigure*> breakcurve2(CVector v1, CVector v2) override;

    // ---- picking, measures, snap ----------------------------------------------------------
    // Inside the box on screen: a control point within 10 pixels (select pnt), else a
    // sample segment within 5 pixels; selectvec := [centre, radius vector, nearest
    // sample].
    bool inRegion(CVector point) override;
    bool PtinRegion(CVector point) override;
    // Closes the figure (drawn filled) and selects it whole.
    void closecurve(CVector pt, CDC* hdc) override;
    // Area into myinfo.surface: π R² for a circle, π |r × control3| for an ellipse,
    // the area between the arc and its chord for an arc.
    void computesurface() override;
    // Length into myinfo.distance: 2π R for a circle, R·angle for an arc, the length
    // of the sampled outline for an ellipse.
    void computedist() override;
    // Angle from endpoint to startpoint about Ct into myinfo.angle and angle.
    void computeangle(CVector begin, CVector end) override;
    // Snap to a begin point or the centre within 10 drawing units, else to the
    // nearest sample under the point.
    bool fsnap(CVector& v, CDC* hdc);
    // The snap modes on the circle itself rather than on its samples: "center" its
    // centre Ct; for a circle or circular arc in a plane of constant z, "endpoint" the
    // nearer end of an arc (a whole circle has none), "midpoint" the middle of an arc's
    // sweep (none on a whole circle) and "nearest" the point of the circle on the
    // pointer's radius, kept within an arc's sweep. An ellipse and a circle turned out of
    // that plane snap as a curve does, but for the centre.
    bool fsnap(CVector& v, CVector& vl, const char* snapmode, CDC* hdc) override;
    // The snap of a point onto the figure: answers true and leaves v as it is.
    bool inRegionSnap(CVector& v);

    // ---- trim between recorded cuts ---------------------------------------------------------
    // Cuts the outline at the crossings recorded in indexvec (sample segments) and
    // indexpos (their points) on either side of the picked segment petit, and drops
    // the picked part. A pick between two cuts keeps the outline up to the cut before
    // it here and answers a new circle figure (the caller owns it) holding the outline
    // from the cut after it; a pick before the first or after the last cut keeps the
    // far side of the nearest cut here and answers null. Every kept piece is an "Arc",
    // open, with prevf "Trim", ending exactly on its recorded crossings, its knots
    // 0..1. Without a recorded cut, or without a shape, nothing changes (null). The
    // argument is not read.
    void* Trim(std::vector<CVector> vec) override;
    using CBezier::Trim;

    // ---- mirror, control-point update ------------------------------------------------------
    // Reflects the outline segments of citer across each segment of this figure and
    // draws the result on hdc; segments of zero length are skipped.
    // The circle returned keeps its default state; the images stay in mirrorBegins
    // and mirrorEnds of this figure.
    CCercle mirror(CDC* hdc, CCercle* citer);
    // The figure's own mirror (a mirrored copy across a picked segment) stays callable.
    using CBezier::mirror;
    // Rebuilds the nine quadratic points from Ct, r (and control3 for an ellipse) by
    // ntype ("Arc" clockwise, else counterclockwise, from Ct − r), then the outline
    // from ContP without a device context. The argument is not read.
    void updateCP(CString s);
    // What a mirror and a trim leave for the next step: few circles ever hold any, so
    // they live in a part made on first use (and are not copied with the figure).
    struct Cuts {
        std::vector<CVector> mirrorBegins, mirrorEnds;  // images of the last mirror
        std::vector<int32_t> indexvec;  // cut sample segments that Trim reads
        std::vector<CVector> indexpos;  // the cut points on them, in the same order
    };
    Cuts& cuts();
    // Empty until the part is made.
    const Cuts& cuts() const;
    // The points the constructions and mouse tools work with: only a figure built by
    // them holds any, so they live in a part made on first use (all zero until then).
    // Copied with the figure by the copy constructor and assignment, not by copy().
    struct Presses {
        CVector pt;                            // the defining point the construction keeps
        CVector control1, control2, control3;  // presses of the mouse tools; ellipse axis
        CVector startpoint, endpoint;          // ends of an arc
    };
    Presses& presses();
    // All zero until the part is made.
    const Presses& presses() const;
    // Whether the part is made.
    bool holdsPresses() const { return m_parts && m_parts->presses; }

    // ---- records ---------------------------------------------------------------------------
    // CIRCRECORD: the 176-byte centre block, i32 start, then BEZRECORD.
    void savefile(CFile& file) override;
    using CBezier::savefile;
    void openfile(CFile& file) override;
    using CBezier::openfile;
    int64_t Readfile(CFile& file) override;
    // A full circle (closed, anchors at one radius from Ct) as a CIRCLE entity, a
    // circular arc as the exact rational cubic SPLINE of its circle, every other
    // shape as the SPLINE of its display form; nothing without a shape.
    void savefiledxf(CStdioFile& file) override;
    // The figure is a full circle: its display form closes on itself and every anchor
    // lies at one distance from Ct.
    bool isFullCircle() const;

    // ---- accessors ----------------------------------------------------------------------------
    void setRadius(CVector radius) { r = radius; }
    // The centre Ct (hides the figure's box centre).
    CVector getCenter() const { return Ct; }
    // A polar copy keeping its orientation carries the centre round, so that a bolt
    // hole's copies stand on their circle (the box of its samples is not centred on it).
    CVector carriedPoint() const override { return Ct; }
    // Distance from the centre to the first point of ContP; 0 without a shape.
    double getRadius() const;
    // Swept angle of an arc (radians).
    double computeAngle() const { return angle; }

    // ---- members --------------------------------------------------------------------------
    CVector Ct;              // centre (world)
    CVector r;               // radius vector: centre to the start direction
    int32_t it = 0;          // click counter of the three-click tools: 0, 1, 2
    int32_t start = 0;       // first sample of an arc's drawn part
    int32_t end = 0;         // last sample of an arc's drawn part
    int32_t handle = 0;      // spare (hides CFigure::handle as the circle's own)
    CTypeName prevf = "NULL";  // "Trim" on pieces made by a trim

protected:
    // The start of a copy (generateCopy): the circle's defaults on a curve whose lists
    // the copy fills.
    explicit CCercle(ForCopy);
    // The circle's own defaults of both starts.
    void setCircleDefaults();
    // The construction form reset: deg 2, ncp 8, nine points, the twelve knots.
    void resetConstruction();
    // CP[0..8] = O + polarc(ρk, θ0 + kπ/4) in the work plane (plain: world x-y), ρ R
    // on even k and √2 R on odd k, with the circle's weights.
    void setCirclePoints(CVector O, double R, double theta0, bool plain);
    // CP[0..8] around the square of side 2R about O from O − R·X, along X and Y.
    void setSquarePoints(CVector O, double R);
    // CP[0..8] walked around a square from start: −y, +x, +x, +y, +y, −x, −x, back to
    // start, each step added to the point before, with the circle's weights.
    void setSquareWalk(CVector start, CVector x, CVector y);
    // CP[0..8] on the parallelogram of the semi-diameters u (CP[0] = O − u) and v.
    void setParallelogram(CVector O, CVector u, CVector v);
    // Weights 1, and 1/√2 on the four corners CP[1], CP[3], CP[5], CP[7].
    void setCircleWeights();
    // Degree elevation of CP[0..last] to the cubic chain; every weight becomes 1.
    void elevate(int last);
    // Puts every handle a·R from its anchor along its direction; with scaleLast the
    // last segment's handles are scaled by its share of a quarter turn.
    void fixHandles(double R, bool scaleLast);
    // ContP := the ncp points of CP.
    void takeDisplayForm();
    // The full circle of radius R about Ct in both forms: the square construction
    // points, elevated to the cubic chain, handles a·R, then the display form.
    void buildFullCircle(double R);
    // The display form as the figure's samples and mesh (no device context).
    void sampleDisplayForm();
    // The centre of the circle through a, b, c: the crossing of two perpendicular
    // bisectors in the work plane; false when the points lie on one line or two are
    // equal.
    static bool bisectorCentre(CVector a, CVector b, CVector c, CVector& centre);
    // The arc rubber band (Bezier chain of ContP), or true without a device context.
    bool bezierBand(bool fPrevB, CDC* hdc, CVector p);
    // The end of a step: remembers whether it built, and answers it.
    bool stepResult(bool built);

    bool m_built = false;     // a step built a shape since the last press
    bool m_polyBand = false;  // the band on screen is the centre-and-radius polyline
    // The cuts and the presses, each made on first use, behind one word: a circle that
    // holds neither (nearly every one) carries a null pointer for both.
    struct Parts {
        std::unique_ptr<Cuts> cuts;
        std::unique_ptr<Presses> presses;
    };
    std::unique_ptr<Parts> m_parts;
    Parts& parts();
    // Holds a copy of o's presses (none when o holds none), its cuts kept.
    void copyPresses(const CCercle& o);
};
