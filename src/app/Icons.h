// Toolbar and menu icons, drawn by the program itself at start-up: a small pictogram
// for each command a toolbar carries, a blank tile for an id without one.
#pragma once

#include "platform/Types.h"

#include <QIcon>

// The icon of command id at the button size w x h (22 x 19 or 25 x 25 pixels).
QIcon commandIcon(UINT id, int w = 22, int h = 19);

// Whether id has a pictogram of its own rather than the blank stand-in.
bool hasCommandPicture(UINT id);
