/*
 * Works out where the program's state folder is, makes it private to the user, and reads and
 * writes small files. stateFolderPath() only builds a path from its arguments;
 * prepareStateFolder() takes such a path, creates what is missing and checks the result through
 * one open descriptor. The two file functions take full paths and do not prepare the folder
 * themselves.
 */
#include "files/state_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/error_numbers.h"
#include "files/system_calls.h"

namespace titrex {

namespace {

constexpr mode_t kPrivateFolder = 0700;

}  // namespace

std::optional<std::string> stateFolderPath(std::string_view xdgStateHome, std::string_view home) {
    // Relative paths in these variables are to be ignored, as if unset.
    if (xdgStateHome.starts_with('/')) return pathInFolder(xdgStateHome, "titrex");
    if (home.starts_with('/')) return pathInFolder(pathInFolder(home, ".local/state"), "titrex");
    return std::nullopt;
}

FileResult prepareStateFolder(const std::string& folder) {
    if (!folder.starts_with('/')) return {kErrPathNotFound, "The state folder " + folder + " is not an absolute path"};
    // Each missing folder on the way is made, as the user's alone.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        // For "/a/b/c" the parts are "/a", "/a/b" and, once slash is npos, the whole path. The
        // search starts at 1 to pass the leading slash.
        const std::string part = folder.substr(0, slash);
        if (systemCalls().mkdirat(AT_FDCWD, part.c_str(), kPrivateFolder) != 0 && errno != EEXIST)
            return fileFailure(errno, part);
        // Must come before the loop's next step: npos + 1 is 0, and the search would start over.
        if (slash == std::string::npos) break;
    }
    const int fd = systemCalls().open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
    if (fd < 0) {
        if (errno == ELOOP || errno == ENOTDIR)
            return {kErrPathFileAccess, "The state folder " + folder + " is not a folder but a link or a file"};
        return fileFailure(errno, folder);
    }
    // Owner and rights are read and changed through the descriptor, so they concern the same
    // folder. A mode of 0755 shares 055 with 077 and becomes 0700.
    struct stat status {};
    FileResult result;
    if (systemCalls().fstat(fd, &status) != 0) {
        result = fileFailure(errno);
    } else if (status.st_uid != systemCalls().geteuid()) {
        result = {kErrPathFileAccess, "The state folder " + folder + " belongs to another user"};
    } else if ((status.st_mode & 077) != 0 && systemCalls().fchmod(fd, status.st_mode & 07700) != 0) {
        result = fileFailure(errno);
    }
    systemCalls().close(fd);
    return result;
}

std::optional<std::string> readStateFile(const std::string& path, std::size_t maxBytes) {
    std::string bytes;
    if (!readFileBytes(path, bytes, FileKinds::RegularOnly, maxBytes).ok()) return std::nullopt;
    return bytes;
}

FileResult writeStateFile(const std::string& path, std::string_view bytes) {
    return writeFileAtomically(path, bytes, TemporaryFile::UnnamedWhereSupported, FileAccess::OwnerOnly);
}

}  // namespace titrex
