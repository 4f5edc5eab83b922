// The command language's scanner and the state its parser shares with it: a
// longest-match scanner over one text (a line of the console or a whole file) that
// hands token codes to the parser and appends every number it reads to the value
// queue vf. The parser (tosk_tab.h) and the interpreter (Parser.h) read the same state.
#pragma once

#include "geometry/Vector.h"
#include "platform/String.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

class CDraw;

// Token codes. 0 ends the input; a character token is its character's code.
enum ToskToken : int {
    TK_DELETE = 258,
    TK_LINE,
    TK_RECT,
    TK_CIRCLE,
    TK_QLINE,
    TK_ELLIPSE,
    TK_ARC,
    TK_SPLINE,
    TK_SPLINE2,
    TK_MOVE,
    TK_MOVENODE,
    TK_ROTATE,
    TK_TEXT,
    TK_UNUSED,  // declared, never produced
    TK_HELP,
    NUMBER,
    TK_OFFSET,
    TK_BREAKCURVE,
    TK_SCALE,
    TK_SCALE2,
    TK_ANGCOPY,
    TK_POLARCOPY,
    TK_ARRAYCOPY,
    TK_LOOKAT,
    TK_ROTATECAM,
    TK_SWIVEL,
    TK_ZOOM,
    TK_MOVECAM,
    TK_MOVETO,
    TK_MOVENODETO,
    OTHER,
    TK_MODEL,
};

// The keyword text of a keyword token ("swivel" for TK_SWIVEL); null for any other code.
const char* toskKeyword(int token);

// What a run of the language changes: the drawing that the actions call, and the
// view's repaint. Set by the interpreter before each run; without a drawing the
// actions change nothing.
struct ToskTarget {
    CDraw* drawing = nullptr;
    // Asks the view to paint the drawing again (whole window, erased); may be empty.
    std::function<void()> repaint;
};

// The run state, one per program (the language runs on the user-interface thread only).
extern std::deque<double> vf;       // the numbers read, in text order
extern std::vector<CVector> pvec;   // the points of the command being read
extern std::vector<double> fvec;    // the numbers of a bracketed list (spline knots)
extern CString out;                 // the messages of the current run
extern ToskTarget toskTarget;

// Makes a copy of text the scanner's input; the next tosklex reads from its start.
void tosk_scan_string(const char* text);
// The same for a text that may hold zero bytes (a whole file read into memory).
void tosk_scan_bytes(const char* bytes, std::size_t size);
// The code of the next token, 0 at the end of the input. A NUMBER's value has been
// appended to vf, and is also given by toskLastNumber().
int tosklex();
double toskLastNumber();
// Where the token tosklex answered last begins in the input, and where it ends (the
// input's length at its end); the input itself, for messages that quote it.
std::size_t toskTokenStart();
std::size_t toskTokenEnd();
const std::string& toskInput();
