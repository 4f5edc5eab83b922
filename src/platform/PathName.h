// Paths as the bytes the file system stores: a name that is not valid UTF-8 (made on a
// system of another encoding) keeps its bytes from the command line to the file
// calls. Only the display turns a path into text (QFile::decodeName).
#pragma once

#include "platform/String.h"

// The absolute form of path: the current folder before a relative path, then "." and
// ".." taken out and doubled slashes joined, without reading links. Empty stays empty.
CString absolutePathName(const CString& path);

// The name after the last slash ("c/d.tkd" -> "d.tkd").
CString fileNamePart(const CString& path);

// True when path names something that exists (links followed).
bool pathExists(const CString& path);

// True when path names an existing file the user may write.
bool writablePath(const CString& path);
