// CWindowFile: reads are served from the window; a read outside it moves the window
// to start where the read does.
#include "platform/WindowFile.h"

#include <algorithm>
#include <cstring>

CWindowFile::CWindowFile(CFile& source, std::size_t window)
    : m_source(source), m_capacity(std::max<std::size_t>(window, 1)), m_length(source.GetLength())
{
    m_path = source.GetFilePath();
}

bool CWindowFile::Open(const char* path, UINT, CFileException* err)
{
    return refusePath(path, err, "a read window has no path of its own");
}

void CWindowFile::fill()
{
    if (!m_window)
        m_window = std::make_unique_for_overwrite<uint8_t[]>(m_capacity);
    m_base = m_pos;
    m_held = std::size_t(std::min<uint64_t>(m_capacity, m_length - m_pos));
    m_source.Seek(int64_t(m_pos), CFile::begin);
    // A file that became shorter since its length was taken ends the record here.
    readExact(m_source, m_window.get(), UINT(m_held));
}

UINT CWindowFile::Read(void* buf, UINT count)
{
    requireOpenFor(m_open, "Cannot read file");
    auto* to = static_cast<uint8_t*>(buf);
    UINT done = 0;
    while (done < count && m_pos < m_length) {
        if (m_pos < m_base || m_pos >= m_base + m_held)
            fill();
        const uint64_t n = std::min<uint64_t>(count - done, m_base + m_held - m_pos);
        std::memcpy(to + done, m_window.get() + (m_pos - m_base), std::size_t(n));
        m_pos += n;
        done += UINT(n);
    }
    return done;
}

void CWindowFile::Write(const void*, UINT)
{
    throw CFileException(CFileException::accessDenied, m_path,
                         "Cannot write file '" + m_path + "': it is open for reading only");
}

int64_t CWindowFile::Seek(int64_t off, UINT from)
{
    requireOpenFor(m_open, "Cannot seek in file");
    const int64_t target = seekTarget(off, from, m_pos, m_length);
    m_pos = uint64_t(target);
    return target;
}

void CWindowFile::SetLength(uint64_t)
{
    throw CFileException(CFileException::accessDenied, m_path,
                         "Cannot set the length of file '" + m_path + "': it is open for reading only");
}
