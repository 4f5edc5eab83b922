// CDigestFile: a write-only CFile that keeps no bytes, only their count and a 128-bit
// hash of them, so that a drawing can be fingerprinted without a copy of it in memory.
#pragma once

#include "platform/File.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QCryptographicHash;

// The fingerprint of a byte stream: its length and its 128-bit hash. An invalid
// digest stands for a stream that could not be written and equals nothing.
struct CContentDigest {
    bool valid = false;
    uint64_t length = 0;
    std::array<uint8_t, 16> hash{};

    bool operator==(const CContentDigest& o) const
    {
        return valid && o.valid && length == o.length && hash == o.hash;
    }
};

class CDigestFile final : public CFile {
public:
    CDigestFile();
    ~CDigestFile() override;

    bool Open(const char* path, UINT flags, CFileException* err = nullptr) override;
    // Reading has no meaning here: always throws.
    UINT Read(void* buf, UINT count) override;
    void Write(const void* buf, UINT count) override;
    // Only a move to the present end is possible (the bytes are not kept).
    int64_t Seek(int64_t off, UINT from) override;
    uint64_t GetPosition() const override { return m_length; }
    uint64_t GetLength() const override { return m_length; }
    void SetLength(uint64_t len) override;
    void Flush() override {}
    void Close() override { m_open = false; }
    void Abort() override { m_open = false; }
    bool IsOpen() const override { return m_open; }

    // The length and hash of everything written so far.
    CContentDigest digest();

private:
    void drain();

    std::unique_ptr<QCryptographicHash> m_hash;
    std::vector<char> m_buffer;  // small writes are hashed in blocks
    uint64_t m_length = 0;
    bool m_open = true;
};
