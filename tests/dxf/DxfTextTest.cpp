// Tests of the DXF text encodings: the strings of a file, by its version and code page,
// as UTF-8, against characters looked up by hand in the code page charts, and the
// text figure's Latin-1 form of them.
#include "dxf/DxfText.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

namespace {

struct EncodingCase {
    const char* name;
    const char* version;   // $ACADVER, null for a file without one
    const char* codepage;  // $DWGCODEPAGE, null for none
    std::string raw;       // the bytes of the file
    std::string utf8;      // what the program makes of them
    const char* system = nullptr;  // the system converter the case needs, if any
};

TEST(DxfTextTest, StringsFollowTheVersionAndTheCodePage)
{
    const std::vector<EncodingCase> cases = {
        {"R2000 in 1252", "AC1015", "ANSI_1252", "F\xE6llesrum", "F\xC3\xA6llesrum"},
        {"R2000 in 1252, euro and en dash", "AC1015", "ANSI_1252", "\x80 \x96", "\xE2\x82\xAC \xE2\x80\x93"},
        {"R2000 in 1251", "AC1015", "ANSI_1251", "\xD1\xF2\xE5\xED\xFB", "\xD0\xA1\xD1\x82\xD0\xB5\xD0\xBD\xD1\x8B"},
        {"R2000 in 1250", "AC1015", "ANSI_1250", "\x8A\xE8", "\xC5\xA0\xC4\x8D"},
        {"R2000 in 1253", "AC1015", "ANSI_1253", "\xC1\xE2", "\xCE\x91\xCE\xB2"},
        {"R12 escapes beyond its page", "AC1009", "ANSI_1252", "\\U+039B\\U+0391 \xC4", "\xCE\x9B\xCE\x91 \xC3\x84"},
        {"R2007 is UTF-8 whatever the page", "AC1021", "ANSI_1252", "F\xC3\xA6llesrum", "F\xC3\xA6llesrum"},
        {"R2010 is UTF-8 whatever the page", "AC1024", "ANSI_1251", "m\xC2\xB2", "m\xC2\xB2"},
        {"R2010 bytes that are no UTF-8 are read in the page", "AC1024", "ANSI_1252", "K\xFC" "che", "K\xC3\xBC" "che"},
        {"no header: UTF-8 where it is", nullptr, nullptr, "F\xC3\xA6llesrum", "F\xC3\xA6llesrum"},
        {"no header: else 1252", nullptr, nullptr, "F\xE6llesrum", "F\xC3\xA6llesrum"},
        {"an unknown page is read as 1252", "AC1015", "ANSI_9999", "\xE6", "\xC3\xA6"},
        {"plain ASCII and a backslash stay", "AC1015", "ANSI_1251", "a\\U+00zz b\\P", "a\\U+00zz b\\P"},
        {"DOS 850 by the system", "AC1012", "DOS850", "\x81", "\xC3\xBC", "CP850"},
        {"Shift-JIS by the system", "AC1012", "dos932", "\x93\xFA", "\xE6\x97\xA5", "CP932"},
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.system) {
            const iconv_t cd = iconv_open("UTF-8", c.system);
            if (cd == iconv_t(-1))
                continue;  // this system has no converter for the page
            iconv_close(cd);
        }
        dxf::FileText text;
        if (c.version)
            text.setVersion(c.version);
        if (c.codepage)
            text.setCodePage(c.codepage);
        EXPECT_EQ(text.utf8(c.raw), c.utf8);
    }
}

TEST(DxfTextTest, TextFiguresTakeLatin1AndMarkWhatItCannotHold)
{
    EXPECT_EQ(dxf::latin1FromUtf8("K\xC3\xBC" "che 4,5 m\xC2\xB2"), "K\xFC" "che 4,5 m\xB2");
    EXPECT_EQ(dxf::latin1FromUtf8("\xD0\xA1 \xE2\x82\xAC"), "? ?");
    // A broken sequence (a lead byte without its continuation, a stray continuation).
    EXPECT_EQ(dxf::latin1FromUtf8("a\xC3" "b\x80"), "a?b?");
}

}  // namespace
