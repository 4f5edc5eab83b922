// Conversions between the program's byte strings and Qt's strings. Paths and texts
// are in the local 8-bit encoding of the file system (UTF-8 on current systems).
#pragma once

#include "platform/String.h"

#include <QString>

inline QString toQString(const CString& s)
{
    return QString::fromLocal8Bit(s.c_str(), s.GetLength());
}

inline CString fromQString(const QString& s)
{
    return CString(s.toLocal8Bit().toStdString());
}
