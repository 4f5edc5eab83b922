// The peak and the held growth of the resident size of one piece of work, measured in a
// forked process so that its heap is as fresh as a started program's and nothing the
// benchmark process held before counts.
#pragma once

#include "platform/Heap.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// The resident size of this process now (VmRSS) or its most since the peak was last
// restarted (VmHWM), bytes.
inline double statusBytes(const char* field)
{
    double kb = 0;
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const std::size_t n = std::strlen(field);
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, field, n) == 0 && line[n] == ':') {
                kb = std::atof(line + n + 1);
                break;
            }
        std::fclose(f);
    }
    return kb * 1024.0;
}

// work() run in a forked child once per iteration: the counters peak_MiB and held_MiB
// (the resident growth at its most and after the freed heap went back) and count (what
// work() answers). A child that fails, or whose count is not accepted, skips the run
// with failure as its message.
template <class Work, class Accept>
void forkedPeak(benchmark::State& state, Work work, Accept accept, const char* failure)
{
    constexpr double kMiB = 1024.0 * 1024.0;
    for (auto _ : state) {
        int fds[2];
        if (::pipe(fds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
                std::fputs("5", f);
                std::fclose(f);
            }
            double r[3] = {0, 0, 0};
            const double before = statusBytes("VmRSS");
            r[2] = double(work());
            releaseFreedHeap();
            r[0] = statusBytes("VmHWM") - before;
            r[1] = statusBytes("VmRSS") - before;
            const ssize_t written = ::write(fds[1], r, sizeof r);
            ::_exit(written == ssize_t(sizeof r) ? 0 : 1);
        }
        ::close(fds[1]);
        double r[3] = {0, 0, 0};
        const ssize_t got = pid > 0 ? ::read(fds[0], r, sizeof r) : 0;
        ::close(fds[0]);
        if (pid > 0)
            ::waitpid(pid, nullptr, 0);
        if (got != ssize_t(sizeof r) || !accept(r[2])) {
            state.SkipWithError(failure);
            return;
        }
        state.counters["peak_MiB"] = r[0] / kMiB;
        state.counters["held_MiB"] = r[1] / kMiB;
        state.counters["count"] = r[2];
    }
}
