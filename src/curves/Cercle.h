// CCercle: circles, circular arcs and ellipses, kept in the inherited curve fields
// (ContP, CP, the mesh). This first form builds full circles and arcs as sampled
// polylines in the work plane; the exact rational form and the mouse tools' own
// constructions join later.
#pragma once

#include "curves/Bezier.h"

#include <cstdint>

class CDC;

class CCercle : public CBezier {
public:
    // An empty circle: curve defaults, deg 2, ncp 8, name "CCercle", pen style 0x10000.
    CCercle();
    // Full circle of centre v and the given radius in the work plane (arc not read).
    CCercle(CVector v, float radius, bool arc);
    // Circle through three points; three points on one line give no circle (empty
    // mesh, ContP empty).
    CCercle(CVector v1, CVector v2, CVector v3, bool arc);
    // Circle whose diameter runs from v1 to v2.
    CCercle(CVector v1, CVector v2, bool arc);
    CCercle(const CCercle& other);
    CCercle& operator=(const CCercle& other);
    ~CCercle() override;

    // Ct, then the curve data and the common figure state. The radius vector, the
    // click points, the counter and the arc indices are not copied.
    void copy(CCercle& other);
    void copy(CCercle* other);
    void copy(const CFigure* f) override;
    CFigure* generateCopy() override;

    // ---- construction by the mouse tools --------------------------------------------------
    // Press: the first press of a tool goes to control1, the second to control2.
    void setPtsBegin(CVector point) override;
    using CBezier::setPtsBegin;
    // Click counter of the three-click tools: true on every third call.
    bool getCharge();
    using CBezier::getCharge;
    // Resets the construction state for the next figure (ncp 8, parameter range 0..1).
    void initL();
    // ntype := type ("Circle", "Ellipse", "Arc", "2DotArc", "3DotArc", "3DotArc2").
    void setType(CString type) override;
    // Rebuilds the mesh from ContP.
    void addtovec(CDC* hdc);
    // Forwards to the curve's node update.
    void addvec(std::vector<CVector> begin, std::vector<CVector> end) override;

    // Rubber bands of the tools; each rebuilds the figure from the presses and the
    // point and answers whether the figure is complete.
    bool DrawCircle(bool fPrevLine, CDC* hdc, CVector point);     // centre control1, radius to point
    bool Draw2DotCircle(bool fPrevLine, CDC* hdc, CVector point); // diameter control1 -> point
    bool Draw3DotCircle(bool fPrevLine, CDC* hdc, CVector point); // through control1, control2, point
    bool DrawEllipse(bool fPrevLine, CDC* hdc, CVector point);    // centre, axis end, second axis
    bool DrawArc(bool fPrevLine, CDC* hdc, CVector point);        // centre, start, sweep to point
    bool Draw2DotArc(bool fPrevLine, CDC* hdc, CVector point);    // half circle control1 -> point
    bool Draw3DotArc(bool fPrevLine, CDC* hdc, CVector point);    // control1 through control2 to point
    bool Draw3DotArc2(bool fPrevLine, CDC* hdc, CVector point);   // control1 through point to control2

    // ---- arcs from parameters -------------------------------------------------------------
    // Arc about center from startpoint over the signed sweep angle (radians).
    void drawArc(CVector center, CVector startpoint, double angle);
    // Arc from start through mid to end (collinear points give no arc).
    void drawArc(CVector start, CVector mid, CVector end);
    // Half circle from start to end about their midpoint.
    void drawArc(CVector start, CVector end);

    // ---- accessors ----------------------------------------------------------------------------
    void setRadius(CVector radius) { r = radius; }
    // The centre Ct (hides the figure's box centre).
    CVector getCenter() const { return Ct; }
    // Distance from the centre to the first point of ContP; 0 without a shape.
    float getRadius() const;
    // Swept angle of an arc (radians).
    double computeAngle() const { return angle; }

    // ---- members --------------------------------------------------------------------------
    CString prevf = "NULL";  // "Trim" on pieces made by a trim
    CVector Ct;              // centre (world)
    CVector r;               // radius vector: centre to the start direction
    CVector pt;              // the defining point the construction keeps
    CVector control1, control2, control3;  // presses of the mouse tools
    CVector startpoint, endpoint;          // ends of an arc
    CVector epoint, spoint;                // spare
    int32_t it = 0;          // click counter of the three-click tools: 0, 1, 2
    int32_t start = 0;       // first sample of an arc's drawn part
    int32_t end = 0;         // last sample of an arc's drawn part
    int32_t handle = 0;      // spare (hides CFigure::handle as the circle's own)

protected:
    // Makes the figure the elliptic arc c + ru cos(a) u + rv sin(a) v, a from 0 to the
    // signed sweep (u, v unit and at right angles): ContP = the cubic chain with one
    // segment per started quarter, then the mesh is rebuilt.
    void buildArc(CVector c, CVector u, CVector v, double ru, double rv, double sweep);
    // Full circle of centre c whose start direction points to p; false when p is c.
    bool circleTowards(CVector c, CVector p);
    // The circle through three points in their plane; false when they are collinear.
    static bool circumcircle(CVector a, CVector b, CVector c, CVector& centre, CVector& u, CVector& v,
                             double& rad);
};
