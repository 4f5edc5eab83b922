// CDigestFile: a write-only CFile that keeps no bytes, only their count and a 128-bit
// hash of them, so that a drawing can be fingerprinted without a copy of it in memory.
// The hash tells only whether two streams are the same bytes (it has no cryptographic
// strength and needs none), so it is a fast multiply-mix that runs near memory speed.
#pragma once

#include "platform/File.h"

#include <array>
#include <cstdint>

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
    // The records of a drawing arrive a field at a time (mostly 4 and 8 bytes, then
    // points of 32): a write of up to a block is a move or two into the block buffer.
    void Write(const void* buf, UINT count) override;
    // Only a move to the present end is possible (the bytes are not kept).
    int64_t Seek(int64_t off, UINT from) override;
    uint64_t GetPosition() const override { return m_hashed + m_fill; }
    uint64_t GetLength() const override { return m_hashed + m_fill; }
    void SetLength(uint64_t len) override;
    void Flush() override {}
    void Close() override { m_open = false; }
    void Abort() override { m_open = false; }
    bool IsOpen() const override { return m_open; }

    // The length and hash of everything written so far; more may be written after.
    CContentDigest digest() const;

    // The hash works on blocks of this many bytes, four 64-bit words in four lanes.
    static constexpr std::size_t kBlock = 32;

private:
    // Bytes gathered before they are hashed: a multiple of the block, small enough to
    // stay in the first-level cache.
    static constexpr UINT kBuffer = 8192;

    void writeAny(const uint8_t* p, UINT count);

    std::array<uint64_t, 4> m_lanes;
    uint64_t m_hashed = 0;  // bytes already mixed into the lanes, whole blocks only
    UINT m_fill = 0;        // bytes waiting in m_buffer
    bool m_open = true;
    alignas(64) uint8_t m_buffer[kBuffer];
};
