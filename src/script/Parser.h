// CParser: the document's command interpreter. execute runs one text of the command
// language through the scanner and the parser (tosk.h, tosk_tab.h) on the drawing its
// host names, builds the console's echo and messages, and tells its observers
// "Parser" after a run from the console. It also carries the stack machine of the
// value objects (ParserObject.h), which folds a stack into verbs and runs them.
#pragma once

#include "script/ParserObject.h"

#include "figure/Command.h"
#include "figure/Subject.h"
#include "platform/String.h"

#include <memory>
#include <string>
#include <vector>

class CDraw;
class CFigure;
class CStdioFile;

// What the interpreter works on, looked up at every run: the active document's
// drawing and the view that shows it.
class CParserHost {
public:
    virtual ~CParserHost() = default;
    // The drawing the commands change; null when no drawing is open.
    virtual CDraw* drawing() = 0;
    // The view rebuilds its picture at its next paint.
    virtual void setChange() {}
    // The view paints the whole drawing again.
    virtual void repaint() {}
};

// The part of the console the interpreter reads and resets: the text the command
// field holds before the user's command (the prompt).
class CParseConsole {
public:
    virtual ~CParseConsole() = default;
    CString com = "Command: ";
};

class CParser : public CCommand, public CSubject {
public:
    CParser() = default;
    ~CParser() override;
    CParser(const CParser&) = delete;
    CParser& operator=(const CParser&) = delete;

    void setHost(std::unique_ptr<CParserHost> host) { m_host = std::move(host); }
    CParserHost* host() const { return m_host.get(); }

    // Runs input. output receives the echo (input and a line break), then the
    // messages and a line break; input becomes the prompt "Command: ". With a console
    // whose prompt equals input nothing runs; only with a console are the observers
    // told "Parser" (data[0] the input, data[1] the output, both CString*).
    void execute(CString& input, CString& output, CParseConsole* dlg);
    // Runs a whole text file; its messages are appended to output.
    void executeFile(CStdioFile& file, CString& output);
    CString getInput() const { return ins; }
    CString getOutput() const { return outs; }

    // ---- the stack machine ---------------------------------------------------------------
    // Folds stk from the top into verbs, collects them in actionList and runs each
    // with figure.
    void Execute() override;
    // The verb, variable or number object of a word, or null; the interpreter owns it.
    CParserObject* tokenize(const std::string& s);
    CParserObject* getVerb(const std::string& s);
    CParserObject* getVar(const std::string& s);
    CParserObject* getFloat(const std::string& s);
    // True when stk holds at least two objects, the top one of type c1 and the one
    // under it of type c2.
    bool topStack(int c1, int c2) const;
    // The top object becomes an argument of the verb, or of the variable, under it.
    void addArgsToVerb();
    void addArgsToValue();

    std::vector<CParserObject*> stk;         // top at the back; not owned
    std::vector<CParserObject*> actionList;  // verbs collected by Execute; not owned
    CFigure* figure = nullptr;               // handed to every verb that runs; not owned
    CString ins;                             // the input after the last run
    CString outs;                            // the output after the last run

private:
    // Keeps an object the interpreter made alive as long as the interpreter.
    CParserObject* keep(std::unique_ptr<CParserObject> o);
    // The top object of stk, popped.
    CParserObject* pop();

    std::unique_ptr<CParserHost> m_host;
    std::vector<std::unique_ptr<CParserObject>> m_made;
};
