// seed = seed * 214013 + 2531011 (mod 2^32); the result is bits 16..30.
#include "platform/Rand.h"

#include <cstdint>

namespace {
uint32_t g_seed = 1;
}

int zar_rand()
{
    g_seed = g_seed * 214013u + 2531011u;
    return int((g_seed >> 16) & 0x7fffu);
}

void zar_srand(unsigned seed)
{
    g_seed = uint32_t(seed);
}
