// What a file holds, told from its first bytes: a native drawing (its header opens
// with a known version), a DXF file (text whose first line is a group code), or
// neither. File -> Import reads a file by what it holds, whatever type filter the
// dialog showed.
#pragma once

#include "platform/String.h"

#include <cstddef>
#include <cstdint>

namespace zar::document {

// The newest native drawing version (0.92); versions 0 to this one are read.
constexpr int32_t kLastDrawingVersion = 2;

enum class FileKind { Drawing, Dxf, Unknown };

// The kind of the bytes at the start of a file (as many as are at hand; 64 are
// plenty).
FileKind fileKindOf(const unsigned char* head, std::size_t size);
// The kind of the file at path; Unknown when it cannot be read.
FileKind fileKindOf(const CString& path);
// The kind its name's extension gives (".tkd", ".dxf", any case), else Unknown.
FileKind fileKindOfName(const CString& path);

}  // namespace zar::document
