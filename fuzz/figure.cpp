// Fuzz target: one figure record, read through the FIGTYPE readers as a drawing file
// and a group read their figures. The first byte is the document version (0 to 2),
// the next four the FIGTYPE, the rest the record. A figure that reads is saved again
// and its record read back: what the program wrote it must be able to read.
#include "FuzzSupport.h"

#include "figures/LibS.h"
#include "platform/File.h"
#include "platform/MemFile.h"

#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    zarfuzz::startApplication();
    const int version = data[0] % 3;
    zarfuzz::resetState(version);
    const int32_t figtype = int32_t(uint32_t(data[1]) | uint32_t(data[2]) << 8 | uint32_t(data[3]) << 16 |
                                    uint32_t(data[4]) << 24);
    CMemFile in(zarfuzz::bytesOf(data + 5, size - 5), "fuzz.tkd");
    std::unique_ptr<CFigure> f;
    try {
        f.reset(CLibS::readFigure(figtype, in, nullptr));
    } catch (const CFileException&) {
        return 0;
    }
    // Saving may refuse a figure the file cannot hold, but what it writes reads back.
    CMemFile out;
    try {
        f->savefile(out);
    } catch (const CFileException&) {
        return 0;
    }
    CMemFile again(out.bytes(), "again.tkd");
    try {
        std::unique_ptr<CFigure> g(CLibS::readFigure(figtype, again, nullptr));
    } catch (const CFileException&) {
        std::abort();
    }
    return 0;
}
