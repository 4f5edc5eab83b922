// A file read through a window of its bytes answers every read, seek and position as
// the same bytes held whole in memory do, whatever the window's size.
#include "platform/MemFile.h"
#include "platform/WindowFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes patternBytes(std::size_t n)
{
    Bytes b(n);
    uint32_t x = 12345;
    for (auto& v : b) {
        x = x * 1103515245u + 12345u;
        v = uint8_t(x >> 16);
    }
    return b;
}

void writeBytes(const std::string& path, const Bytes& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
}

// One step on a file: a read of count bytes, a seek by off from a position, or a
// fixed-width field of amount bytes read by its field reader (32: four doubles).
struct Step {
    enum Kind { read, seek, field } kind;
    int64_t amount;
    UINT from = CFile::begin;
};

// The field of width bytes as text, or "cut" when the file ends within it.
std::string fieldOf(CFile& f, int64_t width)
{
    try {
        switch (width) {
        case 1:
            return std::to_string(readU8(f));
        case 2:
            return std::to_string(readU16(f));
        case 4:
            return std::to_string(readU32(f));
        case 8:
            return std::to_string(readI64(f));
        default: {
            double v[4];
            readF64s(f, v, 4);
            std::string out;
            for (double d : v)
                out += std::to_string(d) + ";";
            return out;
        }
        }
    } catch (const CFileException& e) {
        return e.m_cause == CFileException::endOfFile ? "cut" : "error";
    }
}

// What a file answers to the steps, as text: each read's bytes and the position and
// the rest after every step.
std::string answers(CFile& f, const std::vector<Step>& steps)
{
    std::string out;
    for (const Step& s : steps) {
        if (s.kind == Step::read) {
            Bytes buf(std::size_t(s.amount), 0);
            const UINT n = f.Read(buf.data(), UINT(buf.size()));
            out += "read " + std::to_string(n) + ":";
            for (UINT i = 0; i < n; ++i)
                out += std::to_string(buf[i]) + ",";
        } else if (s.kind == Step::field) {
            out += "field " + fieldOf(f, s.amount);
        } else {
            out += "seek " + std::to_string(f.Seek(s.amount, s.from));
        }
        out += " at " + std::to_string(f.GetPosition()) + " rest " + std::to_string(f.GetRemaining()) + "\n";
    }
    return out;
}

}  // namespace

TEST(WindowFileTest, ReadsAndSeeksAnswerAsTheWholeBytesInMemoryForEveryWindow)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("bytes.bin").toStdString();
    const Bytes bytes = patternBytes(1000);
    writeBytes(path, bytes);
    const std::vector<Step> steps = {
        {Step::read, 5},   {Step::read, 1},    {Step::read, 13},  {Step::read, 300},
        {Step::seek, 2},   {Step::read, 9},    {Step::seek, 998}, {Step::read, 10},  // across the end
        {Step::read, 4},   {Step::seek, -7, CFile::end},          {Step::read, 3},
        {Step::seek, -500, CFile::current}, {Step::read, 700},    {Step::seek, 2000},  // past the end
        {Step::read, 8},   {Step::seek, 0},    {Step::read, 1000},
        // Fields as the drawing's records read them, across window borders, after
        // seeks back into and out of the window, and cut off by the end.
        {Step::seek, 0},   {Step::field, 1},   {Step::field, 4},  {Step::field, 32},
        {Step::field, 2},  {Step::read, 3},    {Step::field, 8},  {Step::seek, -9, CFile::current},
        {Step::field, 8},  {Step::field, 32},  {Step::seek, 61},  {Step::field, 4},
        {Step::seek, 990}, {Step::field, 8},   {Step::field, 4},  {Step::field, 1},
        {Step::seek, -30, CFile::end}, {Step::field, 32},         {Step::field, 4},
    };
    CMemFile whole(bytes, "bytes.bin");
    const std::string expected = answers(whole, steps);
    for (const std::size_t window : {std::size_t(1), std::size_t(3), std::size_t(7), std::size_t(64),
                                     std::size_t(999), std::size_t(1000), CWindowFile::kDefaultWindow}) {
        SCOPED_TRACE("window " + std::to_string(window));
        CFile source(path.c_str(), CFile::modeRead | CFile::typeBinary);
        CWindowFile f(source, window);
        EXPECT_EQ(f.GetLength(), bytes.size());
        EXPECT_EQ(answers(f, steps), expected);
    }
}

TEST(WindowFileTest, AFileCutShortWhileReadIsAnErrorAndWritingIsRefused)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("cut.bin").toStdString();
    writeBytes(path, patternBytes(100));
    CFile source(path.c_str(), CFile::modeRead | CFile::typeBinary);
    CWindowFile f(source, 16);
    // The file now ends before the length the window took: the bytes past its new end
    // are not there.
    writeBytes(path, patternBytes(20));
    uint8_t buf[16];
    EXPECT_EQ(f.Read(buf, 16), 16u);
    try {
        f.Read(buf, 16);
        FAIL() << "a read past the file's new end answered";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::endOfFile);
        EXPECT_NE(e.m_message.str().find("cut.bin"), std::string::npos);
    }
    EXPECT_THROW(f.Write(buf, 1), CFileException);
    EXPECT_THROW(f.SetLength(0), CFileException);
    EXPECT_THROW(f.Seek(-1, CFile::begin), CFileException);
}

TEST(WindowFileTest, AClosedWindowHandsOutNoMoreFields)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("closed.bin").toStdString();
    writeBytes(path, patternBytes(100));
    CFile source(path.c_str(), CFile::modeRead | CFile::typeBinary);
    CWindowFile f(source, 64);
    readU32(f);  // the window now holds the bytes after the field
    EXPECT_EQ(f.GetPosition(), 4u);
    f.Close();
    EXPECT_THROW(readU32(f), CFileException);
    EXPECT_EQ(f.GetPosition(), 4u);
}
