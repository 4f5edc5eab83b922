// CImagex: reading uncompressed BMP files into a header, colour table and pixel rows.
// Every size in the file is checked against the file's length before anything is
// allocated, and a failure leaves the bitmap empty with its reason, which the user
// sees once. Also the palettes, the pixel colours of every depth and the copies onto
// a device context.
#include "figures/Imagex.h"

#include "platform/DC.h"
#include "platform/Gdi.h"
#include "platform/Message.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

namespace {

// Bytes of one 32-bit aligned row, without overflow for any width of a file.
int64_t rowBytes(int64_t width, int bits)
{
    // Adding 31 before the whole-number division rounds the bit count up to full 32-bit words:
    // width 3 at 24 bits is 72 bits, (72 + 31) / 32 = 3 words, so 12 bytes.
    return ((width * bits + 31) / 32) * 4;
}

// A negative height marks a top-down bitmap, so its size is the row count. The value is widened
// before the minus because the lowest LONG has no positive counterpart in 32 bits.
int64_t rowsOf(LONG height)
{
    return height < 0 ? -int64_t(height) : int64_t(height);
}

// The value of the bits of mask in v, scaled to 0..255.
BYTE masked(DWORD v, DWORD mask)
{
    // A zero mask has to leave here: the loop below would find no set bit to stop at, and max
    // would become a zero divisor.
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!(mask & (1u << shift)))
        ++shift;
    // Mask 0x03E0 gives shift 5 and max 31, so v = 0x0200 yields 16 * 255 / 31 = 131, and a full
    // field yields 255.
    const DWORD max = mask >> shift;
    return BYTE(((v & mask) >> shift) * 255 / max);
}

}  // namespace

CImagex::CImagex()
{
    DeleteObject();
}

// A constructor cannot hand back the result of Create, so after a failed load the object is simply
// empty, with the reason in error.
CImagex::CImagex(CDC* hDC, const char* szFileName, int bT, COLORREF crT) : bTrans(bT), crTransColor(crT)
{
    DeleteObject();
    Create(hDC, szFileName);
}

CImagex::CImagex(CDC* hDC, int iWidth, int iHeight, COLORREF crColor)
{
    DeleteObject();
    Create(hDC, iWidth, iHeight, crColor);
}

CImagex::CImagex(CDC* hDC, UINT uiResID, HINSTANCE hInstance, int bT, COLORREF crT) : bTrans(bT), crTransColor(crT)
{
    DeleteObject();
    Create(hDC, uiResID, hInstance);
}

CImagex::~CImagex()
{
    ReleaseMemoryDC(TRUE);
}

// Brings the object back to the empty state; the constructors also use it to set the starting
// values. The loaders call it before they look at their arguments, so a failed load also drops the
// previous picture. The memory DC goes too, since it holds a copy of the old pixels. error, bTrans
// and crTransColor are left as they are.
void CImagex::DeleteObject()
{
    ReleaseMemoryDC(TRUE);
    m_bits.clear();
    m_bits.shrink_to_fit();
    m_ppvBits = nullptr;
    std::memset(static_cast<void*>(&m_DIBinfo), 0, sizeof(m_DIBinfo));
    m_iWidth = 0;
    m_iHeight = 0;
    m_iColorDataType = 0;
    m_iColorTableSize = 0;
    m_Palette = CPalette();
}

bool CImagex::fail(const CString& what)
{
    DeleteObject();
    error = what;
    // A texture is read at every redraw: the user hears of each failure once.
    static std::set<std::string> reported;
    // The set is shared by all CImagex objects and keyed by the whole text, so the same file
    // failing for another reason is reported again. error is set whether or not the box appears.
    if (reported.insert(what.toStdString()).second)
        AfxMessageBox(what.c_str(), MB_OK | MB_ICONERROR);
    return false;
}

int CImagex::BytesPerLine(int nWidth, int nBitsPerPixel)
{
    // Rounds the bits up to a multiple of 32 by clearing the low five bits: 10 pixels at 24 bits
    // are 240, 240 + 31 = 271 becomes 256, which is 32 bytes.
    return int(((int64_t(nWidth) * nBitsPerPixel + 31) & ~int64_t(31)) / 8);
}

// Counts the four-byte entries that follow the header. 0 means a supported depth without a table,
// while -1 means an unsupported depth, so callers must test for a negative value before using the
// count as a size.
int CImagex::NumColorEntries(int nBitsPerPixel, int nCompression, DWORD biClrUsed)
{
    int n = 0;
    switch (nBitsPerPixel) {
    case 1:
        n = 2;
        break;
    case 4:
        n = 16;
        break;
    case 8:
        n = 256;
        break;
    case 24:
        n = 0;
        break;
    case 16:
    case 32:
        // With BI_BITFIELDS the three channel masks stand where the colour table would be, so they
        // are counted, read and copied as three entries; pixel() takes them from there.
        n = nCompression == BI_BITFIELDS ? 3 : 0;
        break;
    default:
        return -1;
    }
    // biClrUsed can only shrink the table: at 8 bits, 16 gives 16 entries, while 0 or 300 leaves
    // 256. This keeps a file's number from exceeding what the depth can index.
    if (biClrUsed > 0 && biClrUsed <= DWORD(n))
        n = int(biClrUsed);
    return n;
}

BOOL CImagex::Create(CDC* hDC, const char* szFileName)
{
    DeleteObject();
    error = CString();
    const CString file = szFileName ? szFileName : "";
    std::ifstream in(file.toStdString(), std::ios::binary);
    if (!in)
        return fail("Could not open the bitmap '" + file + "'");
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    in.seekg(0);
    // tellg answers -1 on failure, which becomes an empty buffer here, like an empty file; readBmp
    // then fails on the missing file header.
    std::vector<BYTE> bytes(length > 0 ? std::size_t(length) : 0);
    if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())))
        return fail("Failed to read the file header of '" + file + "'");
    return readBmp(hDC, bytes, file);
}

BOOL CImagex::Create(CDC* hDC, UINT uiResID, HINSTANCE hInstance)
{
    std::vector<BYTE> bytes;
    const bool found = CResourceModule::of(hInstance).bitmap(uiResID, bytes);
    CString name;
    name.Format("bitmap resource %u", uiResID);
    return fromResource(hDC, hInstance, found, bytes, name);
}

BOOL CImagex::SetBitmap(CDC* hdc, HINSTANCE hInstance, UINT nIDResource)
{
    return Create(hdc, nIDResource, hInstance);
}

BOOL CImagex::SetBitmap(CDC* hdc, HINSTANCE hInstance, const char* lpszResourceName)
{
    std::vector<BYTE> bytes;
    const bool found = CResourceModule::of(hInstance).bitmap(lpszResourceName, bytes);
    return fromResource(hdc, hInstance, found, bytes,
                        "bitmap resource " + CString(lpszResourceName ? lpszResourceName : ""));
}

// Common end of both resource loaders: it turns a resource that was not found into a reported
// failure and otherwise parses the bytes exactly like those of a file.
BOOL CImagex::fromResource(CDC* hDC, HINSTANCE, bool found, const std::vector<BYTE>& bytes, const CString& name)
{
    DeleteObject();
    error = CString();
    if (!found)
        return fail("Unable to load the " + name);
    return readBmp(hDC, bytes, name);
}

namespace {

// A little-endian reader over a file's bytes that answers false past the end.
struct ByteReader {
    const std::vector<BYTE>& b;
    std::size_t at = 0;
    bool read(void* to, std::size_t n)
    {
        // The inner min keeps the unsigned subtraction from wrapping if at were beyond the end. A
        // refused read changes neither the target nor the position.
        if (n > b.size() - std::min(at, b.size()))
            return false;
        std::memcpy(to, b.data() + at, n);
        at += n;
        return true;
    }
};

}  // namespace

// Parses a complete BMP image held in memory, file header included. The headers are checked step
// by step, and SetBitmap receives the pixels only once their place and size are known to fit. The
// failures in here go through fail(), which empties the object again.
BOOL CImagex::readBmp(CDC* hDC, const std::vector<BYTE>& bytes, const CString& file)
{
    DeleteObject();
    error = CString();
    const CString named = "The bitmap '" + file + "'";
    const int64_t length = int64_t(bytes.size());
    ByteReader in{bytes};

    BITMAPFILEHEADER fh;
    if (!in.read(&fh, sizeof fh))
        return fail("Failed to read the file header of '" + file + "'");
    // The file starts with the letters BM; read as a little-endian word, 'B' (0x42) is the low
    // byte and 'M' (0x4D) the high one.
    if (fh.bfType != 0x4D42)
        return fail("'" + file + "' is not a bitmap file");
    DIBINFO info{};
    if (!in.read(&info.bmiHeader, sizeof info.bmiHeader))
        return fail("Failed to read BITMAPINFOHEADER of '" + file + "'");
    // Only the 40-byte BITMAPINFOHEADER is accepted, because the colour table is read directly
    // behind it; with a longer or shorter header those bytes would be something else.
    if (info.bmiHeader.biSize != 40)
        return fail("'" + file + "' is not a Windows DIB");
    const BITMAPINFOHEADER& h = info.bmiHeader;
    const int nColors = NumColorEntries(h.biBitCount, int(h.biCompression), h.biClrUsed);
    if (nColors < 0)
        return fail(named + " has an unsupported bit depth");
    const bool fields = h.biCompression == BI_BITFIELDS && (h.biBitCount == 16 || h.biBitCount == 32);
    if (h.biCompression != BI_RGB && !fields)
        return fail(named + " is compressed, which this program does not read");
    if (nColors > 0 && !in.read(info.ColorTable(), std::size_t(nColors) * 4))
        return fail("Failed to read the color table of '" + file + "'");
    // A negative height passes, as it means rows stored top-down; a negative width has no such
    // meaning and is refused.
    if (h.biWidth <= 0 || h.biHeight == 0)
        return fail(named + " has no pixels");

    // The rows must lie in the file, after the headers and the colour table.
    const int64_t headers = int64_t(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)) + 4 * int64_t(nColors);
    // For a 24-bit file the pixels can start at 14 + 40 = 54 at the earliest; with 256 colours it
    // is 54 + 1024 = 1078. A gap after the table is allowed.
    if (int64_t(fh.bfOffBits) < headers || int64_t(fh.bfOffBits) > length)
        return fail(named + " is damaged: its pixels do not start inside the file");
    const int64_t rowsSize = rowBytes(h.biWidth, h.biBitCount) * rowsOf(h.biHeight);
    if (rowsSize > length - int64_t(fh.bfOffBits))
        return fail(named + " is damaged: the file is shorter than its pixels");
    // The file header's own size is used only if it is plausible. For two rows of 8 bytes at
    // offset 54, a bfSize of 70 gives 16, and a bfSize of 0 gives -54, which is replaced by the 16
    // bytes of the rows.
    int64_t size = int64_t(fh.bfSize) - int64_t(fh.bfOffBits);
    if (size > rowsSize || size <= 0)
        size = rowsSize;
    const BYTE* bits = bytes.data() + fh.bfOffBits;
    // SetBitmap takes biSizeImage as the number of bytes to copy, so the file's own value is
    // replaced by the size checked above.
    info.bmiHeader.biSizeImage = DWORD(size);
    if (!SetBitmap(hDC, &info, bits))
        return fail("Failed to set the bitmap info of '" + file + "'");
    return TRUE;
}

// Copies a DIB into the object; the other loaders end here. The header must be followed by as many
// table entries as NumColorEntries counts, and lpBits must hold biSizeImage bytes, or whole rows
// if that is 0. Neither pointer may lead into this object, because DeleteObject clears it first. A
// refusal returns FALSE without a message.
BOOL CImagex::SetBitmap(CDC*, const BITMAPINFO* lpBitmapInfo, const void* lpBits)
{
    DeleteObject();
    if (!lpBitmapInfo || !lpBits)
        return FALSE;
    const BITMAPINFOHEADER& h = lpBitmapInfo->bmiHeader;
    const int n = NumColorEntries(h.biBitCount, int(h.biCompression), h.biClrUsed);
    if (n < 0 || h.biWidth <= 0 || h.biHeight == 0)
        return FALSE;
    m_iWidth = h.biWidth;
    m_iHeight = h.biHeight;
    m_iColorTableSize = unsigned(n);
    // Copies just the entries in use; the rest of the table stays zero from DeleteObject.
    std::memcpy(static_cast<void*>(&m_DIBinfo), lpBitmapInfo, sizeof(BITMAPINFOHEADER) + 4 * std::size_t(n));
    const int64_t rowsSize = rowBytes(h.biWidth, h.biBitCount) * rowsOf(h.biHeight);
    if (m_DIBinfo.bmiHeader.biSizeImage == 0)
        m_DIBinfo.bmiHeader.biSizeImage = DWORD(rowsSize);
    // The section always holds whole rows; bits beyond those given stay zero.
    m_bits.assign(std::size_t(rowsSize), 0);
    // The smaller of the two sizes is copied, so a biSizeImage larger than the rows cannot write
    // past m_bits.
    std::memcpy(m_bits.data(), lpBits, std::min<std::size_t>(m_DIBinfo.bmiHeader.biSizeImage, m_bits.size()));
    // Must be set before CreatePalette, which gives up when there are no pixels.
    m_ppvBits = m_bits.data();
    CreatePalette();
    return TRUE;
}

BOOL CImagex::SetBitmap(CDC* hdc, CBitmap* hBitmap, CPalette* hPal)
{
    DeleteObject();
    if (!hBitmap)
        return FALSE;
    DIBINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{};
    // With a bit count of 0 and no buffer, GetDIBits only fills in the header, which is how the
    // bitmap's dimensions are learned.
    info.bmiHeader.biBitCount = 0;
    if (!::GetDIBits(hdc, hBitmap, 0, 0, nullptr, &info, DIB_RGB_COLORS) || info.bmiHeader.biWidth <= 0 ||
        info.bmiHeader.biHeight <= 0)
        return FALSE;
    // The pixels are requested as plain 32-bit whatever the bitmap's own depth, so no colour table
    // is needed. The height stays positive, so the rows arrive bottom-up.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biClrUsed = 0;
    const UINT rows = UINT(info.bmiHeader.biHeight);
    std::vector<BYTE> bits(std::size_t(rowBytes(info.bmiHeader.biWidth, 32)) * rows);
    if (::GetDIBits(hdc, hBitmap, 0, rows, bits.data(), &info, DIB_RGB_COLORS) != int(rows))
        return FALSE;
    info.bmiHeader.biSizeImage = DWORD(bits.size());
    if (!SetBitmap(hdc, &info, bits.data()))
        return FALSE;
    if (hPal)
        SetPalette(hPal);
    return TRUE;
}

// Makes a 32-bit picture of one colour and, when hdc is given, paints it at once at the origin.
// The result tells whether the picture was made; the outcome of that painting is not passed on.
BOOL CImagex::Create(CDC* hdc, int iWidth, int iHeight, COLORREF crColor)
{
    DeleteObject();
    if (iWidth <= 0 || iHeight <= 0)
        return FALSE;
    DIBINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{};
    info.bmiHeader.biWidth = iWidth;
    info.bmiHeader.biHeight = iHeight;
    info.bmiHeader.biBitCount = 32;
    std::vector<BYTE> bits(std::size_t(iWidth) * std::size_t(iHeight) * 4);
    // DIB pixels store blue first, while a COLORREF has red in its low byte, hence the reversed
    // order. Rows of four-byte pixels are already 32-bit aligned and need no padding.
    for (std::size_t i = 0; i < bits.size(); i += 4) {
        bits[i] = GetBValue(crColor);
        bits[i + 1] = GetGValue(crColor);
        bits[i + 2] = GetRValue(crColor);
        bits[i + 3] = 0;
    }
    if (!SetBitmap(hdc, &info, bits.data()))
        return FALSE;
    if (hdc)
        Draw(hdc, 0, 0);
    return TRUE;
}

// ---- palettes ------------------------------------------------------------------------

const RGBQUAD* CImagex::stdColors()
{
    // Built on the first call and kept for the life of the program, so the returned pointer stays
    // valid. The parts fill the 256 entries without overlap: static colours at 0 to 9 and 246 to
    // 255, the cube at 10 to 224, the greys at 225 to 245.
    static const std::array<RGBQUAD, 256> table = [] {
        std::array<RGBQUAD, 256> t{};
        auto set = [&](int i, BYTE b0, BYTE b1, BYTE b2) { t[std::size_t(i)] = RGBQUAD{b0, b1, b2, 0}; };
        // The twenty static colours, as their first three bytes.
        const BYTE statics[20][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},
                                     {0, 0, 128},     {128, 0, 128},   {0, 128, 128},   {192, 192, 192},
                                     {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164},
                                     {128, 128, 128}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
                                     {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
        // The first ten stay at 0 to 9, and the others move to the end: i = 10 lands at 246 and i
        // = 19 at 255.
        for (int i = 0; i < 20; ++i)
            set(i < 10 ? i : 236 + i, statics[i][0], statics[i][1], statics[i][2]);
        // The halftone cube of six levels a channel, black left out (it is entry 0),
        // the first byte running fastest; then a ramp of greys up to 242.
        const BYTE levels[6] = {0, 44, 86, 135, 192, 255};
        // k is read as a three-digit number in base 6. For k = 100 the digits are 4, 4 and 2, so
        // entry 109 gets 192, 192, 86.
        for (int k = 1; k < 216; ++k)
            set(9 + k, levels[k % 6], levels[(k / 6) % 6], levels[k / 36]);
        for (int i = 225; i <= 245; ++i) {
            // Steps of 11: entry 225 gets 242 - 220 = 22 and entry 245 gets 242.
            const BYTE g = BYTE(242 - 11 * (245 - i));
            set(i, g, g, g);
        }
        return t;
    }();
    return table.data();
}

BOOL CImagex::CreateHalftonePalette(CPalette& palette, int nNumColors)
{
    palette = CPalette();
    // Requests are rounded up to a palette of 2, 16 or 256 colours; zero, negative and larger
    // numbers all give 256.
    const int n = (nNumColors == 1 || nNumColors == 2) ? 2 : (nNumColors >= 3 && nNumColors <= 16) ? 16 : 256;
    const RGBQUAD* std = stdColors();
    // For n = 16, k = 0 to 7 takes entries 0 to 7 and k = 8 to 15 takes 248 to 255; for n = 256
    // the index is k itself.
    for (int k = 0; k < n; ++k) {
        // The first and the last colours of the table: its ends hold the static colours.
        const int i = k < n / 2 ? k : 256 - n + k;
        palette.entries.push_back(PALETTEENTRY{std[i].rgbRed, std[i].rgbGreen, std[i].rgbBlue, 0});
    }
    return TRUE;
}

BOOL CImagex::CreatePalette()
{
    m_Palette = CPalette();
    if (!m_ppvBits)
        return FALSE;
    // Pictures without a colour table still get a palette, the full halftone one.
    if (m_iColorTableSize == 0)
        return CreateHalftonePalette(m_Palette, 256);
    const RGBQUAD* table = m_DIBinfo.ColorTable();
    for (unsigned i = 0; i < m_iColorTableSize; ++i)
        m_Palette.entries.push_back(PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0});
    return !m_Palette.empty();
}

BOOL CImagex::SetPalette(const CPalette* pPalette)
{
    if (!pPalette)
        return FALSE;
    // The table keeps its size: surplus palette entries are ignored, and a shorter palette leaves
    // the remaining colours as they were.
    const std::size_t n = std::min<std::size_t>(pPalette->entries.size(), m_iColorTableSize);
    RGBQUAD* table = m_DIBinfo.ColorTable();
    for (std::size_t i = 0; i < n; ++i) {
        const PALETTEENTRY& e = pPalette->entries[i];
        // PALETTEENTRY and RGBQUAD order their channels differently, so they are assigned by name;
        // m_Palette is then rebuilt from the changed table.
        table[i] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
    }
    CreatePalette();
    return TRUE;
}

BOOL CImagex::SetLogPalette(const LOGPALETTE* pLogPalette)
{
    // 0x300 is the version number that Windows defines for a LOGPALETTE.
    if (!pLogPalette || pLogPalette->palVersion != 0x300)
        return FALSE;
    CPalette p;
    const std::size_t n = std::min<std::size_t>(pLogPalette->palNumEntries, 256);
    p.entries.assign(pLogPalette->palPalEntry, pLogPalette->palPalEntry + n);
    return SetPalette(&p);
}

BOOL CImagex::FillDIBColorTable(UINT nNumColors, const RGBQUAD* pRGB)
{
    if (!pRGB)
        return FALSE;
    // pRGB has to supply at least this many colours; entries beyond them are kept.
    const std::size_t n = std::min<std::size_t>(nNumColors, m_iColorTableSize);
    std::copy(pRGB, pRGB + n, m_DIBinfo.ColorTable());
    CreatePalette();
    return TRUE;
}

UINT CImagex::GetColorTableEntries(CDC* hdc, CBitmap* hBitmap)
{
    DIBINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{};
    info.bmiHeader.biBitCount = 0;
    if (!hBitmap || !::GetDIBits(hdc, hBitmap, 0, 0, nullptr, &info, DIB_RGB_COLORS))
        return 0;
    // Passing 0 for the used colours gives the full count of the depth, and an unsupported depth
    // (-1) is answered as 0.
    const int n = NumColorEntries(info.bmiHeader.biBitCount, int(info.bmiHeader.biCompression), 0);
    return n > 0 ? UINT(n) : 0;
}

// ---- pixels and drawing ----------------------------------------------------------------

RGBQUAD CImagex::pixel(int x, int y) const
{
    // y counts from the top whatever the storage order. Points outside the picture, or an empty
    // picture, give a zero quad, which is black.
    if (!m_ppvBits || x < 0 || y < 0 || x >= m_iWidth || y >= int(rowsOf(m_iHeight)))
        return RGBQUAD{};
    const int bits = m_DIBinfo.bmiHeader.biBitCount;
    const int64_t rows = rowsOf(m_iHeight);
    const int64_t r = m_iHeight > 0 ? rows - 1 - y : y;  // bottom-up rows store the top row last
    const BYTE* row = m_bits.data() + r * rowBytes(m_iWidth, bits);
    auto indexed = [&](unsigned i) {
        // A short table is legal, so an 8-bit pixel may hold 200 where only 16 entries exist; such
        // an index gives black instead of a stray entry.
        if (i >= m_iColorTableSize)
            return RGBQUAD{};
        RGBQUAD c = m_DIBinfo.bmiColors[i];
        c.rgbReserved = 0;
        return c;
    };
    const bool fields = m_DIBinfo.bmiHeader.biCompression == BI_BITFIELDS;
    DWORD masks[3] = {0, 0, 0};
    // The masks are stored red, green, blue, whereas RGBQUAD starts with blue; that is why
    // masks[2] comes first below.
    if (fields)
        std::memcpy(masks, m_DIBinfo.bmiColors, sizeof masks);
    switch (bits) {
    case 1:
        // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5.
        return indexed((row[x / 8] >> (7 - x % 8)) & 1);
    case 4:
        // Two pixels share a byte, with the even x in the upper half.
        return indexed(x % 2 ? row[x / 2] & 0x0F : row[x / 2] >> 4);
    case 8:
        return indexed(row[x]);
    case 16: {
        const DWORD v = DWORD(row[2 * x]) | DWORD(row[2 * x + 1]) << 8;
        // Without masks a 16-bit pixel has five bits per channel, blue lowest, and the top bit is
        // unused.
        if (!fields)
            return RGBQUAD{masked(v, 0x001F), masked(v, 0x03E0), masked(v, 0x7C00), 0};
        return RGBQUAD{masked(v, masks[2]), masked(v, masks[1]), masked(v, masks[0]), 0};
    }
    case 24:
        return RGBQUAD{row[3 * x], row[3 * x + 1], row[3 * x + 2], 0};
    case 32: {
        if (!fields)
            return RGBQUAD{row[4 * x], row[4 * x + 1], row[4 * x + 2], 0};
        DWORD v = 0;
        std::memcpy(&v, row + 4 * x, 4);
        return RGBQUAD{masked(v, masks[2]), masked(v, masks[1]), masked(v, masks[0]), 0};
    }
    default:
        return RGBQUAD{};
    }
}

// Gives the picture as red, green, blue bytes, top row first and without padding between rows;
// empty when there are no pixels.
std::vector<BYTE> CImagex::ConvertRGB() const
{
    std::vector<BYTE> out;
    if (!m_ppvBits)
        return out;
    const int rows = int(rowsOf(m_iHeight));
    out.reserve(std::size_t(m_iWidth) * std::size_t(rows) * 3);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < m_iWidth; ++x) {
            const RGBQUAD c = pixel(x, y);
            out.insert(out.end(), {c.rgbRed, c.rgbGreen, c.rgbBlue});
        }
    return out;
}

bool CImagex::toBitmap(CBitmap& out) const
{
    if (!m_ppvBits)
        return false;
    const int rows = int(rowsOf(m_iHeight));
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{};
    info.bmiHeader.biWidth = m_iWidth;
    // The negative height makes the section top-down, so p can run straight through it in the
    // order of the loops; 32-bit rows have no padding to skip.
    info.bmiHeader.biHeight = -rows;  // top-down
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    if (!out.CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits) || !bits)
        return false;
    BYTE* p = static_cast<BYTE*>(bits);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < m_iWidth; ++x, p += 4) {
            const RGBQUAD c = pixel(x, y);
            p[0] = c.rgbBlue;
            p[1] = c.rgbGreen;
            p[2] = c.rgbRed;
            // pixel() leaves the fourth byte 0, which a reader that treats it as alpha would take
            // for transparent, so it is set to opaque here.
            p[3] = 0xFF;
        }
    return true;
}

// Builds the memory DC on first use and then returns the same one, whatever hDC is passed, until
// ReleaseMemoryDC. The object keeps ownership, so callers must not delete it. Null when hDC is
// null at the first call, there are no pixels, or a GDI step fails.
CDC* CImagex::GetMemoryDC(CDC* hDC)
{
    if (m_MemDC)
        return m_MemDC.get();
    auto bmp = std::make_unique<CBitmap>();
    if (!hDC || !toBitmap(*bmp))
        return nullptr;
    auto mem = std::make_unique<CDC>();
    if (!mem->CreateCompatibleDC(hDC))
        return nullptr;
    // The members are assigned only after the steps that can fail, so an early return leaves no
    // half-built cache. The previously selected bitmap is kept for ReleaseMemoryDC to put back.
    m_hOldBitmap = mem->SelectObject(bmp.get());
    m_memBitmap = std::move(bmp);
    m_MemDC = std::move(mem);
    return m_MemDC.get();
}

void CImagex::ReleaseMemoryDC(BOOL)
{
    if (!m_MemDC)
        return;
    // The order matters: GDI does not delete a bitmap while it is selected into a DC, so the old
    // one is selected back first, then the DC goes and the bitmap last.
    if (m_hOldBitmap)
        m_MemDC->SelectObject(m_hOldBitmap);
    m_hOldBitmap = nullptr;
    m_MemDC.reset();
    m_memBitmap.reset();
}

BOOL CImagex::DrawPart(CDC* hDC, int x, int y, int xPart, int yPart, int wPart, int hPart)
{
    CDC* mem = hDC ? GetMemoryDC(hDC) : nullptr;
    if (!mem)
        return FALSE;
    return hDC->BitBlt(x, y, wPart, hPart, mem, xPart, yPart, SRCCOPY);
}

BOOL CImagex::Draw(CDC* hDC, int x, int y)
{
    // An empty picture has no memory DC, so DrawPart answers FALSE and nothing is drawn.
    return DrawPart(hDC, x, y, 0, 0, m_iWidth, int(rowsOf(m_iHeight)));
}
