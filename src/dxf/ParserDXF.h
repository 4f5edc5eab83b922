// The entry to the DXF reader: imports an opened ASCII DXF file into a drawing (import
// mode) or reads a symbol library file's blocks (block mode), and words what happened
// for the user in one summary.
#pragma once

#include "dxf/dxf_tab.h"
#include "platform/String.h"

#include <cstdint>
#include <string>

class CDraw;
class CDC;
class CStdioFile;

struct DxfImportResult {
    // The file was not read at all (a binary DXF file).
    bool refused = false;
    // Nothing of the file reached the drawing: no figure, layer, style, block or view.
    bool nothingRead = false;
    // The parser's answer: 0 every record in order, 1 some passed over as out of order,
    // 2 stopped at a limit of figures or time (the drawing was left as it was).
    int parse = 0;
    int32_t elapsedMs = 0;
    DxfParseReport report;
    // What the user is told, naming the file by its name: what was added, what was
    // passed over and why, and any fault of the file.
    std::string summary;
    // Whether the summary tells of something the user did not get (a refusal, nothing
    // read, records passed over, faults of the file).
    bool needsAttention = false;
};

class CParserDxf {
public:
    CParserDxf() = default;
    virtual ~CParserDxf() = default;

    // Reads file (open for reading, from its current position to its end; it stays
    // open) into drawing with the device context pDC (may be null). block selects
    // block mode. out receives the parser's last trace message and "\r\n" when there
    // is one. Every call starts from a clean reader: nothing of an earlier file (code
    // values, scanner mode, section state, messages) reaches this one.
    DxfImportResult executeFile(CDraw& drawing, CDC* pDC, CStdioFile& file, CString& out, bool block);
};
