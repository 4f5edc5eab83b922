// CDim: the general dimension (vertical, horizontal and aligned distances, diameter,
// radius, angle, leader, double line). It is a group figure: it builds its parts as
// member figures and hands copies of them to the group, which keeps them as children.
// This first form collects the picks and builds the lines of the linear kinds; arrow
// heads, labels, the other kinds, associations and the record join later.
#pragma once

#include "annotation/DimText.h"
#include "annotation/TextZar.h"
#include "curves/Cercle.h"
#include "figures/LibS.h"
#include "figures/Line.h"

#include <cstdint>
#include <map>
#include <vector>

class CDC;

class CDim : public CLibS {
public:
    enum STYLE : int32_t { vert = 0, horiz = 1, free = 2, diam = 3, radius = 4, ang = 5, leader = 6, multline = 7 };

    // All members empty, name "CDim", not built (state false), style vert.
    CDim();
    ~CDim() override;

    // "DimV", "DimH", "DimF", "DimD", "DimR", "DimA", "leader", "multline"; any other
    // name leaves the style as it is.
    void setstyle(CString st);
    // Press: the dimension line starts at pos like a line under construction.
    void setPtsBegin(CVector pos) override;
    // Release: hands pos to the dimension line.
    void create(CVector pos) override;
    using CLibS::create;
    // Rubber band while not built: the dimension line's own band.
    bool draw(bool fPrevLine, CDC* hdc, CVector point) override;
    // Draws the group.
    void draw(CDC* hdc) override;
    // Builds the dimension from what it was given (state becomes true); a call while
    // built only clears state. Answers true when it was built.
    bool getCharge(CDC* hdc) override;
    using CLibS::getCharge;
    // Appends the points of a pick record to linesel.
    void addSL(std::vector<CVector> vec);
    // Records f and its pick record as a driving parameter (no duplicate records).
    void drivingParam(CFigure* f, std::vector<CVector> vv);
    // True while the dimension is not built (the drawing may build it).
    bool isReady() const { return !state; }

    // ---- members -------------------------------------------------------------------------
    CLine pline;                   // the dimension line; collects the two clicks
    CLine v1line, v2line;          // extension lines
    CDimArrow arrow11, arrow22;    // arrow heads
    CCercle cline;                 // arc of an angle dimension
    CTextZar text;                 // the leader's text
    CDimText text2;                // the value label
    STYLE style = vert;
    CVector bl, bf;                // measured first and second points (linear kinds)
    CPoint ppoint;                 // pixel of the angle probe point
    std::vector<CVector> linesel;  // pick records, concatenated in pick order
    // Per measured figure, the pick records taken on it; figures not owned.
    std::map<CFigure*, std::vector<std::vector<CVector>>> d_params;
    bool state = false;            // built and being placed

protected:
    // Appends a copy of f to the children (the group owns the copy).
    void addChild(CFigure& f);
};
