// CCAM: the view camera of a drawing. It keeps an eye point, a target, a view frame
// and a field of view, and pushes every change into the single global view (camera
// matrix, near distance, perspective flag). It is a figure that is never drawn and
// never enters the figure list; its record CAMRECORD follows the drawing file's index.
#pragma once

#include "figure/Figure.h"
#include "geometry/AABB.h"
#include "geometry/Vector.h"
#include "platform/String.h"

#include <cstdint>

class CDC;
class CFile;

// CAMRECORD on file, little-endian, no gaps: camor, target, vrx, vry, vrz, worldor
// (VECRECORD each, at 0, 32, 64, 96, 128, 160), fov (f32 degrees, at 192) and the
// shared zoom factor zoom_r (f32, at 196). The w of vrz, which no projection reads,
// is -1 for a view in perspective (1, as set up, otherwise).
constexpr int CAMRECORD_SIZE = 6 * VECRECORD_SIZE + 4 + 4;
static_assert(CAMRECORD_SIZE == 200);

class CCAM : public CFigure {
public:
    // The figure base, the nine vectors as default points, fov 39.598; sets the near
    // distance of the global view from fov and the screen height.
    CCAM();
    ~CCAM() override;

    // A new camera that took this camera's frame (copy): a recorded copy, which keeps
    // the zoom factors of its own (see zoomFactor).
    CFigure* generateCopy() override;
    // Moves the eye by v (world units); the target follows at eye + vrz.
    void Translate(CVector v) override;
    using CFigure::Translate;
    // Takes the nine vectors, the field of view and the zoom factors of the camera fig
    // (the figure part only, when fig is no camera), then the common figure state. The
    // axes carry the zoom factor, so the factors go with them: restoring a record
    // brings back getzoom and the base of the next zoom. A live camera then applies
    // the frame it took to the camera matrix (Update); a record touches no view.
    void copy(const CFigure* fig) override;
    // A camera draws nothing.
    void draw(CDC* hdc) override;
    using CFigure::draw;
    // Passes over one CAMRECORD; answers the file position after it. Throws
    // CFileException when fewer than 200 bytes remain.
    int64_t Readfile(CFile& file) override;
    // Reads CAMRECORD into the six vectors, fov and the zoom factor (zoom_r and zoom_pr;
    // a recorded copy's own, see zoomFactor), and switches the global view to the
    // record's projection (perspective when the view axis's w is -1, parallel
    // otherwise). The whole record is read and checked before anything changes: a
    // cut-off or corrupt record throws CFileException and leaves the camera and the
    // view as they were. The caller then calls Update.
    void openfile(CFile& file) override;
    using CFigure::openfile;
    // Writes CAMRECORD (with this camera's zoom factor, see zoomFactor, and the global
    // view's perspective switch), then re-applies the camera matrix and the near
    // distance. The frame written is the one that shows the view through the front
    // work plane: where a named view or a turn of the world set another work plane,
    // the eye, target and axes are carried through it.
    void savefile(CFile& file) override;
    using CFigure::savefile;
    // After openfile, in the front work plane a drawing opens in: brings back the work
    // plane of the named view the frame read was saved in (the one that shows it with
    // the axes as initCam sets them, zoomed), the frame carried into it, and applies
    // the camera matrix. Any other frame stays in the front work plane. The picture is
    // the one the view showed when the record was written.
    void adoptRecordedFrame();
    // The frame savefile would write becomes the camera's own (the work plane and the
    // camera matrix are not touched): with a new front work plane set, adoptRecordedFrame
    // brings the view back.
    void takeRecordedFrame();

    // ---- frame set-up ------------------------------------------------------------
    // Eye at the origin looking along (0, 0, -1), x to the right, y pointing down;
    // zoom factors 1, fov 39.598, camera matrix and near distance applied.
    void initCam();
    // Stores the frame as given; t is taken as the viewing direction too. The camera
    // matrix is not touched.
    void setcamvector(CVector v, CVector t, CVector vright, CVector vup);
    // Camera matrix := (vrx, vry, vrz, camor).
    void Update();
    // Look from vo at vt; the zoom factor stays applied. An eye equal to the target
    // only stores the two points.
    void setcam(CVector vo, CVector vt);

    // ---- moving ------------------------------------------------------------------
    // Pan. Two different points: a mouse drag by their pixel step (sens 0 both axes,
    // 1 only y, 2 only x, other: by the world point under the step's pixel). Equal
    // points: a key step (0/1 -/+ 20 along vrx, 10/11 -/+ 20 along vry, 20/21 +/- 5
    // along vrz).
    void Translate(int sens, CVector prevpoint, CVector postpoint);
    // Moves the eye onto the centre of b; without a box, to the world origin.
    void setcamorigin(CAABB* b);
    // Moves the camera so that the centre of b comes under pixel (0, 0); without a
    // box, as setcamorigin without one.
    void setcamtopleft(CAABB* b);

    // ---- rotating ----------------------------------------------------------------
    // b false: the world turns about worldor and the camera stays; b true: the
    // camera's axes turn (keeping the zoom factor) and the eye stays. sens 1, 2, 3: about x, y, z by angle
    // (radians); other codes turn nothing.
    void Rotate(int sens, float angle, bool b);
    // The drag and key forms: 31, 32, 33 turn about x, y, z by a tenth of the angle
    // the pointer swept about the view centre; 0/1 about z, 10/11 about y, 20/21
    // about x by +/- 0.1 radians.
    void Rotate(int sens, CVector prevpoint, CVector postpoint, bool b);
    using CFigure::Rotate;

    // ---- zoom --------------------------------------------------------------------
    // Sets the absolute zoom factor zr (> 1 shows more of the world) about the eye in
    // x and y. A factor that is not a positive finite number is ignored.
    void zoom(float zr);
    float getzoom() const { return zoomFactor(); }
    // Back to factor 1.
    void initZoom();

    // ---- projection --------------------------------------------------------------
    // Applies the standard view named s to the global view; "perpective" toggles the
    // perspective projection. The box takes no part.
    void setCamview(CString s, CAABB& box);
    // Toggles perspective: switching it on tilts the camera by pi/4 about x, switching
    // it off goes back to the initial camera. The box takes no part.
    void setPerspective(CAABB& box);
    // A new field of view (degrees) sets the near distance from it; the current value
    // instead derives fov back from the near distance. Values outside (0, 180) are
    // ignored.
    void setfov(float f);
    float getfov() const { return fov; }
    void setfarplane(float f);
    void setnearplane(float n);
    float getfarplane() const;
    float getnearplane() const;
    CVector getcamor() const { return camor; }
    CVector gettarget() const { return target; }
    // (right edge, top edge, 0, 1) of the view volume, in view units.
    CVector getScreen() const;

    // Members, in this order.
    CVector camor;    // eye point (world); origin of the camera matrix
    CVector target;   // target point (world)
    CVector vrx;      // camera x axis (right), carries the zoom scale
    CVector vry;      // camera y axis
    CVector vrz;      // camera z axis, the viewing direction
    CVector worldor;  // pivot of the world when the world turns instead of the camera
    CVector xvec, yvec, zvec;  // copied along, read by no operation
    float fov = 39.598f;       // field of view, degrees

    // Shared by every camera: the zoom factor, and the factor the camera matrix
    // carries now (the one zoom last applied).
    static float zoom_r;
    static float zoom_pr;

    // The zoom factor of this camera and the one its axes carry: the shared zoom_r and
    // zoom_pr for a live camera, the factors held when it was made for a recorded
    // copy (generateCopy), so that a record keeps them while the live camera zooms on.
    float zoomFactor() const { return m_record ? m_zoom_r : zoom_r; }
    float appliedZoomFactor() const { return m_record ? m_zoom_pr : zoom_pr; }

private:
    // Sets the factors zoomFactor and appliedZoomFactor answer.
    void setZoomFactors(float zr, float zpr);

    bool m_record = false;     // made by generateCopy: a state kept for undo, not the live camera
    float m_zoom_r = 1.0f;     // a record's zoom factor (zoom_r when it was recorded)
    float m_zoom_pr = 1.0f;    // a record's applied factor (zoom_pr when it was recorded)

    // CVector::n := half the screen height over tan(fov / 2).
    void setNearFromFov() const;
    // Turns about axis 1 (x), 2 (y) or 3 (z) by angle radians, the world about
    // worldor (b false) or the camera axes about the eye (b true); axis 0 turns nothing.
    void turn(int axis, double angle, bool b);
    // The axes were renormalised and carry no zoom: put the current factor back.
    void reapplyZoom();
};
