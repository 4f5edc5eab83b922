// GetTickCount on the steady clock.
#include "platform/Tick.h"

#include <chrono>

DWORD GetTickCount()
{
    using namespace std::chrono;
    return DWORD(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
