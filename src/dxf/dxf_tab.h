// The DXF parser: checks the order of the records the record scanner delivers and, at
// fixed points, rebuilds their content in a drawing: layers, text styles, blocks and
// inserts, the active viewport, lines, polylines, circles, arcs, splines and texts.
// It reads one record ahead. What it cannot place (an unknown section, an entity of a
// kind it does not read, a record out of order) it passes over to the next entity,
// table or section and counts, so that the import can tell the user in one summary.
// State is process-wide and not re-entrant; every parse starts from a clean state.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CDraw;
class CDC;

// Set before dxfparse: the drawing the actions build into, the device context handed
// to the operations that need one (may be null), and block mode (true: the library
// reading, which applies no layers, block records or viewports and ends after the
// BLOCKS section).
extern CDraw* dxfpDraw;
extern CDC* dxfHdc;
extern bool dxfBlock;

// The section the entities being read belong to: BLOCK_START inside a BLOCKS section,
// ENTITY_START inside an ENTITIES section, -1 elsewhere.
extern int _token;
// The last trace message of the parse.
extern std::string _out;
// The trace and error lines of the parse (the first kMaxTraceLines of them).
extern std::vector<std::string> sar;
constexpr size_t kMaxTraceLines = 2000;

// Most figures one INSERT makes (its column count times its row count), and most
// that the inserts of one file make together; a larger array is cut to fit and told.
constexpr int32_t kMaxInsertCopies = 10000;
extern int32_t dxfMaxArrayCopies; // per file; 100,000 unless a caller lowers it
// The most memory the figures of one file may take (every child of every inserted
// copy counted, each figure by what its kind takes), and the longest a parse may take;
// past either the parse stops (dxfparse answers 2) and the import leaves the drawing
// as it was. 0 seconds: no time limit. The memory is a quarter of the machine's (4 GiB
// where the system does not tell): on a machine of 24 GB some six million lines or
// 600,000 circles, while a file that would need more stops before memory runs out.
// Most levels of blocks inside blocks; a deeper nesting stops the parse as the limits do.
constexpr int32_t kMaxBlockNesting = 32;
constexpr int64_t kLineBytes = 900;    // a line figure of two points
constexpr int64_t kPointBytes = 48;    // each further point of a line
constexpr int64_t kCurveBytes = 9000;  // a circle, arc or curve: its samples included
constexpr int64_t kTextBytes = 4000;   // a text with its character format
constexpr int64_t kGroupBytes = 1000;  // a placed copy of a block, without its figures
int64_t dxfDefaultMaxBytes();
extern int64_t dxfMaxBytes;       // dxfDefaultMaxBytes() unless a caller changes it
extern int32_t dxfMaxSeconds;     // 120 unless a caller changes it

// What one parse did, for the import's summary.
struct DxfParseReport {
    // Figures added to the drawing or to blocks, by kind ("line", "circle", ...).
    std::map<std::string, int32_t> added;
    // Records passed over, by what the user would call them, with the reason.
    std::map<std::string, int32_t> skipped;
    // Single remarks (a spline that cannot be read, an array that was cut).
    std::vector<std::string> notes;
    // Records out of order: the first message in full, and how many there were.
    std::string firstSyntaxError;
    int32_t syntaxErrors = 0;
    int32_t layers = 0, styles = 0, blocks = 0;
    bool viewport = false;
    // Added to the scanner's counts of records passed over (dxf_skipped): records inside
    // a block definition are counted once per copy placed instead of once.
    std::map<std::string, int32_t> scannerAdjust;
    // Why the parse stopped before the end (too many figures, too long); empty when not.
    std::string stopped;

    int32_t figures() const;
};

// Parses dxflex's tokens to the end of input (in block mode: to the end of the BLOCKS
// section). Returns 0 when every record was in order, 1 when some were passed over
// as out of order (the rest was still read), 2 when it stopped at a limit (see stopped).
int dxfparse();
// Adds one line to sar: the current _out followed by text. The answer means nothing.
int dxferror(const char* text);

// The report of the last parse.
const DxfParseReport& dxf_parse_report();
// Back to the start state: no drawing, context or block mode, _token -1, _out, sar and
// the report empty, their memory given back. The import runs it before and after every file.
void dxf_reset_parser();

// A float value of the file as an int: truncated toward zero, NaN 0, clamped to the
// range of int32_t.
int32_t dxf_to_int(double v);
// A number written as text ("%f"-like, independent of the locale): the longest numeric
// prefix after blanks; empty, non-numeric, infinite or NaN text gives 0.
double dxf_number(const std::string& text);
