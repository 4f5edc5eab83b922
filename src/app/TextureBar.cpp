// The texture bar: the search of the texture pictures and their thumbnails, the
// thumbnails' clicks and the arrows' scrolling.
#include "app/TextureBar.h"

#include "app/DataFiles.h"
#include "app/QtText.h"
#include "platform/FileFind.h"
#include "platform/Message.h"
#include "view/zarView.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

// ---- thumbnails --------------------------------------------------------------------------

CRecPattern::CRecPattern(CPattern* bar, QWidget* parent, UINT controlId) : CStripPlace(parent, controlId), m_bar(bar) {}

// Stores the pointer, not a copy, so the image must outlive its use here. The tool tip is the file
// name without its folder and last extension: "wall.old.PNG" gives "wall.old".
void CRecPattern::setBitmap(const QImage* bitmap, CString path)
{
    pattern = bitmap;
    patsource = std::move(path);
    setToolTip(QFileInfo(toQString(patsource)).completeBaseName());
    update();
}

void CRecPattern::paintEvent(QPaintEvent*)
{
    // The 25 x 25 thumbnail tiles the place.
    paintPlace(pattern ? QBrush(QPixmap::fromImage(*pattern)) : QBrush(Qt::white), 1);
}

void CRecPattern::OnLButtonDown()
{
    // Without a bar or a view no texture is applied, but the thumbnail still shows as pressed.
    if (CZarView* view = m_bar ? m_bar->viewForChange() : nullptr)
        view->OnChangeTexture(patsource);
    showPressed();
}

// ---- arrows ------------------------------------------------------------------------------

CBArrowP::CBArrowP(QWidget* parent, UINT controlId)
    : CBarArrow(parent, controlId, [](bool forward) {
          // The arrows find the bar through the static pointer, so without a registered bar a
          // click does nothing.
          if (CPattern* bar = CPattern::getCPatternD())
              forward ? bar->OnLButtonarr1() : bar->OnLButtonarr2();
      })
{
}

// ---- the bar -----------------------------------------------------------------------------

CPattern* CPattern::pPatternD = nullptr;
int CPattern::iter = 0;

CPattern::CPattern(QWidget* parent, const CString& folder)
    : CStripBar(kControlId, "Pattern -Texture Bar", parent, 310),
      m_folder(folder.IsEmpty() ? findDataPath("texture") : folder)
{
    // The first bar constructed is the one getCPatternD returns; a later one does not take its
    // place while it lives.
    if (!pPatternD)
        pPatternD = this;
    ++iter;
    OnCreate();
}

CPattern::~CPattern()
{
    // A bar that is not the registered one must leave the pointer to the other alone.
    if (pPatternD == this)
        pPatternD = nullptr;
}

// Fills fvec and paty side by side, so that one index names a file and its thumbnail; a skipped
// picture enters neither.
void CPattern::findPictures()
{
    // A picture that cannot be read is left out, and pictures beyond the slots are
    // not listed; the user hears of both once, in one message.
    std::vector<CString> unreadable;
    int beyond = 0;
    CFileFind finder;
    for (bool more = finder.FindFile((m_folder + "/*.PNG").c_str()); more;) {
        // FindNextFile steps to the entry and tells whether another follows, so the last one is
        // still handled with more already false.
        more = finder.FindNextFile();
        if (finder.IsDirectory())
            continue;
        const CString path = finder.GetFilePath();
        // Tested before reading, so a picture past the slots is only counted, not decoded: with 53
        // readable files, beyond ends at 3.
        if (int(fvec.size()) == kSlots) {
            ++beyond;
            continue;
        }
        QImageReader reader(toQString(path), "PNG");
        const QImage picture = reader.read();
        if (picture.isNull()) {
            unreadable.push_back(finder.GetFileName());
            continue;
        }
        // The thumbnail: white, with the picture scaled to 20 x 20 at its corner.
        QImage thumbnail(kThumb, kThumb, QImage::Format_RGB32);
        thumbnail.fill(Qt::white);
        QPainter p(&thumbnail);
        // The picture is stretched to the square whatever its proportions; the 5 pixels left white
        // at the right and bottom separate the tiles.
        p.drawImage(QRect(0, 0, kPicture, kPicture), picture);
        p.end();
        fvec.push_back(path);
        paty.push_back(thumbnail);
    }
    finder.Close();
    if (unreadable.empty() && beyond == 0)
        return;
    CString text;
    if (!unreadable.empty()) {
        text = "These pictures of the texture folder cannot be read and are left out of the texture bar:";
        for (const CString& name : unreadable)
            text += CString("\n") + name;
    }
    if (beyond > 0) {
        if (!text.IsEmpty())
            text += "\n\n";
        CString more;
        more.Format("The texture bar shows the first %d pictures of the texture folder; %d more are left out.",
                    kSlots, beyond);
        text += more;
    }
    AfxMessageBox(text.c_str(), MB_OK | MB_ICONWARNING);
}

int CPattern::OnCreate()
{
    findPictures();
    nsize = std::min(int(fvec.size()), kShown);
    createFrame(new CBArrowP(area(), kForwardId), new CBArrowP(area(), kBackId));
    // Only the first nsize slots become windows; the arrows refill them from the list.
    for (int i = 0; i < nsize; ++i) {
        but[i] = new CRecPattern(this, area(), kFirstThumbId + UINT(i));
        // The buttons point into paty, so it must not grow after this: a reallocation would leave
        // them with dangling pointers.
        but[i]->setBitmap(&paty[size_t(i)], fvec[size_t(i)]);
        but[i]->setGeometry(0, 0, 0, 0);
    }
    nbcolbut = nsize;
    return 0;
}

void CPattern::laidOut(int i, const QRect& r)
{
    but[i]->setBitmap(&paty[size_t(i)], fvec[size_t(i)]);
    but[i]->v = r;
}

void CPattern::OnLButtonarr1()
{
    // With 10 pictures and 4 places itpos stops at 6, where files 6 to 9 are shown.
    if (itpos + nsize < fileCount())
        ++itpos;
    refill();
}

void CPattern::OnLButtonarr2()
{
    if (itpos > 0)
        --itpos;
    refill();
}

void CPattern::refill()
{
    int slot = 0;
    // Slot 0 gets file itpos: with itpos 3 and four places, files 3 to 6 go to slots 0 to 3.
    for (int f = itpos; f < std::min(itpos + nsize, fileCount()); ++f, ++slot)
        but[slot]->setBitmap(&paty[size_t(f)], fvec[size_t(f)]);
}
