// CStdioFile: a text file read and written line by line (DXF export and
// import, text settings files). Lines are bytes; no encoding conversion.
#pragma once

#include "platform/File.h"

class CStdioFile : public CFile {
public:
    CStdioFile() = default;
    // Opens or throws CFileException.
    CStdioFile(const char* path, UINT flags) : CFile(path, flags) {}

    // Reads one line without its end ("\n" or "\r\n"). False at the end of
    // the file with nothing read; a last line without an end still counts.
    bool ReadString(CString& line);
    // Writes the text as it is ("\n" stays one byte); throws on failure.
    void WriteString(const char* text);

    // The underlying stream, for readers that scan it directly. A "\r\n"
    // line end arrives there as two bytes.
    std::FILE* GetStream() const { return m_fp; }
};
