// The value objects' constructors: every object made from a word starts with its type
// code and the value that marks it as not yet legal.
#include "script/ParserObject.h"

#include "script/Verb.h"

#include <cctype>
#include <charconv>

CParserVar::CParserVar(const CString&)
{
    CParserObject::value = -1;
    type = VAR;
}

CMultVar::CMultVar() : CParserVar(CString())
{
    type = MULTVAR;
}

CMultVar::CMultVar(CParserObject* a, CParserObject* b) : CMultVar()
{
    multVec = {a, b};
}

CParserFloat::CParserFloat(const CString& s)
{
    type = FLOAT;
    // The text's leading decimal number, read the same way in every locale.
    const char* p = s.c_str();
    const char* end = p + s.GetLength();
    while (p < end && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    if (p < end && *p == '+')
        ++p;
    double d = 0;
    const auto r = std::from_chars(p, end, d);
    if (r.ec == std::errc() && d != 0)
        value = float(d);
}

CParserVerb::CParserVerb(const CString&)
{
    CParserObject::value = -1;
    type = VERB;
}

CParserVerb* CParserVerb::getVerb(int s) const
{
    if (CParserObject::value != CHAMFER)
        return nullptr;
    return new CChamfer(CString(std::string(1, char(s))));
}
