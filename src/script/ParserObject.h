// The value objects of the interpreter's stack machine: numbers, variables, groups of
// variables and verbs, each tagged with its type code. The lists hold pointers to
// objects that other code owns (the interpreter that made them); nothing here
// deletes what a list points to.
#pragma once

#include "platform/String.h"

#include <vector>

class CParserObject {
public:
    // Type codes.
    static constexpr int VERB = 1;
    static constexpr int VAR = 2;
    static constexpr int MULTVAR = 3;
    static constexpr int FLOAT = 4;
    static constexpr int POINT = 5;  // no class carries it

    virtual ~CParserObject() = default;
    int getType() const { return type; }

    int value = 0;
    int type = 0;
};

// A named variable with its arguments. A variable made from a word has the value -1,
// so it is never legal.
class CParserVar : public CParserObject {
public:
    explicit CParserVar(const CString& s);
    bool isLegal() const { return CParserObject::value >= 0; }
    void addArgs(CParserObject* p) { args.push_back(p); }

    std::vector<CParserObject*> args;
};

// A group of variables folded together.
class CMultVar : public CParserVar {
public:
    CMultVar();
    // The group of a and then b.
    CMultVar(CParserObject* a, CParserObject* b);
    void add(CParserObject* p) { multVec.push_back(p); }
    std::vector<CParserObject*> getVector() const { return multVec; }

    std::vector<CParserObject*> multVec;
};

// A number. It keeps its own single-precision value beside the base's integer one;
// a text that reads as 0 (or as no number) leaves the marker, so it is not legal.
class CParserFloat : public CParserObject {
public:
    static constexpr float kMarker = -1e-15f;

    explicit CParserFloat(const CString& s);
    bool isLegal() const { return value != kMarker; }

    float value = kMarker;
};

// A verb with its arguments. The verb codes are distinct and not negative, so that a
// verb made from a word (value -1) is none of them.
class CParserVerb : public CParserObject {
public:
    static constexpr int FIRSTVERB = 0;
    static constexpr int CIRCLE2POINT = 1;
    static constexpr int LINE = 2;
    static constexpr int RECTANGLE = 3;
    static constexpr int CIRCLE = 4;
    static constexpr int SPLINE = 5;
    static constexpr int PERPENDICULARLINE = 6;
    static constexpr int TRIM = 7;
    static constexpr int CHAMFER = 8;
    static constexpr int FILLET = 9;
    static constexpr int SLIDE = 10;
    static constexpr int ADDNODE = 11;
    static constexpr int DELETENODE = 12;
    static constexpr int RECARRAYCOPY = 13;
    static constexpr int POLARCOPY = 14;
    static constexpr int PARRELLCOPY = 15;
    static constexpr int ANGULARCOPY = 16;
    static constexpr int ARC = 17;
    static constexpr int POLYLINE = 18;
    static constexpr int MIRRORWITHCOPY = 19;
    static constexpr int MIRRORWITHOUTCOPY = 20;
    static constexpr int SYMMETRICCOPY = 21;
    static constexpr int SYMWITHOUTCOPY = 22;

    explicit CParserVerb(const CString& s);
    bool isLegal() const { return value >= 0; }
    void addArgs(CParserObject* p) { args.push_back(p); }
    // The arguments become the group's elements.
    void addArgs(CMultVar* mv) { args = mv->multVec; }
    // For a chamfer verb: the verb part of a new chamfer (the caller owns it) made
    // from the one-character text of code s; none for any other verb.
    CParserVerb* getVerb(int s) const;

    std::vector<CParserObject*> args;
};
