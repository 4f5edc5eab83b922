// Profile settings of the program (last folders, options), kept in the
// user's settings under "TosskZAR". Entries are stored as "section/entry".
#pragma once

#include "platform/String.h"

CString GetProfileString(const char* section, const char* entry, const char* defaultValue = "");
bool WriteProfileString(const char* section, const char* entry, const char* value);
// A stored value that is not a number gives the default.
int GetProfileInt(const char* section, const char* entry, int defaultValue);
bool WriteProfileInt(const char* section, const char* entry, int value);
// A stored value that is not a finite number gives the default.
double GetProfileDouble(const char* section, const char* entry, double defaultValue);
// Written so that reading it back gives the same double.
bool WriteProfileDouble(const char* section, const char* entry, double value);
// Removes the entry; true also when there was none.
bool DeleteProfileEntry(const char* section, const char* entry);

// Points the settings at an ini file (tests); an empty path goes back to the
// user's settings.
void setSettingsFile(const char* path);
