// A Unix socket bound at a path of the file system: a name that is neither a file nor
// a folder, for the tests of what the program opens and saves.
#pragma once

#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace zar::testing {

// The socket's descriptor, bound at path; -1 when path is too long or bind fails.
inline int boundUnixSocket(const std::string& path)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path)
        return -1;
    std::strcpy(addr.sun_path, path.c_str());
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

}  // namespace zar::testing
