#pragma once

#include <string>
#include <string_view>

#include "platform/app_settings.h"

namespace titrex {

inline constexpr const char* kSettingsFileName = "titrex.ini";

// Reads the 18 values of a settings file over `settings`, in their order:
// window state, top, left, height and width; the five column captions; the
// five column widths; the grid height; confirm insert and confirm delete.
// Values are separated by commas or line ends; a quoted string may hold
// commas; integers are decimal and 16-bit; booleans are #TRUE# or #FALSE#
// (True and False in any letter case too). Reading stops at the first value
// that is missing or malformed: the values before it are taken, the rest
// keep what `settings` held. Gives the number of values taken.
int readSettingsText(std::string_view text, AppSettings& settings);

// Reads `folder`/titrex.ini over `settings` when it exists; a file that
// cannot be read changes nothing. Nothing is ever reported.
void readSettingsFile(const std::string& folder, AppSettings& settings);

}  // namespace titrex
