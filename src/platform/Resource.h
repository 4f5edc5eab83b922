// CResourceModule: the pictures a program carries inside itself, found by number or
// by name, as the bytes of their files. A bitmap added to the module at run time is
// found first; otherwise Qt's resource system is asked for ":/bitmaps/<name>.bmp"
// (a number n is looked up as the name "n"), so a library or the program embeds its
// bitmaps with a Qt resource file. HINSTANCE names a module; null is the program's.
#pragma once

#include "platform/String.h"
#include "platform/Types.h"

#include <map>
#include <vector>

class CResourceModule;
using HINSTANCE = const CResourceModule*;

class CResourceModule {
public:
    // The program's own module.
    static CResourceModule& program();
    // The module a handle names: the program's for null.
    static const CResourceModule& of(HINSTANCE h);

    void addBitmap(UINT id, std::vector<BYTE> bytes);
    void addBitmap(const CString& name, std::vector<BYTE> bytes);
    void removeBitmap(UINT id);
    void removeBitmap(const CString& name);

    // The file bytes of a bitmap; false when the module has none of that number or
    // name (an empty name has none).
    bool bitmap(UINT id, std::vector<BYTE>& bytes) const;
    bool bitmap(const char* name, std::vector<BYTE>& bytes) const;

private:
    std::map<CString, std::vector<BYTE>> added;
};
