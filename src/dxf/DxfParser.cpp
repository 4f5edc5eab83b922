// The walk over a DXF text held in memory.
#include "dxf/DxfParser.h"

#include "platform/Message.h"

#include <utility>

// Counts the groups, sections and entities of a DXF text held in memory. parseSync passes a
// non-empty text to _parse, which cuts it with splitLines and has a CDxfArrayScanner pair the
// lines into groups. The counts gather in a local Summary that replaces the last one when the walk
// ends, even if a bad code line ended it early.
std::vector<std::string> CDxfParser::splitLines(const std::string& source)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    const std::size_t n = source.size();
    while (start < n) {
        std::size_t end = source.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = n;
        if (end > start)
            lines.push_back(source.substr(start, end - start));
        start = end;
        while (start < n && (source[start] == '\r' || source[start] == '\n'))
            ++start;
    }
    return lines;
}

void CDxfParser::parseSync(std::string source)
{
    if (source.empty()) {
        TRACE("Cannot read dxf source");
        return;
    }
    _parse(std::move(source));
}

void CDxfParser::_parse(std::string source)
{
    CDxfArrayScanner scanner(splitLines(source));
    Summary s;
    bool inEntities = false, sectionName = false;
    CDxfArrayScanner::Group g;
    while (scanner.hasNext()) {
        if (!scanner.next(g)) {
            s.errorLine = scanner.lineNumber();
            break;
        }
        ++s.groups;
        // The flag lasts from a SECTION group to the first group of code 2 or 0, so a code 2
        // inside an entity cannot change inEntities.
        if (sectionName && g.code == 2) {  // the name of the section just begun
            inEntities = g.value == "ENTITIES";
            sectionName = false;
            continue;
        }
        if (g.code != 0)
            continue;
        sectionName = false;
        if (g.value == "SECTION") {
            ++s.sections;
            sectionName = true;
        } else if (g.value == "ENDSEC") {
            inEntities = false;
        } else if (inEntities && g.value != "EOF") {
            ++s.entities;
        }
    }
    last = s;
}
