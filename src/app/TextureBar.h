// The texture bar: CPattern shows thumbnails (CRecPattern) of the PNG pictures of
// the "texture" folder, scrolled by two arrows (CBArrowP). A click on a thumbnail
// gives its picture file to the selection as texture through the active view. The
// twin of the colour bar: same arrows, no-fill buttons and layout.
#pragma once

#include "app/StripBar.h"

#include <QImage>
#include <QWidget>

#include <vector>

class CPattern;

// One thumbnail: a child window tiled with its 25 x 25 picture.
class CRecPattern : public CStripPlace {
public:
    CRecPattern(CPattern* bar, QWidget* parent, UINT controlId);

    // pattern is not owned (the bar keeps the thumbnails).
    void setBitmap(const QImage* bitmap, CString path);
    void OnLButtonDown() override;

    CString patsource;                // the picture file this thumbnail applies
    QRect v;                          // the rectangle of the last layout
    const QImage* pattern = nullptr;  // the thumbnail shown
    bool change = true;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    CPattern* m_bar;
};

class CBArrowP : public CBarArrow {
public:
    CBArrowP(QWidget* parent, UINT controlId);
};

class CPattern : public CStripBar {
public:
    static constexpr UINT kControlId = 237;
    static constexpr UINT kFirstThumbId = 4600;
    static constexpr int kSlots = 50;   // thumbnail slots; more pictures are left out
    static constexpr int kShown = 4;    // thumbnails at once
    static constexpr int kThumb = 25;   // thumbnail side, pixels
    static constexpr int kPicture = 20; // the picture's side inside it

    // The pictures are searched in folder/"*.PNG" (any case of the extension); an
    // empty folder means the shipped "texture" folder (current folder, the
    // executable's, the installed data folder).
    explicit CPattern(QWidget* parent, const CString& folder = CString());
    ~CPattern() override;

    static CPattern* getCPatternD() { return pPatternD; }

    int OnCreate();
    void OnLButtonarr1() override;
    void OnLButtonarr2() override;

    CRecPattern* thumb(int i) const { return i >= 0 && i < kSlots ? but[i] : nullptr; }
    int fileCount() const { return int(fvec.size()); }

    std::vector<CString> fvec;  // the pictures found, in name order
    std::vector<QImage> paty;   // their thumbnails, same order
    static int iter;            // texture bars constructed in this process

protected:
    int placeLimit() const override { return nsize; }
    QWidget* place(int i) const override { return i < nsize ? thumb(i) : nullptr; }
    void laidOut(int i, const QRect& r) override;

private:
    void findPictures();
    void refill();

    CString m_folder;
    CRecPattern* but[kSlots] = {};
    static CPattern* pPatternD;
};
