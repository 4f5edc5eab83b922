// The per-user folders of the program, as the desktop's conventions place them
// (XDG on Linux). Only this layer asks Qt where they are.
#pragma once

#include "platform/String.h"

// The folder where the program keeps files of its own for the user (the autosave
// copies): "TosskZAR" in the user's data folder ($XDG_DATA_HOME, else
// ~/.local/share). Made when missing; empty when it cannot be made.
CString userDataFolder();

// The id of this running program, for names that two programs must not share.
long long currentProcessId();
