// CLine: the straight-segment figure, a single line or an open polyline whose
// geometry is a chain of mesh vertices joined by edges. It is also the base of the
// rectangle and of the other figures that reuse its drawing and records.
#pragma once

#include "figure/Figure.h"
#include "figures/ClickList.h"

#include <initializer_list>
#include <vector>

class CPlane;

// The click histories are a base, so that their byte, which also holds the line's two
// flags, sits in what the figure part leaves of its last word: a line is 176 bytes.
class CLine : public CFigure, protected CClickHistories {
public:
    // An empty line figure: empty mesh, empty point lists, name "CLine".
    CLine();
    // A single segment: ptbegin = {b, e}, ptend empty, box of b and e, mesh b (u 0) -> e (u 1).
    explicit CLine(CVector b, CVector e);
    // An open polyline through points: vertex i at points[i] with curve parameter i
    // and texture coordinates from its place in the points' box, each vertex joined
    // to the previous one; ptbegin = points.
    explicit CLine(std::vector<CVector> points);
    // The same from a braced list: CLine({a, b, c}) and CLine{a, b} are polylines (the
    // two-point form needs parentheses). Without it a braced pair would also match
    // the copy constructor through the two-point form.
    CLine(std::initializer_list<CVector> points) : CLine(std::vector<CVector>(points)) {}
    // The construction defaults, then the record read by openfile (file errors pass
    // to the caller as CFileException).
    explicit CLine(CFile& file);
    // Member-wise: the figure part (CFigure copy), then edge_on, down and the click
    // histories ptbvir, ptevir (the last release point, prevpos, goes with the
    // interaction state).
    CLine(const CLine& other);
    CLine& operator=(const CLine& other);
    ~CLine() override;

    // ---- virtual operations of the figure, in slot order ----------------------------
    // The figure's handling first; then "Transparency" clamps alpha into [0, 1]
    // again.
    void SendNotify(CString message, void** data) override;
    // Rebuilds the chain through the current vertices and point, parameters (i+1)/n.
    void addextranode(CVector point) override;
    // A new CLine that took this line's common fields; the click state is not copied.
    CFigure* generateCopy() override;
    // A line builds no surface.
    void surface(CDC* hdc) override;
    // The mirror image of object's centre across the line through ptsBegin, ptsEnd.
    CVector CopybyLine(CFigure* object) override;
    CFigure* mirror(CDC* dc, CFigure* f) override;
    // Release of the click protocol: sets Up, then polystate(p).
    void create(CVector p) override;
    using CFigure::create;
    // Both draw from the pixel of a to the pixel of b with the DC's current pen.
    void drawpointdyna(CDC* dc, CVector a, CVector b) override;
    void drawinit(CDC* dc, CVector a, CVector b) override;
    // Full drawing of a committed figure through a clipped temporary copy.
    void draw(CDC* hdc) override;
    // Rubber band of the prototype in NOT-XOR: erases the last band when fPrevLine,
    // draws the new one, answers true. point is not used.
    bool draw(bool fPrevLine, CDC* hdc, CVector point) override;
    int64_t Readfile(CFile& f) override;
    // Reads FRECORD, refills the click histories from the point lists, updatecore.
    void openfile(CFile& f) override;
    using CFigure::openfile;
    // Writes FRECORD and nothing else.
    void savefile(CFile& f) override;
    using CFigure::savefile;
    // LINE for two vertices, LWPOLYLINE otherwise (DxfWriter.h).
    void savefiledxf(CStdioFile& f) override;
    // Two new lines: {the piece after the later point, the piece before the earlier}.
    std::vector<CFigure*> breakcurve2(CVector p, CVector q) override;
    // Removes the part between p and q in place.
    void breakcurve(CVector p, CVector q) override;
    // Press of the click protocol: sets down, then polystate(p).
    void setPtsBegin(CVector p) override;
    // The click state machine on lstate (L1 wait, L2 drag, L3 released).
    virtual void polystate(CVector p);

    // Registers o, then sends "vertices" to every observer of this line with data
    // pointing at a two-entry array: the addresses of ptbegin and of ptend.
    void RegisterInterest(CObserver* o) override;

    // ---- click protocol ---------------------------------------------------------------
    // A segment is being drawn: its press was taken, its release not yet.
    bool drawingSegment() const { return lstate == L2 && !ptbvir().empty(); }
    // The start of the segment being drawn (drawingSegment).
    CVector segmentStart() const { return ptbvir().back(); }
    // Whether that start may move: a segment that goes on from the end of the one
    // before keeps its start there, so that the polyline stays connected.
    bool segmentStartMovable() const;
    // Moves the start of the segment being drawn to p (when it may move): the band and
    // the segment the release commits start there.
    void moveSegmentStart(CVector p);
    // Commits the last released segment: true when it starts a new figure, false when
    // it continues the polyline committed last (or when nothing was released).
    bool getCharge();
    using CFigure::getCharge;
    // Move of the click protocol: move = mv, then polystate(p).
    void setMove(bool mv, CVector p);
    using CFigure::setMove;
    // Empties the mesh and the click histories; ptsBegin = ptsEnd = v0.
    void initL();

    // ---- mesh builders and small operations ------------------------------------------
    // One chain through ptbegin and the last point of ptend (ptend must not be empty);
    // box is grown, not reset.
    void setMesh();
    CVector getptsBegin() const { return iaView().ptsBegin; }
    CPoint getptsEnd();
    void addtovec();
    void setMenuSelect(bool value);
    // Distance of point from its foot on the direction line through the origin; the
    // foot goes to hitpoint.
    double pointtoVector(CVector line, CVector point);
    // Seed fill (LineFill.cpp): from the pixel under p (logical units of hdc), every
    // pixel of its colour reachable through the four neighbours becomes newVal. Does
    // nothing without the shared drawing context (getDC), outside the surface, or when
    // newVal is the colour already there. hdc keeps its mapping mode.
    void Fill(CDC* hdc, CPoint p, unsigned long newVal);
    // Linear-gradient opacity at pixel (x, y) against plane: 1 behind it, otherwise
    // init + d / blend_radius capped at end.
    float computealpha(int x, int y, CPlane* plane, float init, float end);

    // The outline (the mesh edges) is drawn; a press is pending (hides CFigure::down).
    // Bits of the click histories' byte (ClickList.h).
    using CClickHistories::edge_on;
    using CClickHistories::down;
    // The click histories: the begin point of every segment pressed, the end point of
    // every segment released. Those of a line read from a file are its stored lists
    // (ptbegin, ptend) until the first change.
    CClickList ptbvir() { return {clicks(), ptbegin}; }
    CClickView ptbvir() const { return {clicks(), ptbegin}; }
    CClickList ptevir() { return {clicks(), ptend}; }
    CClickView ptevir() const { return {clicks(), ptend}; }

protected:
    // Copying: other's histories as this line's; those that follow other's point lists
    // follow this line's (copied from other's beforehand).
    void copyHistoriesOf(const CLine& other);
    // The construction defaults shared by every constructor.
    void setLineDefaults();
    // Empties the mesh and makes it the segment b (parameter ub) -> e (parameter ue).
    void segmentMesh(CVector b, CVector e, float ub, float ue);
    // Empties the mesh and makes it the chain through pts, vertex i at parameter i.
    void chainMesh(const std::vector<CVector>& pts);

private:
    // Both click histories (ptbvir, ptevir).
    CClickHistories& clicks() { return *this; }
    const CClickHistories& clicks() const { return *this; }
};

// A pixel point; nothing creates one.
class CDot : public CPoint {
public:
    using CPoint::CPoint;
    virtual ~CDot() = default;
};
