// CTxtED: a control keeps its characters and formats in their plain form (Plain,
// RichTextPlain.h) until its editor widget first shows; from then on in a
// QTextDocument that the widget shows and edits. A plain control lays its text out in
// a document of the moment and keeps the character positions alone, since a drawing
// of many texts (a DXF plan) cannot hold a document for each. The character format
// fields that Qt has no place for (twips heights, offsets, character set, pitch, the
// face as given) ride along as user properties of each character's format.
#include "platform/RichText.h"

#include "platform/DC.h"
#include "platform/FontFace.h"
#include "platform/RichTextPlain.h"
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
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

constexpr int kScreenDpi = CTxtED::kLayoutDpi;
constexpr double kMargin = 2.0;  // document margin, pixels
// The fixed size the lines are broken at: a first character 100 pixels high, where a
// pixel's rounding is a small part of any advance.
constexpr double kReferenceTwips = 1500;
constexpr QChar kParagraph(0x2029);
constexpr QChar kLineBreak(0x2028);

QWidget* g_parent = nullptr;

QString toQText(const CString& s)
{
    QString q;
    q.reserve(s.GetLength());
    for (int i = 0; i < s.GetLength(); ++i)
        q.append(QChar(uint8_t(s[i])));
    return q;
}

// A cursor of d from anchor to position.
QTextCursor cursorOver(QTextDocument& d, long anchor, long position)
{
    QTextCursor c(&d);
    c.setPosition(int(anchor));
    c.setPosition(int(position), QTextCursor::KeepAnchor);
    return c;
}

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

// The left end of character i's baseline in the laid-out document d.
CPoint charPos(const QTextDocument& d, long i)
{
    const long n = long(d.characterCount()) - 1;
    i = std::clamp(i, 0L, std::max(n, 0L));
    const QTextBlock b = d.findBlock(int(i));
    const QRectF br = d.documentLayout()->blockBoundingRect(b);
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

int lineCount(const QTextDocument& d)
{
    int lines = 0;
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next())
        lines += b.layout() ? std::max(1, b.layout()->lineCount()) : 1;
    return lines;
}

// How much wider than a frame width pixels wide a line may lay out and still stand
// whole in it (see fitWidth), its paragraph longest characters long.
double wrapAllowance(double width, double longest)
{
    return 2 * kMargin + 1 + std::min(0.5 * longest, 0.5 * width);
}

// The width the hidden layout of d wraps at in a frame width pixels wide; height0 is
// the exact height of the first character (twips, 0 without characters).
double fitWidth(QTextDocument& d, int width, double height0)
{
    // A line measured to fit its frame may lay out a few pixels wider: the layout keeps
    // a margin inside the frame, the screen font takes a whole pixel size (at least
    // one; the width at the exact size is the laid one over the ratio of the two), and
    // each advance may round by half a pixel (together no more than half the frame,
    // which only characters too small to read would reach). Such a line stays whole;
    // a longer one wraps at the frame.
    if (d.textWidth() != -1)
        d.setTextWidth(-1);
    const double natural = d.idealWidth();
    int longest = 0;
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next())
        longest = std::max(longest, b.length());
    const double twips = std::abs(height0);
    const double exact = twips * kScreenDpi / 1440.0;
    const double rounding = exact > 0 ? std::max(1.0, twipsToPixels(twips, kScreenDpi) / exact) : 1.0;
    const double allowed = double(width) + wrapAllowance(width, longest);
    return natural / rounding <= allowed ? std::max(double(width), natural + 2 * kMargin + 1) : double(width);
}

}  // namespace

struct CTxtED::Window {
    QPointer<QTextEdit> edit;
    QTextCursor cursor;  // the selection while there is no widget
};

CTxtED::CTxtED() : m_plain(std::make_unique<Plain>()) {}

CTxtED::~CTxtED()
{
    // The widget shows the document: it goes first.
    if (m_win && m_win->edit)
        delete m_win->edit.data();
}

void CTxtED::setParentWindow(QWidget* parent) { g_parent = parent; }

QWidget* CTxtED::parentWindow() { return g_parent; }

std::unique_ptr<QTextDocument> CTxtED::newDocument() const
{
    auto d = std::make_unique<QTextDocument>();
    d->setDocumentMargin(kMargin);
    // Lines break between words only: a word longer than the frame stands whole on its
    // own line, past the frame's end, as the editor widget shows it.
    QTextOption wrap = d->defaultTextOption();
    wrap.setWrapMode(m_noWrap ? QTextOption::NoWrap : QTextOption::WordWrap);
    d->setDefaultTextOption(wrap);
    if (m_defaultSet)
        d->setDefaultFont(documentFont(d->defaultFont(), m_default));
    return d;
}

void CTxtED::holdDocument()
{
    if (m_doc)
        return;
    m_doc = newDocument();
    m_doc->setUndoRedoEnabled(false);
    m_plain->build(*m_doc);
    // The editor's undo starts from the text as it is now.
    m_doc->setUndoRedoEnabled(true);
    m_win = std::make_unique<Window>();
    m_win->cursor = cursorOver(*m_doc, m_selStart, m_selEnd);
    m_plain.reset();
    m_hiddenWidthDue = true;
    ++m_edits;
}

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
    // A hidden control has no widget: the plain text alone answers every call, as it
    // does without a parent window. A drawing of many texts (a DXF plan) would
    // otherwise hold a widget and a document for each, whose making costs more than
    // the text.
    if ((m_win && m_win->edit) || !g_parent)
        return;
    holdDocument();
    auto* e = new QTextEdit(g_parent);
    e->setVisible(false);
    e->setDocument(m_doc.get());
    e->setFrameShape(QFrame::Box);
    e->setLineWidth(1);
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    e->setLineWrapMode(QTextEdit::FixedPixelWidth);
    // The widget sets its own way of breaking on the document it shows: between words
    // only, as the hidden layout and other drawing programs break, a word wider than
    // the frame whole on its own line (the widget would break it anywhere).
    e->setWordWrapMode(m_noWrap ? QTextOption::NoWrap : QTextOption::WordWrap);
    e->setAcceptRichText(false);
    e->setTextCursor(m_win->cursor);
    // What is typed next keeps the format given to the hidden control.
    if (m_typing) {
        QTextCharFormat f;
        RichChars::of(*m_typing).toQt(f);
        e->setCurrentCharFormat(f);
    }
    m_win->edit = e;
}

QTextEdit* CTxtED::edit() const
{
    return m_win ? m_win->edit.data() : nullptr;
}

void CTxtED::ShowWindow(int show)
{
    if (!m_created)
        return;
    m_visible = show != SW_HIDE;
    if (m_visible)
        makeWidget();
    if (QTextEdit* e = edit())
        e->setVisible(m_visible);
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
    QTextEdit* e = edit();
    if (e) {
        e->setGeometry(r.left, r.top, std::max(1, int(r.Width())), std::max(1, int(r.Height())));
        // The widget wraps where the hidden layout wraps, whatever its border takes.
        e->setLineWrapColumnOrWidth(width);
    }
    // The shown editor wraps at its frame as the user types; the hidden layout the
    // figure paints from keeps a line that fits the frame on one line, which needs
    // the text laid out: that waits until the layout is read.
    m_hiddenWidthDue = !(m_visible && e);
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
    m_fitWidth = fitWidth(*m_doc, width, GetTextLength() > 0 ? charHeight(0) : 0.0);
    m_fitFrame = width;
    m_fitRevision = m_doc->revision();
    return m_fitWidth;
}

void CTxtED::SetFocus()
{
    if (QTextEdit* e = edit()) {
        e->raise();
        e->setFocus(Qt::OtherFocusReason);
    }
}

void CTxtED::Invalidate()
{
    if (QTextEdit* e = edit())
        e->viewport()->update();
}

QWidget* CTxtED::widget() const
{
    return edit();
}

// ---- text ----------------------------------------------------------------------------------

long CTxtED::GetTextLength() const
{
    return m_doc ? long(m_doc->characterCount()) - 1 : m_plain->length();
}

CString CTxtED::GetWindowText() const
{
    if (!m_doc)
        return CString(m_plain->text);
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
    // Emptying text of several paragraphs leaves the paragraph format the document
    // chooses: such a text is worked in its document.
    if (!m_doc && m_plain->paras.size() > 1)
        holdDocument();
    const RichChars format = RichChars::of(m_default);
    ++m_edits;
    if (m_doc) {
        QTextCursor c(m_doc.get());
        c.select(QTextCursor::Document);
        c.removeSelectedText();
        QTextCharFormat f;
        format.toQt(f);
        c.setBlockCharFormat(f);
    } else {
        m_plain->erase(0, m_plain->length());
        m_plain->firstBlock = format;
        ++m_plain->revision;
    }
    m_typing = std::make_unique<CHARFORMAT>(m_default);
    SetSel(0, 0);
    ReplaceSel(text);
    m_typing.reset();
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
    m_typing.reset();
    if (!m_doc) {
        m_selStart = start;
        m_selEnd = end;
        return;
    }
    QTextCursor c = cursorOver(*m_doc, start, end);
    m_win->cursor = c;
    if (QTextEdit* e = edit())
        e->setTextCursor(c);
}

void CTxtED::GetSel(long& start, long& end) const
{
    if (!m_doc) {
        start = std::min(m_selStart, m_selEnd);
        end = std::max(m_selStart, m_selEnd);
        return;
    }
    const QTextEdit* e = edit();
    const QTextCursor c = e ? e->textCursor() : m_win->cursor;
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
    // Paragraphs joined by a removal keep the paragraph format the document chooses:
    // such an edit is worked in the document.
    if (!m_doc && m_plain->breaksIn(a, b))
        holdDocument();
    CHARFORMAT cf;
    GetSelectionCharFormat(cf);
    const RichChars format = RichChars::of(cf);
    ++m_edits;
    if (!m_doc) {
        m_plain->erase(a, b);
        const std::string s = text.str();
        m_plain->insert(a, s, format);
        const long at = a + long(s.size());
        SetSel(at, at);
        return;
    }
    QTextCharFormat f;
    format.toQt(f);
    QTextCursor c = cursorOver(*m_doc, a, b);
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

RichChars CTxtED::charsAt(long i) const
{
    return m_doc ? RichChars::fromQt(formatAt(*m_doc, int(i))) : m_plain->formatAt(i);
}

void CTxtED::mergeChars(long a, long b, const RichChars& m)
{
    if (a >= b)
        return;
    ++m_edits;
    // A break answers its paragraph's format, and the first paragraph's is the text's
    // first block format, no character's: a range over that break gives it the format
    // too, so that the break (whose height sets its line's pitch) goes with the
    // characters about it when they are scaled or set.
    const size_t plainBreak = m_doc ? std::string::npos : m_plain->text.find('\r');
    const long firstBreak = m_doc ? (m_doc->blockCount() > 1 ? long(m_doc->begin().length()) - 1 : -1)
                                  : plainBreak == std::string::npos ? -1 : long(plainBreak);
    const bool overFirstBreak = firstBreak >= a && firstBreak < b;
    if (!m_doc) {
        if (overFirstBreak)
            m_plain->firstBlock.merge(m);
        m_plain->mergeChars(a, b, m);
        return;
    }
    QTextCharFormat f;
    m.toQt(f);
    QTextCursor c = cursorOver(*m_doc, a, b);
    c.mergeCharFormat(f);
    if (overFirstBreak)
        QTextCursor(m_doc->begin()).mergeBlockCharFormat(f);
}

DWORD CTxtED::GetSelectionCharFormat(CHARFORMAT& cf) const
{
    long a = 0, b = 0;
    GetSel(a, b);
    if (a == b) {
        if (const QTextEdit* e = edit()) {
            cf = RichChars::fromQt(e->currentCharFormat()).format(m_default);
            return cf.dwMask;
        }
        if (m_typing) {
            cf = *m_typing;
            return cf.dwMask;
        }
        // What is typed takes the format of the character before the caret.
        if (a > 0) {
            cf = charsAt(a - 1).format(m_default);
            return cf.dwMask;
        }
        if (GetTextLength() > 0) {
            cf = charsAt(0).format(m_default);
            return cf.dwMask;
        }
        cf = m_default;
        return cf.dwMask;
    }
    cf = charsAt(a).format(m_default);
    return cf.dwMask;
}

bool CTxtED::SetSelectionCharFormat(const CHARFORMAT& cf)
{
    long a = 0, b = 0;
    GetSel(a, b);
    if (a == b) {
        CHARFORMAT now;
        GetSelectionCharFormat(now);
        RichChars merged = RichChars::of(now);
        merged.merge(RichChars::of(cf));
        m_typing = std::make_unique<CHARFORMAT>(merged.format(m_default));
        if (QTextEdit* e = edit()) {
            QTextCharFormat f;
            merged.toQt(f);
            e->setCurrentCharFormat(f);
        }
        return true;
    }
    mergeChars(a, b, RichChars::of(cf));
    return true;
}

bool CTxtED::SetDefaultCharFormat(const CHARFORMAT& cf)
{
    RichChars f = RichChars::of(m_default);
    f.merge(RichChars::of(cf));
    m_default = f.format(m_default);
    m_defaultSet = true;
    ++m_edits;
    if (m_doc)
        m_doc->setDefaultFont(documentFont(m_doc->defaultFont(), m_default));
    else
        ++m_plain->revision;
    return true;
}

double CTxtED::charHeight(long i) const
{
    const RichChars f = charsAt(i);
    return (f.set & RichChars::kHeightSet) ? f.height : double(m_default.yHeight);
}

void CTxtED::setCharHeight(long i, double twips)
{
    setCharHeights(i, i + 1, twips);
}

void CTxtED::setCharHeights(long from, long to, double twips)
{
    // As a cursor set to the two positions: one outside the text leaves the cursor
    // where it was.
    const long n = GetTextLength();
    long anchor = 0;
    if (from >= 0 && from <= n)
        anchor = from;
    long position = anchor;
    if (to >= 0 && to <= n)
        position = to;
    RichChars f;
    f.set = RichChars::kHeightSet;
    f.height = twips;
    mergeChars(std::min(anchor, position), std::max(anchor, position), f);
}

void CTxtED::scaleHeights(double ratio)
{
    // Characters of one height take the new one in a single change: a text read from
    // a file is mostly one run, and a change a character costs a cursor and an undo
    // step each. Text of several paragraphs, whose breaks answer the format of their
    // paragraph rather than of a run, goes a character at a time as it always did.
    const long n = GetTextLength();
    if (m_doc ? m_doc->blockCount() > 1 : m_plain->paras.size() > 1) {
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
    const RichPara p =
        m_doc ? RichPara::fromQt(m_doc->findBlock(int(a)).blockFormat()) : m_plain->paras[m_plain->paragraphOf(a)];
    pf = p.format();
}

bool CTxtED::SetParaFormat(const PARAFORMAT& pf)
{
    long a = 0, b = 0;
    GetSel(a, b);
    const RichPara p = RichPara::of(pf);
    ++m_edits;
    if (!m_doc) {
        m_plain->mergeParas(m_plain->paragraphOf(a), m_plain->paragraphOf(b), p);
        return true;
    }
    QTextBlockFormat f;
    p.toQt(f);
    QTextCursor c = cursorOver(*m_doc, a, b);
    c.mergeBlockFormat(f);
    return true;
}

// ---- layout --------------------------------------------------------------------------------

void CTxtED::layout() const
{
    if (!m_doc) {
        layPlain();
        return;
    }
    applyHiddenWidth();
    // Asking the size lays the whole document out.
    (void)m_doc->documentLayout()->documentSize();
}

void CTxtED::layPlain() const
{
    Plain& p = *m_plain;
    const int frame = std::max(1, int(m_rect.Width()));
    if (p.laidRevision == p.revision && p.laidFrame == frame)
        return;
    // Laid out as the hidden document of the same text would be, and kept as the
    // positions of the characters: the document goes again.
    const std::unique_ptr<QTextDocument> d = newDocument();
    d->setUndoRedoEnabled(false);
    p.build(*d);
    d->setTextWidth(fitWidth(*d, frame, p.length() > 0 ? charHeight(0) : 0.0));
    (void)d->documentLayout()->documentSize();
    const long n = p.length();
    p.positions.resize(size_t(n) + 1);
    p.positions.shrink_to_fit();
    for (long i = 0; i <= n; ++i)
        p.positions[size_t(i)] = charPos(*d, i);
    p.lines = lineCount(*d);
    p.laidRevision = p.revision;
    p.laidFrame = frame;
}

std::unique_ptr<CTxtED> CTxtED::scaledCopy(double scale) const
{
    auto c = std::make_unique<CTxtED>();
    c->m_default = m_default;
    c->m_defaultSet = m_defaultSet;
    c->m_rect = m_rect;
    c->m_created = m_created;
    if (m_doc) {
        c->m_plain.reset();
        c->m_doc.reset(m_doc->clone());
        c->m_doc->setDocumentMargin(m_doc->documentMargin());
        c->m_doc->setDefaultFont(m_doc->defaultFont());
        c->m_doc->setUndoRedoEnabled(false);
        c->m_win = std::make_unique<Window>();
        c->m_win->cursor = QTextCursor(c->m_doc.get());
        c->m_hiddenWidthDue = true;
    } else {
        *c->m_plain = *m_plain;
    }
    c->scaleHeights(scale);
    return c;
}

bool CTxtED::referenceBreaks(std::vector<int32_t>& breaks) const
{
    breaks.clear();
    const long n = GetTextLength();
    const double h0 = n > 0 ? std::abs(charHeight(0)) : 0.0;
    const double frame = m_wrapHeights * kReferenceTwips * kLayoutDpi / 1440.0;
    if (!(h0 > 0) || !(frame > 0 && frame < 1e7))
        return false;
    const int width = std::max(1, roundInt32(frame));
    if (oneLineFits(kReferenceTwips * std::abs(charHeight(0)) / h0, width))
        return true;
    const std::unique_ptr<CTxtED> ref = scaledCopy(kReferenceTwips / h0);
    ref->m_rect = CRect(0, 0, width, std::max(1, int(m_rect.Height())));
    const CString text = ref->GetWindowText();
    CPoint before = ref->GetCharPos(0);
    for (long i = 1; i < n; ++i) {
        const CPoint at = ref->GetCharPos(i);
        const char previous = text[int(i - 1)];
        if (at.y != before.y && previous != '\r' && previous != '\n')
            breaks.push_back(int32_t(i));
        before = at;
    }
    return true;
}

bool CTxtED::plainFont(double twips, QFont& font) const
{
    // Only a plain text in one format without a tab: its lines are as wide as their
    // characters in a row (the paragraphs' indents and numbering are kept for the file
    // and take no room in the layout).
    if (m_doc || !m_plain || m_plain->runs.size() != 1)
        return false;
    const Plain& p = *m_plain;
    if (p.text.empty() || p.text.find('\t') != std::string::npos)
        return false;
    // The font the document gives the characters: the run's format over the default.
    QTextCharFormat f;
    p.runs[0].chars.toQt(f);
    font = f.font().resolve(m_defaultSet ? documentFont(QFont(), m_default) : QFont());
    font.setPixelSize(twipsToPixels(twips, kScreenDpi));
    return true;
}

namespace {

// A line's advance in the font m measures, and how far its last glyph reaches past
// it (a slanted letter); both 0 for an empty line.
std::pair<double, double> lineExtent(const QFontMetricsF& m, const QString& line)
{
    if (line.isEmpty())
        return {0.0, 0.0};
    return {m.horizontalAdvance(line), std::max(0.0, -m.rightBearing(line.back()))};
}

}  // namespace

double CTxtED::naturalWidthInHeights() const
{
    const long n = GetTextLength();
    const double h0 = n > 0 ? std::abs(charHeight(0)) : 0.0;
    if (!(h0 > 0))
        return 0.0;
    double natural = 0;
    QFont font;
    if (plainFont(kReferenceTwips, font)) {
        // Each line's characters' places, and the line as the layout measures it (the
        // reach of its last letter and the margins included) less what fitWidth allows
        // beyond the frame, and a pixel for the frame's rounding to whole pixels.
        const QFontMetricsF m(font);
        const QString text = QString::fromLatin1(m_plain->text.data(), int(m_plain->text.size()));
        // (A line is no longer than its paragraph, whose length gives the allowance.)
        for (const QString& line : QString(text).replace(QChar('\r'), QChar('\n')).split(QChar('\n'))) {
            const auto [advance, reach] = lineExtent(m, line);
            const double laid = advance + reach + 2 * kMargin;
            natural = std::max({natural, advance, laid - wrapAllowance(advance, double(line.size() + 1)) + 1});
        }
    } else {
        // Laid out as referenceBreaks lays it out, without a width to wrap at.
        const std::unique_ptr<CTxtED> ref = scaledCopy(kReferenceTwips / h0);
        std::unique_ptr<QTextDocument> own;
        QTextDocument* d = ref->m_doc.get();
        if (!d) {
            own = ref->newDocument();
            own->setUndoRedoEnabled(false);
            ref->m_plain->build(*own);
            d = own.get();
        }
        d->setTextWidth(-1);
        natural = d->idealWidth() - 2 * kMargin;
    }
    return natural / (kReferenceTwips * kLayoutDpi / 1440.0);
}

bool CTxtED::oneLineFits(double twips, int width) const
{
    QFont font;
    if (!plainFont(twips, font) || m_plain->paras.size() != 1 || m_plain->text.find_first_of("\r\n") != std::string::npos)
        return false;
    const auto [advance, reach] = lineExtent(QFontMetricsF(font), QString::fromLatin1(m_plain->text.data(), int(m_plain->text.size())));
    // The layout wraps only past fitWidth's allowance. Its font has the pixel size this
    // one has, and its line is as long as these advances and the last glyph's reach,
    // between its margins: a pixel more keeps clear of the sums' rounding, and a text
    // nearer the allowance is laid out to know.
    const double natural = advance + reach + 2 * kMargin + 1;
    const double allowed = double(width) + wrapAllowance(width, double(m_plain->text.size() + 1));
    return natural + 1 <= allowed;
}

int CTxtED::linesInHeights() const
{
    std::vector<int32_t> breaks;
    const bool wraps = referenceBreaks(breaks);
    const CString text = GetWindowText();
    int lines = 1;
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] == '\r' || text[i] == '\n')
            ++lines;
    return lines + (wraps ? int(breaks.size()) : 0);
}

void CTxtED::breakLinesAt(const std::vector<int32_t>& at)
{
    m_noWrap = true;
    if (m_doc) {
        QTextOption o = m_doc->defaultTextOption();
        o.setWrapMode(QTextOption::NoWrap);
        m_doc->setDefaultTextOption(o);
    }
    // From the last one, so that each place still names the character it named.
    for (auto it = at.rbegin(); it != at.rend(); ++it) {
        SetSel(*it, *it);
        ReplaceSel("\n");
    }
    SetSel(0, 0);
    ++m_edits;
}

CPoint CTxtED::GetCharPos(long i) const
{
    layout();
    if (!m_doc) {
        const long n = m_plain->length();
        return m_plain->positions[size_t(std::clamp(i, 0L, n))];
    }
    return charPos(*m_doc, i);
}

int CTxtED::GetLineCount() const
{
    layout();
    return m_doc ? lineCount(*m_doc) : m_plain->lines;
}

namespace {

struct FaceRatios {
    double cap = 0;
    double ascent = 0;
};

// The cap height and the ascent of cf's face over its em, measured at a large pixel
// size, where hinting moves the outline by a negligible part; a font that gives none
// (or an absurd one) counts as a typical sans serif. Kept per face and weight.
FaceRatios faceRatios(const CHARFORMAT& cf)
{
    constexpr int kEm = 1000;
    constexpr double kTypicalCap = 0.72, kTypicalAscent = 0.91;
    const bool bold = (cf.dwEffects & CFE_BOLD) != 0;
    const size_t length = strnlen(cf.szFaceName, LF_FACESIZE);
    const std::string key = std::string(cf.szFaceName, length) + (bold ? "\x01" : "");
    static std::mutex lock;
    static std::map<std::string, FaceRatios> known;
    const std::lock_guard<std::mutex> hold(lock);
    if (auto it = known.find(key); it != known.end())
        return it->second;
    QFont f;
    f.setFamilies(QStringList{fontFamily(cf.szFaceName)});
    f.setPixelSize(kEm);
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    const QFontMetricsF m(f);
    const double cap = m.capHeight() / kEm, ascent = m.ascent() / kEm;
    FaceRatios r;
    r.cap = cap > 0.3 && cap < 1.2 ? cap : kTypicalCap;
    r.ascent = ascent >= r.cap && ascent < 2 ? ascent : std::max(kTypicalAscent, r.cap);
    known.emplace(key, r);
    return r;
}

}  // namespace

double CTxtED::capHeightRatio(const CHARFORMAT& cf) { return faceRatios(cf).cap; }

double CTxtED::ascentRatio(const CHARFORMAT& cf) { return faceRatios(cf).ascent; }

LOGFONT CTxtED::logFont(const CHARFORMAT& cf, int dpi)
{
    LOGFONT lf;
    lf.lfHeight = -twipsToPixels(std::abs(double(cf.yHeight)), dpi);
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
    QFont f(fontFamily(lf.lfFaceName));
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
