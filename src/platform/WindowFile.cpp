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

void CWindowFile::moveTo(uint64_t p)
{
    if (m_open && m_window && p >= m_base && p < m_base + m_held) {
        m_heldAt = m_window.get() + (p - m_base);
        m_heldEnd = m_window.get() + m_held;
    } else {
        m_heldAt = m_heldEnd = nullptr;
        m_pos = p;
    }
}

void CWindowFile::shut()
{
    // Nothing is handed out once closed: reads go through Read, which refuses.
    const uint64_t at = pos();
    m_open = false;
    moveTo(at);
}

void CWindowFile::fill(uint64_t at)
{
    if (!m_window)
        m_window = std::make_unique_for_overwrite<uint8_t[]>(m_capacity);
    // Held nothing while the window changes: a failing read leaves no stale bytes.
    m_held = 0;
    moveTo(at);
    m_base = at;
    m_source.Seek(int64_t(at), CFile::begin);
    const std::size_t want = std::size_t(std::min<uint64_t>(m_capacity, m_length - at));
    // A file that became shorter since its length was taken ends the record here.
    readExact(m_source, m_window.get(), UINT(want));
    m_held = want;
    moveTo(at);
}

UINT CWindowFile::Read(void* buf, UINT count)
{
    requireOpenFor(m_open, "Cannot read file");
    auto* to = static_cast<uint8_t*>(buf);
    UINT done = 0;
    uint64_t at = pos();
    while (done < count && at < m_length) {
        if (at < m_base || at >= m_base + m_held)
            fill(at);
        const uint64_t n = std::min<uint64_t>(count - done, m_base + m_held - at);
        std::memcpy(to + done, m_window.get() + (at - m_base), std::size_t(n));
        at += n;
        done += UINT(n);
    }
    moveTo(at);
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
    const int64_t target = seekTarget(off, from, pos(), m_length);
    moveTo(uint64_t(target));
    return target;
}

void CWindowFile::SetLength(uint64_t)
{
    throw CFileException(CFileException::accessDenied, m_path,
                         "Cannot set the length of file '" + m_path + "': it is open for reading only");
}
