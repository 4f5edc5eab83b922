// CMemFile: the CFile interface on a growable byte buffer, for in-memory copies
// of drawing records (clipboard, undo) and for tests that look at exact bytes.
#pragma once

#include "platform/File.h"

#include <cstdint>
#include <vector>

class CMemFile : public CFile {
public:
    // An empty, open buffer.
    CMemFile() = default;
    // An open buffer holding bytes, positioned at its start. The name only
    // labels error messages.
    explicit CMemFile(std::vector<uint8_t> bytes, const char* name = "");

    // Opening a path has no meaning for a memory file: always false.
    bool Open(const char* path, UINT flags, CFileException* err = nullptr) override;
    UINT Read(void* buf, UINT count) override;
    void Write(const void* buf, UINT count) override;
    int64_t Seek(int64_t off, UINT from) override;
    uint64_t GetPosition() const override { return m_pos; }
    uint64_t GetLength() const override { return m_data.size(); }
    void SetLength(uint64_t len) override;
    void Flush() override {}
    // Closing keeps the bytes readable through bytes(); Read and Write then throw.
    void Close() override { m_open = false; }
    void Abort() override { m_open = false; }
    bool IsOpen() const override { return m_open; }

    const std::vector<uint8_t>& bytes() const { return m_data; }
    // Room for len bytes without regrowing; the length stays as it is.
    void reserve(uint64_t len) { m_data.reserve(std::size_t(len)); }
    // Hands the bytes over without copying them; the file is left empty.
    std::vector<uint8_t> takeBytes();

private:
    void requireOpen(const char* what) const;

    std::vector<uint8_t> m_data;
    uint64_t m_pos = 0;
    bool m_open = true;
};
