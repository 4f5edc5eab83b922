// CImage: a raster picture placed in the drawing. Two clicks drag a frame like a
// rectangle; the picture is then resampled into the figure's texel grid at the size
// the frame has on the screen, and from there on the image is a closed four-vertex
// line figure filled with that grid. The picture file is not needed again.
#pragma once

#include "figures/Line.h"
#include "figures/Rectangle.h"
#include "platform/Picture.h"
#include "platform/String.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class CBitmap;

class CImage : public CLine {
public:
    // What the picture dialog offers: filters as (label, pattern), the 1-based
    // filter chosen at the start.
    struct PictureRequest {
        std::vector<std::pair<CString, CString>> filters;
        int filterIndex = 1;
    };
    // Shows the dialog; true on OK with the chosen full path.
    using PictureDialog = std::function<bool(const PictureRequest&, CString& path)>;
    // The dialog LoadBitmapA(hdc) asks with; the view installs its file dialog for
    // the length of the image tool's release (PictureDialogScope). Empty: nobody
    // can ask, and LoadBitmapA(hdc) answers false as if cancelled.
    static PictureDialog& pictureDialog();
    class PictureDialogScope {
    public:
        explicit PictureDialogScope(PictureDialog d) : m_saved(std::exchange(pictureDialog(), std::move(d))) {}
        ~PictureDialogScope() { pictureDialog() = std::move(m_saved); }
        PictureDialogScope(const PictureDialogScope&) = delete;
        PictureDialogScope& operator=(const PictureDialogScope&) = delete;

    private:
        PictureDialog m_saved;
    };
    // The dialog's filters: JPEG, PNG and TIFF first (the first preselected), then
    // the other formats the picture readers know.
    static const std::vector<std::pair<CString, CString>>& pictureFilters();

    // An empty picture, the line defaults, an empty frame, tag "CImage".
    CImage();
    // The same, then the record IMAGERECORD read by openfile (file errors pass to the
    // caller as CFileException). hdc is not used.
    CImage(CDC* hdc, CFile& file);
    // Every part: the decoded picture, the line part (texel grid included), the frame.
    CImage(const CImage& other);
    CImage& operator=(const CImage& other);
    ~CImage() override;

    // ---- virtual operations of the figure ----------------------------------------------
    // The common part of f (texel grid included), then image_texture / none and f's vbox.
    // The frame and the decoded picture are not copied.
    void copy(const CFigure* f) override;
    // Release of the placement: the frame's release.
    void create(CVector pos) override;
    using CLine::create;
    // The outline, then the line's full drawing, which fills the quad with the grid.
    // A failure while drawing is reported as "Drawing issue" and drawing goes on.
    void draw(CDC* hdc) override;
    // The frame's rubber band.
    bool draw(bool fPrevLine, CDC* hdc, CVector point) override;
    // IMAGERECORD: the frame's RECTRECORD, then the image's FRECORD. hdc is not used.
    // The file-only forms write and read the same record, so that an image stored
    // inside a group under FIGTYPE 7 reads back as the record its code names.
    void openfile(CDC* hdc, CFile& f) override;
    void savefile(CDC* hdc, CFile& f) override;
    void openfile(CFile& f) override;
    void savefile(CFile& f) override;
    // Passes over one IMAGERECORD; answers the file position after it.
    int64_t Readfile(CFile& f) override;
    // No DXF entity holds the picture itself (an IMAGE names an outside file): the
    // export leaves it out and tells the user, rather than write its bare frame.
    void savefiledxf(CStdioFile& f) override;
    void drawTrans(CDC* hdc) override;
    // Press of the placement: the frame's press.
    void setPtsBegin(CVector point) override;

    // ---- placement -----------------------------------------------------------------------
    // Mouse move of the placement: the frame's move.
    void setMove(bool mv, CVector pos);
    using CLine::setMove;
    // Builds the quad from the frame completed by the last release; false (nothing
    // changes) when the frame is not complete.
    bool getCharge();
    using CLine::getCharge;
    // Asks for the picture through pictureDialog() and loads it as below. False when
    // the dialog is cancelled (no message) or the picture cannot be placed (the
    // reason is shown once, in the user's words).
    BOOL LoadBitmapA(CDC* hdc);
    // Loads the picture at path (the caller asks the user for it), flips nothing (rows
    // are kept top first) and resamples it into the grid over the frame's screen
    // rectangle. False, with the reason in lastError(), when the file is missing or
    // cannot be decoded or the frame has no area on the screen; the figure is then
    // unchanged.
    bool LoadBitmapA(CDC* hdc, const CString& path);
    // Resets the prototype for the next placement: no grid, the frame's click lists
    // emptied.
    void initL();

    // Resamples the decoded picture into the texel grid for the device rectangle
    // (x, y, cx, cy) (pixels; x, y the top-left corner), clamped to hdc's clip box. A
    // negative cx or cy means the picture's own width or height. 0 without touching
    // the grid when there is no picture, hdc is null or cx or cy is 0; 1 otherwise.
    // Transparent parts of the picture take the device's pixels under them.
    long Draw(CDC* hdc, long x, long y, long cx, long cy, RECT* pClipRect, bool bSmooth);

    // Lays the picture of texture_file, at its own pixel size, side by side over the
    // frame's screen rectangle and makes the whole tiling the texel grid. False (the
    // figure unchanged) when the picture cannot be read or the frame has no area.
    bool Hatch(CDC* hdc);

    // ---- bitmap routines ------------------------------------------------------------
    // Number of colour-table entries of a bit depth: 2, 16, 256 for 1, 4, 8; else 0.
    static DWORD GetColorTableSize(WORD wBitCount);
    // A BITMAPINFO describing bmp: 32 bits when set, else the bitmap's depth raised to
    // the next of 1, 4, 8, 16, 24, 32, with room for a colour table below 16 bits;
    // BI_RGB and the 32-bit aligned image size. Empty for a bitmap without pixels.
    static std::vector<BYTE> CreateBMPInfo(CBitmap* hBMP, bool set);
    // The bitmap as a packed DIB (header, colour table, rows bottom-up); empty on failure.
    static std::vector<BYTE> ConvertDDBtoDIB(CBitmap* pBmp, CDC* hdc);
    // Writes bmp as a 32-bit BMP file; false (the reason in why) when it cannot.
    static bool CreateBMPFile(const char* file, CBitmap* hBMP, CDC* hDC, CString* why = nullptr);

    // Why the last LoadBitmapA failed; empty after a success.
    const CString& lastError() const { return error; }
    const Picture& picture() const { return pic; }

    CRectangle rec;  // the frame; its four corners become the image's vertices

private:
    // The device box that Draw fills: the requested rectangle clamped to the clip box.
    struct PaintBox {
        long left = 0, top = 0, width = 0, height = 0;
    };
    // Draw's work: resamples into a fresh grid; false without a picture or hdc.
    bool resample(CDC* hdc, long x, long y, long cx, long cy, bool bSmooth, PaintBox& box);
    // The frame's rectangle on hdc's device, normalised; false when it has no area.
    bool frameDeviceRect(CDC* hdc, CRect& r);

    Picture pic;     // the decoded picture, rows top first
    CString error;
};
