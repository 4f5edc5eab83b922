// What the system tells of this process in /proc/self/status, for the tests that bound
// a child's memory or measure it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace zar::test {

// The number of kB that /proc/self/status gives for key ("VmSize:", "VmHWM:"), in
// bytes; -1 when the system does not tell.
inline int64_t statusBytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::atoll(line.c_str() + std::strlen(key)) * 1024;
    return -1;
}

}  // namespace zar::test
