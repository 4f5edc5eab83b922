// CTxtED: the rich-text control of the text figures. Characters, each with its own
// format (height and baseline offset in twips, colour, character set, pitch and
// family, face), and a paragraph format; it lays the characters out in a rectangle
// and answers their positions. It works without any window (file reading, tests),
// keeping the text in a plain form and only the character positions of its layout;
// once a parent window is known and the window shows, an editor widget over the frame
// shows and edits the text in place, in a document the control holds from then on.
// Also the font metrics of the text figure's glyph list, from Qt's font metrics.
#pragma once

#include "platform/CharFormat.h"
#include "platform/String.h"
#include "platform/Types.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CDC;
class QFont;
class QWidget;
class QTextDocument;
class QTextEdit;
struct RichChars;
struct TEXTMETRIC;

// Paragraph format of the control (alignment, indents in twips, numbering).
constexpr DWORD PFM_STARTINDENT = 0x00000001;
constexpr DWORD PFM_RIGHTINDENT = 0x00000002;
constexpr DWORD PFM_OFFSET = 0x00000004;
constexpr DWORD PFM_ALIGNMENT = 0x00000008;
constexpr DWORD PFM_NUMBERING = 0x00000020;
constexpr WORD PFA_LEFT = 1;
constexpr WORD PFA_RIGHT = 2;
constexpr WORD PFA_CENTER = 3;
constexpr WORD PFA_JUSTIFY = 4;

struct PARAFORMAT {
    UINT cbSize = sizeof(PARAFORMAT);
    DWORD dwMask = 0;
    WORD wNumbering = 0;
    WORD wEffects = 0;
    LONG dxStartIndent = 0;
    LONG dxRightIndent = 0;
    LONG dxOffset = 0;
    WORD wAlignment = PFA_LEFT;
};

// Leading space, glyph width and trailing space of one character, device pixels.
struct ABCFLOAT {
    float abcfA = 0;
    float abcfB = 0;
    float abcfC = 0;
};

// Window styles and show commands the text figure uses.
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_WANTRETURN = 0x1000;
constexpr DWORD WS_CHILD_STYLE = 0x40000000;
constexpr DWORD WS_VISIBLE_STYLE = 0x10000000;
constexpr DWORD WS_BORDER_STYLE = 0x00800000;
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;
constexpr DWORD ECO_AUTOWORDSELECTION = 0x00000001;

class CTxtED {
public:
    CTxtED();
    ~CTxtED();
    CTxtED(const CTxtED&) = delete;
    CTxtED& operator=(const CTxtED&) = delete;

    // The window every editor is created in (the drawing view's drawing area); null
    // makes the controls work without widgets. Not owned.
    static void setParentWindow(QWidget* parent);
    static QWidget* parentWindow();

    // ---- the window ---------------------------------------------------------------------
    // Makes the control's window over rect (device pixels of the parent), shown when
    // style has the visible bit. With a parent window the editor widget is made when
    // the window first shows; until then, and without a parent window, the control
    // keeps the rectangle and the visible state alone. True; a second call only moves
    // the window.
    bool Create(DWORD style, const CRect& rect, UINT id);
    // The window was created.
    bool IsWindow() const { return m_created; }
    void ShowWindow(int show);
    bool IsWindowVisible() const;
    void MoveWindow(const CRect& rect);
    // The formatting rectangle: the window rectangle (device pixels of the parent).
    void GetRect(CRect& rect) const { rect = m_rect; }
    // The editor widget takes the keyboard focus (no effect without a widget).
    void SetFocus();
    void Invalidate();
    void SetOptions(DWORD options) { m_options |= options; }
    // The editor widget, null without one (before the window first showed, or without
    // a parent window); tests reach it to type into it.
    QWidget* widget() const;
    // The text is kept in a document from now on, as the editor widget keeps it (the
    // widget's first showing does this; tests compare the two forms).
    void holdDocument();
    bool holdsDocument() const { return m_doc != nullptr; }

    // ---- text ------------------------------------------------------------------------------
    // Characters of the text; a paragraph break counts as one character ('\r').
    long GetTextLength() const;
    // The text, one byte per character: paragraph breaks '\r', line breaks inside a
    // paragraph '\n', characters outside Latin-1 '?'.
    CString GetWindowText() const;
    // The text replaces everything; '\r' and '\n' each become one break. The characters
    // take the default format.
    void SetWindowText(const CString& text);
    // Selection [start, end) in characters; -1 as end (or both) means the end of the text.
    void SetSel(long start, long end);
    void GetSel(long& start, long& end) const;
    CString GetSelText() const;
    // The selection is replaced by text in the format at the selection's start.
    void ReplaceSel(const CString& text);

    // ---- formats -----------------------------------------------------------------------------
    // The format of the first selected character, or the format typed next when the
    // selection is empty; mask: all the fields held.
    DWORD GetSelectionCharFormat(CHARFORMAT& cf) const;
    // The masked fields of cf on the selected characters, or on the format typed next
    // when the selection is empty.
    bool SetSelectionCharFormat(const CHARFORMAT& cf);
    // The format of characters that have none of their own (new text).
    void GetDefaultCharFormat(CHARFORMAT& cf) const { cf = m_default; }
    bool SetDefaultCharFormat(const CHARFORMAT& cf);
    // The exact height of character i, twips (heights scaled by a zoom keep their
    // fraction here; the format answers it rounded).
    double charHeight(long i) const;
    void setCharHeight(long i, double twips);
    // The same for the characters from .. to - 1.
    void setCharHeights(long from, long to, double twips);
    // Scales the height of every character by ratio.
    void scaleHeights(double ratio);
    // Paragraph format of the paragraph of the selection's start; set: of every
    // paragraph the selection touches (the masked fields).
    void GetParaFormat(PARAFORMAT& pf) const;
    bool SetParaFormat(const PARAFORMAT& pf);

    // ---- layout (device pixels relative to the formatting rectangle's top-left) --------
    // The resolution the characters are laid out at, whatever the device they are
    // drawn on: a device of another resolution scales the positions by its own.
    static constexpr int kLayoutDpi = 96;
    // The left end of character i's baseline; i = the length gives the end of the text.
    CPoint GetCharPos(long i) const;
    int GetLineCount() const;

    // The font a character format shows in, at dpi pixels per inch.
    static LOGFONT logFont(const CHARFORMAT& cf, int dpi);
    // The height of the capital letters of cf's face (and weight) over the font's em,
    // the height its pixel size gives: how high an upper-case letter stands above the
    // baseline for each unit of character height. Kept per face once measured.
    static double capHeightRatio(const CHARFORMAT& cf);
    // The font's ascent over its em: how far below the top of a line its baseline lies.
    static double ascentRatio(const CHARFORMAT& cf);

    // ---- painting (RichTextPaint.cpp) ------------------------------------------------------
    // Draws the characters on dc, whose mapping is its device pixels (MM_TEXT, both
    // origins 0): the layout's top-left corner at origin, its lines turned by angle
    // (radians, counter-clockwise on the screen), its offsets times k (the device's
    // resolution dpi over the layout's) and every character's height times scale, the
    // zoom since the heights were set. The stored heights stay as they are. The layout
    // at a scale is kept until the text, a format, the frame's width or the scale
    // changes; each glyph is drawn once a font and kept for every control. widthFactor
    // widens (above 1) or narrows the characters and their places along the line.
    // Mirrored, the lines go from the top-left corner down the other side of the
    // turned line (a frame seen mirrored: a placement mirrored, a text seen from
    // behind) and each glyph is drawn mirrored as well; a surface without kept
    // coverage gets the characters unmirrored at their mirrored places.
    void paint(CDC& dc, CPoint origin, double angle, double k, int dpi, double scale,
               double widthFactor = 1.0, bool mirrored = false) const;
    // The lines of the layout a paint at scale draws (kept for the next paint).
    int lineCountAt(double scale) const;
    // Lines stand kLinePitchInHeights capital heights of their largest character
    // apart, times the line spacing (1 unless set), as drawing programs space the
    // lines of a text; linePitchRatio is that distance over the em of a character in
    // the format cf at spacing 1.
    static constexpr double kLinePitchInHeights = 5.0 / 3.0;
    static double linePitchRatio(const CHARFORMAT& cf);
    // The factor of the line spacing (out of 0.05 .. 20: 1).
    void setLineSpacing(double factor);
    double lineSpacing() const { return m_lineSpacing; }
    // The frame's width in heights of the first character (0: none). Given, a paint
    // breaks the lines where a layout of that frame at a fixed large size breaks
    // them, whatever the scale: the whole-pixel sizes of the screen fonts give other
    // breaks at each zoom. Without it the lines wrap at the frame's pixels.
    void setWrapInHeights(double heights);
    // The lines a paint lays the text out in with the frame's width in heights as
    // set: its breaks and those the layout at the fixed size wraps at.
    int linesInHeights() const;
    // The width of the longest line at that fixed size, laid out without wrapping, in
    // heights of the first character (0 without characters): a frame that wide in
    // heights breaks no line of the text and holds its characters' places.
    double naturalWidthInHeights() const;
    // Bytes the kept layout of the last paint holds (0 before a paint).
    size_t paintedBytes() const;

private:
    struct Plain;
    struct Window;
    struct Shown;

    // The layout of the hidden control with every height times scale, made again when
    // it is not the one kept.
    const Shown& shown(double scale) const;
    // Whether the layout at the scale now places the characters where it did at the
    // scale was: the same fonts at the same whole pixels, each line from the left.
    bool laysOutAlike(double was, double now) const;
    // A hidden copy of the content and frame with every height times scale.
    std::unique_ptr<CTxtED> scaledCopy(double scale) const;
    // The characters that start a line in the layout of a frame of m_wrapHeights at
    // the fixed size (none after a paragraph or line break); false without a width in
    // heights or without characters.
    bool referenceBreaks(std::vector<int32_t>& breaks) const;
    // Whether the text certainly stands on one line in a frame width layout pixels
    // wide with its characters twips high, as its font's advances tell without a
    // layout; false also when that cannot be told so.
    bool oneLineFits(double twips, int width) const;
    // The font of a plain text in one format without a tab, its
    // characters twips high, whose lines its metrics measure without a layout; false
    // for any other text.
    bool plainFont(double twips, QFont& font) const;
    // A line break before each of the characters at (ascending), and no other
    // wrapping.
    void breakLinesAt(const std::vector<int32_t>& at);

    // A document with the control's margin and default font, empty.
    std::unique_ptr<QTextDocument> newDocument() const;
    QTextEdit* edit() const;
    // The format fields of character i as the text answers them.
    RichChars charsAt(long i) const;
    // The set fields of m on the characters [a, b).
    void mergeChars(long a, long b, const RichChars& m);
    // Lays the document out at the width it wraps at now; the plain text keeps the
    // positions of that layout until the text or the frame's width change.
    void layout() const;
    void layPlain() const;
    // The width the hidden layout wraps at in a frame width pixels wide.
    double hiddenWrapWidth(int width) const;
    // The document wraps at width; the same width again lays nothing out anew.
    void setWrapWidth(double width) const;
    // The hidden layout's wrap width, found from the frame and the text as they are
    // when the layout is first read after either changed.
    void applyHiddenWidth() const;
    // The editor widget over the parent window, once (nothing without a parent).
    void makeWidget();

    // The text in its plain form, or (once held) in the document with its window
    // state; one of the two is null.
    std::unique_ptr<Plain> m_plain;
    std::unique_ptr<QTextDocument> m_doc;
    std::unique_ptr<Window> m_win;
    CHARFORMAT m_default;
    bool m_defaultSet = false;  // the default format gave the document its font
    // The format of the text typed next with an empty selection, when one was given
    // (null: the format of the character before the caret).
    std::unique_ptr<CHARFORMAT> m_typing;
    long m_selStart = 0, m_selEnd = 0;  // the plain text's selection: anchor and caret
    CRect m_rect;
    bool m_created = false;
    bool m_visible = false;
    bool m_noWrap = false;  // lines break at the line breaks alone
    DWORD m_options = 0;
    // A hidden control's wrap width is found only when its layout is read: the
    // document is laid out once for what the figure paints, not after every change
    // made while it is filled.
    mutable bool m_hiddenWidthDue = false;
    // hiddenWrapWidth's last answer, for the frame width and the document's revision.
    mutable int m_fitFrame = -1;
    mutable int m_fitRevision = -1;
    mutable double m_fitWidth = 0;
    // Counts the changes made through the control's calls (the document's own count
    // misses some, such as a new default font); the kept layout names the count it is of.
    uint32_t m_edits = 0;
    double m_wrapHeights = 0;
    double m_lineSpacing = 1.0;
    mutable std::unique_ptr<Shown> m_shown;
};

// Metrics of a font for the glyph list, from Qt's font metrics at dpi (device pixels):
// tm the text metrics, abc the widths of every character from tmFirstChar to
// tmLastChar.
void fontMetrics(const LOGFONT& lf, int dpi, TEXTMETRIC& tm, std::map<char, ABCFLOAT>& abc);
