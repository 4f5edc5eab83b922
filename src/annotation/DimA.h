// CDimA: the angular dimension group, and the working object of the chamfer, fillet
// and tangent-line tools: it keeps the two picked figures and the process-wide
// chamfer length and fillet radius. As a figure its children are, in order, the
// first arrow head, the two tick lines, the second arrow head, the arc and the value
// text; it draws, stores and copies as a group under its own record code.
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
    // The same, then a group record read from file (CFileException on a bad record).
    // The member lines stay empty: the stored children are the dimension.
    CDimA(CFile& file, CDC* hdc);
    ~CDimA() override;

    // Registers the reader of angular dimension records for the drawing file and for
    // the children of groups.
    static void registerReaders();

    // Empty: an angular dimension keeps its orientation.
    void orient(double a) override;

    // ---- the dimension -----------------------------------------------------------------
    // Appends a pick record (first vertex, hit point, second vertex, ...) of one of
    // the two measured lines.
    void addSL(std::vector<CVector> vec);
    // Builds the dimension from the two pick records of linesel: the arc about the
    // lines' crossing from the first hit point to the second, its sweep as text
    // ("%.3f" degrees then "deg"), the heads and ticks at the arc's ends. False, with
    // the children as they were, without two records, for parallel lines or when no
    // arc can be made.
    bool getCharge(CDC* hdc) override;
    // The arc's press, release and rubber band.
    void setPtsBegin(CVector pos) override;
    void create(CVector pos) override;
    bool draw(bool fPrevLine, CDC* hdc, CVector point) override;
    using CLibS::create;
    using CLibS::draw;
    // Empties the arc, the heads, the ticks and the text.
    void initL();
    // Sets v1sel or v2sel (and the guide flag of that end) when the point is near an
    // end of a tick line; then the group's hit test. tsel is set by a hit on the text
    // and cleared by a hit elsewhere on the dimension; a miss leaves it.
    bool PtinRegion(CVector point) override;
    // With the text hit, only the text moves; otherwise the whole dimension.
    void translate(CWnd* wnd, CDC* hdc, CVector prevpos, CVector postpos) override;

    // Child indices of the built dimension.
    enum Child { kArrow1 = 0, kTick1 = 1, kTick2 = 2, kArrow2 = 3, kArc = 4, kText = 5 };

    // Chamfer length and fillet radius, drawing units, shared by every tool use.
    static void setChamfParam(double d) { la = d; }
    static void setchamfparam(double d) { la = d; }
    static void setFiltParam(double d) { ra = d; }
    static double la;
    static double ra;

    // Records the pick record test of figure f: the first call gives the first
    // figure, the second the second; later calls are ignored.
    void addSLChamf(std::vector<CVector> test, CFigure* f);
    std::vector<CVector> getlselch() const { return lineselch; }
    // The chamfer between the two picked lines: a new line whose two mesh vertices are
    // the chamfer's ends, at distance la from the lines' crossing on the picked sides.
    // The picked lines lose their corner pieces beyond the ends and reach them. One
    // figure picked twice (two sides of a polyline) gets the chamfer as its own edge
    // instead: then the answer is null, as it is when fewer than two lines were picked
    // or the lines are parallel (nothing changed). The caller owns the line.
    CFigure* getChargeChamf();
    // Makes c the fillet arc of radius ra between the two picked lines, on the picked
    // sides, and trims the lines to its tangent points; false (c and the lines
    // unchanged) when there is no fillet (parallel lines, both picks on one ray,
    // ra <= 0).
    bool getChargeFilt(CCercle* c);
    // The last chamfer or fillet changed the picked figures.
    bool trimmed() const { return m_trimmed; }
    // Fills l (through its click protocol) with the external tangent of the two picked
    // circles on the side of the picks, from its touching point on the first circle to
    // the one on the second: false when two circles were not picked or one lies inside
    // the other.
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
    // The pick record of figure k (0 or 1) within lineselch.
    std::vector<CVector> pick(int k) const;

    // Number of entries of lineselch that came with the first pick.
    std::size_t m_firstPick = 0;
    bool m_trimmed = false;
};
