// CDim: the general dimension (vertical, horizontal and aligned distances, diameter,
// radius, angle, leader, double line). It is a group figure: it builds its parts as
// member figures and hands copies of them to the group, which keeps them as children
// and draws, moves, selects and stores them. The linear kinds follow the figures they
// were picked on: each such figure notifies "move" after a drag, and the dimension
// re-anchors its measured points on it and rebuilds its children in place.
//   Dim.cpp       styles, the mouse steps, the build of every kind, the record
//   DimUpdate.cpp the associations with the measured figures and the rebuild
#pragma once

#include "annotation/DimLinks.h"
#include "annotation/DimText.h"
#include "annotation/TextZar.h"
#include "curves/Cercle.h"
#include "figures/LibS.h"
#include "figures/Line.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class CDC;
class CFile;

class CDim : public CLibS, public CDimLinks {
public:
    enum STYLE : int32_t { vert = 0, horiz = 1, free = 2, diam = 3, radius = 4, ang = 5, leader = 6, multline = 7 };
    // Number of kinds: a stored style outside 0 .. kStyleCount - 1 is a corrupt record.
    static constexpr int32_t kStyleCount = 8;

    // All members empty, name "CDim", not built (state false), style vert.
    CDim();
    // The same, then the record read by openfile (CFileException on a bad record).
    CDim(CFile& file, CDC* hdc);
    ~CDim() override;

    // The record readers of the general dimension (FIGTYPE 8) and of the linear
    // dimension with outer arrows (FIGTYPE 10), for the drawing file and for the
    // children of groups.
    static void registerReaders();

    // "DimV", "DimH", "DimF", "DimD", "DimR", "DimA", "leader", "multline"; any other
    // name leaves the style as it is.
    void setstyle(CString st);

    // ---- virtual operations of the figure -----------------------------------------------
    // "move" from a figure the dimension was picked on (data: that figure, the device
    // context) re-anchors and rebuilds it; other messages go to the group.
    void SendNotify(CString message, void** data) override;
    // Builds the dimension from what it was given; state becomes true (a leader goes
    // back to false once its text is placed). A call while built only clears state.
    // False when nothing could be built: no two clicks, no circle record, or an angle
    // whose arc cannot be made (the dimension then keeps no children).
    bool getCharge(CDC* hdc) override;
    using CLibS::getCharge;
    // The group's box, its handle points recomputed with the selection flags kept.
    CAABB getbox(CDC* hdc) override;
    // Release: hands pos to the dimension line.
    void create(CVector pos) override;
    using CLibS::create;
    // The group's hit test; a hit selects the whole dimension.
    bool PtinRegion(CVector point) override;
    void draw(CDC* hdc) override;
    // While not built: the rubber band (the dimension line's, or the leader and the
    // double line drawn to point). Once built: the placement by the mouse. False only
    // when an angle's arc cannot be made at point.
    bool draw(bool fPrevLine, CDC* hdc, CVector point) override;
    using CLibS::draw;
    // Type-less record: i32 style, then the group record of the children.
    void savefile(CFile& file) override;
    using CLibS::savefile;
    // Reads that record (the group's reader checks the children).
    void openfile(CFile& file, CDC* hdc);
    using CLibS::openfile;
    // Press: the leader and the double line lay out their first strokes at pos; every
    // other kind starts the dimension line there.
    void setPtsBegin(CVector pos) override;

    // ---- picks and associations ------------------------------------------------------------
    // Appends the points of a pick record to linesel.
    void addSL(std::vector<CVector> vec);
    // Re-anchors the measured points taken on f at their recorded curve parameters and
    // rebuilds (only the ends picked on f move).
    void UpdateDim(CFigure* f, CDC* hdc);
    // Makes f a measured figure of the dimension with the pick record taken on it:
    // the dimension observes f and follows it (a reopened drawing's dimensions are
    // associated again this way, from their anchors).
    void associate(CFigure* f, const std::vector<CVector>& record) override;
    // The points where the dimension meets the figures it measures, as its children
    // show them: the extension lines' feet of a linear kind (which become bl and bf),
    // the head's point on the circle, the legs' feet of an angle, the leader's tip,
    // a double line's ends.
    std::vector<CVector> anchors() override;
    // Rebuilds the children of a linear dimension from bl and bf (u, v not used).
    void buildDim(CDC* hdc, float u, float v);
    // The angle arc between the two picked lines through the probe point: centre c,
    // start c1 and end c2 at the probe's distance from c.
    void getArc(CVector& c, CVector& c1, CVector& c2, CVector point);
    // The extension line of an angle for its arc's end e (centre the arc's): along
    // the picked line that end lies on, from the line's point nearest e to a little
    // past e.
    std::pair<CVector, CVector> angleLegFor(CVector centre, CVector e) const;
    // True while the dimension is not built (the drawing may build it).
    bool isReady() const { return !state; }
    bool isLinear() const { return style == vert || style == horiz || style == free; }
    // Resets the dimension line, the extension lines and the text for a new placement
    // (nothing built, state false); the children and associations stay.
    void initL();
    // Passes over one stored dimension entry (its i32 FIGTYPE, then its record) and
    // answers the file position after it; CFileException on a bad record.
    int64_t ReadFike(CFile& file);

    // ---- members -------------------------------------------------------------------------
    CLine pline;                   // the dimension line; collects the two clicks
    CLine v1line, v2line;          // extension lines; leader strokes; arc legs; double line
    CDimArrow arrow11, arrow22;    // arrow heads
    CCercle cline;                 // arc of an angle dimension
    CTextZar text;                 // the leader's text
    CDimText text2;                // the value label
    STYLE style = vert;
    CVector bl, bf;                // measured first and second points (linear kinds)
    CPoint ppoint;                 // pixel of the angle probe point
    std::vector<CVector> linesel;  // pick records, concatenated in pick order
    bool state = false;            // built and being placed
    // The label's characters' height in drawing units; the arrow heads, the extension
    // lines' overshoot and the label's gaps are measured in it, so that none of them
    // depends on the zoom or the window the dimension was made in.
    double textHeight;

protected:
    // Appends a copy of f to the children (the group owns the copy).
    void addChild(CFigure& f);

private:
    bool buildLinear(CDC* hdc);
    bool buildCircular(CDC* hdc);
    bool buildAngle(CDC* hdc);
    // The leader's text, as high as a dimension's label, just past the end of its
    // shelf: added as child 3, or replacing the one there.
    void placeLeaderText(CDC* hdc);
    void placeLinear(CDC* hdc, CVector point);
    // The label (a child) beside the dimension line a-b, centred on its middle, a gap
    // clear of it on the side away from the measured points.
    void standLinearLabel(CFigure& label, CVector a, CVector b) const;
    // The children of a radius or diameter laid out for the pointer at point: the
    // leader from the circle out to point, the landing from there on the pointer's
    // side of the centre, the head on the circle, the label at the landing's end.
    void layCircular(CVector point);
    // Where a click alone on the circle puts the pointer: a little outside the circle,
    // straight out from the centre through the picked point.
    CVector defaultCircularPoint() const;
    // A radius, diameter, leader or double line moves with f by its anchor's move; an
    // angle lays its arc again between the lines.
    void followRigidly(CFigure* f, CDC* hdc);
    void placeCircular(CDC* hdc, CVector point);
    bool placeAngle(CDC* hdc, CVector point);
    void rubberLeader(CDC* hdc, CVector point);
    void rubberDoubleLine(CDC* hdc, CVector point);
    // Draws children first .. last in NOT-XOR (drawing twice restores the pixels).
    void drawChildren(CDC* hdc, int first, int last);
};
