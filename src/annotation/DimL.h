// CDimL: the linear dimension with outer arrows ("DimL", "DimLH", "DimLV"), a group
// figure like the general dimension. This first form collects the two points and
// aligns them by the style; the member figures join later.
#pragma once

#include "annotation/DimText.h"
#include "figures/LibS.h"
#include "figures/Line.h"

#include <cstdint>

class CDC;

class CDimL : public CLibS {
public:
    enum STYLE : int32_t { vert = 0, horiz = 1, free = 2 };

    // All members empty, name "CDimL", not built, style vert.
    CDimL();
    ~CDimL() override;

    // "DimL" vert, "DimLH" horiz, "DimLV" free; other names change nothing.
    void setstyle(CString st);
    void setPtsBegin(CVector pos) override;   // pline's press
    void create(CVector pos) override;        // pline's release
    using CLibS::create;
    bool draw(bool fPrevLine, CDC* hdc, CVector point) override;
    void draw(CDC* hdc) override;
    // Builds the dimension (state true) and answers what pline's commit answered.
    bool getCharge(CDC* hdc) override;
    using CLibS::getCharge;
    bool isReady() const { return !state; }

    CLine pline;                   // the measured segment; collects the two clicks
    CLine pl1, pl2;                // extension lines
    CLine v1line, v2line;          // arrow tails
    CDimArrow arrow11, arrow22;
    CDimText text2;
    STYLE style = vert;
    CVector bl, bf;                // first and second measured point
    bool state = false;
};
