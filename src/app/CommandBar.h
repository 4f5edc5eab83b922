// CParseDlg: the command console bar, a log of what ran and a one-line command field
// that starts with the prompt "Command: ". Enter runs the typed command through the
// active document's interpreter (script/Parser.h), Up and Down recall earlier
// commands, Esc cancels. CEditParse is the command field: it asks the bar before it
// handles the keys and clicks that could reach into the prompt.
#pragma once

#include "app/MainFrm.h"
#include "script/Parser.h"

#include <QPlainTextEdit>

#include <functional>
#include <memory>
#include <vector>

class CParseDlg;
class CZarDoc;

class CEditParse : public QPlainTextEdit {
public:
    CEditParse(CParseDlg* owner, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    // Pasted line breaks become spaces: the field holds one command line. The bar keeps
    // the block's lines, so that a mistake in it is told with the line it is in.
    void insertFromMimeData(const QMimeData* source) override;

private:
    CParseDlg* m_owner;
};

class CParseDlg : public CDialogBar, public CParseConsole {
public:
    static constexpr UINT kControlId = 113;
    static constexpr UINT kCommandField = 1103;
    static constexpr UINT kLog = 1104;

    // interpreter names the active document's interpreter when "ViewInit" arrives
    // (null when there is no document).
    CParseDlg(QWidget* parent, std::function<CParser*()> interpreter);

    // "ViewInit" binds the bar to the active document's interpreter; "View" runs the
    // two texts of data (CString* input, CString* output) through it; "CancelCommand"
    // is the Esc key. Anything else is only counted.
    void SendNotify(CString s, void** param) override;
    // Every change of the command field's text: submits the command once its text
    // ends in a line feed.
    void OnUpdateEditCommand();
    // Shows a run's result: output is appended to the log, input fills the field.
    void update(const CString& input, const CString& output);
    // Whether the field handles the key (a virtual-key code; 8 Backspace, 13 Enter).
    bool OnFromEditChar(UINT nChar);
    // Whether the field places its caret for a click at point (field pixels).
    bool OnFromEditLButton(QPoint point);
    void setInterest(CSubject* subject);
    // A block of several lines was pasted into the field as shown (its line breaks
    // turned into spaces): the command that holds it runs with its lines, so that the
    // interpreter names the line a mistake is in.
    void pastedBlock(const CString& shown, const CString& lines);

    CEditParse* field() const { return m_com; }
    QPlainTextEdit* logView() const { return m_logView; }

    CString m_log = "Welcome To ToskZar\r\n";
    std::vector<CString> cmds;  // every submitted command, oldest first
    int cur_i = 0;              // position in cmds for Up and Down
    int cur_x = 0;              // how far the caret stands after the prompt
    bool back = false;          // the last change came from Backspace
    CParser* parser = nullptr;  // the active document's interpreter; not owned

private:
    // Fetches the log control's text into m_log (the user may have edited it).
    void fetchLog();
    void showLog();
    void cancel();
    // Runs input through the interpreter and shows the result; without one, the log
    // says that no drawing is open and nothing runs.
    void run(CString input, CString output);
    void recall();

    CEditParse* m_com = nullptr;
    QPlainTextEdit* m_logView = nullptr;
    std::function<CParser*()> m_interpreter;
    bool m_updating = false;
    std::vector<std::pair<CString, CString>> m_pasted;  // blocks pasted since the last run: shown, lines
};

// The document's interpreter, working on the document's drawing and repainting its
// active view.
std::unique_ptr<CParser> makeDocumentParser(CZarDoc& doc);
