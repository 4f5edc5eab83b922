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

class CImage : public CLine {
public:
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

    // Number of colour-table entries of a bit depth: 2, 16, 256 for 1, 4, 8; else 0.
    static DWORD GetColorTableSize(WORD wBitCount);

    // Why the last LoadBitmapA failed; empty after a success.
    const CString& lastError() const { return error; }
    const Picture& picture() const { return pic; }

    CRectangle rec;  // the frame; its four corners become the image's vertices

private:
    Picture pic;     // the decoded picture, rows top first
    CString error;
};
