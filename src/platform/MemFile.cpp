// CMemFile: reads stop at the end of the buffer, writes grow it (a gap left by
// seeking past the end is filled with zero bytes).
#include "platform/MemFile.h"

#include <algorithm>
#include <cstring>

CMemFile::CMemFile(std::vector<uint8_t> bytes, const char* name) : m_data(std::move(bytes))
{
    m_path = name;
}

bool CMemFile::Open(const char* path, UINT, CFileException* err)
{
    return refusePath(path, err, "a memory file has no path");
}

void CMemFile::requireOpen(const char* what) const
{
    requireOpenFor(m_open, what);
}

UINT CMemFile::Read(void* buf, UINT count)
{
    requireOpen("Cannot read file");
    if (m_pos >= m_data.size())
        return 0;
    const uint64_t n = std::min<uint64_t>(count, m_data.size() - m_pos);
    if (n > 0)
        std::memcpy(buf, m_data.data() + m_pos, std::size_t(n));
    m_pos += n;
    return UINT(n);
}

void CMemFile::Write(const void* buf, UINT count)
{
    requireOpen("Cannot write file");
    if (count == 0)
        return;
    const uint64_t endPos = m_pos + count;
    const auto* from = static_cast<const uint8_t*>(buf);
    if (m_pos == m_data.size()) {
        // Appending, the common case: the bytes are written once, not zeroed first.
        m_data.insert(m_data.end(), from, from + count);
    } else {
        if (endPos > m_data.size())
            m_data.resize(std::size_t(endPos), 0);
        std::memcpy(m_data.data() + m_pos, from, count);
    }
    m_pos = endPos;
}

std::vector<uint8_t> CMemFile::takeBytes()
{
    std::vector<uint8_t> out = std::move(m_data);
    m_data.clear();
    m_pos = 0;
    return out;
}

int64_t CMemFile::Seek(int64_t off, UINT from)
{
    requireOpen("Cannot seek in file");
    const int64_t target = seekTarget(off, from, m_pos, m_data.size());
    m_pos = uint64_t(target);
    return target;
}

void CMemFile::SetLength(uint64_t len)
{
    requireOpen("Cannot set the length of file");
    m_data.resize(std::size_t(len), 0);
    m_pos = std::min(m_pos, len);
}
