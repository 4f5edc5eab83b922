// Virtual-key codes of the view's key handlers (OnKeyDown, OnKeyUp) and the
// translation of Qt's keys into them. Letters and digits are their upper-case ASCII
// codes; the other keys follow the window system's numbering that the handlers and
// their callers use.
#pragma once

#include "platform/Types.h"

constexpr UINT VK_BACK = 8;
constexpr UINT VK_TAB = 9;
constexpr UINT VK_RETURN = 13;
constexpr UINT VK_SHIFT = 16;
constexpr UINT VK_CONTROL = 17;
constexpr UINT VK_MENU = 18;  // Alt
constexpr UINT VK_PAUSE = 19;
constexpr UINT VK_CAPITAL = 20;
constexpr UINT VK_ESCAPE = 27;
constexpr UINT VK_SPACE = 32;
constexpr UINT VK_PRIOR = 33;  // Page Up
constexpr UINT VK_NEXT = 34;   // Page Down
constexpr UINT VK_END = 35;
constexpr UINT VK_HOME = 36;
constexpr UINT VK_LEFT = 37;
constexpr UINT VK_UP = 38;
constexpr UINT VK_RIGHT = 39;
constexpr UINT VK_DOWN = 40;
constexpr UINT VK_INSERT = 45;
constexpr UINT VK_DELETE = 46;
constexpr UINT VK_F1 = 112;    // F1 .. F24 are 112 .. 135
constexpr UINT VK_NUMLOCK = 144;
constexpr UINT VK_SCROLL = 145;

// Key-message flags: the key was down before this message (auto-repeat), and the
// key is being released.
constexpr UINT KF_REPEAT = 0x4000;
constexpr UINT KF_UP = 0x8000;

// The virtual-key code of a Qt key (Qt::Key); 0 for a key without one.
UINT virtualKeyFromQt(int qtKey);
