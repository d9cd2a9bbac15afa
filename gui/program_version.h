#pragma once

namespace titrex {

// The program's version and copyright, set in one place, the build's
// project line, so that the About window, `titrex --version` and the
// installed package say the same.
extern const char* const kProgramVersion;    // "1.1"
extern const char* const kProgramCopyright;  // years and holder: "2001–2026 Titrex Software"

}  // namespace titrex
