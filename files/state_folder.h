#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "files/text_file.h"

namespace titrex {

// The folder where the program keeps what it knows of the user's work
// between runs (the unsaved analysis, the recent files, the window's
// place): $XDG_STATE_HOME/titrex, or ~/.local/state/titrex where that is
// not set, empty or not an absolute path. `xdgStateHome` and `home` are
// the environment's values, empty when unset; nothing without an absolute
// home either.
std::optional<std::string> stateFolderPath(std::string_view xdgStateHome, std::string_view home);

// Makes the folder where it is missing, with the folders above it, for
// the user alone (0700). A folder that is there must be a folder, not a
// link, and the user's own; others lose any right they had to it. Ok, or
// why it cannot be used.
FileResult prepareStateFolder(const std::string& folder);

// A small file of the state folder (a list, a few numbers), read whole;
// nothing when it is missing, unreadable or larger than `maxBytes`.
std::optional<std::string> readStateFile(const std::string& path, std::size_t maxBytes);
// Replaces it, atomically and readable by the user alone.
FileResult writeStateFile(const std::string& path, std::string_view bytes);

}  // namespace titrex
