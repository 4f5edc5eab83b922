// CSpline: a composite of curve pieces laid end to end that can be closed by a cubic
// join curve from the end of its last piece back to the start of its first, and once
// marked closed is filled (fill colour or texture) before its pieces are drawn.
// Single nodes of the pieces can be dragged; a drag away from every node moves the
// whole composite. It keeps the group's tag "CLibS", so the drawing file stores it as
// a plain group and reads it back as one; the node list and the fill engine are not
// stored.
#pragma once

#include "curves/Bezier.h"
#include "figures/LibS.h"

#include <cstddef>
#include <utility>
#include <vector>

class CSpline : public CLibS {
public:
    CSpline() = default;
    CSpline(const CSpline&) = delete;
    CSpline& operator=(const CSpline&) = delete;
    ~CSpline() override = default;

    // Adds the join curve (degree 3 through the last piece's end and the first piece's
    // start) as the new last piece and rebuilds the node list. Answers the curve made,
    // which the caller owns (the composite keeps a copy); null, with nothing changed,
    // when the composite has no piece or its end points are missing.
    CFigure* closecurve();
    // Marks the composite closed and draws it: the outline is filled as the pieces
    // stand, no join curve is added. point is not used.
    void closecurve(CVector point, CDC* hdc) override;
    // True when a piece is under point or a handle of the composite's box is; a handle
    // puts every piece into the box transform mode with that handle active.
    bool PtinRegion(CVector point) override;
    // The fill of the closed outline (the pieces' samples joined in order), then the
    // pieces as the group draws them.
    void draw(CDC* hdc) override;
    using CLibS::draw;
    // The pieces' marks, then the frame axes from the box centre with their labels.
    void drawselect(CDC* hdc) override;
    // While picked (or part of a multiple selection): every node under prevpos moves
    // to postpos; when none is, the whole composite moves.
    void translate(CWnd* wnd, CDC* hdc, CVector prevpos, CVector postpos) override;

    // The nodes: (piece index, index in that piece's begin list), pieces in order;
    // filled by closecurve().
    std::vector<std::pair<int, int>> v;
    // The fill engine of the closed outline: takes the composite's display parameters
    // before each fill, never drawn as a curve.
    CBezier b;

private:
    // sel as long as the piece list (a fresh array whenever the list changed length or
    // the group replaced it).
    void sizeSel();
    uint8_t* selOwned = nullptr;
    std::size_t selSize = 0;
    CString loadedTexture;  // the picture in b's texel grid
};
