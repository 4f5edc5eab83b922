// The view's dialogs as the application shows them.
#include "app/DialogHost.h"

#include "app/CameraDlg.h"
#include "app/ParamDialogs.h"
#include "app/SnapDlg.h"
#include "app/TransDlg.h"
#include "view/GridPag.h"
#include "view/PaperPag.h"
#include "document/Draw.h"
#include "view/zarView.h"

#include <QGuiApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>

// Constructor and destructor are defined here, not in the header, because the header only
// forward-declares CCameraDlg and CLightD, and a unique_ptr needs the complete type to delete its
// object.
CDialogHost::CDialogHost() = default;
CDialogHost::~CDialogHost() = default;

// Each ask function pairs a fields struct with the dialog class that edits it and hands the result
// of runFieldsDialog straight back.
bool CDialogHost::askArrayAngle(CArrayAngleFields& f) { return runFieldsDialog<CArrayAngle>(f); }
bool CDialogHost::askRecArray(CRecArrayFields& f) { return runFieldsDialog<CRecArray>(f); }
bool CDialogHost::askNumCopy(CNumCopyFields& f) { return runFieldsDialog<CNumCopy>(f); }
bool CDialogHost::askChamfer(CChamfDFields& f) { return runFieldsDialog<CChamfD>(f); }
bool CDialogHost::askCustomWidth(CCustomWidthFields& f) { return runFieldsDialog<CCustomWidth>(f); }
bool CDialogHost::askThickness(CThickDFields& f) { return runFieldsDialog<CThickD>(f); }
bool CDialogHost::askSmooth(CSmoothDFields& f) { return runFieldsDialog<CSmoothD>(f); }
bool CDialogHost::askCap(CDlgCapFields& f) { return runFieldsDialog<CDlgCap>(f); }
bool CDialogHost::askProperties(COBJEditFields& f) { return runFieldsDialog<COBJEdit>(f); }

bool CDialogHost::snapSettings(const std::function<void(SnapSettings&)>& load,
                               const std::function<void(SnapSettings&)>& store)
{
    // The sheet first: the pages, declared after it, leave it before it goes.
    CSnapDlg sheet("Snap and grid settings");
    CSnapGridDlg grid;
    CSnapObjectDlg object;
    CPolarTrackDlg polar;
    sheet.AddPage(&grid);
    sheet.AddPage(&object);
    sheet.AddPage(&polar);
    // pages refers to the local page objects, so load and store may use it only during their call
    // and must not keep it.
    SnapSettings pages{&grid, &object, &polar};
    if (load)
        load(pages);
    // Any result but IDOK returns before store runs, so the caller never receives the edits of a
    // cancelled sheet.
    if (sheet.DoModal() != IDOK)
        return false;
    if (store)
        store(pages);
    return true;
}

namespace {

// Twips of a character height and points of a Qt font.
constexpr double kTwipsPerPoint = 20.0;

}  // namespace

bool CDialogHost::chooseFont(LOGFONT& font, COLORREF& colour, CHARFORMAT& cf)
{
    QFont initial;
    if (cf.szFaceName[0])
        initial.setFamily(QString::fromLocal8Bit(cf.szFaceName));
    // A height of 240 twips opens the dialog at 12 points. Zero or a negative height keeps Qt's
    // default size, since setPointSizeF needs a positive one.
    if (cf.yHeight > 0)
        initial.setPointSizeF(cf.yHeight / kTwipsPerPoint);
    initial.setBold((cf.dwEffects & CFE_BOLD) != 0);
    initial.setItalic((cf.dwEffects & CFE_ITALIC) != 0);
    initial.setUnderline((cf.dwEffects & CFE_UNDERLINE) != 0);
    initial.setStrikeOut((cf.dwEffects & CFE_STRIKEOUT) != 0);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, nullptr, "Font");
    if (!ok)
        return false;
    const QByteArray face = chosen.family().toLocal8Bit();
    // Clearing the array first and copying at most LF_FACESIZE - 1 bytes keeps the name
    // null-terminated; a longer name is cut.
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    std::memcpy(font.lfFaceName, face.constData(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1));
    // The size comes from the target, so lfFaceName must be at least as large as szFaceName.
    std::memcpy(cf.szFaceName, font.lfFaceName, sizeof cf.szFaceName);
    font.lfWeight = chosen.bold() ? 700 : 400;
    font.lfItalic = chosen.italic() ? 1 : 0;
    font.lfUnderline = chosen.underline() ? 1 : 0;
    font.lfStrikeOut = chosen.strikeOut() ? 1 : 0;
    // The negative sign makes LOGFONT read this as character height, not cell height. Rounding is
    // to whole points here but to twips below: 10.5 points gives -11 here and 210 in yHeight.
    font.lfHeight = -LONG(std::lround(chosen.pointSizeF()));
    cf.yHeight = LONG(std::lround(chosen.pointSizeF() * kTwipsPerPoint));
    // The effects are replaced as a whole, so bits other than these four are cleared, while dwMask
    // below keeps what the caller had set.
    cf.dwEffects = (chosen.bold() ? CFE_BOLD : 0) | (chosen.italic() ? CFE_ITALIC : 0) |
                   (chosen.underline() ? CFE_UNDERLINE : 0) | (chosen.strikeOut() ? CFE_STRIKEOUT : 0);
    cf.dwMask |= CFM_FACE | CFM_SIZE | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
    // The font dialog is given no colour to edit, so the one already in cf is passed on.
    colour = cf.crTextColor;
    return true;
}

// ---- camera, light and transparency ---------------------------------------------------------

void CDialogHost::initDialogs(CDraw& drawing)
{
    if (!m_camdlg)
        m_camdlg = std::make_unique<CCameraDlg>();
    if (!m_lightdlg)
        m_lightdlg = std::make_unique<CLightD>();
    // Both dialogs are dereferenced from here on, so they must be created first. A later call
    // keeps the same two dialogs and registers them with the drawing it is given.
    CZarView::registerOnce(*m_camdlg, &drawing);
    CZarView::registerOnce(*m_lightdlg, &drawing);
    CZarView::registerOnce(drawing, m_camdlg.get());
}

// Null until initDialogs has run; the host keeps ownership.
CCameraFields* CDialogHost::cameraDialog() { return m_camdlg.get(); }

void CDialogHost::showCamera(CView* view)
{
    if (!m_camdlg)
        return;
    // The parameters and the view are set before the dialog appears; show then returns at once, as
    // the dialog is modeless.
    m_camdlg->updatepara();
    m_camdlg->setview(view);
    m_camdlg->show();
}

void CDialogHost::cameraPicked()
{
    if (m_camdlg)
        m_camdlg->updateviewpara();
}

CLightFields* CDialogHost::lightDialog() { return m_lightdlg.get(); }

void CDialogHost::showLight(CView* view)
{
    if (!m_lightdlg)
        return;
    m_lightdlg->updatepara();
    m_lightdlg->setview(view);
    m_lightdlg->show();
}

void CDialogHost::transparency(const std::function<void(CSubject&)>& prepare)
{
    // A fresh dialog for each call. prepare gets it before it runs, and whatever it attaches must
    // not use the dialog after this function returns.
    CTransDlg dlg;
    if (prepare)
        prepare(dlg);
    dlg.DoModal();
}

// ---- options sheet ----------------------------------------------------------------------------

bool CDialogHost::optionsSheet(const CDraw* drawing, CCPaperSize* paper)
{
    QDialog sheet;
    sheet.setObjectName("OptionsSheet");
    const QString title = QGuiApplication::applicationDisplayName();
    sheet.setWindowTitle(title.isEmpty() ? QStringLiteral("ToskZAR") : title);
    auto* tabs = new QTabWidget(&sheet);
    // Both pages start without a parent; addTab places them under the tab widget, so they are
    // deleted with the sheet.
    auto* grid = new CGridPag;
    auto* page = new CPaperPag;
    tabs->addTab(grid, grid->caption());
    tabs->addTab(page, page->caption());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &sheet);
    auto* layout = new QVBoxLayout(&sheet);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
    if (drawing)
        grid->setGrid(drawing->snappy.m_gridon != 0, drawing->snappy.m_gridxspacing, drawing->snappy.m_gridyspacing);
    else
        grid->UpdateData(false);
    if (paper)
        page->present(*paper);
    // OK closes the sheet only when the grid page and the paper page's unit boxes
    // accept their entries; the paper values go back only then.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &sheet, [&sheet, grid, page, paper] {
        // The grid is checked before readInto because readInto fills the paper: in the other order
        // a refused grid entry could leave the paper already changed.
        if (!grid->OnKillActive())
            return;
        if (paper && !page->readInto(*paper))
            return;
        sheet.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &sheet, &QDialog::reject);
    return sheet.exec() == QDialog::Accepted;
}
