// The interpreter's runs: one text from the console or the view, a whole file, and
// the stack machine of value objects.
#include "script/Parser.h"

#include "script/Verb.h"
#include "script/tosk.h"
#include "script/tosk_tab.h"

#include "document/Draw.h"
#include "platform/Heap.h"
#include "platform/Message.h"
#include "platform/StdioFile.h"
#include "platform/Tick.h"

#include <cstdlib>
#include <new>

namespace {

// Points the run state at the host's drawing for the length of one run.
void prepareRun(CParserHost* host, const CString& output)
{
    toskTarget = ToskTarget();
    if (host) {
        toskTarget.drawing = host->drawing();
        toskTarget.repaint = [host] { host->repaint(); };
    }
    out = output;
    vf.clear();
    pvec.clear();
    fvec.clear();
}

// Parses the scanner's input. A run that runs out of memory stops with a message; the
// commands before it keep their effect, the one that ran out has none, and the program
// goes on.
void parseInput()
{
    holdMemoryReserve();
    try {
        toskparse();
    } catch (const std::bad_alloc&) {
        out += "Not enough memory to finish the command.";
    }
    vf.clear();
    pvec.clear();
    fvec.clear();
}

}  // namespace

CParser::~CParser() = default;

void CParser::execute(CString& input, CString& output, CParseConsole* dlg)
{
    if (!dlg || input != dlg->com) {
        CParserHost* host = m_host.get();
        if (host)
            host->setChange();
        prepareRun(host, output);
        if (!dlg && toskTarget.drawing)
            toskTarget.drawing->candraw = true;
        tosk_scan_string(input.c_str());
        parseInput();
        toskTarget = ToskTarget();

        output += input + "\r\n";
        input = CString();
        if (dlg)
            dlg->com = CString();
        if (!out.IsEmpty()) {
            output += out + "\r\n";
            input = "Command: ";
        }
        if (input.IsEmpty())
            input = "Command: ";
        ins = input;
        outs = output;
    }
    if (dlg) {
        void* data[2] = {&input, &output};
        notify("Parser", data);
    }
}

void CParser::executeFile(CStdioFile& file, CString& output)
{
    const DWORD start = GetTickCount();
    // The scanner reads the whole file as one text: line breaks are whitespace.
    std::string text;
    CString line;
    while (file.ReadString(line)) {
        text += line.c_str();
        text += '\n';
    }
    // Unlike a console run, the messages of the last run are kept in front.
    const CString kept = out;
    prepareRun(m_host.get(), kept);
    tosk_scan_bytes(text.data(), text.size());
    parseInput();
    toskTarget = ToskTarget();
    TRACE("time spend to Load DXF:%d \n", int(GetTickCount() - start));
    if (!out.IsEmpty())
        output += out + "\r\n";
}

// ---- the stack machine ------------------------------------------------------------------

CParserObject* CParser::keep(std::unique_ptr<CParserObject> o)
{
    m_made.push_back(std::move(o));
    return m_made.back().get();
}

CParserObject* CParser::pop()
{
    CParserObject* o = stk.back();
    stk.pop_back();
    return o;
}

CParserObject* CParser::tokenize(const std::string& s)
{
    if (CParserObject* o = getVerb(s))
        return o;
    if (CParserObject* o = getVar(s))
        return o;
    return getFloat(s);
}

CParserObject* CParser::getVerb(const std::string& s)
{
    const CParserVerb verb{CString(s)};
    if (!verb.isLegal())
        return nullptr;
    // The verb's code is the word's leading decimal integer (0 without digits).
    CParserVerb* made = verb.getVerb(std::atoi(s.c_str()));
    return made ? keep(std::unique_ptr<CParserObject>(made)) : nullptr;
}

CParserObject* CParser::getVar(const std::string& s)
{
    auto var = std::make_unique<CParserVar>(CString(s));
    return var->isLegal() ? keep(std::move(var)) : nullptr;
}

CParserObject* CParser::getFloat(const std::string& s)
{
    auto number = std::make_unique<CParserFloat>(CString(s));
    return number->isLegal() ? keep(std::move(number)) : nullptr;
}

bool CParser::topStack(int c1, int c2) const
{
    const std::size_t n = stk.size();
    return n >= 2 && stk[n - 1]->getType() == c1 && stk[n - 2]->getType() == c2;
}

void CParser::addArgsToVerb()
{
    CParserObject* arg = pop();
    auto* verb = static_cast<CParserVerb*>(pop());
    verb->addArgs(arg);
    stk.push_back(verb);
}

void CParser::addArgsToValue()
{
    CParserObject* arg = pop();
    auto* var = static_cast<CParserVar*>(pop());
    var->addArgs(arg);
    stk.push_back(var);
}

void CParser::Execute()
{
    using O = CParserObject;
    while (!stk.empty()) {
        bool folded = true;
        if (topStack(O::FLOAT, O::VAR)) {
            addArgsToValue();
        } else if (topStack(O::VAR, O::VAR)) {
            CParserObject* upper = pop();
            CParserObject* lower = pop();
            stk.push_back(keep(std::make_unique<CMultVar>(lower, upper)));
        } else if (topStack(O::MULTVAR, O::VAR)) {
            auto* group = static_cast<CMultVar*>(pop());
            CParserObject* var = pop();
            auto made = std::make_unique<CMultVar>();
            made->add(var);
            for (CParserObject* e : group->multVec)
                made->add(e);
            stk.push_back(keep(std::move(made)));
        } else if (topStack(O::VAR, O::MULTVAR)) {
            CParserObject* var = pop();
            auto* group = static_cast<CMultVar*>(stk.back());
            group->add(var);
        } else if (topStack(O::VAR, O::VERB) || topStack(O::MULTVAR, O::VERB) || topStack(O::FLOAT, O::VERB)) {
            addArgsToVerb();
        } else {
            folded = false;
        }
        bool moved = false;
        if (!stk.empty() && stk.back()->getType() == O::VERB) {
            actionList.push_back(pop());
            moved = true;
        }
        if (!folded && !moved)
            break;
    }
    for (CParserObject* o : actionList) {
        // Only the executable verbs run; a bare verb object has nothing to run.
        if (auto* verb = dynamic_cast<CVerb*>(o)) {
            verb->setData(figure);
            verb->Execute();
        }
    }
}
