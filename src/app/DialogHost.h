// CDialogHost: the dialogs the drawing view asks its host for (view/ViewHost.h),
// shown by the application: the parameter dialogs, the snap settings sheet, the font
// dialog, the modeless camera and light dialogs and the transparency dialog. The
// main frame is the view's host through it.
#pragma once

#include "view/ViewHost.h"

#include <memory>

class CCameraDlg;
class CLightD;

class CDialogHost : public CViewHost {
public:
    CDialogHost();
    ~CDialogHost() override;
    CDialogHost(const CDialogHost&) = delete;
    CDialogHost& operator=(const CDialogHost&) = delete;

    bool askArrayAngle(CArrayAngleFields& f) override;
    bool askRecArray(CRecArrayFields& f) override;
    bool askNumCopy(CNumCopyFields& f) override;
    bool askChamfer(CChamfDFields& f) override;
    bool askCustomWidth(CCustomWidthFields& f) override;
    bool askThickness(CThickDFields& f) override;
    bool askSmooth(CSmoothDFields& f) override;
    bool askCap(CDlgCapFields& f) override;
    bool askProperties(COBJEditFields& f) override;
    bool snapSettings(const std::function<void(SnapSettings&)>& load,
                      const std::function<void(SnapSettings&)>& store) override;
    bool chooseFont(LOGFONT& font, COLORREF& colour, CHARFORMAT& cf) override;

    // The camera and light dialogs exist from the first initial update on; the drawing
    // hears both, the camera dialog hears the drawing.
    void initDialogs(CDraw& drawing) override;
    CCameraFields* cameraDialog() override;
    void showCamera(CView* view) override;
    void cameraPicked() override;
    CLightFields* lightDialog() override;
    void showLight(CView* view) override;
    void transparency(const std::function<void(CSubject&)>& prepare) override;
    // The options sheet: the grid page, then the paper page, under the program's title.
    // The grid page opens on the drawing's grid, so that OK alone is taken.
    bool optionsSheet(const CDraw* drawing, CCPaperSize* paper) override;

    CCameraDlg* camdlg() const { return m_camdlg.get(); }
    CLightD* lightdlg() const { return m_lightdlg.get(); }

private:
    std::unique_ptr<CCameraDlg> m_camdlg;
    std::unique_ptr<CLightD> m_lightdlg;
};
