// Whether the build runs under AddressSanitizer and its leak checker: ZAR_ADDRESS_SANITIZER
// is defined then, and kAddressSanitizer is true. The memory pool passes every request
// straight through there, and what holds an address keeps it as a whole aligned word,
// the only form in which the leak checker finds it.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define ZAR_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZAR_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(ZAR_ADDRESS_SANITIZER)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
