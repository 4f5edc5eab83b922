// The values of the dialogs that the view's commands run before they act: the
// parameter dialogs of the copy, array, chamfer, width, surface and properties
// commands, and the members of the camera, light and transparency dialogs that the
// view fills from the drawing. The dialogs themselves belong to the application,
// whose dialog classes derive from these; the view reaches them through its host
// (view/ViewHost.h) and reads the values after OK. Start values are the dialogs'.
#pragma once

#include "figure/Records.h"
#include "view/CameraPick.h"
#include "platform/String.h"
#include "platform/Types.h"

#include <cstdint>

// "Choose Angle": angle in whole degrees, number of copies (1-1000), number of levels
// (1-1000) and the distance between levels (1-1000, drawing units).
struct CArrayAngleFields {
    int32_t m_anglrot = 0;
    int32_t m_nbcopy = 0;
    float m_dlevel = 1.0f;
    int32_t m_nblevel = 1;
};

// "Rectangular array copy": columns and rows, their spacings (whole drawing units),
// levels and the level spacing. No ranges are checked.
struct CRecArrayFields {
    int32_t m_cnb = 1;
    int32_t m_rnb = 1;
    int32_t m_dx = 0;
    int32_t m_dy = 0;
    float m_lspacing = 0.0f;
    int32_t m_nblevel = 1;
};

// "Offset": the offset distance (drawing units).
struct CNumCopyFields {
    float m_offset = 0.0f;
};

// "Chamfer/Fillet Length": the chamfer length or fillet radius, whole drawing units.
struct CChamfDFields {
    double m_chlgth = 0.0;  // drawing units; greater than 0 once the dialog took it
};

// "Custom Width": the line width of the selection.
struct CCustomWidthFields {
    double m_cwidth = 0.0;
};

// "Thickness/Cap": thickness and end caps of a surface; ext (set by the caller)
// shows the extrusion length m_ext as well.
struct CThickDFields {
    int32_t ext = 0;
    float m_thickness = 0.0f;
    int32_t m_cbot = 0;  // "Bottom" cap, 0 or 1
    int32_t m_ctop = 0;  // "Top" cap, 0 or 1
    float m_ext = 0.0f;
};

// "Smooth": the change of the sample counts along u, v and w.
struct CSmoothDFields {
    int32_t m_us = -1;
    int32_t m_vs = -1;
    int32_t m_ws = -1;
};

// "Cap": the cap method (1 "Grid", 0 "Polygon") and which ends get a cap. The
// method starts at the first choice, "Grid", which the dialog shows selected.
struct CDlgCapFields {
    int32_t m_style = 1;
    int32_t m_cbot = 0;
    int32_t m_ctop = 0;
};

// "Properties": the user's information of a figure.
struct COBJEditFields {
    CString m_auth;
    CString m_descr;
    CString m_name;
    double m_cost = 0.0;
    // Fills the fields from a figure's information record.
    void setobj(const FINFO& info)
    {
        m_auth = info.author;
        m_cost = info.cost;
        m_descr = info.description;
        m_name = info.name;
    }
};

// The camera dialog's values: camera position, target and which point the next
// camera-set click gives (pv 0 the position, 1 the target), all from the pick pair
// the camera-set tool fills, then far and near plane and the field of view in degrees.
struct CCameraFields : CCameraPick {
    float m_fp = 0;  // far plane
    float m_np = 0;  // near plane
    CString m_sfov;
    int32_t m_fov = 0;
};

// The light dialog's values: light position, and the slider values 0-255 of the
// ambient and diffuse colours and of the specular intensity (m_sr) and glossiness
// (m_sg), with the texts the dialog shows for them.
struct CLightFields {
    float m_y = 0, m_x = 0, m_z = 0;
    int32_t m_ab = 0, m_ag = 0, m_ar = 0;
    int32_t m_sg = 0;
    int32_t m_sr = 0;
    CString m_sab, m_sag, m_sar;
    CString m_ssb, m_ssg, m_ssr;
    int32_t m_db = 0, m_dg = 0, m_dr = 0;
    CString m_sdr, m_sdg, m_sdb;
};
