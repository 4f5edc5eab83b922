// CTxtED on a QTextDocument that the control owns; the editor widget, when there is a
// parent window, shows and edits that same document. The character format fields that
// Qt has no place for (twips heights, offsets, character set, pitch, the face as
// given) ride along as user properties of each character's format.
#include "platform/RichText.h"

#include "platform/DC.h"
#include "platform/Truncate.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontMetricsF>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kScreenDpi = 96;
constexpr double kMargin = 2.0;  // document margin, pixels
constexpr QChar kParagraph(0x2029);
constexpr QChar kLineBreak(0x2028);

enum Prop {
    kHeight = QTextFormat::UserProperty + 1,  // double, twips
    kOffset,                                  // int, twips
    kCharSet,                                 // int
    kPitch,                                   // int
    kFace,                                    // QByteArray, the face as given
    kNumbering,                               // paragraph: int
    kStartIndent,                             // paragraph: int, twips
    kRightIndent,                             // paragraph: int, twips
    kParaOffset,                              // paragraph: int, twips
    kAlignment                                // paragraph: int, as stored
};

QWidget* g_parent = nullptr;

int pixels(double twips, int dpi) { return std::max(1, roundInt32(twips * dpi / 1440.0)); }

QColor toQColor(COLORREF c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

COLORREF fromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

// The character format held by a Qt format; fields it lacks come from fallback.
CHARFORMAT toCharFormat(const QTextCharFormat& f, const CHARFORMAT& fallback)
{
    CHARFORMAT cf = fallback;
    cf.dwMask = CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_CHARSET | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE |
                CFM_STRIKEOUT;
    if (f.hasProperty(kHeight))
        cf.yHeight = LONG(std::lround(f.doubleProperty(kHeight)));
    if (f.hasProperty(kOffset))
        cf.yOffset = f.intProperty(kOffset);
    if (f.hasProperty(kCharSet))
        cf.bCharSet = BYTE(f.intProperty(kCharSet));
    if (f.hasProperty(kPitch))
        cf.bPitchAndFamily = BYTE(f.intProperty(kPitch));
    if (f.hasProperty(kFace)) {
        const QByteArray face = f.property(kFace).toByteArray();
        std::memset(cf.szFaceName, 0, sizeof cf.szFaceName);
        std::memcpy(cf.szFaceName, face.constData(), std::min<size_t>(size_t(face.size()), LF_FACESIZE - 1));
    }
    if (f.hasProperty(QTextFormat::ForegroundBrush))
        cf.crTextColor = fromQColor(f.foreground().color());
    DWORD e = 0;
    if (f.hasProperty(QTextFormat::FontWeight) && f.fontWeight() >= QFont::Bold)
        e |= CFE_BOLD;
    if (f.hasProperty(QTextFormat::FontItalic) && f.fontItalic())
        e |= CFE_ITALIC;
    if (f.hasProperty(QTextFormat::TextUnderlineStyle) && f.fontUnderline())
        e |= CFE_UNDERLINE;
    if (f.hasProperty(QTextFormat::FontStrikeOut) && f.fontStrikeOut())
        e |= CFE_STRIKEOUT;
    if (f.hasProperty(QTextFormat::FontWeight) || f.hasProperty(QTextFormat::FontItalic))
        cf.dwEffects = e;
    return cf;
}

QString toQText(const CString& s)
{
    QString q;
    q.reserve(s.GetLength());
    for (int i = 0; i < s.GetLength(); ++i)
        q.append(QChar(uint8_t(s[i])));
    return q;
}

}  // namespace

struct CTxtED::Window {
    QPointer<QTextEdit> edit;
    QTextCursor cursor;  // the selection while there is no widget
};

CTxtED::CTxtED() : m_doc(std::make_unique<QTextDocument>()), m_win(std::make_unique<Window>())
{
    m_doc->setDocumentMargin(kMargin);
    m_doc->setUndoRedoEnabled(true);
    m_win->cursor = QTextCursor(m_doc.get());
}

CTxtED::~CTxtED()
{
    // The widget shows the document: it goes first.
    if (m_win->edit)
        delete m_win->edit.data();
}

void CTxtED::setParentWindow(QWidget* parent) { g_parent = parent; }

QWidget* CTxtED::parentWindow() { return g_parent; }

// ---- the window ---------------------------------------------------------------------------

bool CTxtED::Create(DWORD style, const CRect& rect, UINT)
{
    m_created = true;
    MoveWindow(rect);
    ShowWindow((style & WS_VISIBLE_STYLE) ? SW_SHOW : SW_HIDE);
    return true;
}

void CTxtED::makeWidget()
{
    // A hidden control has no widget: the document alone answers every call, as it
    // does without a parent window. A drawing of many texts (a DXF plan) would
    // otherwise hold a widget for each, whose making costs more than the text.
    if (m_win->edit || !g_parent)
        return;
    auto* e = new QTextEdit(g_parent);
    e->setVisible(false);
    e->setDocument(m_doc.get());
    e->setFrameShape(QFrame::Box);
    e->setLineWidth(1);
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    e->setLineWrapMode(QTextEdit::FixedPixelWidth);
    e->setAcceptRichText(false);
    e->setTextCursor(m_win->cursor);
    // What is typed next keeps the format given to the hidden control.
    if (m_typingSet) {
        QTextCharFormat f;
        applyFormat(f, m_typing);
        e->setCurrentCharFormat(f);
    }
    m_win->edit = e;
}

void CTxtED::ShowWindow(int show)
{
    if (!m_created)
        return;
    m_visible = show != SW_HIDE;
    if (m_visible)
        makeWidget();
    if (m_win->edit)
        m_win->edit->setVisible(m_visible);
    // Shown, the layout wraps at the widget; hidden, as the figure paints it. This
    // also lays a widget just made over the control's rectangle.
    MoveWindow(m_rect);
}

bool CTxtED::IsWindowVisible() const
{
    return m_created && m_visible;
}

void CTxtED::MoveWindow(const CRect& rect)
{
    CRect r = rect;
    r.NormalizeRect();
    m_rect = r;
    const int width = std::max(1, int(r.Width()));
    if (m_win->edit) {
        m_win->edit->setGeometry(r.left, r.top, std::max(1, int(r.Width())), std::max(1, int(r.Height())));
        // The widget wraps where the hidden layout wraps, whatever its border takes.
        m_win->edit->setLineWrapColumnOrWidth(width);
    }
    // The shown editor wraps at its frame as the user types; the hidden layout the
    // figure paints from keeps a line that fits the frame on one line, which needs
    // the text laid out: that waits until the layout is read.
    m_hiddenWidthDue = !(m_visible && m_win->edit);
    if (!m_hiddenWidthDue)
        setWrapWidth(double(width));
}

void CTxtED::setWrapWidth(double width) const
{
    // A new width lays the whole document out again, even when it is the same one.
    if (m_doc->textWidth() != width)
        m_doc->setTextWidth(width);
}

void CTxtED::applyHiddenWidth() const
{
    if (!m_hiddenWidthDue)
        return;
    m_hiddenWidthDue = false;
    setWrapWidth(hiddenWrapWidth(std::max(1, int(m_rect.Width()))));
}

double CTxtED::hiddenWrapWidth(int width) const
{
    if (width == m_fitFrame && m_doc->revision() == m_fitRevision)
        return m_fitWidth;
    // A line measured to fit its frame may lay out a few pixels wider: the layout keeps
    // a margin inside the frame, the screen font takes a whole pixel size (at least
    // one; the width at the exact size is the laid one over the ratio of the two), and
    // each advance may round by half a pixel (together no more than half the frame,
    // which only characters too small to read would reach). Such a line stays whole;
    // a longer one wraps at the frame.
    setWrapWidth(-1);
    const double natural = m_doc->idealWidth();
    int longest = 0;
    for (QTextBlock b = m_doc->begin(); b.isValid(); b = b.next())
        longest = std::max(longest, b.length());
    const double twips = GetTextLength() > 0 ? std::abs(charHeight(0)) : 0.0;
    const double exact = twips * kScreenDpi / 1440.0;
    const double rounding = exact > 0 ? std::max(1.0, pixels(twips, kScreenDpi) / exact) : 1.0;
    const double allowed = double(width) + 2 * kMargin + 1 + std::min(0.5 * longest, 0.5 * width);
    m_fitWidth = natural / rounding <= allowed ? std::max(double(width), natural + 2 * kMargin + 1) : double(width);
    m_fitFrame = width;
    m_fitRevision = m_doc->revision();
    return m_fitWidth;
}

void CTxtED::SetFocus()
{
    if (m_win->edit) {
        m_win->edit->raise();
        m_win->edit->setFocus(Qt::OtherFocusReason);
    }
}

void CTxtED::Invalidate()
{
    if (m_win->edit)
        m_win->edit->viewport()->update();
}

QWidget* CTxtED::widget() const
{
    return m_win->edit.data();
}

// ---- text ----------------------------------------------------------------------------------

long CTxtED::GetTextLength() const
{
    return long(m_doc->characterCount()) - 1;
}

CString CTxtED::GetWindowText() const
{
    const long n = GetTextLength();
    std::string s;
    s.reserve(size_t(std::max(n, 0L)));
    for (long i = 0; i < n; ++i) {
        const QChar c = m_doc->characterAt(int(i));
        if (c == kParagraph)
            s += '\r';
        else if (c == kLineBreak)
            s += '\n';
        else if (c.unicode() > 0xFF)
            s += '?';
        else
            s += char(uint8_t(c.unicode()));
    }
    return CString(s);
}

void CTxtED::SetWindowText(const CString& text)
{
    QTextCursor c(m_doc.get());
    c.select(QTextCursor::Document);
    c.removeSelectedText();
    SetSel(0, 0);
    m_typingSet = false;
    QTextCharFormat f;
    applyFormat(f, m_default);
    c.setBlockCharFormat(f);
    c.setCharFormat(f);
    m_typing = m_default;
    m_typingSet = true;
    SetSel(0, 0);
    ReplaceSel(text);
    m_typingSet = false;
    SetSel(0, 0);
}

void CTxtED::SetSel(long start, long end)
{
    const long n = GetTextLength();
    if (end < 0 || end > n)
        end = n;
    if (start < 0)
        start = end;
    start = std::min(start, n);
    QTextCursor c(m_doc.get());
    c.setPosition(int(start));
    c.setPosition(int(end), QTextCursor::KeepAnchor);
    m_win->cursor = c;
    if (m_win->edit)
        m_win->edit->setTextCursor(c);
    m_typingSet = false;
}

void CTxtED::GetSel(long& start, long& end) const
{
    const QTextCursor c = m_win->edit ? m_win->edit->textCursor() : m_win->cursor;
    start = c.selectionStart();
    end = c.selectionEnd();
}

CString CTxtED::GetSelText() const
{
    long a = 0, b = 0;
    GetSel(a, b);
    return GetWindowText().Mid(int(a), int(b - a));
}

void CTxtED::ReplaceSel(const CString& text)
{
    long a = 0, b = 0;
    GetSel(a, b);
    CHARFORMAT cf;
    GetSelectionCharFormat(cf);
    QTextCharFormat f;
    applyFormat(f, cf);
    QTextCursor c(m_doc.get());
    c.setPosition(int(a));
    c.setPosition(int(b), QTextCursor::KeepAnchor);
    c.removeSelectedText();
    const QString q = toQText(text);
    QString run;
    const auto flush = [&] {
        if (!run.isEmpty())
            c.insertText(run, f);
        run.clear();
    };
    for (const QChar ch : q) {
        if (ch == QChar('\r')) {
            flush();
            c.insertBlock(c.blockFormat(), f);
        } else if (ch == QChar('\n')) {
            run.append(kLineBreak);
        } else {
            run.append(ch);
        }
    }
    flush();
    const long at = c.position();
    SetSel(at, at);
}

// ---- formats -------------------------------------------------------------------------------

void CTxtED::applyFormat(QTextCursor& c, const CHARFORMAT& cf) const
{
    QTextCharFormat f;
    applyFormat(f, cf);
    c.mergeCharFormat(f);
}

void CTxtED::applyFormat(QTextCharFormat& f, const CHARFORMAT& cf) const
{
    if (cf.dwMask & CFM_SIZE) {
        f.setProperty(kHeight, double(cf.yHeight));
        f.setProperty(QTextFormat::FontPixelSize, pixels(std::abs(double(cf.yHeight)), kScreenDpi));
    }
    if (cf.dwMask & CFM_OFFSET)
        f.setProperty(kOffset, int(cf.yOffset));
    if (cf.dwMask & CFM_CHARSET) {
        f.setProperty(kCharSet, int(cf.bCharSet));
        f.setProperty(kPitch, int(cf.bPitchAndFamily));
    }
    if (cf.dwMask & CFM_FACE) {
        const QByteArray face(cf.szFaceName, int(strnlen(cf.szFaceName, LF_FACESIZE)));
        f.setProperty(kFace, face);
        f.setFontFamilies(QStringList{QString::fromLatin1(face)});
        f.setProperty(kPitch, int(cf.bPitchAndFamily));
    }
    if (cf.dwMask & CFM_COLOR)
        f.setForeground(toQColor(cf.crTextColor));
    if (cf.dwMask & CFM_BOLD)
        f.setFontWeight((cf.dwEffects & CFE_BOLD) ? QFont::Bold : QFont::Normal);
    if (cf.dwMask & CFM_ITALIC)
        f.setFontItalic((cf.dwEffects & CFE_ITALIC) != 0);
    if (cf.dwMask & CFM_UNDERLINE)
        f.setFontUnderline((cf.dwEffects & CFE_UNDERLINE) != 0);
    if (cf.dwMask & CFM_STRIKEOUT)
        f.setFontStrikeOut((cf.dwEffects & CFE_STRIKEOUT) != 0);
}

namespace {

// The Qt format of character i (a paragraph break has its paragraph's).
QTextCharFormat formatAt(const QTextDocument& doc, int i)
{
    const QTextBlock b = doc.findBlock(i);
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment fr = it.fragment();
        if (i >= fr.position() && i < fr.position() + fr.length())
            return fr.charFormat();
    }
    return b.charFormat();
}

}  // namespace

DWORD CTxtED::GetSelectionCharFormat(CHARFORMAT& cf) const
{
    long a = 0, b = 0;
    GetSel(a, b);
    if (a == b) {
        if (m_win->edit) {
            cf = toCharFormat(m_win->edit->currentCharFormat(), m_default);
            return cf.dwMask;
        }
        if (m_typingSet) {
            cf = m_typing;
            return cf.dwMask;
        }
        // What is typed takes the format of the character before the caret.
        if (a > 0) {
            cf = toCharFormat(formatAt(*m_doc, int(a - 1)), m_default);
            return cf.dwMask;
        }
        if (GetTextLength() > 0) {
            cf = toCharFormat(formatAt(*m_doc, 0), m_default);
            return cf.dwMask;
        }
        cf = m_default;
        return cf.dwMask;
    }
    cf = toCharFormat(formatAt(*m_doc, int(a)), m_default);
    return cf.dwMask;
}

bool CTxtED::SetSelectionCharFormat(const CHARFORMAT& cf)
{
    long a = 0, b = 0;
    GetSel(a, b);
    if (a == b) {
        CHARFORMAT now;
        GetSelectionCharFormat(now);
        QTextCharFormat merged;
        applyFormat(merged, now);
        QTextCharFormat f;
        applyFormat(f, cf);
        merged.merge(f);
        m_typing = toCharFormat(merged, m_default);
        m_typingSet = true;
        if (m_win->edit)
            m_win->edit->setCurrentCharFormat(merged);
        return true;
    }
    QTextCursor c(m_doc.get());
    c.setPosition(int(a));
    c.setPosition(int(b), QTextCursor::KeepAnchor);
    applyFormat(c, cf);
    return true;
}

bool CTxtED::SetDefaultCharFormat(const CHARFORMAT& cf)
{
    QTextCharFormat f;
    applyFormat(f, m_default);
    QTextCharFormat g;
    applyFormat(g, cf);
    f.merge(g);
    m_default = toCharFormat(f, m_default);
    QFont font = m_doc->defaultFont();
    font.setFamilies(QStringList{QString::fromLatin1(m_default.szFaceName)});
    font.setPixelSize(pixels(std::abs(double(m_default.yHeight)), kScreenDpi));
    m_doc->setDefaultFont(font);
    return true;
}

double CTxtED::charHeight(long i) const
{
    const QTextCharFormat f = formatAt(*m_doc, int(i));
    return f.hasProperty(kHeight) ? f.doubleProperty(kHeight) : double(m_default.yHeight);
}

void CTxtED::setCharHeight(long i, double twips)
{
    setCharHeights(i, i + 1, twips);
}

void CTxtED::setCharHeights(long from, long to, double twips)
{
    QTextCharFormat f;
    f.setProperty(kHeight, twips);
    f.setProperty(QTextFormat::FontPixelSize, pixels(std::abs(twips), kScreenDpi));
    QTextCursor c(m_doc.get());
    c.setPosition(int(from));
    c.setPosition(int(to), QTextCursor::KeepAnchor);
    c.mergeCharFormat(f);
}

void CTxtED::scaleHeights(double ratio)
{
    // Characters of one height take the new one in a single change: a text read from
    // a file is mostly one run, and a change a character costs a cursor and an undo
    // step each. Text of several paragraphs, whose breaks answer the format of their
    // paragraph rather than of a run, goes a character at a time as it always did.
    const long n = GetTextLength();
    if (m_doc->blockCount() > 1) {
        for (long i = 0; i < n; ++i)
            setCharHeight(i, charHeight(i) * ratio);
        return;
    }
    long from = 0;
    double height = n > 0 ? charHeight(0) : 0.0;
    for (long i = 1; i <= n; ++i) {
        const double next = i < n ? charHeight(i) : 0.0;
        if (i < n && next == height)
            continue;
        setCharHeights(from, i, height * ratio);
        from = i;
        height = next;
    }
}

void CTxtED::GetParaFormat(PARAFORMAT& pf) const
{
    long a = 0, b = 0;
    GetSel(a, b);
    const QTextBlockFormat f = m_doc->findBlock(int(a)).blockFormat();
    pf.dwMask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_ALIGNMENT | PFM_NUMBERING;
    pf.wNumbering = WORD(f.intProperty(kNumbering));
    pf.dxStartIndent = f.intProperty(kStartIndent);
    pf.dxRightIndent = f.intProperty(kRightIndent);
    pf.dxOffset = f.intProperty(kParaOffset);
    pf.wAlignment = f.hasProperty(kAlignment) ? WORD(f.intProperty(kAlignment)) : PFA_LEFT;
}

bool CTxtED::SetParaFormat(const PARAFORMAT& pf)
{
    long a = 0, b = 0;
    GetSel(a, b);
    QTextBlockFormat f;
    if (pf.dwMask & PFM_NUMBERING)
        f.setProperty(kNumbering, int(pf.wNumbering));
    if (pf.dwMask & PFM_STARTINDENT)
        f.setProperty(kStartIndent, int(pf.dxStartIndent));
    if (pf.dwMask & PFM_RIGHTINDENT)
        f.setProperty(kRightIndent, int(pf.dxRightIndent));
    if (pf.dwMask & PFM_OFFSET)
        f.setProperty(kParaOffset, int(pf.dxOffset));
    if (pf.dwMask & PFM_ALIGNMENT) {
        f.setProperty(kAlignment, int(pf.wAlignment));
        switch (pf.wAlignment) {
        case PFA_RIGHT: f.setAlignment(Qt::AlignRight); break;
        case PFA_CENTER: f.setAlignment(Qt::AlignHCenter); break;
        case PFA_JUSTIFY: f.setAlignment(Qt::AlignJustify); break;
        default: f.setAlignment(Qt::AlignLeft); break;
        }
    }
    QTextCursor c(m_doc.get());
    c.setPosition(int(a));
    c.setPosition(int(b), QTextCursor::KeepAnchor);
    c.mergeBlockFormat(f);
    return true;
}

// ---- layout --------------------------------------------------------------------------------

void CTxtED::layout() const
{
    applyHiddenWidth();
    // Asking the size lays the whole document out.
    (void)m_doc->documentLayout()->documentSize();
}

CPoint CTxtED::GetCharPos(long i) const
{
    layout();
    const long n = GetTextLength();
    i = std::clamp(i, 0L, std::max(n, 0L));
    const QTextBlock b = m_doc->findBlock(int(i));
    const QRectF br = m_doc->documentLayout()->blockBoundingRect(b);
    const QTextLayout* l = b.layout();
    if (!l || l->lineCount() == 0)
        return CPoint(roundInt32(br.left() + kMargin), roundInt32(br.top()));
    const int at = int(i) - b.position();
    QTextLine line = l->lineForTextPosition(at);
    if (!line.isValid())
        line = l->lineAt(l->lineCount() - 1);
    const double x = br.left() + line.cursorToX(at);
    const double y = br.top() + line.y() + line.ascent();
    return CPoint(roundInt32(x), roundInt32(y));
}

int CTxtED::GetLineCount() const
{
    layout();
    int lines = 0;
    for (QTextBlock b = m_doc->begin(); b.isValid(); b = b.next())
        lines += b.layout() ? std::max(1, b.layout()->lineCount()) : 1;
    return lines;
}

LOGFONT CTxtED::logFont(const CHARFORMAT& cf, int dpi)
{
    LOGFONT lf;
    lf.lfHeight = -pixels(std::abs(double(cf.yHeight)), dpi);
    lf.lfWeight = (cf.dwEffects & CFE_BOLD) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (cf.dwEffects & CFE_ITALIC) ? 1 : 0;
    lf.lfUnderline = (cf.dwEffects & CFE_UNDERLINE) ? 1 : 0;
    lf.lfStrikeOut = (cf.dwEffects & CFE_STRIKEOUT) ? 1 : 0;
    lf.lfCharSet = cf.bCharSet;
    lf.lfPitchAndFamily = cf.bPitchAndFamily;
    std::memcpy(lf.lfFaceName, cf.szFaceName, LF_FACESIZE);
    lf.lfFaceName[LF_FACESIZE - 1] = 0;
    return lf;
}

// ---- font metrics --------------------------------------------------------------------------

void fontMetrics(const LOGFONT& lf, int dpi, TEXTMETRIC& tm, std::map<char, ABCFLOAT>& abc)
{
    QFont f(QString::fromLatin1(lf.lfFaceName));
    int em = lf.lfHeight == 0 ? 13 : std::abs(int(lf.lfHeight));
    (void)dpi;
    f.setPixelSize(std::max(1, em));
    f.setWeight(lf.lfWeight >= FW_BOLD ? QFont::Bold : QFont::Normal);
    f.setItalic(lf.lfItalic != 0);
    f.setKerning(false);
    const QFontMetricsF m(f);
    tm = TEXTMETRIC{};
    tm.tmAscent = LONG(std::ceil(m.ascent()));
    tm.tmDescent = LONG(std::ceil(m.descent()));
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - em);
    tm.tmExternalLeading = LONG(std::lround(std::max(0.0, m.leading())));
    tm.tmAveCharWidth = LONG(std::lround(m.averageCharWidth()));
    tm.tmMaxCharWidth = LONG(std::lround(m.maxWidth()));
    tm.tmWeight = lf.lfWeight;
    tm.tmFirstChar = 32;
    tm.tmLastChar = 126;
    tm.tmDefaultChar = '?';
    tm.tmBreakChar = ' ';
    tm.tmPitchAndFamily = lf.lfPitchAndFamily;
    tm.tmCharSet = lf.lfCharSet;
    abc.clear();
    for (int c = tm.tmFirstChar; c <= tm.tmLastChar; ++c) {
        const QChar q(c);
        const double adv = m.horizontalAdvance(q);
        ABCFLOAT w;
        w.abcfA = float(m.leftBearing(q));
        w.abcfC = float(m.rightBearing(q));
        w.abcfB = float(adv) - w.abcfA - w.abcfC;
        abc[char(c)] = w;
    }
}
