// Whether the tests run under AddressSanitizer, whose quarantine keeps freed memory
// resident: the tests of resident sizes have nothing to measure there.
#pragma once

#include "platform/Sanitizer.h"

inline constexpr bool kSanitized = kAddressSanitizer;
