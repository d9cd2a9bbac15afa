/*
 * Looks a path up and keeps its device and inode numbers, since an inode number is unique only
 * within one device.
 */
#include "files/file_identity.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "files/system_calls.h"

namespace titrex {

std::optional<FileIdentity> fileIdentity(const std::string& path) {
    struct stat status {};
    if (systemCalls().fstatat(AT_FDCWD, path.c_str(), &status, 0) != 0) return std::nullopt;
    return FileIdentity{static_cast<unsigned long long>(status.st_dev), static_cast<unsigned long long>(status.st_ino)};
}

}  // namespace titrex
