// CImagex: a device-independent bitmap (pixel rows the program addresses directly)
// with its colour table and palette, used for texture pictures. The line and curve
// drawings hand an empty one to the scan-line fill, which takes its texels from the
// figure's own grid instead. It reads uncompressed Windows BMP files of 1, 4, 8, 16,
// 24 and 32 bits; a file it cannot read leaves it empty with the reason in
// lastError(), shown to the user once per file and reason (the program goes on and
// the figure is drawn without its texture).
#pragma once

#include "platform/Dib.h"
#include "platform/Resource.h"
#include "platform/String.h"
#include "platform/Types.h"

#include <memory>
#include <vector>

class CBitmap;
class CDC;

struct PALETTEENTRY {
    BYTE peRed = 0;
    BYTE peGreen = 0;
    BYTE peBlue = 0;
    BYTE peFlags = 0;
};

struct LOGPALETTE {
    WORD palVersion = 0x300;
    WORD palNumEntries = 0;
    PALETTEENTRY palPalEntry[1];
};

// A LOGPALETTE with room for 256 entries, all zero.
struct PALETTEINFO : LOGPALETTE {
    PALETTEENTRY arPalEntries[255];
    operator LOGPALETTE*() { return this; }
    operator PALETTEENTRY*() { return palPalEntry; }
};

// A palette: its colours in order; empty when there is none.
struct CPalette {
    std::vector<PALETTEENTRY> entries;
    bool empty() const { return entries.empty(); }
};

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
    // Create(hDC, iWidth, iHeight, crColor).
    CImagex(CDC* hDC, int iWidth, int iHeight, COLORREF crColor);
    // Stores bT and crT (kept only), then Create(hDC, uiResID, hInstance).
    CImagex(CDC* hDC, UINT uiResID, HINSTANCE hInstance, int bT, COLORREF crT);
    CImagex(const CImagex&) = delete;
    CImagex& operator=(const CImagex&) = delete;
    virtual ~CImagex();

    // Reads a BMP file. FALSE (and an empty bitmap) when the file is missing,
    // truncated, not a BMP, not a Windows DIB or of an unsupported depth.
    BOOL Create(CDC* hDC, const char* szFileName);
    // Reads the bitmap resource numbered uiResID of the module hInstance (null: the
    // program's own, CResourceModule), with the checks of a BMP file. FALSE (and an
    // empty bitmap, the reason in lastError()) when the module has no such bitmap
    // or its bytes are no readable BMP.
    BOOL Create(CDC* hDC, UINT uiResID, HINSTANCE hInstance);
    BOOL SetBitmap(CDC* hdc, HINSTANCE hInstance, UINT nIDResource);
    // The same for a bitmap resource found by name.
    BOOL SetBitmap(CDC* hdc, HINSTANCE hInstance, const char* lpszResourceName);
    // Takes a header (with its colour table) and the bits it describes; FALSE with a
    // null header or bits, or an unsupported depth or size.
    BOOL SetBitmap(CDC* hdc, const BITMAPINFO* lpBitmapInfo, const void* lpBits);
    // A copy of a device bitmap (32 bits a pixel) and, when given, its palette.
    BOOL SetBitmap(CDC* hdc, CBitmap* hBitmap, CPalette* hPal);
    // A 32-bit bitmap of the size filled with crColor, also copied to hdc at (0, 0)
    // when hdc is given. FALSE for a size that is not positive.
    BOOL Create(CDC* hdc, int iWidth, int iHeight, COLORREF crColor);

    // ---- palettes ---------------------------------------------------------------------
    // The palette from the colour table, or a 256-colour halftone palette for a
    // bitmap without one; FALSE without a bitmap.
    BOOL CreatePalette();
    // A halftone palette of 2 (for 1 or 2), 16 (3 to 16) or 256 (anything else)
    // colours from ms_StdColors.
    static BOOL CreateHalftonePalette(CPalette& palette, int nNumColors);
    // The palette's colours into the colour table (at most m_iColorTableSize).
    BOOL SetPalette(const CPalette* pPalette);
    // The same from a logical palette; version 0x300 only.
    BOOL SetLogPalette(const LOGPALETTE* pLogPalette);
    // nNumColors entries of pRGB into the colour table (at most m_iColorTableSize).
    BOOL FillDIBColorTable(UINT nNumColors, const RGBQUAD* pRGB);
    // The colour-table entries of a device bitmap: 0, device bitmaps hold 32 bits.
    UINT GetColorTableEntries(CDC* hdc, CBitmap* hBitmap);
    const CPalette& palette() const { return m_Palette; }
    // The standard colours: the twenty static colours at 0..9 and 246..255, a
    // halftone set between.
    static const RGBQUAD* stdColors();

    // ---- drawing and conversion -----------------------------------------------------
    // Copies the part (xPart, yPart, wPart, hPart) of the bitmap (pixels, y down from
    // the top row) to (x, y) of hDC. FALSE when empty.
    BOOL DrawPart(CDC* hDC, int x, int y, int xPart, int yPart, int wPart, int hPart);
    BOOL Draw(CDC* hDC, int x, int y);
    // A memory device context compatible with hDC holding the bitmap, kept for
    // repeated copies (DrawPart uses it) until ReleaseMemoryDC or a new bitmap; null
    // when empty.
    CDC* GetMemoryDC(CDC* hDC);
    // Gives the memory device context its own bitmap back and deletes it; nothing
    // when there is none. The flag is kept for callers that pass it: the release is
    // always whole.
    void ReleaseMemoryDC(BOOL bForceRelease = FALSE);
    bool hasMemoryDC() const { return m_MemDC != nullptr; }
    // Red, green, blue of every pixel, 3 bytes each, top row first; empty when empty.
    std::vector<BYTE> ConvertRGB() const;
    // The colour of pixel (x, y), y down from the top row; black outside.
    RGBQUAD pixel(int x, int y) const;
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
    // The BMP reader over a whole file's bytes; name is how messages call it.
    BOOL readBmp(CDC* hDC, const std::vector<BYTE>& bytes, const CString& name);
    BOOL fromResource(CDC* hDC, HINSTANCE hInstance, bool found, const std::vector<BYTE>& bytes, const CString& name);
    // A 32-bit top-down copy of the pixels in a bitmap of the platform.
    bool toBitmap(CBitmap& out) const;

    DIBINFO m_DIBinfo{};
    CPalette m_Palette;
    std::vector<BYTE> m_bits;  // the pixel rows; owned
    CString error;
    std::unique_ptr<CDC> m_MemDC;          // see GetMemoryDC
    std::unique_ptr<CBitmap> m_memBitmap;  // the bitmap selected into m_MemDC
    CBitmap* m_hOldBitmap = nullptr;       // m_MemDC's own bitmap, given back at release
};
