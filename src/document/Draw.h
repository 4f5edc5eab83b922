// CDraw: the drawing document. This first part holds the figure list, the selection,
// the file version and the editing commands that act on the selected figure or on
// the figures under a click (nodes, break, close, trim, extend, clip, offset,
// constraints); the rest of the drawing object joins it in further Draw*.cpp files.
#pragma once

#include "figure/Figure.h"
#include "geometry/TVector.h"
#include "geometry/Vector.h"
#include "platform/String.h"

#include <memory>
#include <utility>
#include <vector>

class CDC;

class CDraw : public CTVector {
public:
    // Resets the frame stack: world matrix the translation by (0, 0, n), camera
    // matrix diag(1, 1, -1).
    CDraw();
    // Deletes every figure of the list.
    ~CDraw() override;
    CDraw(const CDraw&) = delete;
    CDraw& operator=(const CDraw&) = delete;

    // ---- figure list ------------------------------------------------------------------
    // Appends f (the drawing owns it from now on) with the next handle, and records
    // the creation for undo.
    void create(CFigure* f);
    // Records f for undo under action (a copy of its current state).
    void forundo(CFigure* f, const CString& action);
    // Takes f off the figure list and the selection, with an undo entry "delete", and
    // deletes it.
    void removeFigure(CFigure* f);
    // The view repaints on this request.
    void requestRedraw() { ++redrawRequests; }

    // ---- node and curve edits ----------------------------------------------------------
    // With exactly one figure selected that is not a text figure: its addnode;
    // answers whether it ran.
    bool addnode(CVector point, CDC* hdc);
    bool deletenode(CVector point, CDC* hdc);
    // Two clicks on the one selected figure: the second breaks it between the two
    // picked points; the pieces replace it. True when pieces were made.
    bool breakcurve(CVector point);
    // Breaks the first selected figure between two distances along its picked segment.
    void AddBreak(float u1, float u2);
    // Closes every selected line, rectangle, group, circle and curve; true when any
    // of them was closed.
    bool closecurve(CVector point, CDC* hdc);
    // Trims every figure under v by the selected figures.
    void Trim(CDC* hdc, CVector v, bool side);
    // Extends every figure under v to each selected figure.
    void extend(CVector v);
    // Records each selected figure as a clip shape of every figure under v.
    void clip(CVector v);
    // Adds the offset copy at u of every selected figure.
    void Offset(float u);

    // ---- constraints ------------------------------------------------------------------------
    // Collects two node picks over successive calls and joins the nodes.
    bool pointconstraint(CVector point);
    // Collects edge picks: mode -1 two edges equal, 0 one edge horizontal, 1 one edge
    // vertical, 2 two edges perpendicular.
    bool vectorconstraint(CVector point, int mode);

    // ---- members ----------------------------------------------------------------------------
    int version = 0;                  // file format version: 0 "0.9", 1 "0.91", 2 "0.92"
    int count = 0;                    // running handle counter
    int fit = 0;                      // number of figures, always fig.size()
    std::vector<CFigure*> fig;        // the figure list, owned, in drawing order
    std::vector<CFigure*> vs;         // the selection, not owned, in pick order
    std::vector<CString> vhan;        // handles of created and deleted figures
    // Undo history: the action names and, beside each, a copy of the figure's state.
    std::vector<CString> undoList;
    std::vector<std::unique_ptr<CFigure>> vmemento;
    int redrawRequests = 0;

private:
    // Points picked so far by breakcurve, and the pick lists of the constraints.
    std::vector<CVector> m_breakPoints;
    std::vector<std::pair<CFigure*, int>> m_pointPicks;
    std::vector<std::pair<CFigure*, int>> m_edgePicks;
};
