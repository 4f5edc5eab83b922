// CRectangle: the two-corner rectangle, a closed line figure whose mesh is four
// vertices joined in a loop, its sides along the axes of the current drawing plane.
// It is also the window-selection band (kind select) and the frame the drawing builds
// from two points for culling, zoom to fit and the page.
#pragma once

#include "figures/Line.h"

class CRectangle : public CLine {
public:
    enum TP { select = 0, rect = 1 };  // selection band, rectangle figure

    // A rectangle figure: the line defaults, name "CRectangle", closed, not filled,
    // fill colour black, kind rect.
    CRectangle();
    // A frame with opposite corners b and e in the drawing plane through b: records
    // the corners, marks the figure as loaded and builds corners, box and mesh at
    // once. Such frames serve for their box and mesh only.
    CRectangle(CVector b, CVector e);
    // The defaults, then the record RECTRECORD read by openfile (file errors pass to
    // the caller as CFileException).
    explicit CRectangle(CFile& file);
    // Member-wise: the line part, the kind and the four rubber-band corners.
    CRectangle(const CRectangle& other);
    CRectangle& operator=(const CRectangle& other);
    ~CRectangle() override;

    // ---- virtual operations of the figure ----------------------------------------------
    // A new rectangle (kind rect) that took this figure's common fields.
    CFigure* generateCopy() override;
    // The type names given to circle prototypes mean nothing to a rectangle.
    void setType(CString s) override;
    void drawpointdyna(CDC* dc, CVector a, CVector b) override;
    void drawinit(CDC* dc, CVector a, CVector b) override;
    void draw(CDC* hdc) override;
    // Rubber band in NOT-XOR: kind rect draws the outline in the drawing plane, kind
    // select a screen-aligned pixel rectangle; a filled figure draws the band as a
    // filled path without outline. Restores pen, brush and raster operation; true.
    bool draw(bool fPrevLine, CDC* hdc, CVector point) override;
    // Passes over one RECTRECORD; answers the file position after it.
    int64_t Readfile(CFile& f) override;
    // RECTRECORD: the kind as int32 (0 select, 1 rect), then the line's record.
    void openfile(CFile& f) override;
    void savefile(CFile& f) override;
    using CLine::openfile;
    using CLine::savefile;
    // ptbegin = [ptsBegin, P1, ptsEnd, P2], ptend = [P1, ptsEnd, P2, ptsBegin], where
    // P1 and P2 are the world points under the other two corners of the pixel box.
    void createvec() override;
    // Two clicks, no polyline: L1 -> L2 at the press, L2 -> L1 at the release, which
    // completes the rectangle; every later call withdraws the completion.
    void polystate(CVector p) override;

    // ---- click protocol -------------------------------------------------------------------
    // Builds the rectangle completed by the last release: true, the caller makes a new
    // figure from it; false when nothing is complete (nothing changes then).
    bool getCharge();
    using CLine::getCharge;
    // move = mv, click = false, then polystate(p).
    void setMove(bool mv, CVector p);
    using CLine::setMove;
    // 0 makes the kind rect, 1 makes it select; other values change nothing.
    void setstyle(int s);

    // ---- grid and small operations ---------------------------------------------------------
    // The grid over the rectangle with spacing r (drawing units), with the DC's pen:
    // a middle line in each direction (drawn twice) and the lines r apart on both
    // sides of it that fit in half the extent. Nothing for r <= 0.
    void drawMesh(CDC* hdc, float r);
    // The corner lists from the last press corner and ptsEnd; the mesh is left alone.
    void getchargeL();

    TP tprect = rect;
    CVector prev_v2, prev_v3x, prev_e, prev_v3y;  // corners of the rubber band drawn last

    // ptbegin, ptend, box and mesh of the frame with the corners c in outline order
    // (any plane, any turn); curve parameters 0, 0.25, 0.5, 0.75.
    void setCorners(const CVector c[4]);

protected:
    // ptbegin, ptend, box and mesh of the rectangle with press corner b and release
    // corner e: corners b, b + X, b + X + Y, b + Y, where X and Y are e - b projected
    // on the drawing plane's x and y axes; curve parameters 0, 0.25, 0.5, 0.75.
    void buildFrame(CVector b, CVector e);
    // The four corners in outline order for press corner b and release corner e.
    static void corners(CVector b, CVector e, CVector c[4]);
    // The defaults of the figure constructors (not the frame constructor).
    void setRectangleDefaults();
};
