// CTextZar: the text figure, a block of text placed in a rectangular frame. It is a
// line figure whose mesh is the frame's outline, so selection, moves, layers and the
// store treat it like a closed line. This first form holds the content, the format
// and the frame; the glyph layout, the in-place editor and the record join later.
#pragma once

#include "figures/Rectangle.h"
#include "platform/CharFormat.h"

#include <cstdint>

class CDC;
class CZarView;
struct FSTYLE;

class CTextZar : public CLine {
public:
    // An empty text: name "CTextZar", no content, caret at 0, default format.
    CTextZar();
    // Member by member (the content, the format, the frame and its prototype state).
    CTextZar(const CTextZar& other);
    CTextZar& operator=(const CTextZar& other);
    ~CTextZar() override;

    // A new text figure equal to this one; the caller owns it.
    CFigure* generateCopy() override;

    // ---- placement by the mouse: the frame is dragged like a rectangle -----------------
    void setPtsBegin(CVector point) override;   // first corner (rec's press)
    void setMove(bool b, CVector point);         // rec's move
    using CLine::setMove;
    bool draw(bool fPrevLine, CDC* hdc, CVector point) override;  // rec's rubber band
    // Paints the text as one run at the frame's first corner (the glyph layout,
    // turned with the frame, joins later).
    void draw(CDC* hdc) override;
    void create(CVector pos) override;          // second corner (rec's release)
    using CLine::create;
    // Completes the frame: the figure takes rec's corners and outline; true.
    bool getCharge();
    using CLine::getCharge;
    // Re-initialisation used by the dimensions: rec restarted, point lists emptied,
    // caret 0, fPrevB and selmode cleared.
    void initL();

    // ---- content and format -------------------------------------------------------------
    // The text s with the frame's top-left corner at the model point p; cf is the
    // format (null: the default format). The frame is sized by the layout (later).
    void assign(CDC* hdc, CVector p, CString s, CHARFORMAT* cf);
    // Fills cf with the current character format.
    void getfont(CHARFORMAT& cf) const { cf = m_format; }
    // Takes cf as the character format; the font, colour and DC are not read. The
    // answered point is not used by the drawing.
    CPoint setfont(CDC* hdc, LOGFONT font, COLORREF ccl, CHARFORMAT cf) override;
    // Attaches a text style (not owned).
    void setFStyle(FSTYLE* s) { fstyle = s; }
    // "left", "right" or "center" sets the paragraph alignment; other strings change
    // nothing.
    void setpara(CString s);
    CString getpara() const { return m_align; }

    // ---- the in-place editor ------------------------------------------------------------
    // Hands the drawing view to the class (kept in a static, not owned).
    static void setWnd(CZarView* view) { wd = view; }
    // True while an in-place edit window is shown; none exists yet, so false.
    bool WndVisible() const { return false; }

    static CZarView* wd;

    // ---- members -------------------------------------------------------------------------
    int32_t iter = 0;              // caret index (0: before the first character)
    int32_t sbiter = 0, seiter = 0;  // selection anchor and moving end; none when equal
    int32_t liter = 0;
    CRectangle rec;                // the frame (model); drives the placement
    bool selmode = false;
    CVector curspos;               // reference height vector: x = base height, twips
    float z_prev = 1.0f;
    float u_prev = 0.0f;
    CString mtext;                 // the text
    FSTYLE* fstyle = nullptr;      // style the figure was made with; not owned

private:
    CHARFORMAT m_format;           // current character format
    CString m_align = "left";      // paragraph alignment
};
