// CZarView: the surface and modelling commands on the selection (surfaces from the
// selected curves, volumes, degree elevation, smoothing, caps, deformation
// lattices), the options sheet, the online help and the commands that do nothing.
#include "view/zarView.h"

#include "curves/Bezier.h"
#include "document/Draw.h"
#include "mesh/Mesh.h"
#include "platform/Message.h"
#include "platform/Settings.h"
#include "view/ViewHost.h"

#include <QDesktopServices>
#include <QUrl>

#include <cstring>

namespace {

// Extent handed to the surface kinds that take no extrusion length of the user.
constexpr int kSurfaceExtent = 100;

// A command that would add nothing to see says why and what to select or change.
void refuse(const char* why)
{
    AfxMessageBox(why, MB_OK | MB_ICONINFORMATION);
}

}  // namespace

// ---- surfaces from the selected curves --------------------------------------------------------

// The new surfaces are drawn once into the off-screen image (shaded there), which the
// next paint shows; only the revolved surface regenerates the whole drawing.
bool CZarView::surfaceSelectionFits(const char* kind) const
{
    if (!m_objects)
        return true;
    if (m_objects->surfaceInputs() < CDraw::surfaceInputsNeeded(kind)) {
        refuse(CDraw::surfaceSelectionHint(kind));
        return false;
    }
    if (const char* why = m_objects->surfaceRefusal(kind)) {
        refuse(why);
        return false;
    }
    return true;
}

void CZarView::surfaceCommand(const char* kind, bool regenerates)
{
    // Without the curves the kind needs there is nothing to ask the thickness for.
    if (!surfaceSelectionFits(kind))
        return;
    CThickDFields f;
    if (!askThickness(f))
        f = CThickDFields();
    // A revolution without a straight line among its curves turns about the curve
    // picked first, which the status bar names.
    const bool guessedAxis =
        m_objects && (std::strcmp(kind, "simplerevol") == 0 || std::strcmp(kind, "revol") == 0) &&
        !m_objects->revolutionAxisStraight();
    int made = 0;
    if (m_objects) {
        CDC* dc = hmdc;
        if (dc)
            OnPrepareDC(dc);
        else
            dc = preparedDC();
        // Drawn into the off-screen image inside a renderer frame, so that the new
        // surfaces show shaded at once, as the next full redraw shows them.
        const bool framed = dc == hmdc;
        if (framed)
            CMesh::Bdraw(dc);
        made = m_objects->surface(kind, f.m_thickness, f.m_ctop != 0, f.m_cbot != 0, dc, kSurfaceExtent);
        if (framed)
            CMesh::Edraw(dc);
        if (dc != hmdc)
            ReleaseDC(dc);
    }
    if (made > 0 && guessedAxis && m_host)
        m_host->status("Revolved about the curve picked first: neither curve is a straight line to take as the axis");
    if (regenerates)
        regenerate();
    else
        Invalidate(false);
}

void CZarView::OnSurfa() { surfaceCommand("loft", false); }
void CZarView::OnSurface3d() { surfaceCommand("loft", false); }
void CZarView::Onsurfrev() { surfaceCommand("simplerevol", true); }
void CZarView::OnSurfacerevolved() { surfaceCommand("revol", false); }
void CZarView::OnSurfacetabulated() { surfaceCommand("extrus", false); }
void CZarView::Onsurfcoon() { surfaceCommand("gextrusion", false); }
void CZarView::Onsurfext3() { surfaceCommand("gextrusion", false); }
void CZarView::OnSurfacecone() { surfaceCommand("coon", false); }
void CZarView::Onsuftext2() { surfaceCommand("extrus2", false); }

// The extrusion asks for its length as well and builds nothing on Cancel.
void CZarView::Onsurfext()
{
    if (!surfaceSelectionFits("extrus"))
        return;
    CThickDFields f;
    f.ext = 1;
    if (!askThickness(f) || !m_objects)
        return;
    // A wall of no height is no surface to see.
    if (f.m_ext == 0) {
        refuse("An extrusion of 0 gives no surface. Enter an extrusion length other than 0.");
        return;
    }
    CDC* dc = preparedDC();
    m_objects->surface("extrus", f.m_thickness, f.m_ctop != 0, f.m_cbot != 0, dc, int(f.m_ext));
    ReleaseDC(dc);
    Invalidate(false);
}

// ---- volumes, degree, smoothing, caps and lattices ----------------------------------------------

void CZarView::OnTdegp()
{
    if (!m_objects)
        return;
    CDC* dc = preparedDC();
    int degree = 0;
    const int made = m_objects->degel(dc, &degree);
    ReleaseDC(dc);
    if (!m_host)
        return;
    CString said("Degree Elevation: no curve or surface selected, nothing raised");
    if (made > 0)
        said.Format("Degree Elevation: %d raised %s of degree %d added", made, made == 1 ? "copy" : "copies", degree);
    m_host->status(said);
}

void CZarView::OnVol()
{
    if (!m_objects)
        return;
    if (!m_objects->volumeInput()) {
        refuse("Select a surface to make the volume from.");
        return;
    }
    CDC* dc = preparedDC();
    const CBezier* made = m_objects->volume(dc);
    ReleaseDC(dc);
    if (made && m_host) {
        CString said;
        said.Format("Volume built: a new figure of %d x %d x %d sample points", made->N + 1, made->N1 + 1,
                    made->N2 + 1);
        m_host->status(said);
    }
    Invalidate(false);
}

void CZarView::OnEditSmooth()
{
    if (!m_objects)
        return;
    if (!m_objects->smoothable()) {
        refuse("Select a surface to smooth.");
        return;
    }
    CSmoothDFields f;
    if (!askSmooth(f))
        return;
    static_assert(CDraw::kSmoothSampleLimit == 160000, "the refusal names the limit");
    if (m_objects->smoothSamples(f.m_us, f.m_vs, f.m_ws) > CDraw::kSmoothSampleLimit) {
        refuse("These counts give one figure more than 160,000 sample points, more than memory holds "
               "well. Enter smaller counts.");
        return;
    }
    m_objects->smooth(f.m_us, f.m_vs, f.m_ws);
}

// The dialog's method choice decides how the ends are closed: "Grid" (the start
// choice) a patch over the boundary, "Polygon" a triangulation of it.
void CZarView::OnModifySurfacecap()
{
    CDlgCapFields f;
    if (askCap(f) && m_objects)
        m_objects->cap(f.m_ctop != 0, f.m_cbot != 0, f.m_style != 0);
    regenerate();
}

void CZarView::lattice(const char* layout)
{
    if (m_objects)
        m_objects->setFFD(layout);
}

void CZarView::OnTransform2Ffd() { lattice("2x2x2"); }
void CZarView::OnTransform3Ffd() { lattice("3x3x3"); }
void CZarView::OnTransform4Ffd() { lattice("4x4x4"); }

// ---- options and help ---------------------------------------------------------------------------

// The values typed into the pages are not used: OK only tells the document.
void CZarView::OnToolCustom()
{
    // The paper page edits what Page Setup edits, preset and applied the same way.
    if (m_objects)
        presetPaper();
    if (!askOptions())
        return;
    if (m_objects)
        applyPaper();
    if (m_host)
        m_host->documentModified();
}

CString CZarView::onlineHelpAddress()
{
    return GetProfileString("Help", "Online", kOnlineHelpDefault);
}

// The address comes from the settings, which anyone can edit: only a web address is
// handed on, never a program or a local file.
void CZarView::OnHelpOnline()
{
    const CString address = onlineHelpAddress();
    const QUrl url(QString::fromUtf8(address.c_str()), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https"))
        return;
    openAddress(address);
}

bool CZarView::openAddress(const CString& address)
{
    return QDesktopServices::openUrl(QUrl(QString::fromUtf8(address.c_str()), QUrl::StrictMode));
}

bool CZarView::askThickness(CThickDFields& f) { return m_host && m_host->askThickness(f); }
bool CZarView::askSmooth(CSmoothDFields& f) { return m_host && m_host->askSmooth(f); }
bool CZarView::askCap(CDlgCapFields& f) { return m_host && m_host->askCap(f); }
bool CZarView::askOptions() { return m_host && m_host->optionsSheet(m_objects, &papersize); }

// ---- commands that do nothing -------------------------------------------------------------------

void CZarView::OnToolOption() {}
void CZarView::OnToolsLcolor() {}
void CZarView::OnTblib() {}
void CZarView::OnShape2dwired() {}
void CZarView::OnShape3dwire() {}
void CZarView::OnShapeflat() {}
void CZarView::OnShapeflatedgeon() {}
void CZarView::OnShapegourand() {}
void CZarView::OnShapegourandedgeon() {}
void CZarView::OnSolidbox() {}
void CZarView::OnSolidcone() {}
void CZarView::OnSolidcylinder() {}
void CZarView::OnSolidrorus() {}
void CZarView::OnSolidshpere() {}
void CZarView::OnSolidwedge() {}
void CZarView::OnSurafce2dsolid() {}
void CZarView::OnSurface3dmesh() {}
void CZarView::OnSurfacebox() {}
void CZarView::OnSurfacedish() {}
void CZarView::OnSurfacedome() {}
void CZarView::OnSurfaceedge() {}
void CZarView::OnSurfaceruled() {}
void CZarView::OnSurfacesphere() {}
void CZarView::OnSurfacespyramid() {}
void CZarView::OnSurfacetorus() {}
void CZarView::OnSurfacewedge() {}
void CZarView::OnRender() {}
void CZarView::OnRenderprefer() {}
void CZarView::OnLight() {}
void CZarView::OnFog() {}
void CZarView::OnEditClear() {}
void CZarView::OnModifyFloodfill() {}
