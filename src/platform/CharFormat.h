// Character format of the text editor: the font, effects and colour of a run of
// text. The text figure takes it together with a LOGFONT when its font changes.
#pragma once

#include "platform/Types.h"

// Effects and mask bits.
constexpr DWORD CFE_BOLD = 0x0001;
constexpr DWORD CFE_ITALIC = 0x0002;
constexpr DWORD CFE_UNDERLINE = 0x0004;
constexpr DWORD CFE_STRIKEOUT = 0x0008;
constexpr DWORD CFM_BOLD = 0x0001;
constexpr DWORD CFM_ITALIC = 0x0002;
constexpr DWORD CFM_UNDERLINE = 0x0004;
constexpr DWORD CFM_STRIKEOUT = 0x0008;
constexpr DWORD CFM_SIZE = 0x80000000u;
constexpr DWORD CFM_COLOR = 0x40000000u;
constexpr DWORD CFM_FACE = 0x20000000u;
constexpr DWORD CFM_CHARSET = 0x08000000u;
constexpr DWORD CFM_OFFSET = 0x10000000u;

struct CHARFORMAT {
    UINT cbSize = sizeof(CHARFORMAT);
    DWORD dwMask = 0;
    DWORD dwEffects = 0;
    LONG yHeight = 0;    // character height, twips
    LONG yOffset = 0;    // offset from the baseline, twips
    COLORREF crTextColor = 0;
    BYTE bCharSet = 0;
    BYTE bPitchAndFamily = 0;
    char szFaceName[LF_FACESIZE] = {};
};
