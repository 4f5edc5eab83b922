// The fields of the three parameter dialogs that the view's copy commands run before
// they copy: the polar copy ("Choose Angle"), the rectangular array ("Rectangular
// array copy") and the parallel copy ("Offset"), with their start values, and the
// modal Qt dialogs that edit them. The commands read the fields after OK.
#pragma once

#include <cstdint>

class QWidget;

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

namespace zar::editdlg {

// Each shows its dialog modally on parent, preset from f; on OK f takes the entries
// and the answer is true, on Cancel f is unchanged and the answer false.
bool runArrayAngle(CArrayAngleFields& f, QWidget* parent);
bool runRecArray(CRecArrayFields& f, QWidget* parent);
bool runNumCopy(CNumCopyFields& f, QWidget* parent);

}  // namespace zar::editdlg
