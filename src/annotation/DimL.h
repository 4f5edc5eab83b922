// CDimL: the linear dimension with outer arrows ("DimL", "DimLH", "DimLV"), a group
// figure like the general dimension: two extension lines at right angles to the
// measured segment, two heads outside them pointing inward with straight tails, and
// the value label. It keeps no associations with the measured figures.
#pragma once

#include "annotation/DimText.h"
#include "figures/LibS.h"
#include "figures/Line.h"

#include <cstdint>

class CDC;
class CFile;

class CDimL : public CLibS {
public:
    enum STYLE : int32_t { vert = 0, horiz = 1, free = 2 };
    // Number of kinds: a stored style outside 0 .. kStyleCount - 1 is a corrupt record.
    static constexpr int32_t kStyleCount = 3;

    // All members empty, name "CDimL", not built, style vert.
    CDimL();
    // The same, then the record read by openfile (CFileException on a bad record).
    CDimL(CFile& file, CDC* hdc);
    ~CDimL() override;

    // "DimL" vert, "DimLH" horiz, "DimLV" free; other names change nothing.
    void setstyle(CString st);
    // Builds the dimension (state true) and answers what pline's commit answered.
    bool getCharge(CDC* hdc) override;
    using CLibS::getCharge;
    // The group's box, its handle points recomputed with the selection flags kept.
    CAABB getbox(CDC* hdc) override;
    void create(CVector pos) override;        // pline's release
    using CLibS::create;
    void draw(CDC* hdc) override;
    // While not built pline's rubber band; once built the placement by the mouse.
    bool draw(bool fPrevLine, CDC* hdc, CVector point) override;
    using CLibS::draw;
    // Type-less record: i32 style, then the group record of the seven children.
    void savefile(CFile& file) override;
    using CLibS::savefile;
    void openfile(CFile& file, CDC* hdc);
    using CLibS::openfile;
    void setPtsBegin(CVector pos) override;   // pline's press
    bool isReady() const { return !state; }
    // Resets the member lines and the label for a new placement (state false).
    void initL();
    // Passes over one stored entry (i32 FIGTYPE, then the record); the position after.
    int64_t ReadFike(CFile& file);

    CLine pline;                   // the measured segment; collects the two clicks
    CLine pl1, pl2;                // extension lines
    CLine v1line, v2line;          // arrow tails
    CDimArrow arrow11, arrow22;
    CDimText text2;
    STYLE style = vert;
    CVector bl, bf;                // first measured point, second as picked (unaligned)
    bool state = false;

private:
    void place(CDC* hdc, CVector point);
};
