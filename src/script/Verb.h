// CVerb: the executable form of a verb of the interpreter's stack machine, holding
// the figure it works on; CChamfer is its one concrete verb. Neither does anything
// yet when it runs.
#pragma once

#include "script/ParserObject.h"

#include "figure/Command.h"

class CFigure;

class CVerb : public CCommand, public CParserVerb {
public:
    explicit CVerb(const CString& s) : CParserVerb(s) {}
    void setData(CFigure* df) { figure = df; }
    void Execute() override {}

    CFigure* figure = nullptr;  // not owned
};

class CChamfer : public CVerb {
public:
    explicit CChamfer(const CString& s) : CVerb(s) { value = CHAMFER; }
    void Execute() override {}
};
