// The command console: the bar's routing of keys, clicks and text changes, the run of
// a submitted command, and the interpreter host of the document.
#include "app/CommandBar.h"

#include "app/QtText.h"
#include "app/zarDoc.h"
#include "document/Draw.h"
#include "view/zarView.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

namespace {

constexpr UINT kBackspace = 8, kEnter = 13, kEscape = 27, kLeft = 37, kUp = 38, kRight = 39, kDown = 40,
               kDelete = 46;

const char* const kPrompt = "Command: ";

// The virtual-key code of a key the bar decides about; 0 for the others.
UINT virtualKey(int key)
{
    switch (key) {
    case Qt::Key_Backspace: return kBackspace;
    case Qt::Key_Return:
    case Qt::Key_Enter: return kEnter;
    case Qt::Key_Escape: return kEscape;
    case Qt::Key_Left: return kLeft;
    case Qt::Key_Up: return kUp;
    case Qt::Key_Right: return kRight;
    case Qt::Key_Down: return kDown;
    case Qt::Key_Delete: return kDelete;
    default: return 0;
    }
}

// The log keeps carriage return and line feed pairs; the control shows line feeds.
QString shown(const CString& s)
{
    return QString::fromLatin1(s.c_str()).replace("\r\n", "\n");
}

CString fromShown(const QString& s)
{
    QString t = s;
    t.replace("\r\n", "\n").replace("\n", "\r\n");
    return CString(t.toLatin1().toStdString());
}

CString trimmedRight(CString s)
{
    s.TrimRight();
    return s;
}

class CDocumentParserHost : public CParserHost {
public:
    explicit CDocumentParserHost(CZarDoc& doc) : m_doc(doc) {}
    CDraw* drawing() override { return m_doc.m_objects; }
    void setChange() override
    {
        if (CZarView* v = m_doc.activeView())
            v->change = 1;
    }
    void repaint() override
    {
        if (CZarView* v = m_doc.activeView())
            v->Invalidate(true);
    }

private:
    CZarDoc& m_doc;
};

}  // namespace

std::unique_ptr<CParser> makeDocumentParser(CZarDoc& doc)
{
    auto parser = std::make_unique<CParser>();
    parser->setHost(std::make_unique<CDocumentParserHost>(doc));
    return parser;
}

// ---- the command field -------------------------------------------------------------------

CEditParse::CEditParse(CParseDlg* owner, QWidget* parent) : QPlainTextEdit(parent), m_owner(owner)
{
    setObjectName("command");
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int line = fontMetrics().lineSpacing();
    setFixedHeight(line + 2 * (frameWidth() + int(document()->documentMargin())));
}

void CEditParse::keyPressEvent(QKeyEvent* e)
{
    const UINT vk = virtualKey(e->key());
    // Enter submits through the bar and never reaches the field: a line break left
    // in the fresh prompt would submit an empty command after every command.
    if (vk == kEnter) {
        m_owner->OnFromEditChar(vk);
        e->accept();
        return;
    }
    if (vk != 0 && !m_owner->OnFromEditChar(vk)) {
        e->accept();
        return;
    }
    // Up and Down only recall: the field has one line to move in.
    if (vk == kUp || vk == kDown) {
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void CEditParse::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && !m_owner->OnFromEditLButton(e->position().toPoint())) {
        e->accept();
        return;
    }
    QPlainTextEdit::mousePressEvent(e);
}

void CEditParse::insertFromMimeData(const QMimeData* source)
{
    QString text = source->text();
    QString lines = text;
    lines.replace("\r\n", "\n").replace('\r', '\n');
    text.replace("\r\n", " ").replace('\n', ' ').replace('\r', ' ');
    if (lines.contains('\n'))
        m_owner->pastedBlock(fromShown(text), fromShown(lines));
    insertPlainText(text);
}

// ---- the bar ---------------------------------------------------------------------------

CParseDlg::CParseDlg(QWidget* parent, std::function<CParser*()> interpreter)
    : CDialogBar(kControlId, "Command", parent), m_interpreter(std::move(interpreter))
{
    setAllowedAreas(Qt::AllDockWidgetAreas);
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(6, 6, 6, 6);
    m_logView = new QPlainTextEdit(body);
    m_logView->setObjectName("log");
    m_logView->setProperty("controlId", kLog);
    m_logView->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_logView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_com = new CEditParse(this, body);
    m_com->setProperty("controlId", kCommandField);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_logView->setFont(fixed);
    m_com->setFont(fixed);
    layout->addWidget(m_logView, 1);
    layout->addWidget(m_com);
    setWidget(body);
    showLog();
    m_com->setPlainText(kPrompt);
    m_com->moveCursor(QTextCursor::End);
    QObject::connect(m_com, &QPlainTextEdit::textChanged, m_com, [this] { OnUpdateEditCommand(); });
}

void CParseDlg::pastedBlock(const CString& shown, const CString& lines)
{
    // The command is taken without the blanks after it; so is the block.
    CString s = shown, l = lines;
    s.TrimRight();
    l.TrimRight();
    if (!s.IsEmpty())
        m_pasted.emplace_back(s, l);
}

void CParseDlg::setInterest(CSubject* subject)
{
    if (subject)
        subject->RegisterInterest(this);
}

void CParseDlg::fetchLog()
{
    // The log only grows through m_log unless the user edited the control: reading
    // it back at every key would copy the whole log each time.
    if (!m_logView->document()->isModified())
        return;
    m_log = fromShown(m_logView->toPlainText());
    m_logView->document()->setModified(false);
}

void CParseDlg::showLog()
{
    m_logView->setPlainText(shown(m_log));
    m_logView->document()->setModified(false);
    QScrollBar* bar = m_logView->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void CParseDlg::update(const CString& input, const CString& output)
{
    if (!output.IsEmpty())
        m_log += output;
    // The log control first: the field's change below fetches the log back from it.
    showLog();
    m_com->setPlainText(shown(input));
    m_com->moveCursor(QTextCursor::End);
}

void CParseDlg::run(CString input, CString output)
{
    if (!parser) {
        // Before a drawing view has bound the console there is nothing to run on.
        if (!(input == kPrompt))
            output += input + "\r\nNo drawing is open: the command was not run.\r\n";
        input = kPrompt;
        com = CString();
    } else {
        parser->execute(input, output, this);
    }
    update(input, output);
}

void CParseDlg::cancel()
{
    com = kPrompt;
    // A line of its own, so that the next command's echo starts on a fresh line.
    run(kPrompt, "Command Cancelled\r\n");
    com = kPrompt;
}

void CParseDlg::recall()
{
    CString entry = trimmedRight(cmds[std::size_t(cur_i)]);
    cur_x = std::max(entry.GetLength() - 1, 0);
    update(com + entry, CString());
}

bool CParseDlg::OnFromEditChar(UINT nChar)
{
    const CString text = fromShown(m_com->toPlainText());
    const int n = int(cmds.size());
    switch (nChar) {
    case kEscape:
        cancel();
        return true;
    case kUp:
        if (cur_i - 1 >= 0) {
            cur_i -= 1;
            if (cur_i >= n)
                cur_i -= 1;
            else
                recall();
        }
        return true;
    case kDown:
        if (cur_i + 1 < n) {
            cur_i += 1;
            if (n > 1)
                recall();
        }
        return true;
    case kDelete:
        return cur_x >= com.GetLength();
    case kLeft:
        if (cur_x <= 0)
            return false;
        cur_x -= 1;
        return true;
    case kBackspace:
        back = true;
        if (cur_x <= 0)
            return false;
        cur_x -= 1;
        return true;
    case kRight:
        if (cur_x >= text.GetLength() - std::min(com.GetLength(), text.GetLength()))
            return false;
        cur_x += 1;
        return true;
    case kEnter:
        if (text == com)
            return false;
        m_com->setPlainText(shown(text + "\n"));
        return true;
    default:
        return true;
    }
}

bool CParseDlg::OnFromEditLButton(QPoint point)
{
    const int index = m_com->cursorForPosition(point).position();
    const int promptEnd = com.GetLength() - 1;
    if (index > promptEnd) {
        cur_x = index - promptEnd;
        return true;
    }
    return false;
}

void CParseDlg::OnUpdateEditCommand()
{
    // A run shows its result in the field, which changes the text again: that
    // change only moves the caret counter.
    fetchLog();
    CString text = CString(m_com->toPlainText().toLatin1().toStdString());
    text.TrimLeft();
    if (back)
        back = false;
    else
        cur_x += 1;
    if (m_updating)
        return;
    CString command;
    if (text.GetLength() >= com.GetLength() + 2)
        command = text.Mid(com.GetLength());
    if (command.IsEmpty() || command.Find('\n') != command.GetLength() - 1)
        return;
    command.TrimRight();
    cmds.push_back(command);
    cur_i = int(cmds.size());
    // A pasted block runs with its lines (line breaks separate like spaces).
    std::string withLines = command.c_str();
    for (const auto& [shown, lines] : m_pasted) {
        const std::size_t at = withLines.find(shown.c_str());
        if (at != std::string::npos)
            withLines.replace(at, std::size_t(shown.GetLength()), lines.c_str());
    }
    m_pasted.clear();
    m_updating = true;
    run(CString(withLines), CString());
    m_updating = false;
    com = kPrompt;
    cur_x = 0;
}

void CParseDlg::SendNotify(CString s, void** param)
{
    CDialogBar::SendNotify(s, param);
    if (s == "ViewInit") {
        parser = m_interpreter ? m_interpreter() : nullptr;
        showLog();
    } else if (s == "View") {
        CString input = param && param[0] ? *static_cast<CString*>(param[0]) : CString(kPrompt);
        CString output = param && param[1] ? *static_cast<CString*>(param[1]) : CString();
        run(input, output);
    } else if (s == "CancelCommand") {
        cancel();
    }
}
