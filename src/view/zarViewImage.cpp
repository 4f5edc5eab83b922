// CZarView: the image tool's release. The drawing completes the frame and asks for
// the picture through the figure's picture dialog; the view supplies that dialog (a
// file dialog on the view's window, replaceable so that tests choose the file) for
// the length of the release.
#include "view/zarView.h"

#include "document/Draw.h"
#include "figures/Image.h"

#include <QFileDialog>
#include <QStringList>

namespace {

bool runPictureDialog(QWidget* parent, const CImage::PictureRequest& req, CString& path)
{
    QFileDialog dlg(parent);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    QStringList names;
    for (const auto& f : req.filters)
        names << QString::fromLocal8Bit(f.first.c_str()) + " (" + QString::fromLocal8Bit(f.second.c_str()) + ")";
    dlg.setNameFilters(names);
    if (req.filterIndex >= 1 && req.filterIndex <= names.size())
        dlg.selectNameFilter(names[req.filterIndex - 1]);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    path = CString(dlg.selectedFiles().first().toLocal8Bit().toStdString());
    return true;
}

CZarView::PictureDialog& viewPictureDialog()
{
    static CZarView::PictureDialog dialog;
    return dialog;
}

}  // namespace

void CZarView::setPictureDialog(PictureDialog dialog)
{
    viewPictureDialog() = std::move(dialog);
}

void CZarView::releaseImage(CDC* dc, CVector world)
{
    CImage::PictureDialog ask = viewPictureDialog();
    if (!ask)
        ask = [this](const CImage::PictureRequest& req, CString& path) { return runPictureDialog(this, req, path); };
    const CImage::PictureDialogScope scope(std::move(ask));
    m_objects->finaladd(dc, "Image", world, "");
}
