// CImagex: reading uncompressed BMP files into a header, colour table and pixel rows.
// Every size in the file is checked against the file's length before anything is
// allocated, and a failure leaves the bitmap empty with its reason.
#include "figures/Imagex.h"

#include <cstdint>
#include <cstring>
#include <fstream>

CImagex::CImagex()
{
    DeleteObject();
}

CImagex::CImagex(CDC* hDC, const char* szFileName, int bT, COLORREF crT) : bTrans(bT), crTransColor(crT)
{
    DeleteObject();
    Create(hDC, szFileName);
}

CImagex::~CImagex() = default;

void CImagex::DeleteObject()
{
    m_bits.clear();
    m_bits.shrink_to_fit();
    m_ppvBits = nullptr;
    std::memset(static_cast<void*>(&m_DIBinfo), 0, sizeof(m_DIBinfo));
    m_iWidth = 0;
    m_iHeight = 0;
    m_iColorDataType = 0;
    m_iColorTableSize = 0;
}

bool CImagex::fail(const CString& what)
{
    DeleteObject();
    error = what;
    return false;
}

int CImagex::BytesPerLine(int nWidth, int nBitsPerPixel)
{
    return int(((int64_t(nWidth) * nBitsPerPixel + 31) & ~int64_t(31)) / 8);
}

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
        n = nCompression == BI_BITFIELDS ? 3 : 0;
        break;
    default:
        return -1;
    }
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
        return fail("Could not open file '" + file + "'");
    in.seekg(0, std::ios::end);
    const int64_t length = int64_t(in.tellg());
    in.seekg(0);

    BITMAPFILEHEADER fh;
    if (!in.read(reinterpret_cast<char*>(&fh), sizeof fh))
        return fail("Failed to read file header of '" + file + "'");
    if (fh.bfType != 0x4D42)
        return fail("'" + file + "' is not a bitmap file");
    DIBINFO info{};
    if (!in.read(reinterpret_cast<char*>(&info.bmiHeader), sizeof info.bmiHeader))
        return fail("Failed to read BITMAPINFOHEADER of '" + file + "'");
    if (info.bmiHeader.biSize != 40)
        return fail("'" + file + "' is not a Windows DIB");
    const BITMAPINFOHEADER& h = info.bmiHeader;
    const int nColors = NumColorEntries(h.biBitCount, int(h.biCompression), h.biClrUsed);
    if (nColors < 0)
        return fail("'" + file + "' has an unsupported bit depth");
    if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS)
        return fail("'" + file + "' is compressed");
    if (nColors > 0 && !in.read(reinterpret_cast<char*>(info.ColorTable()), std::streamsize(nColors) * 4))
        return fail("Failed to read color table of '" + file + "'");
    if (h.biWidth <= 0 || h.biHeight == 0)
        return fail("'" + file + "' has no pixels");

    const int64_t rows = h.biHeight < 0 ? -int64_t(h.biHeight) : int64_t(h.biHeight);
    const int64_t rowsSize = int64_t(BytesPerLine(h.biWidth, h.biBitCount)) * rows;
    int64_t size = int64_t(fh.bfSize) - int64_t(fh.bfOffBits);
    if (size > rowsSize || size <= 0)
        size = rowsSize;
    if (int64_t(fh.bfOffBits) + size > length)
        return fail("Failed to read bits of '" + file + "': the file is truncated");
    std::vector<BYTE> bits(static_cast<std::size_t>(size));
    in.seekg(std::streamoff(fh.bfOffBits));
    if (!in.read(reinterpret_cast<char*>(bits.data()), std::streamsize(size)))
        return fail("Failed to read bits of '" + file + "'");
    info.bmiHeader.biSizeImage = DWORD(size);
    if (!SetBitmap(hDC, &info, bits.data()))
        return fail("Failed to set bitmap info of '" + file + "'");
    return TRUE;
}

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
    std::memcpy(static_cast<void*>(&m_DIBinfo), lpBitmapInfo, sizeof(BITMAPINFOHEADER) + 4 * std::size_t(n));
    const int64_t rows = h.biHeight < 0 ? -int64_t(h.biHeight) : int64_t(h.biHeight);
    const int64_t rowsSize = int64_t(BytesPerLine(h.biWidth, h.biBitCount)) * rows;
    if (m_DIBinfo.bmiHeader.biSizeImage == 0)
        m_DIBinfo.bmiHeader.biSizeImage = DWORD(rowsSize);
    // The section always holds whole rows; bits beyond those given stay zero.
    m_bits.assign(std::size_t(rowsSize), 0);
    std::memcpy(m_bits.data(), lpBits, std::min<std::size_t>(m_DIBinfo.bmiHeader.biSizeImage, m_bits.size()));
    m_ppvBits = m_bits.data();
    return TRUE;
}
