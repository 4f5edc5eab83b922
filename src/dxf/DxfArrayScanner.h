// CDxfArrayScanner: walks a DXF text that is already cut into lines, one group (a
// code line and its value line) at a time. It reads from memory what the record
// scanner of dxf.h reads from a stream, for sources that arrive as text.
#pragma once

#include <string>
#include <vector>

class CDxfArrayScanner {
public:
    // One group: its code (the whole number of the code line) and the value line with
    // the spaces around it trimmed.
    struct Group {
        int code = 0;
        std::string value;
    };

    CDxfArrayScanner() = default;
    explicit CDxfArrayScanner(std::vector<std::string> lines);
    virtual ~CDxfArrayScanner() = default;

    // True while at least one whole group (two lines) is left.
    bool hasNext() const;
    // The next group. False, leaving group and the position alone, when no whole group
    // is left or the code line is not a whole number (the position then names that
    // line: lineNumber()).
    bool next(Group& group);
    // The 1-based number of the next line to read.
    int lineNumber() const { return int(pos) + 1; }
    std::size_t lineCount() const { return lines.size(); }

private:
    std::vector<std::string> lines;
    std::size_t pos = 0;
};
