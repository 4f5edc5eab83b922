#pragma once
// Texts as a floor plan brings them from another program: a one-line TEXT, a
// paragraph text of two lines and a turned TEXT.
namespace zar::test {

inline constexpr char kRoomTextsDxf[] =
    "  0\nSECTION\n  2\nENTITIES\n"
    "  0\nTEXT\n  8\n0\n 10\n0\n 20\n0\n 30\n0\n 40\n40\n  1\nRoom 51498\n"
    "  0\nMTEXT\n  8\n0\n 10\n0\n 20\n-60\n 30\n0\n 40\n20\n 71\n1\n  1\nStore\\Pshelves\n"
    "  0\nTEXT\n  8\n0\n 10\n-250\n 20\n-150\n 30\n0\n 40\n25\n 50\n30\n  1\nDoor\n"
    "  0\nENDSEC\n  0\nEOF\n";

}  // namespace zar::test
