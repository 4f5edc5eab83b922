// The DXF record scanner: cuts an ASCII DXF text into whole-record tokens for the DXF
// parser and leaves each record's values in the three global code maps, from which the
// parser's actions read them. State is process-wide and not re-entrant.
#pragma once

#include "dxf/DxfCodeMap.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Token numbers shared with the DXF parser; 0 is the end of input.
enum DxfToken : int {
    HEADER_START = 258,
    HEADER_VAR = 259,
    SECTION_END = 260,
    EOL = 261,
    VAR_NAME = 262,
    VALUE = 263,
    GROUP_CODE = 264,
    TABLE_END = 265,
    TABLE_CMN_GROUP = 266,
    TABLE_START = 267,
    TABLE_ENTRY = 268,
    CLASS_ENTRY = 269,
    CLASS_START = 270,
    error2 = 271,
    BLOCK_START = 272,
    BLOCK_ENTRY = 273,
    BLOCKEND_ENTRY = 274,
    APPID_ENTRY = 275,
    BLOCK_RECORD_ENTRY = 276,
    DIMSTYLE_ENTRY = 277,
    LAYER_ENTRY = 278,
    LTYPE_ENTRY = 279,
    STYLE_ENTRY = 280,
    UCS_ENTRY = 281,
    VIEW_ENTRY = 282,
    VPORT_ENTRY = 283,
    ENTITY_CMN_GROUP = 284,
    ENTITY_START = 285,
    LINE_GROUP_CODE = 286,
    DIMENSION_ENTRY = 287,
    ALDIMENSION_ENTRY = 288,
    LRDIMENSION_ENTRY = 289,
    RDIMENSION_ENTRY = 290,
    ANDIMENSION_ENTRY = 291,
    ODIMENSION_ENTRY = 292,
    ARC_ENTRY = 293,
    CIRCLE_ENTRY = 294,
    LINE_ENTRY = 295,
    SPLINE_ENTRY = 296,
    TEXT_ENTRY = 297,
    MTEXT_ENTRY = 298,
    VIEWPORT_ENTRY = 299,
    LWPOLYLINE_ENTRY = 300,
    INSERT_ENTRY = 301,
};

// Scanner modes: header mode adds the header-variable record; table mode is normal mode.
enum DxfScanMode : int { DXF_MODE_NORMAL = 0, DXF_MODE_HEADER = 1, DXF_MODE_TABLE = 2 };

// Input stream for the next buffer; skipped text is written to dxfout when it is set
// (null at start and after a reset: nothing is echoed).
extern FILE* dxfin;
extern FILE* dxfout;

// Text of the last token returned (null-terminated, may hold line ends), valid until the
// next call of dxflex.
extern char* dxftext;
extern int dxfleng;

// Values of the records scanned, keyed by group code; emptied only by the parser actions.
// Numbers are kept as doubles: survey coordinates need every digit the file gives.
// Handles (codes 5, 105, 320-369) are kept as their text. An LWPOLYLINE's bulges (42)
// are kept one per vertex, 0 for a vertex without one.
extern DxfCodeMap<double> dxfvf;
extern DxfCodeMap<std::string> dxfvs;
extern DxfCodeMap<std::vector<double>> vdxfvf;

// Whether a numeric value of the last record returned was NaN, infinite or beyond the
// range of a double ("nan", "inf", "1e400"); such a value is kept as 0 in the maps.
bool dxf_record_not_finite();

// s for a message: control characters as '?', bytes that begin no UTF-8 character as
// "\xNN", at most maxChars characters, then "..." when s was longer.
std::string dxf_printable(std::string_view s, size_t maxChars);

// A problem found in the input, with its 1-based line number in the stream or text.
struct DxfScanError {
    int32_t line = 0;
    std::string message;
};
// Problems found since the last dxf_clear_errors (at most a few hundred are kept).
const std::vector<DxfScanError>& dxf_errors();
void dxf_clear_errors();
// Adds a problem that the parser found in what a record says (a count that does not
// match the values it holds), told with the faults the scanner found.
void dxf_report_error(int32_t line, std::string message);
// When the input ended without its closing "0"/"EOF" record, the line after its last;
// 0 when it has not (the record came, or the input has not ended yet).
int32_t dxf_ended_without_eof();

// The records passed over since the last reset, counted by their type name ("POINT",
// "VERTEX"); a section passed over counts once as "section NAME", its records not at all.
const std::map<std::string, int32_t>& dxf_skipped();
// The 1-based line on which the last token returned starts.
int32_t dxf_token_line();

// The next token, or 0 at the end of input.
int dxflex();

// Buffers of the scanner: one stream or one text held in memory.
struct dxf_buffer_state;
using DXF_BUFFER_STATE = dxf_buffer_state*;

DXF_BUFFER_STATE dxf_current_buffer();
DXF_BUFFER_STATE dxf_create_buffer(FILE* file, int size);
void dxf_delete_buffer(DXF_BUFFER_STATE b);
void dxf_init_buffer(DXF_BUFFER_STATE b, FILE* file);
// Discards what is left in b; its next read takes the stream then in dxfin.
void dxf_flush_buffer(DXF_BUFFER_STATE b);
void dxf_switch_to_buffer(DXF_BUFFER_STATE b);
void dxf_load_buffer_state();
// base[size-2] and base[size-1] must both be 0 (the end marks); otherwise null.
DXF_BUFFER_STATE dxf_scan_buffer(char* base, int size);
DXF_BUFFER_STATE dxf_scan_string(const char* text);
DXF_BUFFER_STATE dxf_scan_bytes(const char* bytes, int len);
// Makes file the input of the current buffer from its current position.
void dxfrestart(FILE* file);

// Current mode and the depth of the (never popped) mode stack.
int dxf_scan_mode();
int32_t dxf_mode_stack_depth();

// Back to the start state: no buffer, empty maps, normal mode, empty stack, no errors,
// nothing counted as passed over, dxfin and dxfout null, the memory of the text and
// lists given back. The import runs it before and after every file, so nothing of one
// file reaches the next or stays held until then.
void dxf_reset_scanner();
