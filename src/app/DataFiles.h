// Where the program finds the files it ships with (the tips file, the texture
// folder): the current folder first, then the folder of the executable (a build),
// then the installed data folder (share/toskzar under the installation prefix).
#pragma once

#include "platform/String.h"

#include <vector>

// The folders searched, in order, for a shipped file or folder.
std::vector<CString> dataFolders();
// The first existing file or folder called name in dataFolders(); name itself
// (relative to the current folder) when none has it.
CString findDataPath(const char* name);
