// CDigestFile: gathers the bytes written to it into a small buffer, mixes them into the
// hash a block at a time and forgets them.
//
// The hash: four 64-bit lanes take one word of each 32-byte block. A lane's step xors
// the word in and multiplies by an odd constant to 128 bits, folding the two halves
// together: the high half depends on every bit of the lane, so a change anywhere in a
// word reaches all of the lane at once (a plain 64-bit multiply carries a change only
// upwards, and a flip of a word's top bit could be undone by one flip in the next block).
// Two streams that differ leave the same lanes behind with a chance near 2^-64 per lane
// for changes not made to that end. The end folds the four lanes and the length into
// two 64-bit halves through two chains of an avalanche mix, each one-to-one in every
// lane. The digest lives only in memory, so the words are read in the host's order.
#include "app/DigestFile.h"

#include <bit>
#include <cstring>

namespace {

// Odd multipliers and starting lanes: the fractional parts of the golden ratio and of
// the square roots of the first primes, chosen for their even spread of bits.
constexpr uint64_t kMul[4] = {0x9E3779B97F4A7C15ull, 0xBB67AE8584CAA73Bull, 0x3C6EF372FE94F82Bull,
                              0xA54FF53A5F1D36F1ull};
constexpr uint64_t kStart[4] = {0x510E527FADE682D1ull, 0x9B05688C2B3E6C1Full, 0x1F83D9ABFB41BD6Bull,
                                0x5BE0CD19137E2179ull};

inline uint64_t word(const uint8_t* p)
{
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// The full product of two 64-bit words (one instruction on the hosts we build for).
__extension__ typedef unsigned __int128 Product;

inline uint64_t step(uint64_t lane, uint64_t w, uint64_t mul)
{
    const Product p = Product(lane ^ w) * mul;
    return uint64_t(p) ^ uint64_t(p >> 64);
}

// Whole blocks into the lanes; the lanes live in registers for the run.
void mixBlocks(std::array<uint64_t, 4>& lanes, const uint8_t* p, std::size_t blocks)
{
    uint64_t a = lanes[0], b = lanes[1], c = lanes[2], d = lanes[3];
    for (; blocks; --blocks, p += CDigestFile::kBlock) {
        a = step(a, word(p), kMul[0]);
        b = step(b, word(p + 8), kMul[1]);
        c = step(c, word(p + 16), kMul[2]);
        d = step(d, word(p + 24), kMul[3]);
    }
    lanes = {a, b, c, d};
}

// n bytes, W <= n <= 2W, as a move of W bytes from the start and one to the end.
template <std::size_t W>
inline void twoMoves(uint8_t* to, const uint8_t* from, std::size_t n)
{
    std::memcpy(to, from, W);
    std::memcpy(to + n - W, from + n - W, W);
}

// Copies n <= 32 bytes as two moves of the widest size that fits, overlapping in the
// middle, so that no field calls out for its copy.
inline void copyShort(uint8_t* to, const uint8_t* from, std::size_t n)
{
    if (n >= 16)
        twoMoves<16>(to, from, n);
    else if (n >= 8)
        twoMoves<8>(to, from, n);
    else if (n >= 4)
        twoMoves<4>(to, from, n);
    else if (n) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

// Every input bit reaches every output bit; one-to-one.
inline uint64_t avalanche(uint64_t x)
{
    x ^= x >> 31;
    x *= kMul[1];
    x ^= x >> 27;
    x *= kMul[0];
    x ^= x >> 32;
    return x;
}

}  // namespace

CDigestFile::CDigestFile() : m_lanes{kStart[0], kStart[1], kStart[2], kStart[3]} {}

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
    const uint8_t* p = static_cast<const uint8_t*>(buf);
    if (count <= kBlock && m_fill <= kBuffer - kBlock && m_open) {
        copyShort(m_buffer + m_fill, p, count);
        m_fill += count;
        return;
    }
    writeAny(p, count);
}

void CDigestFile::writeAny(const uint8_t* p, UINT count)
{
    if (!m_open)
        throw CFileException(CFileException::generic, "", "Write to a closed digest");
    if (count <= kBuffer - m_fill) {
        std::memcpy(m_buffer + m_fill, p, count);
        m_fill += count;
        return;
    }
    // More than the buffer holds: fill it and hash it whole ...
    const UINT take = kBuffer - m_fill;
    std::memcpy(m_buffer + m_fill, p, take);
    mixBlocks(m_lanes, m_buffer, kBuffer / kBlock);
    m_hashed += kBuffer;
    p += take;
    count -= take;
    // ... then the whole blocks straight from the caller's bytes, and keep the rest.
    const std::size_t blocks = count / kBlock;
    mixBlocks(m_lanes, p, blocks);
    m_hashed += blocks * kBlock;
    m_fill = UINT(count - blocks * kBlock);
    std::memcpy(m_buffer, p + blocks * kBlock, m_fill);
}

int64_t CDigestFile::Seek(int64_t off, UINT from)
{
    const int64_t length = int64_t(GetLength());
    const int64_t target = from == begin ? off : length + off;
    if (target != length)
        throw CFileException(CFileException::badSeek, "", "A digest cannot move back over what it hashed");
    return target;
}

void CDigestFile::SetLength(uint64_t len)
{
    if (len != GetLength())
        throw CFileException(CFileException::generic, "", "A digest cannot change its length");
}

CContentDigest CDigestFile::digest() const
{
    // The buffered bytes go into copies of the lanes, so that writing may go on.
    std::array<uint64_t, 4> lanes = m_lanes;
    const std::size_t whole = m_fill / kBlock;
    mixBlocks(lanes, m_buffer, whole);
    if (const std::size_t rest = m_fill % kBlock) {
        // The last block is padded with zeros; the length told apart "a" and "a\0".
        uint8_t last[kBlock] = {};
        std::memcpy(last, m_buffer + whole * kBlock, rest);
        mixBlocks(lanes, last, 1);
    }
    CContentDigest d;
    d.valid = true;
    d.length = GetLength();
    uint64_t lo = d.length * kMul[2] + kStart[0];
    uint64_t hi = std::rotl(d.length, 32) ^ kStart[3];
    for (int i = 0; i < 4; ++i) {
        lo = avalanche(lo + lanes[std::size_t(i)]);
        hi = avalanche(hi ^ std::rotl(lanes[std::size_t(3 - i)], 21));
    }
    std::memcpy(d.hash.data(), &lo, 8);
    std::memcpy(d.hash.data() + 8, &hi, 8);
    return d;
}
