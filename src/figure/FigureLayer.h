// CFigureLayer: a figure's copy of the record of the layer it lies on (FLAYER), with the
// two names kept as shared texts (CTypeName): nearly every figure of a drawing lies on
// one of a few layers, so a figure holds two pointers instead of two strings. It reads,
// writes and is stored as FLAYER is, field for field.
#pragma once

#include "figure/Records.h"
#include "figure/TypeName.h"

#include <cstdint>

class CFile;
class CRecordWriter;

struct CFigureLayer {
    CTypeName name;       // layer name: figures and layers are matched by it
    CTypeName line_type;  // line type name
    int handle = 0;       // layer handle
    int line_color = 0;   // line colour
    bool on = false;      // set on the current layer and in each figure's copy
    bool lock = false;    // the layer is locked
    bool clear = true;    // the layer is hidden

    CFigureLayer() = default;
    CFigureLayer(const FLAYER& l) { *this = l; }
    CFigureLayer& operator=(const FLAYER& l);
    operator FLAYER() const;

    // The forms of FLAYER (Records.h): the same bytes, the same checks.
    void savefile(CFile& f, bool withLock = true) const;
    void savefile(CRecordWriter& out, bool withLock = true) const;
    void openfile(CFile& f, bool withLock = true);
    int64_t Readfile(CFile& f, bool withLock = true) const;
};
