// Fuzz target: the mesh record every figure keeps. The first byte is the document
// version (0 to 2), the rest the record. A record is read or refused with a file
// error and no half mesh; skipping a record ends where reading it ends; a mesh that
// reads is saved, and the saved record reads back to the same bytes.
#include "FuzzSupport.h"

#include "mesh/Mesh.h"
#include "platform/File.h"
#include "platform/MemFile.h"

#include <cstdlib>

namespace {

void require(bool ok)
{
    if (!ok)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    zarfuzz::startApplication();
    zarfuzz::resetState(data[0] % 3);
    const std::vector<uint8_t> record = zarfuzz::bytesOf(data + 1, size - 1);

    CMesh m;
    CMemFile in(record, "fuzz.tkd");
    try {
        m.openfile(in);
    } catch (const CFileException&) {
        require(m.Vcount() == 0 && m.Ecount() == 0);
        return 0;
    }
    const uint64_t readEnd = in.GetPosition();
    CMemFile skip(record, "fuzz.tkd");
    require(uint64_t(m.Readfile(skip)) == readEnd);

    CMemFile out;
    m.savefile(out);
    CMesh back;
    CMemFile again(out.bytes(), "again.tkd");
    back.openfile(again);
    CMemFile out2;
    back.savefile(out2);
    require(out2.bytes() == out.bytes());
    return 0;
}
