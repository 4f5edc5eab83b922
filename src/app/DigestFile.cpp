// CDigestFile: hashes the bytes written to it in blocks and forgets them.
#include "app/DigestFile.h"

#include <QCryptographicHash>

#include <cstring>

namespace {
constexpr std::size_t kBlock = 64 * 1024;
}

CDigestFile::CDigestFile() : m_hash(std::make_unique<QCryptographicHash>(QCryptographicHash::Blake2s_128))
{
    m_buffer.reserve(kBlock);
}

CDigestFile::~CDigestFile() = default;

bool CDigestFile::Open(const char*, UINT, CFileException* err)
{
    if (err)
        *err = CFileException(CFileException::generic, "", "A digest has no file to open");
    return false;
}

UINT CDigestFile::Read(void*, UINT)
{
    throw CFileException(CFileException::generic, "", "A digest cannot be read back");
}

void CDigestFile::Write(const void* buf, UINT count)
{
    if (!m_open)
        throw CFileException(CFileException::generic, "", "Write to a closed digest");
    const char* p = static_cast<const char*>(buf);
    if (count >= kBlock) {
        drain();
        m_hash->addData(QByteArrayView(p, qsizetype(count)));
    } else {
        if (m_buffer.size() + count > kBlock)
            drain();
        m_buffer.insert(m_buffer.end(), p, p + count);
    }
    m_length += count;
}

int64_t CDigestFile::Seek(int64_t off, UINT from)
{
    const int64_t target = from == begin ? off : int64_t(m_length) + off;
    if (target != int64_t(m_length))
        throw CFileException(CFileException::badSeek, "", "A digest cannot move back over what it hashed");
    return target;
}

void CDigestFile::SetLength(uint64_t len)
{
    if (len != m_length)
        throw CFileException(CFileException::generic, "", "A digest cannot change its length");
}

void CDigestFile::drain()
{
    if (m_buffer.empty())
        return;
    m_hash->addData(QByteArrayView(m_buffer.data(), qsizetype(m_buffer.size())));
    m_buffer.clear();
}

CContentDigest CDigestFile::digest()
{
    drain();
    CContentDigest d;
    const QByteArray h = m_hash->result();
    d.valid = std::size_t(h.size()) == d.hash.size();
    if (d.valid)
        std::memcpy(d.hash.data(), h.constData(), d.hash.size());
    d.length = m_length;
    return d;
}
