// The view's three context menus, which the right button shows: 320 under the
// selection tool, 321 under the rotation tool, 322 under every other tool. An entry
// is a command item (id, no items) or a popup (id 0, its items).
#pragma once

#include "platform/Types.h"

#include <vector>

struct CMenuEntry {
    const char* text;
    UINT id;
    std::vector<CMenuEntry> items;
};

constexpr int IDR_MENU_SELECT = 320;
constexpr int IDR_MENU_ROTATE = 321;
constexpr int IDR_MENU_DRAW = 322;

// The items of menu resource id (the popup that is shown); empty for an unknown id.
const std::vector<CMenuEntry>& contextMenu(int id);
