// The state of the keyboard's lock keys (Caps, Num and Scroll Lock) as the window
// system reports it, for the status bar's indicator panes. Where the window system
// cannot be asked (the offscreen platform, a display without the keyboard extension)
// the state says it is not known. Tests replace the source.
#pragma once

#include <functional>

struct LockKeyState {
    bool known = false;  // false: the window system gave no answer; the flags are off
    bool caps = false;
    bool num = false;
    bool scroll = false;

    friend bool operator==(const LockKeyState&, const LockKeyState&) = default;
};

// The current state: from the installed source, or else from the X server's keyboard
// indicators when the program runs on X11.
LockKeyState lockKeyState();

// Replaces where lockKeyState reads; an empty source goes back to the window system.
void setLockKeySource(std::function<LockKeyState()> source);
