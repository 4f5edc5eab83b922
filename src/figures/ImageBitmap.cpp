// CImage's bitmap routines: a DIB header for a device bitmap, the bitmap packed as a
// DIB (header, colour table, bottom-up rows) and written as a BMP file. Device
// bitmaps here hold 32 bits per pixel, so the packed rows are always 32-bit.
#include "figures/Image.h"

#include "platform/Dib.h"
#include "platform/Gdi.h"

#include <cstring>
#include <fstream>

namespace {

// The next of the DIB depths 1, 4, 8, 16, 24, 32 from bits.
WORD dibDepth(int bits)
{
    for (WORD d : {1, 4, 8, 16, 24, 32})
        if (bits <= d)
            return d;
    return 32;
}

BITMAPINFOHEADER* headerOf(std::vector<BYTE>& block)
{
    return reinterpret_cast<BITMAPINFOHEADER*>(block.data());
}

}  // namespace

DWORD CImage::GetColorTableSize(WORD wBitCount)
{
    switch (wBitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

std::vector<BYTE> CImage::CreateBMPInfo(CBitmap* hBMP, bool set)
{
    BITMAP bm;
    if (!hBMP || !hBMP->GetBitmap(&bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return {};
    const WORD bits = set ? 32 : WORD(bm.bmPlanes * bm.bmBitsPixel);
    const WORD depth = dibDepth(bits);
    const std::size_t colours = depth < 16 ? std::size_t(1) << depth : 0;
    std::vector<BYTE> block(sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD), 0);
    BITMAPINFOHEADER& h = *headerOf(block);
    h = BITMAPINFOHEADER{};
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = bm.bmWidth;
    h.biHeight = bm.bmHeight;
    h.biPlanes = bm.bmPlanes;
    h.biBitCount = bits;
    h.biCompression = BI_RGB;
    h.biSizeImage = dibRowBytes(bm.bmWidth, bits) * DWORD(bm.bmHeight);
    return block;
}

std::vector<BYTE> CImage::ConvertDDBtoDIB(CBitmap* pBmp, CDC* hdc)
{
    // The device bitmap's own depth; the copy below reads 24 or 32 bits per pixel.
    std::vector<BYTE> block = CreateBMPInfo(pBmp, true);
    if (block.empty())
        return {};
    BITMAPINFOHEADER& h = *headerOf(block);
    const std::size_t headerBytes = sizeof(BITMAPINFOHEADER) + GetColorTableSize(h.biBitCount) * sizeof(RGBQUAD);
    // The first call only learns the image size; a driver may leave it 0.
    if (!GetDIBits(hdc, pBmp, 0, UINT(h.biHeight), nullptr, reinterpret_cast<BITMAPINFO*>(block.data()),
                   DIB_RGB_COLORS))
        return {};
    if (headerOf(block)->biSizeImage == 0)
        headerOf(block)->biSizeImage = dibRowBytes(h.biWidth, h.biBitCount) * DWORD(h.biHeight);
    const DWORD image = headerOf(block)->biSizeImage;
    block.resize(headerBytes + image, 0);
    BITMAPINFOHEADER& hh = *headerOf(block);
    if (GetDIBits(hdc, pBmp, 0, UINT(hh.biHeight), block.data() + headerBytes,
                  reinterpret_cast<BITMAPINFO*>(block.data()), DIB_RGB_COLORS) != hh.biHeight)
        return {};
    return block;
}

bool CImage::CreateBMPFile(const char* file, CBitmap* hBMP, CDC* hDC, CString* why)
{
    auto fail = [&](const CString& text) {
        if (why)
            *why = text;
        return false;
    };
    const CString name = file ? file : "";
    const std::vector<BYTE> dib = ConvertDDBtoDIB(hBMP, hDC);
    if (dib.empty())
        return fail("Cannot write the bitmap '" + name + "': the picture has no pixels");
    const BITMAPINFOHEADER* h = reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
    const std::size_t bitsAt = dib.size() - h->biSizeImage;
    BITMAPFILEHEADER fh;
    fh.bfSize = DWORD(sizeof(BITMAPFILEHEADER) + dib.size());
    fh.bfOffBits = DWORD(sizeof(BITMAPFILEHEADER) + bitsAt);
    std::ofstream out(name.toStdString(), std::ios::binary | std::ios::trunc);
    if (!out)
        return fail("Cannot write the bitmap '" + name + "': the file cannot be created");
    out.write(reinterpret_cast<const char*>(&fh), sizeof fh);
    out.write(reinterpret_cast<const char*>(dib.data()), std::streamsize(dib.size()));
    out.close();
    if (!out)
        return fail("Cannot write the bitmap '" + name + "': the disk refused the data");
    return true;
}
