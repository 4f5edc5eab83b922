// What every fuzz target shares: the process set-up (a QGuiApplication on the offscreen
// platform, message boxes answered without a window) and the reset of the process-wide
// state between two inputs, so that one input cannot change how the next is read.
#pragma once

#include "figure/Figure.h"
#include "figures/LibS.h"
#include "geometry/TVector.h"
#include "geometry/Vector.h"
#include "mesh/Mesh.h"
#include "platform/Message.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The font library keeps caches it never frees; texts (of a DXF file, of a dimension
// label) are the first to ask it for fonts. Not this program's memory. Each target and
// the seed writer include this header from their one source file.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

namespace zarfuzz {

// Started once, on the first input: fonts, images and painting need the application.
inline void startApplication()
{
    static int argc = 1;
    static char name[] = "zar-fuzz";
    static char* argv[] = {name, nullptr};
    static bool started = false;
    if (started)
        return;
    started = true;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
    // A refused file may show its message; the fuzzer has no one to read it.
    static CCaptureMessageSink sink;
    setMessageSink(&sink);
    sink.messages.reserve(16);
}

// The state a test resets before and after each case, here before each input.
inline void resetState(int version = 2)
{
    CVector::resetGlobalView();
    CTVector::resetFrameStack();
    CMesh::versionHook = nullptr;
    CMesh::setDocumentVersion(version);
    CFigure::resetStatics();
    CLibS::resetReaders();
    if (auto* sink = dynamic_cast<CCaptureMessageSink*>(messageSink())) {
        sink->messages.clear();
        sink->types.clear();
    }
}

// For LLVMFuzzerInitialize: tells the fuzzer that inputs are at most maxLen bytes,
// unless the command line gives -max_len itself. Without it the fuzzer would take the
// largest seed's size (a DXF sample of some 300 KiB) and try inputs that long.
inline void defaultMaxLen(int* argc, char*** argv, size_t maxLen)
{
    for (int i = 1; i < *argc; ++i) {
        if (std::strncmp((*argv)[i], "-max_len=", 9) == 0)
            return;
    }
    static std::vector<char*> args;
    static std::string flag;
    flag = "-max_len=" + std::to_string(maxLen);
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + 1, flag.data());
    args.push_back(nullptr);
    *argc += 1;
    *argv = args.data();
}

inline std::vector<uint8_t> bytesOf(const uint8_t* data, size_t size)
{
    return std::vector<uint8_t>(data, data + size);
}

}  // namespace zarfuzz
