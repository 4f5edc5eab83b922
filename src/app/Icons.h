// Toolbar and menu icons, drawn by the program itself at start-up: a small picture
// for the commands that have one of their own, a lettered tile for the others.
#pragma once

#include "platform/Types.h"

#include <QIcon>

// The icon of command id at the button size w x h (22 x 19 or 25 x 25 pixels).
QIcon commandIcon(UINT id, int w = 22, int h = 19);
