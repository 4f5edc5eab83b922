// CDimA: the angular dimension group, and the working object of the chamfer, fillet
// and tangent-line tools: it keeps the two picked figures and the process-wide
// chamfer length and fillet radius. Its figure side (arc, heads, text) joins later.
#pragma once

#include "annotation/TextZar.h"
#include "curves/Cercle.h"
#include "figures/LibS.h"
#include "figures/Line.h"

#include <cstdint>
#include <vector>

class CDimA : public CLibS {
public:
    // All members empty, straight true, no pick, name "CDimA".
    CDimA();
    ~CDimA() override;

    // Empty: an angular dimension keeps its orientation.
    void orient(double a) override;

    // Chamfer length and fillet radius, drawing units, shared by every tool use.
    static void setChamfParam(double d) { la = d; }
    static void setFiltParam(double d) { ra = d; }
    static double la;
    static double ra;

    // Records the pick record test of figure f: the first call gives the first
    // figure, the second the second; later calls are ignored.
    void addSLChamf(std::vector<CVector> test, CFigure* f);
    // The chamfer between the two picked lines: a new line whose two mesh vertices are
    // the chamfer's ends, at distance la from the lines' crossing on the picked sides;
    // null when fewer than two lines were picked or the lines are parallel. The two
    // lines are not trimmed yet. The caller owns it.
    CFigure* getChargeChamf();
    // Makes c the fillet arc of radius ra between the two picked lines, on the picked
    // sides; false (c unchanged) when there is no fillet (parallel lines, ra <= 0).
    // The two lines are not trimmed yet.
    bool getChargeFilt(CCercle* c);
    // Fills l (through its click protocol) with the segment from the first circle's
    // centre, parallel to the circles' external tangent, as long as that tangent:
    // false when two circles were not picked or one lies inside the other.
    bool getCharge2CLine(CLine* l);

    CLine pl1, pl2;                // not used
    CLine v1line, v2line;          // tick lines at the arc ends
    CLine arrow1, arrow2;          // arrow heads
    CTextZar text;                 // the value text
    CCercle pline;                 // the arc
    bool straight = true;
    bool v1sel = false, v2sel = false;
    bool tsel = false;
    std::vector<CVector> linesel;
    std::vector<CVector> lineselch;   // pick records of the tool's two figures
    CFigure* vecfig[2] = {nullptr, nullptr};  // the tool's two figures; not owned
    int32_t it = 0;                // index of the next tool pick

private:
    // Number of entries of lineselch that came with the first pick.
    std::size_t m_firstPick = 0;
};
