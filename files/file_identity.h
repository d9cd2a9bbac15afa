#pragma once

#include <optional>
#include <string>

namespace titrex {

// A file as the system knows it: two paths name one file, through links
// too, where their identities are equal.
struct FileIdentity {
    unsigned long long device = 0, inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file a path names, links followed; nothing where
// there is none (no such file) or it cannot be looked at.
std::optional<FileIdentity> fileIdentity(const std::string& path);

}  // namespace titrex
