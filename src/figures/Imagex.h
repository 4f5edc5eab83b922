// CImagex: a device-independent bitmap (pixel rows the program addresses directly)
// used for texture pictures. The line and curve drawings hand an empty one to the
// scan-line fill, which takes its texels from the figure's own grid instead. It reads
// uncompressed Windows BMP files; a file it cannot read leaves it empty with the
// reason in lastError() (the program goes on).
#pragma once

#include "platform/Dib.h"
#include "platform/String.h"
#include "platform/Types.h"

#include <vector>

class CDC;

// A BITMAPINFO with room for a full 256-entry colour table.
struct DIBINFO : BITMAPINFO {
    RGBQUAD arColors[255];
    operator BITMAPINFO*() { return this; }
    operator BITMAPINFOHEADER*() { return &bmiHeader; }
    RGBQUAD* ColorTable() { return bmiColors; }
};

class CImagex {
public:
    // An empty bitmap: no pixels, size 0 x 0.
    CImagex();
    // Stores bT and crT (kept only), then Create(hDC, szFileName).
    CImagex(CDC* hDC, const char* szFileName, int bT, COLORREF crT);
    CImagex(const CImagex&) = delete;
    CImagex& operator=(const CImagex&) = delete;
    virtual ~CImagex();

    // Reads a BMP file. FALSE (and an empty bitmap) when the file is missing,
    // truncated, not a BMP, not a Windows DIB or of an unsupported depth.
    BOOL Create(CDC* hDC, const char* szFileName);
    // Takes a header (with its colour table) and the bits it describes; FALSE with a
    // null header or bits, or an unsupported depth or size.
    BOOL SetBitmap(CDC* hdc, const BITMAPINFO* lpBitmapInfo, const void* lpBits);
    // Empties the bitmap: no pixels, zeroed header and colour table.
    void DeleteObject();

    int GetWidth() const { return m_iWidth; }
    int GetHeight() const { return m_iHeight; }
    void* GetDIBits() { return m_ppvBits; }
    int GetBitCount() const { return m_DIBinfo.bmiHeader.biBitCount; }
    DWORD GetImageSize() const { return m_DIBinfo.bmiHeader.biSizeImage; }
    BITMAPINFO* GetBitmapInfo() { return &m_DIBinfo; }
    BITMAPINFOHEADER* GetBitmapInfoHeader() { return &m_DIBinfo.bmiHeader; }
    RGBQUAD* GetColorTable() { return m_DIBinfo.ColorTable(); }
    unsigned int colorTableSize() const { return m_iColorTableSize; }
    const CString& lastError() const { return error; }

    // Bytes of one 32-bit aligned row.
    static int BytesPerLine(int nWidth, int nBitsPerPixel);
    // Colour-table entries of a depth: 2, 16, 256 for 1, 4, 8 bits, 0 for 24, 3 for
    // 16 or 32 bits with BI_BITFIELDS (else 0); biClrUsed when it is positive and not
    // more. -1 for any other depth.
    static int NumColorEntries(int nBitsPerPixel, int nCompression, DWORD biClrUsed);

    int bTrans = 0;               // transparency flag of the file constructor; kept only
    COLORREF crTransColor = 0;    // transparent colour; kept only
    int m_iWidth = 0;             // pixels
    int m_iHeight = 0;            // pixels, as in the header (positive: bottom-up rows)
    void* m_ppvBits = nullptr;    // pixel rows; null while empty (points into m_bits)
    unsigned int m_iColorDataType = 0;   // DIB_RGB_COLORS
    unsigned int m_iColorTableSize = 0;  // colour-table entries in use

private:
    bool fail(const CString& what);

    DIBINFO m_DIBinfo{};
    std::vector<BYTE> m_bits;  // the pixel rows; owned
    CString error;
};
