// Keyboard accelerators of the main frame: the entry (modifier flags, virtual key,
// command), tables of them known by a handle, the shortcut-text parser through which
// add-ins describe their keys ("Ctrl+K"), and the look-up of a pressed key. The first
// entry of a table that matches a key wins, so entries merged behind the frame's own
// never take a key the frame already binds.
#pragma once

#include "platform/String.h"
#include "platform/Types.h"

#include <optional>
#include <vector>

class QKeyEvent;
class QKeySequence;

// Flag bits of an entry: the key is a virtual-key code, and the modifiers that must
// be held with it (exactly these).
constexpr BYTE FVIRTKEY = 1;
constexpr BYTE FNOINVERT = 2;
constexpr BYTE FSHIFT = 4;
constexpr BYTE FCONTROL = 8;
constexpr BYTE FALT = 16;

struct ACCEL {
    BYTE fVirt = 0;  // flags above
    WORD key = 0;    // virtual-key code
    WORD cmd = 0;    // command id

    friend bool operator==(const ACCEL&, const ACCEL&) = default;
};

// An accelerator table. Tables are made and destroyed through the calls below and
// passed around by handle, as the frame and its add-in merge do.
struct CAcceleratorTable {
    std::vector<ACCEL> entries;
};
using HACCEL = CAcceleratorTable*;

// A table holding the n entries; null when n is not positive.
HACCEL CreateAcceleratorTable(const ACCEL* entries, int n);
// Copies up to n entries into dest and answers how many it copied; with a null dest,
// answers the number of entries. A null table has none.
int CopyAcceleratorTable(HACCEL table, ACCEL* dest, int n);
BOOL DestroyAcceleratorTable(HACCEL table);

// The entry of a shortcut text for command id. The modifier is the segment before the
// last "+" ("Ctrl", "Alt" or "Shift", exact case; Ctrl+Shift+A therefore gives Shift
// alone); the key is the code of the first character after the last "+", taken as a
// virtual-key code (a lower-case letter thus names another key: "k" is the keypad's
// plus). A text without "+" is a key without modifiers. Empty when the text names no
// key (nothing after the last "+") or an unknown modifier.
std::optional<ACCEL> parseAccelerator(UINT id, const CString& text);

// The command of the first entry of table for a key with these modifiers (FSHIFT,
// FCONTROL, FALT); 0 when no entry matches.
WORD findAccelerator(HACCEL table, BYTE modifiers, WORD key);

// The key and modifiers of a key press; false for a key without a virtual-key code.
bool acceleratorKeyOf(const QKeyEvent& e, BYTE& modifiers, WORD& key);
// The key sequence of an entry; empty for a key the keyboard cannot produce.
QKeySequence keySequenceOf(const ACCEL& a);
