// CDimL: the linear dimension with outer arrows ("DimL", "DimLH", "DimLV"), a group
// figure like the general dimension: two extension lines at right angles to the
// measured segment, two heads outside them pointing inward with straight tails, and
// the value label. It follows the lines it was picked on as the general linear kinds
// do: a dragged line re-anchors the measured points taken on it.
#pragma once

#include "annotation/DimLinks.h"
#include "annotation/DimText.h"
#include "figures/LibS.h"
#include "figures/Line.h"

#include <cstdint>

class CDC;
class CFile;

class CDimL : public CLibS, public CDimLinks {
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
    // "move" from a figure the dimension was picked on (data: that figure, the device
    // context) re-anchors and rebuilds it; other messages go to the group.
    void SendNotify(CString message, void** data) override;
    // Line records only: the dimension observes f and its ends follow the hits on it.
    void associate(CFigure* f, const std::vector<CVector>& record) override;
    // The extension lines' feet, which become bl and bf.
    std::vector<CVector> anchors() override;
    // Re-anchors the measured points taken on f and rebuilds the parts around them.
    void UpdateDim(CFigure* f, CDC* hdc);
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
    // The label's characters' height in drawing units, as for the general dimension:
    // the heads, their tails, the extension lines' overshoot and the label's gap are
    // measured in it.
    double textHeight;

private:
    void place(CDC* hdc, CVector point);
    // The label beside the line through the apexes a and b, clear of it, on the side
    // away from the measured points.
    void standLabel(CFigure& label, CVector a, CVector b) const;
    // The parts moved from the measured points was0, was1 to bl, bf: each head with
    // its tail by the move of its end of the measured segment, the extension lines to
    // their feet and past the heads, the label beside the middle with the new value.
    void follow(CDC* hdc, CVector was0, CVector was1);
    // The second end of the measured segment from first to picked in this style.
    CVector aligned(CVector first, CVector picked) const;
};
