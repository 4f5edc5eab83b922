// CZarView: the page and scale record, the Page Setup command that edits it through
// the paper settings dialog, the preparation of every device context the view hands
// out, and the hooks of the print loop.
#include "view/zarView.h"

#include "annotation/DimLabels.h"
#include "document/Draw.h"
#include "platform/DC.h"
#include "platform/Message.h"
#include "view/Preferences.h"

#include <QPrintDialog>
#include <QPrinter>

void CZarView::OnPrepareDC(CDC* dc, CPrintInfo* info)
{
    if (!dc)
        return;
    if (isPrinting(dc)) {
        preparePage(dc);
    } else {
        dc->SetMapMode(int(m_mode.map_mode));
        dc->SetViewportOrg(0, 0);
        dc->SetWindowOrg(0, 0);
    }
    if (info && isPrinting(dc)) {
        info->m_rectDraw =
            CRect(CPoint(0, 0), CPoint(m_mode.Sg.cx * kPageFineness, m_mode.Sg.cy * kPageFineness));
        info->SetMaxPage(1);
        info->m_nNumPreviewPages = 1;
    }
}

void CZarView::preparePage(CDC* dc) const
{
    // The screen's unit is a tenth of a millimetre (254 to the inch) or a hundredth of
    // an inch; y grows upwards as in those modes.
    const int perInch = (m_mode.map_mode == MM_LOENGLISH ? 100 : 254) * kPageFineness;
    dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetWindowExt(perInch, perInch);
    dc->SetViewportExt(dc->GetDeviceCaps(LOGPIXELSX), -dc->GetDeviceCaps(LOGPIXELSY));
    dc->SetViewportOrg(0, 0);
    dc->SetWindowOrg(0, 0);
    dc->SetSizeUnit(kPageFineness);
}

void CZarView::OnPageSetup()
{
    if (!m_objects)
        return;
    presetPaper();
    if (papersize.DoModal() != IDOK)
        return;
    applyPaper();
}

void CZarView::presetPaper()
{
    papersize.setdata(m_mode.unit, m_mode.wu, m_mode.pu, m_mode.lprec, m_mode.aprec);
    int type = 1, subtype = 1, prec = 1;
    m_objects->getdimL(type, subtype, prec);
    papersize.setdata2(type, subtype, prec);
    int atype = 1, aprec = 1;
    m_objects->getdimA(atype, aprec);
    papersize.setdata3(atype, aprec);
    papersize.setdata4(m_objects->fittopage ? 1 : 0);
}

void CZarView::applyPaper()
{
    m_mode.unit = papersize.getUnit();
    // The dialog accepts only unit values greater than 0.
    m_mode.delta = papersize.m_ewu / papersize.m_epu;
    m_mode.wu = papersize.m_ewu;
    m_mode.pu = papersize.m_epu;
    m_mode.map_mode = m_mode.unit != 0 ? MM_LOMETRIC : MM_LOENGLISH;

    // The context is prepared after the new mapping mode is in force, so that the
    // client rectangle and the scroll sizes are measured in the same units.
    CDC* dc = preparedDC();
    scr = logicalClient(dc);
    // The dimensions already drawn read their measures in the new units.
    const dimension::LabelUnits before = dimension::LabelUnits::current();
    m_objects->setdimL(papersize.length_type, papersize.length_subtype, papersize.length_prec);
    m_objects->setdimA(papersize.angle_type, papersize.angle_prec);
    dimension::relabel(m_objects->fig, before, dc);
    const CRect page = m_objects->getPage();
    m_objects->fitToPage(papersize.fit != 0);
    if (papersize.fit) {
        m_mode.delta = m_objects->getFitPrintRatio();
        m_mode.pu = 10.0f;
        m_mode.wu = 10.0f * m_mode.delta;
    }
    setScrollFromPage(scr, page);
    centreScrollBoxes();
    // The screen measured in the new units, and a picture drawn in them.
    m_objects->setpixel0(scr.Width(), scr.Height());
    m_objects->grid(dc, CAABB());
    change = 1;
    Invalidate(true);
    ReleaseDC(dc);
    zar::preferences::savePaper(*this, m_objects);
}

void CZarView::OnPageSetup2(float paper_width, float paper_height)
{
    SetScrollSizes(int(m_mode.map_mode), CSize(int(paper_width), int(paper_height)));
    centreScrollBoxes();
    change = 1;
    Invalidate(true);
}

BOOL CZarView::OnPreparePrinting(CPrintInfo* info)
{
    return DoPreparePrinting(info);
}

void CZarView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CZarView::OnEndPrinting(CDC*, CPrintInfo*) {}

void CZarView::OnPrint(CDC* dc, CPrintInfo* info)
{
    // The print page's camera record, given back with its zoom factor when the page
    // has been drawn (endPrint), leaves the camera as the user had it.
    if (m_objects && info)
        m_objects->setPrintPage(info->m_rectDraw, m_mode.delta / kPageFineness);
    if (info)
        info->m_nNumPreviewPages = 1;
    CScrollView::OnPrint(dc, info);
}

void CZarView::OnFilePrintSetup()
{
    QPrintDialog dlg(&applicationPrinter(), this);
    dlg.setOptions(QAbstractPrintDialog::PrintDialogOptions());
    dlg.exec();
}
