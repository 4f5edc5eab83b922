// CStdioFile line reading on the buffered C stream of CFile.
#include "platform/StdioFile.h"

#include <cerrno>
#include <cstring>
#include <string>

// Takes bytes from CFile's stream up to each line end and hands text to CFile's Write;
// m_lastWasWrite links the two directions.
bool CStdioFile::ReadString(CString& line)
{
    line.Empty();
    if (!m_fp)
        throw CFileException(CFileException::generic, m_path, "Cannot read file '" + m_path + "': the file is not open");
    // C requires a repositioning between writing and reading one stream; a seek by zero does it in
    // place.
    if (m_lastWasWrite) {
        std::fseek(m_fp, 0, SEEK_CUR);
        m_lastWasWrite = false;
    }
    std::string s;
    bool any = false;
    for (;;) {
        const int c = std::getc(m_fp);
        if (c == EOF)
            break;
        // Set before the line-end test, so an empty line still returns true.
        any = true;
        if (c == '\n')
            break;
        s.push_back(char(c));
    }
    if (std::ferror(m_fp)) {
        const int e = errno;
        std::clearerr(m_fp);
        throwErrno(e, "Cannot read file");
    }
    std::clearerr(m_fp);
    if (!s.empty() && s.back() == '\r')
        s.pop_back();
    line = CString(std::move(s));
    return any;
}

void CStdioFile::WriteString(const char* text)
{
    if (!text)
        return;
    Write(text, UINT(std::strlen(text)));
}
