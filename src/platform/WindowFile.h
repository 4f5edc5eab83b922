// CWindowFile: the reading side of the CFile interface on a file on disk, through a
// window of its bytes held in memory. Reading a drawing thus needs a few megabytes
// beside the figures it makes, instead of the whole file.
#pragma once

#include "platform/File.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class CWindowFile : public CFile {
public:
    static constexpr std::size_t kDefaultWindow = std::size_t(256) << 10;

    // Reads source, which stays open and the caller's, from its start; the length is
    // source's at this point. window is the most bytes held at once (at least one).
    explicit CWindowFile(CFile& source, std::size_t window = kDefaultWindow);

    // Opening a path has no meaning here: always false.
    bool Open(const char* path, UINT flags, CFileException* err = nullptr) override;
    UINT Read(void* buf, UINT count) override;
    // Writing is refused: the window only reads.
    void Write(const void* buf, UINT count) override;
    int64_t Seek(int64_t off, UINT from) override;
    uint64_t GetPosition() const override { return pos(); }
    uint64_t GetLength() const override { return m_length; }
    void SetLength(uint64_t len) override;
    void Flush() override {}
    void Close() override { shut(); }
    void Abort() override { shut(); }
    bool IsOpen() const override { return m_open; }

private:
    // The window moved to start at at, which becomes the position.
    void fill(uint64_t at);
    // The position: within the window, where the held bytes (takeHeld) begin; else
    // m_pos, while no bytes are held.
    uint64_t pos() const
    {
        return m_heldAt ? m_base + uint64_t(m_heldAt - m_window.get()) : m_pos;
    }
    // Moves to p, holding the window's bytes from p on when it has p.
    void moveTo(uint64_t p);
    void shut();

    CFile& m_source;
    std::unique_ptr<uint8_t[]> m_window;
    std::size_t m_capacity;
    std::size_t m_held = 0;  // bytes of the window that hold the file's
    uint64_t m_base = 0;     // the file position of the window's first byte
    uint64_t m_pos = 0;      // the position while no bytes are held (see pos)
    uint64_t m_length;
    bool m_open = true;
};
