// CRtfReader: a small stand-alone reader of the Rich Text Format. It reads RTF byte by
// byte, keeps the character, paragraph, section and document properties it knows with
// a stack of saved states for the groups, skips the destinations it does not handle
// and gives out the plain characters of the body, each with the character and
// paragraph properties in force. parsertf is the thin entry over two fixed files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// Result codes of every step; a non-zero code stops the parse.
enum RtfResult : int32_t {
    ecOK = 0,
    ecStackUnderflow = 1,   // a "}" without its "{"
    ecStackOverflow = 2,    // no memory for a saved state
    ecUnmatchedBrace = 3,   // the input ends inside a group
    ecInvalidHex = 4,       // a \' escape with a digit that is not hexadecimal
    ecBadTable = 5,         // a keyword or property table entry that cannot be applied
    ecAssertion = 6,        // an input state that cannot occur
    ecEndOfFile = 7,        // the input ends inside a control word
    ecKeywordTooLong = 8,   // a control word over 32 letters or a parameter over 10 digits
};

enum RDS : int32_t { rdsNorm = 0, rdsSkip = 1 };
enum RIS : int32_t { risNorm = 0, risBin = 1, risHex = 2 };
enum JUST : int32_t { justL = 0, justR = 1, justC = 2, justF = 3 };
enum SBK : int32_t { sbkNon = 0, sbkCol = 1, sbkEvn = 2, sbkOdd = 3, sbkPg = 4 };
enum PGN : int32_t { pgDec = 0, pgURom = 1, pgLRom = 2, pgULtr = 3, pgLLtr = 4 };

// Character properties: one byte each.
struct char_prop {
    uint8_t fBold = 0;
    uint8_t fUnderline = 0;
    uint8_t fItalic = 0;
};

// Paragraph properties: indents in twips and the justification.
struct para_prop {
    int32_t xaLeft = 0;
    int32_t xaRight = 0;
    int32_t xaFirst = 0;
    JUST just = justL;
};

// Section properties: columns, section break, page number position (twips) and format.
struct sect_prop {
    int32_t cCols = 0;
    SBK sbk = sbkNon;
    int32_t xaPgn = 0;
    int32_t yaPgn = 0;
    PGN pgnFormat = pgDec;
};

// Document properties: page size and margins (twips), first page number, facing
// pages and landscape.
struct doc_prop {
    int32_t xaPage = 0;
    int32_t yaPage = 0;
    int32_t xaLeft = 0;
    int32_t yaTop = 0;
    int32_t xaRight = 0;
    int32_t yaBottom = 0;
    int32_t pgnStart = 0;
    uint8_t fFacingp = 0;
    uint8_t fLandscape = 0;
};

class CRtfReader {
public:
    CRtfReader();
    ~CRtfReader();
    CRtfReader(const CRtfReader&) = delete;
    CRtfReader& operator=(const CRtfReader&) = delete;

    // Reads fp to its end (or the first error), writing the plain text to fpOut when
    // it is set. The state starts afresh.
    int ecRtfParse(FILE* fp);
    // The same on text in memory; the plain text is kept in text().
    int parse(std::string_view rtf);
    const std::string& text() const { return m_text; }

    // Called for every character given out, with the properties in force.
    std::function<void(int ch, const char_prop& chp, const para_prop& pap)> onChar;
    FILE* fpOut = nullptr;

    // ---- the state ----------------------------------------------------------------------
    int32_t cGroup = 0;
    RDS rds = rdsNorm;
    RIS ris = risNorm;
    char_prop chp;
    para_prop pap;
    sect_prop sep;
    doc_prop dop;
    int32_t cbBin = 0;
    int32_t lParam = 0;
    bool fSkipDestIfUnk = false;

    // Longest control word (letters) and parameter (digits) the reader takes.
    static constexpr int kMaxKeyword = 32;
    static constexpr int kMaxParamDigits = 10;

    // ---- the steps ----------------------------------------------------------------------
    int ecPushRtfState();
    int ecPopRtfState();
    int ecParseRtfKeyword();
    int ecTranslateKeyword(const std::string& szKeyword, int param, bool fParam);
    int ecApplyPropChange(int iprop, int val);
    int ecParseSpecialProperty(int iprop, int val);
    int ecChangeDest(int idest);
    int ecEndGroupAction(RDS rds);
    int ecParseSpecialKeyword(int ipfn);
    int ecParseChar(int ch);
    int ecPrintChar(int ch);

private:
    struct save;
    struct Input;
    int run(Input& in);
    void reset();

    Input* m_in = nullptr;  // the input of the parse under way
    std::unique_ptr<save> psave;
    int m_hexDigits = 2;    // digits still to come of a \' escape
    int m_hexByte = 0;
    std::string m_text;
    bool m_keepText = false;
};

// Reads "rtftest.rtf" of the current folder and writes its plain text to
// "rtftesto.rtf", printing the outcome. The argument is not used. Returns the result
// code, or -1 when one of the files cannot be opened.
int parsertf(FILE* fp);
