#pragma once

// g++ 12 (the compiler of Debian 12) reports a false -Wrestrict inside
// std::string's inlined copies when it optimises (GCC bug 105329); code
// that builds test texts piece by piece sets it off. These marks silence
// that one warning for the code between them, with that compiler only.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#define TITREX_GCC12_FALSE_RESTRICT_BEGIN \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wrestrict\"")
#define TITREX_GCC12_FALSE_RESTRICT_END _Pragma("GCC diagnostic pop")
#else
#define TITREX_GCC12_FALSE_RESTRICT_BEGIN
#define TITREX_GCC12_FALSE_RESTRICT_END
#endif
