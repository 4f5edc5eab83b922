// How the strings of a DXF file are encoded, and their conversion to the program's own
// forms: names (layers, styles, blocks) in UTF-8, a text figure's characters in Latin-1.
// Files of R2007 and later are UTF-8; earlier ones are in the code page their header
// names ($DWGCODEPAGE), with characters beyond it written as "\U+XXXX".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace dxf {

class FileText {
public:
    FileText();
    ~FileText();
    FileText(const FileText&) = delete;
    FileText& operator=(const FileText&) = delete;

    // The header's $ACADVER ("AC1015") and $DWGCODEPAGE ("ANSI_1252"), as they come;
    // a file without them is taken as UTF-8 where its bytes are, else as code page 1252.
    void setVersion(std::string_view acadver);
    void setCodePage(std::string_view codepage);

    // A string of the file as UTF-8, its "\U+XXXX" escapes decoded. Bytes that are no
    // UTF-8 in a file meant to be UTF-8 are read in the code page instead.
    std::string utf8(std::string_view raw) const;

private:
    struct Decoder;
    std::string fromCodePage(std::string_view raw) const;

    bool m_utf8Version = false;  // R2007 or later
    bool m_knownVersion = false;
    int m_page = 1252;           // a single-byte page of our own tables, 0 for another
    std::unique_ptr<Decoder> m_other;  // the system's converter for another page
};

// The UTF-8 text s as Latin-1 bytes, one a character: a character beyond Latin-1 is
// '?', and so is a byte that begins no UTF-8 character; lost (when given) becomes true
// when a character was replaced so.
std::string latin1FromUtf8(std::string_view s, bool* lost = nullptr);

// The characters a TEXT (mtext false) or MTEXT value stands for, in Latin-1 as
// latin1FromUtf8 gives them: "%%d", "%%p", "%%c" as the degree, plus-minus and
// diameter signs, "%%%" as a percent sign, "%%nnn" as character nnn, "%%u" and "%%o"
// (underline and overline switches) dropped. In MTEXT also: "\P" and "\X" a line
// break, "\~" a no-break space, "\\", "\{", "\}" the character itself, a stacked
// "\Sa/b;" as "a/b" ("a^b" as "a b"), and the formatting the text figure does not
// hold dropped: the codes with an argument up to their ';' (\A \C \c \F \f \H
// \p \Q \T \W), the switches \L \l \O \o \K \k, and the braces that group them.
std::string textCodes(std::string_view latin1, bool mtext);

// The Unicode character of byte b (0x80..0xFF) in the Windows code page page (874,
// 1250-1258), U+FFFD where the page has none; 0 for a page without a table.
uint32_t codePageChar(int page, unsigned char b);

}  // namespace dxf
