// The drawing's plain records: FLAYER (a layer, copied into every figure on it),
// FINFO (a figure's user information and measures) and FSTYLE (a text style).
// Value types owning only their strings. FLAYER and FINFO also read and write the
// forms in which the drawing file stores them; FSTYLE is never stored.
#pragma once

#include "platform/String.h"

#include <cstdint>
#include <string>
#include <string_view>

class CFile;
class CRecordWriter;

struct FLAYER {
    CString name;          // layer name: figures and layers are matched by it
    int handle = 0;        // layer handle
    bool on = false;       // set on the current layer and in each figure's copy
    bool lock = false;     // the layer is locked
    bool clear = true;     // the layer is hidden
    CString line_type;     // line type name
    int line_color = 0;    // line colour

    // Layer record of the drawing file (LAYERRECORD, 11 + L bytes): string name,
    // i32 handle, u8 on, u8 clear, u8 lock. With withLock false the lock byte is
    // left out: the short form (10 + L bytes) inside the common figure record.
    // line_type and line_color are never stored; reading leaves them (and lock in
    // the short form) as they were. Reading throws CFileException on a truncated
    // record or a name length beyond the end of the file.
    void savefile(CFile& f, bool withLock = true) const;
    void savefile(CRecordWriter& out, bool withLock = true) const;
    // The record of a layer with these fields, for a form that keeps them otherwise.
    static void saveRecord(CRecordWriter& out, std::string_view name, int handle, bool on, bool clear, bool lock,
                           bool withLock);
    void openfile(CFile& f, bool withLock = true);
    // Passes over one record; returns the file position after it.
    int64_t Readfile(CFile& f, bool withLock = true) const;
};

struct FINFO {
    CString name;          // user's name for the figure; also its index entry name
    CString description;
    CString author;
    double cost = -1.0;    // -1.0: never set
    double distance = -1.0;  // outline length, drawing units; -1.0: not computed
    double angle = -1.0;     // segment angle, radians; -1.0: not computed
    double surface = -1.0;   // signed area; -1.0: not computed

    // The information part of the common figure record: strings name, author,
    // description (in that order, not the member order), then f64 cost. The three
    // measures are not stored; reading leaves them as they were. Reading throws
    // CFileException on a truncated record or a string length beyond the file.
    void savefile(CFile& f) const;
    void savefile(CRecordWriter& out) const;
    void openfile(CFile& f);
    // Passes over one record; returns the file position after it.
    int64_t Readfile(CFile& f) const;
};

struct FSTYLE {
    std::string name;          // style name
    std::string font;          // font name
    int handle = 0;            // style handle
    float fixed_height = 0.0f; // fixed text height; 0: none
    float width_factor = 1.0f; // width factor of the glyphs
};
