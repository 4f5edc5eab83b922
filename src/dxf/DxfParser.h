// CDxfParser: the entry for DXF text that is held in memory rather than in a file. It
// cuts the text into lines and walks its groups with a CDxfArrayScanner, counting the
// sections and entities it meets; the figures themselves come from the file reader
// (ParserDXF.h), which reads a stream.
#pragma once

#include "dxf/DxfArrayScanner.h"

#include <string>
#include <vector>

class CDxfParser {
public:
    // What the last parse found: groups read, sections begun and entities within
    // the ENTITIES section; error names the first code line that was not a number
    // (0 when there was none).
    struct Summary {
        int groups = 0;
        int sections = 0;
        int entities = 0;
        int errorLine = 0;
    };

    CDxfParser() = default;
    virtual ~CDxfParser() = default;

    // Parses source unless it is empty; an empty source writes "Cannot read dxf
    // source" to the debug trace and leaves the last summary as it was.
    void parseSync(std::string source);
    // Cuts source into lines (at carriage returns, line feeds or both; empty lines are
    // dropped) and walks the groups.
    void _parse(std::string source);

    const Summary& summary() const { return last; }
    // The lines of a source, as _parse cuts them.
    static std::vector<std::string> splitLines(const std::string& source);

private:
    Summary last;
};
