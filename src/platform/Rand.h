// The pseudo-random numbers of the drawing code: the classic linear
// congruential generator of the C runtime, so a seed always gives the same
// sequence on every host (std::rand differs between libraries).
#pragma once

constexpr int ZAR_RAND_MAX = 32767;

// Next number in 0..ZAR_RAND_MAX.
int zar_rand();
// Starts the sequence again from seed (the sequence before any call starts from 1).
void zar_srand(unsigned seed);
