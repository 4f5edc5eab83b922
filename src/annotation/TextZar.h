// CTextZar: the text figure, a block of formatted text placed in a rectangular frame.
// It is a line figure whose mesh is the frame's outline, so selection, moves, layers
// and the store treat it like a closed line; the frame as a rectangle figure exists
// only while the mouse drags it or once it is asked for. The characters and their formats live in
// a rich-text control (CTxtED), which lays them out and, shown over the frame, is the
// in-place editor; hidden, the figure paints every character itself, turned with the
// frame. The glyph list is the second way in: the view's typed keys feed it.
//   TextZar.cpp      construction, copies, the editor, assign, the mouse placement
//   TextZarDraw.cpp  painting, zoom, the format commands, hit tests, rotation, drags
//   TextZarEdit.cpp  the glyph list: insertion, deletion, caret moves, layout
//   TextZarFile.cpp  TEXTRECORD, its reader, DXF TEXT and MTEXT
#pragma once

#include "figures/Rectangle.h"
#include "platform/CharFormat.h"
#include "platform/DC.h"
#include "platform/RichText.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class CDC;
class CFont;
class CZarView;
struct FSTYLE;

// One glyph of the glyph list.
struct mytext2 {
    CFont* f = nullptr;    // the glyph's font (the figure's pfont); not owned
    CFont* pf = nullptr;   // not used
    char c = 0;            // the character; '\n' a line break
    CPoint v;              // position, logical units
    bool s = false;        // selected
};

// Metrics of one font of the glyph list.
struct myfont {
    TEXTMETRIC tm{};
    std::map<char, ABCFLOAT> abc;   // widths of tmFirstChar .. tmLastChar
    LOGFONT* pf = nullptr;           // not used
    COLORREF col = 0;                // the figure's line colour when the entry was made
};

class CTextZar : public CLine {
public:
    // The default text figure: name "CTextZar", Times New Roman primary font, no
    // editor window, caret 0.
    CTextZar();
    // Reads a TEXTRECORD (CFileException on a bad record); hdc lays the text out.
    CTextZar(CFile& file, CDC* hdc);
    // Deep copies: the copy has fonts and an editor of its own with the same
    // characters and per-character formats.
    CTextZar(const CTextZar& other);
    CTextZar& operator=(const CTextZar& other);
    ~CTextZar() override;

    // A new text figure equal to this one; the caller owns it.
    CFigure* generateCopy() override;
    // The figure-level copy, and from another text figure its text and formats too
    // (undo restores a text through it).
    void copy(const CFigure* f) override;

    // The record reader of FIGTYPE 6, in drawings and inside groups.
    static void registerReaders();

    // ---- placement by the mouse: the frame is dragged like a rectangle -----------------
    void setPtsBegin(CVector point) override;
    void setMove(bool b, CVector point);
    using CLine::setMove;
    bool draw(bool fPrevLine, CDC* hdc, CVector point) override;
    void create(CVector pos) override;
    using CLine::create;
    // Completes the frame: the figure takes rec's corners and outline, the first
    // corner the top-left one on the screen; true.
    bool getCharge();
    using CLine::getCharge;
    // Re-initialisation used by the dimensions.
    void initL();

    // ---- content ----------------------------------------------------------------------------
    // The text s with the frame's top-left corner at the model point p, the frame sized
    // to the text in the format cf (null: Tahoma, 200 twips, black). The editor is
    // filled and hidden.
    void assign(CDC* hdc, CVector p, CString s, CHARFORMAT* cf);
    // The text s in the format cf, placed in the drawing as a DXF text is: xdir and ydir
    // (unit, at right angles) are the directions of its lines and of its height, and
    // unitHeight is the characters' em in drawing units. The point anchor lies on
    // the frame at the fraction fx of its width along xdir; vertically it is at the top
    // (vertical 3), the middle (2) or the bottom (1) of the frame, or (0) the font's
    // ascent below its top, on the baseline of the first line, or (kMiddleOfHeight) halfway up
    // the capitals standing on that baseline: the middle of a one-line DXF text. A wrapWidth above 0 (drawing
    // units) is the frame's width, where the lines wrap; else the frame is as wide as
    // the longest line, which never wraps. widthFactor widens the characters; the frame
    // is as wide as they are drawn. The lines stand lineSpacing times the usual pitch
    // apart (CTxtED::linePitchRatio), and the frame is as tall as they are.
    static constexpr int kMiddleOfHeight = 4;
    void assignPlaced(CDC* hdc, CVector anchor, CVector xdir, CVector ydir, double fx, int vertical,
                      double unitHeight, CString s, CHARFORMAT* cf, double wrapWidth = 0, double widthFactor = 1.0,
                      double lineSpacing = 1.0);
    // The frame's size in drawing units: along its lines and along its height.
    double frameWidth() const;
    double frameHeight() const;
    // Asks the text in the "Enter your text" dialog and assigns it; Cancel changes nothing.
    void assign(CDC* hdc, CVector p);
    // mtext = s; the frame keeps its place.
    void setText(CString s, CDC* hdc);
    // Double click: shows the editor over the frame, focused, when point is on the figure.
    void editobj(CVector point) override;
    // Edits the text through the text dialog.
    void editobj(CDC* hdc) override;
    // The text style the figure was made with (an imported text's), which the DXF
    // export names again; kept while the program runs, not in the drawing file.
    void setFStyle(const FSTYLE* s) { m_styleName = s ? s->name.c_str() : ""; }
    const CTypeName& styleName() const { return m_styleName; }
    // How much wider than the font's own its characters are drawn (an imported text's
    // width factor); kept while the program runs, not in the drawing file.
    void setWidthFactor(double f) { m_widthFactor = f > 0.01 && f < 100 ? float(f) : 1.0f; }
    double widthFactor() const { return m_widthFactor; }
    // The characters take the scale of a placement that stretches the frame sx, sy and
    // sz times along the axes it stands in (a block's): their heights by what it makes
    // of the frame's height, their widths (the width factor) by what it makes of the
    // frame's width over that, and the given height with them. The frame itself is
    // left to the transform that moves the figure.
    void scaleCharacters(double sx, double sy, double sz);
    // The frame as a rectangle figure: the one the mouse drags while the text is
    // placed, else one made now with the figure's outline and kept from then on.
    CRectangle* getRectangle();
    CFont* getFont() { return pfont; }
    // What the view's scale makes of the stored heights: the screen length of the
    // reference height now over u_prev (1 without a reference). The characters are
    // painted that much larger than stored.
    double shownScale() const;
    // The lines the characters are painted in, in the frame as the last paint laid it.
    int shownLineCount() const { return rich->lineCountAt(shownScale()); }
    // The editor window exists and is shown.
    bool WndVisible() const { return rich && rich->IsWindowVisible(); }
    CTxtED* editor() { return rich.get(); }
    void FillText() {}
    // Opens the text for editing in place: its editor shows over the frame, focused
    // (what a double click on the text does). Nothing without an editor window.
    void edittext();

    // ---- painting and formats (TextZarDraw.cpp) ---------------------------------------------
    void draw(CDC* hdc) override;
    void draw3D(CDC* hdc);
    void drawTrans(CDC* hdc) override;
    // Character format cf on the editor's range (selection, typing point or all); the
    // reference height becomes cf's. (0, 0).
    CPoint setfont(CDC* hdc, LOGFONT font, COLORREF ccl, CHARFORMAT cf) override;
    void setLcolor(CDC* hdc, COLORREF color, COLORREF bcolor) override;
    void getfont(CHARFORMAT& cf);
    // "left", "right", "center" and "justify"; other words change nothing.
    void setpara(CString s);
    CString getpara() const;
    bool PtinRegion(CVector point) override;
    bool inRegion(CVector point) override;
    void Rotate(int sens, CVector prevpoint, CVector postpoint) override;
    using CFigure::Rotate;
    void translate(CWnd* wnd, CDC* hdc, CVector prevpos, CVector postpos) override;

    // ---- the glyph list (TextZarEdit.cpp) -----------------------------------------------------
    CPoint drawtext(CDC* hdc, unsigned int nchar) override;
    CPoint entertext(CDC* hdc) override;
    CPoint deleteback(CDC* hdc) override;
    CPoint kbmovecurs(CDC* hdc, CString& d) override;
    CPoint texthome(CDC* hdc) override;
    CPoint textend(CDC* hdc) override;
    CPoint deletetext(CDC* hdc) override;
    void setInit() override;
    void updatepos();
    CPoint updatecurs(int i);

    // The metrics of a font for the glyph list; tests put in fixed ones. The default
    // reads Qt's metrics of the font's LOGFONT.
    using MetricsSource = std::function<void(CDC*, CFont*, myfont&)>;
    static void setMetricsSource(MetricsSource source);
    // The camera's zoom factor; the drawing puts in its camera's (default 1).
    static void setZoomSource(std::function<double()> source);

    // ---- records (TextZarFile.cpp) --------------------------------------------------------------
    void savefile(CFile& f) override;
    using CLine::savefile;
    void openfile(CFile& f, CDC* hdc);
    using CLine::openfile;
    void savefiledxf(CStdioFile& f) override;

    // ---- the editor's parent window ------------------------------------------------------------
    static void setWnd(CZarView* view) { wd = view; }
    static void getTextrec(CZarView* view, CDC*) { wd = view; }
    static CZarView* wd;

    // ---- members -------------------------------------------------------------------------
    int32_t iter = 0;                // caret index into the glyph list
    int32_t sbiter = 0, seiter = 0;  // glyph selection anchor and moving end; none when equal
    int32_t liter = 0;               // moves to the previous line
    bool selmode = false;            // a glyph selection drag is in progress
    CFont* pfont = nullptr;          // font of typed glyphs, one shared by every text
    CVector curspos;                 // reference height vector: x = base height, twips
    std::map<int32_t, mytext2> ltext;  // glyph list, keys 0 .. n-1
    std::map<CFont*, myfont> fmap;   // metric cache per font
    std::unique_ptr<CTxtED> rich;    // the rich-text control
    float z_prev = 1.0f;             // 1 / zoom when the heights were last set
    float u_prev = 0.0f;             // screen length of curspos when the heights were last set
    CString mtext;                   // the last text given by assign, setText or the dialog
    CTypeName m_styleName;           // style the figure was made with (setFStyle)
    float m_widthFactor = 1.0f;      // setWidthFactor
    // The frame is the text's box, whose width its lines wrap at (a DXF MTEXT's
    // reference rectangle), and the row of the box its point stands on (0 top, 1
    // middle, 2 bottom): the DXF export writes such a text back as MTEXT with its
    // width and attachment. Kept while the program runs, not in the drawing file.
    bool m_boxed = false;
    uint8_t m_attachRow = 0;
    double m_givenHeight = 0;        // keepHeight; 0: none

    // The default character format: Tahoma, 200 twips, black, pitch and family 0x22.
    static CHARFORMAT defaultFormat();
    // Twips of character height per drawing unit in the current view drawn on hdc:
    // characters h twips high look h / twipsPerUnit(hdc) drawing units high on the
    // 96-dot-per-inch screen the text is laid out for, and keep that size as the zoom
    // changes. The characters are laid out in the device's pixels, so the mapping of
    // hdc counts (the view maps a logical unit to a tenth or a hundredth of an inch);
    // without a DC a logical unit is a pixel. The DXF reader and writer convert a
    // text's height in drawing units by it, through the view's DC.
    static double twipsPerUnit(CDC* hdc = nullptr);
    // How far below the frame's top the baseline of the first line lies, in drawing
    // units: the em of the first character times its font's ascent.
    double baselineDepth(CDC* hdc) const;
    // The em of the first character in drawing units (its font's pixel size): its
    // twips over twipsPerUnit(hdc), with the scale of the view changed since the
    // heights were last set.
    double emHeight(CDC* hdc) const;
    // The height the text is drawn at in drawing units, as other drawing programs give
    // a text's height: that of its capital letters, the em of its first character
    // times the cap height of that character's font. The DXF export writes it. A text
    // given its height (keepHeight) answers that height while its characters still
    // stand at it: the measure through the view's scale carries rounding, and an
    // export is to write back the height that was read or typed.
    double drawnHeight(CDC* hdc) const;
    // The height of the capitals as it was given (a DXF text's 40, a program's height);
    // forgotten when the characters take another size.
    void keepHeight(double capHeight) { m_givenHeight = capHeight > 0 && std::isfinite(capHeight) ? capHeight : 0.0; }
    // The em in drawing units of characters in the format cf whose capital letters are
    // capHeight drawing units high (what a DXF text's height gives).
    static double emForHeight(double capHeight, const CHARFORMAT& cf);
    // Device pixels per logical unit in the mapping of hdc (1 without a DC).
    static double devicePerLogical(CDC* hdc);
    // The DC the DXF writer converts heights through while it writes (may be null).
    static void setWriterDC(CDC* hdc);
    // The text dialog; the application installs it. Answers false on Cancel; s holds
    // the text shown and, on OK, the text entered.
    static std::function<bool(CString& s)> textDialog;

private:
    static double zoomFactorNow();
    // The format of the first character (the default one of an empty text).
    CHARFORMAT firstFormat() const;
    // The screen length of a reference height vector of twips over that of curspos.
    double referenceRatio(double twips) const;
    // The frame the mouse drags, made when first needed.
    CRectangle& frame();
    // The figure takes the outline and the corners of the rectangle r (and so does a
    // frame figure it holds).
    void takeFrame(CRectangle& r);
    void copyText(const CTextZar& o);
    // The editor window over the frame (creates it when missing).
    void makeEditor(CDC* hdc, const CRect& deviceRect, bool visible);
    // The frame's screen angle (radians, counter-clockwise on the screen) and the
    // unturned editor rectangle, device pixels.
    double frameAngle(CDC* hdc) const;
    CRect editorRect(CDC* hdc) const;
    float heightScreenLength() const;
    // The stored heights and the reference take the view's scale (an edit: the
    // characters keep their size in the drawing, the record changes).
    void followZoom();
    // Whether the characters of a frame whose unturned device rectangle is frame can
    // reach dc's clip box.
    bool meetsClip(CDC& dc, const CRect& frame, double scale, int dpi) const;
    // The frame becomes the screen rectangle r (logical units) taken into the model.
    void frameFromScreen(CRect r);
    // The editor takes mtext in the format cf (null: the default), whose height the
    // zoom is followed from, and stays hidden.
    void fillEditor(CDC* hdc, CHARFORMAT* cf);
    // Glyph list helpers.
    void eraseRange(int32_t j, int32_t k);
    void selectionStep(bool toStart);
    std::map<int32_t, mytext2>::iterator uptext(int32_t i);
    std::map<int32_t, mytext2>::iterator downtext(int32_t i);
    int lineHeight(CFont* f);
    void cacheMetrics(CDC* hdc, CFont* f);
    CPoint toDevice(CDC* hdc, CPoint p) const;

    std::unique_ptr<CRectangle> m_frame;  // the frame as a figure (see getRectangle)
};
