#pragma once

#include <string>

namespace titrex {

// The path from the root folder, as a file dialog gives it: a relative path
// goes after the current folder; "." parts and repeated slashes are dropped.
// Links are not resolved and ".." stays, so the path names what the given
// one named. "" and "-" (standard input) stay as they are, and so does a
// path when the current folder cannot be found.
std::string absolutePath(const std::string& path);

}  // namespace titrex
