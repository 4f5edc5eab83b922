// Fuzz target: any text imported as a DXF file into a fresh drawing, in import mode and
// then in block mode into a second one. Every input is read, in part or not at all,
// and answered with a summary; nothing may crash, hang or be left for the next input.
#include "FuzzSupport.h"

#include "document/Draw.h"
#include "dxf/ParserDXF.h"
#include "platform/StdioFile.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Large inputs are left to the scanner's own target: under the sanitizers making
    // a few thousand figures takes longer than the fuzzer's timeout, which is the
    // figures' cost, not the reader's.
    if (size > 48 * 1024)
        return 0;
    zarfuzz::startApplication();
    zarfuzz::resetState();
    // Arrays stay small: a few inserts may otherwise ask for many thousand copies,
    // which is slow but not a fault.
    dxfMaxArrayCopies = 64;
    static const std::string path = "/tmp/zar_fuzz_dxf_" + std::to_string(::getpid()) + ".dxf";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        return 0;
    }
    for (const bool block : {false, true}) {
        CDraw d;
        CStdioFile file(path.c_str(), CFile::modeRead | CFile::typeText);
        CParserDxf reader;
        CString out;
        const DxfImportResult r = reader.executeFile(d, nullptr, file, out, block);
        if (r.summary.empty())
            std::abort();
    }
    return 0;
}
