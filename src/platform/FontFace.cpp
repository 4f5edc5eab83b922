// The face names of drawings and DXF files as the font families the program draws them in.
#include "platform/FontFace.h"

#include <cstring>

// The lookup uses a trimmed lower-case copy, but an unlisted name is returned as given, with its
// case and blanks: " ARIAL " becomes Liberation Sans, "Gulim" stays "Gulim".
QString fontFamily(std::string_view face)
{
    const QString given = QString::fromLatin1(face.data(), qsizetype(face.size()));
    const QString f = given.trimmed().toLower();
    if (f == "arial" || f == "helvetica" || f == "arial narrow")
        return QStringLiteral("Liberation Sans");
    if (f == "times new roman" || f == "times")
        return QStringLiteral("Liberation Serif");
    if (f == "courier new" || f == "courier" || f == "fixedsys" || f == "terminal")
        return QStringLiteral("Liberation Mono");
    // A face of blanks only is empty after trimming and lands here too.
    if (f.isEmpty() || f == "ms sans serif" || f == "ms shell dlg" || f == "ms shell dlg 2" || f == "system" ||
        f == "tahoma" || f == "verdana" || f == "segoe ui")
        return QStringLiteral("DejaVu Sans");
    return given;
}

QString fontFamily(const char (&face)[LF_FACESIZE])
{
    // A face that fills the array has no terminator, so the scan must stop at LF_FACESIZE.
    return fontFamily(std::string_view(face, strnlen(face, LF_FACESIZE)));
}
