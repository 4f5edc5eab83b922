// Macro files: a macro is a named text kept in "<name>.mac" in the program's current
// folder, exactly the characters of the text (lines end in "\r\n", as the macro
// editors give them), with no header and no final line end.
#pragma once

#include "platform/String.h"

#include <vector>

// The current folder with a "/" at its end.
CString macroFolder();
// folder + name + ".mac".
CString macroPath(const CString& name);
// A name the macro file can carry: not empty, not "." or "..", no "/", no '\0'.
bool isUsableMacroName(const CString& name);

// What went wrong with a macro file: a file error (with the system's text) or another.
struct CMacroError {
    bool fileError = true;
    CString text;  // the system's description
};
// "File error reading macro file, '<text>'" and its writing and other-failure forms.
CString macroReadMessage(const CMacroError& e);
CString macroWriteMessage(const CMacroError& e);

// Creates or truncates path and writes text; false with the reason on failure.
bool writeMacroFile(const CString& path, const CString& text, CMacroError& error);
// The whole file, cut at its first zero byte; false with the reason on failure.
bool readMacroFile(const CString& path, CString& text, CMacroError& error);
// The names of folder's "*.mac" files (the file name without ".mac"), sorted.
std::vector<CString> listMacros(const CString& folder = macroFolder());
