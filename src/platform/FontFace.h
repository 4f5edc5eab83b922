// The font family the characters of a face name are drawn in. A drawing or a DXF file
// names Windows faces (Arial, Times New Roman, Courier New, the system faces) or no
// face at all; the program draws those in the free families it installs with the same
// metrics (Liberation, DejaVu), and asks the system for any other name as it stands.
// Every measure, layout and paint of characters takes its font through this one
// name, so that the places a layout gives the characters are those of the glyphs
// drawn there: a machine's own font configuration may answer a Windows face, or an
// empty one, with another font than the program's.
#pragma once

#include "platform/Types.h"

#include <QString>

#include <string_view>

QString fontFamily(std::string_view face);
// The same for the face field of a LOGFONT or a CHARFORMAT: its characters up to the
// first 0, all of them when there is none.
QString fontFamily(const char (&face)[LF_FACESIZE]);
