// Saving a file so that no failure, kill or power cut leaves it torn, and
// so that a save never replaces what is not a regular file.
#include <fcntl.h>
#if __has_include(<linux/falloc.h>)
#include <linux/falloc.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <stdio.h>
#include <sys/file.h>

#include <cerrno>
#include <charconv>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/error_numbers.h"
#include "files/system_calls.h"
#include "files/text_file.h"

namespace titrex {

namespace {

constexpr int kMaximumLinkHops = 40;  // as the kernel allows
constexpr int kNameAttempts = 100;
constexpr int kRandomLetters = 6;
constexpr std::string_view kTemporaryPrefix = ".titrex-save-";
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// The folder part of a path ("." for none) and the name after it.
struct PathParts {
    std::string folder, name;
};

PathParts splitPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// A descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    void reset(int fd = -1) {
        if (m_fd >= 0) systemCalls().close(m_fd);
        m_fd = fd;
    }
    // Closes now, giving close's own error (0 when none).
    int close() {
        const int fd = m_fd;
        m_fd = -1;
        return fd >= 0 && systemCalls().close(fd) != 0 ? errno : 0;
    }

private:
    int m_fd;
};

// Where a save goes once symbolic links are followed.
struct SaveTarget {
    std::string path;
    bool exists = false;
    struct stat status {};
};

std::string linkContent(const std::string& link, int& err) {
    std::string content(256, '\0');
    for (;;) {
        const ssize_t length = systemCalls().readlink(link.c_str(), content.data(), content.size());
        if (length < 0) {
            err = errno;
            return {};
        }
        if (static_cast<std::size_t>(length) < content.size()) {
            content.resize(static_cast<std::size_t>(length));
            return content;
        }
        content.resize(content.size() * 2);
    }
}

// The kernel's own rule for links in sticky folders (fs.protected_symlinks):
// in a folder that is sticky and that everyone may write to, as /tmp, a
// link is followed only when it is the process's own or the folder's
// owner's. Otherwise another user could aim a save at any file the
// process may write.
FileResult mayFollow(const std::string& link, const struct stat& linkStatus) {
    struct stat folder {};
    if (systemCalls().fstatat(AT_FDCWD, splitPath(link).folder.c_str(), &folder, 0) != 0) return fileFailure(errno);
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    if (!shared || linkStatus.st_uid == systemCalls().geteuid() || linkStatus.st_uid == folder.st_uid) return {};
    return {kErrPathFileAccess,
            "The link " + link +
                " belongs to another user in a folder that everyone may write to, and is not followed"};
}

// Follows the links of `path` to the file it names, which need not exist.
FileResult resolveTarget(const std::string& path, SaveTarget& target) {
    std::string current = path;
    for (int hop = 0;; ++hop) {
        struct stat status {};
        if (systemCalls().fstatat(AT_FDCWD, current.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) return fileFailure(errno, current);
            target = {current, false, {}};
            return {};
        }
        if (!S_ISLNK(status.st_mode)) {
            target = {current, true, status};
            return {};
        }
        if (hop == kMaximumLinkHops) return fileFailure(ELOOP);
        if (FileResult allowed = mayFollow(current, status); !allowed.ok()) return allowed;
        int err = 0;
        std::string next = linkContent(current, err);
        if (err != 0) return fileFailure(err);
        if (!next.starts_with('/')) next = splitPath(current).folder + "/" + next;
        current = std::move(next);
    }
}

// Why a save may not go to this target; ok when it may.
FileResult refusal(const SaveTarget& target) {
    if (!target.exists) return {};
    const mode_t mode = target.status.st_mode;
    if (S_ISDIR(mode)) return {kErrPathFileAccess, "The target is a folder"};
    if (!S_ISREG(mode))
        return {kErrPathFileAccess, std::string("The target is ") + kindOfFile(mode) + ", not a regular file"};
    // A read-only file stays unchanged, even for a user who could rename over it.
    if ((mode & 0222) == 0 || systemCalls().faccessat(AT_FDCWD, target.path.c_str(), W_OK, 0) != 0)
        return fileFailure(EACCES);
    return {};
}

std::string randomLetters() {
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string letters;
    for (int i = 0; i < kRandomLetters; ++i) letters += kLetters[pick(generator)];
    return letters;
}

// A temporary file's name says whose it is: ".titrex-save-<process id>-"
// and six letters or digits. Its process holds a lock on it while it lives.
std::string temporaryName() {
    return std::string(kTemporaryPrefix) + std::to_string(systemCalls().getpid()) + "-" + randomLetters();
}

// The process id in a name of temporaryName's form; nothing for any other name.
std::optional<pid_t> temporaryOwner(std::string_view name) {
    if (!name.starts_with(kTemporaryPrefix)) return std::nullopt;
    name.remove_prefix(kTemporaryPrefix.size());
    const std::size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || name.size() - dash - 1 != kRandomLetters) return std::nullopt;
    pid_t process = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + dash, process);
    if (ec != std::errc() || end != name.data() + dash || process <= 0) return std::nullopt;
    for (const char c : name.substr(dash + 1))
        if (std::string_view(kLetters).find(c) == std::string_view::npos) return std::nullopt;
    return process;
}

// Removes a temporary file that a save of this user left behind when its
// process died: its name has temporaryName's form, it is a regular file of
// this user with one link, its process is gone and nobody holds its lock.
// Anything else stays.
void removeIfAbandoned(int folder, const std::string& name) {
    const std::optional<pid_t> process = temporaryOwner(name);
    if (!process || *process == systemCalls().getpid()) return;
    if (systemCalls().kill(*process, 0) == 0 || errno != ESRCH) return;  // alive, or not ours to know
    const Descriptor file(
        systemCalls().openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0));
    if (file.get() < 0) return;
    struct stat status {};
    if (systemCalls().fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink != 1 ||
        status.st_uid != systemCalls().geteuid())
        return;
    if (systemCalls().flock(file.get(), LOCK_EX | LOCK_NB) != 0) return;
    // still the file looked at, not one put in its place since
    struct stat named {};
    if (systemCalls().fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        named.st_ino != status.st_ino || named.st_dev != status.st_dev)
        return;
    systemCalls().unlinkat(folder, name.c_str(), 0);
}

void removeAbandonedTemporaries(int folder) {
    std::vector<std::string> names;
    if (systemCalls().folderNames(folder, names) != 0) return;  // only tidying: the save goes on
    for (const std::string& name : names)
        if (name.starts_with(kTemporaryPrefix)) removeIfAbandoned(folder, name);
}

// Creates a named temporary file in the folder, locked; its name in `name`.
int createNamedTemporary(int folder, std::string& name, int& err) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        name = temporaryName();
        const int fd = systemCalls().openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            // The process id in the name guards the file until the lock does.
            systemCalls().flock(fd, LOCK_EX);
            return fd;
        }
        if (errno != EEXIST) break;
    }
    err = errno;
    return -1;
}

// Gives an unnamed temporary file a name in its folder; it is locked first,
// so that it is never seen unlocked under that name while the process lives.
bool nameUnnamedTemporary(int fd, int folder, std::string& name) {
    systemCalls().flock(fd, LOCK_EX);
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        name = temporaryName();
        if (systemCalls().linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
        if (errno == EEXIST) continue;
        // Without /proc, the privileged form may still be allowed.
        if (systemCalls().linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0) return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

// Renames the folder's file `from` to `<to>.new-` and six letters or digits,
// a name no other file has; the new name in `renamed`.
bool renameToKeptCopy(int folder, const std::string& from, const std::string& to, std::string& renamed) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        renamed = to + ".new-" + randomLetters();
        if (systemCalls().renameat(folder, from.c_str(), folder, renamed.c_str(), RENAME_NOREPLACE) == 0) return true;
        if (errno == EEXIST) continue;
        if (errno != EINVAL) return false;
        // A file system without RENAME_NOREPLACE: a new link never replaces.
        if (systemCalls().linkat(folder, from.c_str(), folder, renamed.c_str(), 0) == 0) {
            systemCalls().unlinkat(folder, from.c_str(), 0);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

using Pieces = std::span<const std::string_view>;

FileResult writeAll(int fd, Pieces pieces) {
    for (const std::string_view bytes : pieces) {
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t put = systemCalls().write(fd, bytes.data() + done, bytes.size() - done);
            if (put < 0) {
                if (errno == EINTR) continue;
                return fileFailure(errno);
            }
            done += static_cast<std::size_t>(put);
        }
    }
    return {};
}

std::size_t sizeOf(Pieces pieces) {
    std::size_t size = 0;
    for (const std::string_view piece : pieces) size += piece.size();
    return size;
}

// Flushes a folder's entries to disk. File systems that cannot flush a
// folder say EINVAL; their entries are as safe as they get.
FileResult syncFolder(int folder) {
    if (systemCalls().fsync(folder) != 0 && errno != EINVAL) return fileFailure(errno);
    return {};
}

// The new file takes the old one's owner, group and permission bits; an
// owner or group the process may not give is left as the process's own.
void copyOwnerAndMode(int fd, const SaveTarget& target, mode_t mode) {
    if (target.exists && systemCalls().fchown(fd, target.status.st_uid, target.status.st_gid) != 0) {
        [[maybe_unused]] const int ignored = systemCalls().fchown(fd, static_cast<uid_t>(-1), target.status.st_gid);
    }
    // after fchown, which may clear the set-user-ID and set-group-ID bits
    [[maybe_unused]] const int ignored = systemCalls().fchmod(fd, mode);
}

mode_t newFileMode() {
    const mode_t mask = systemCalls().umask(0);
    systemCalls().umask(mask);
    return 0666 & ~mask;
}

// Writes the bytes to a temporary file in the folder, flushed to disk, and
// renames it over the target.
FileResult replaceFile(const SaveTarget& target, Pieces bytes, TemporaryFile temporary, FileAccess access) {
    const PathParts parts = splitPath(target.path);
    const Descriptor folder(systemCalls().open(parts.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (folder.get() < 0) return fileFailure(errno, target.path);
    removeAbandonedTemporaries(folder.get());
    const mode_t mode = access == FileAccess::OwnerOnly ? 0600
                        : target.exists                 ? target.status.st_mode & 07777
                                                        : newFileMode();

    Descriptor file;
    std::string name;
    bool unnamed = false;
    if (temporary == TemporaryFile::UnnamedWhereSupported) {
        file.reset(systemCalls().openat(folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
        unnamed = file.get() >= 0;
    }
    if (!unnamed) {
        int err = 0;
        file.reset(createNamedTemporary(folder.get(), name, err));
        if (file.get() < 0) return fileFailure(err, target.path);
    }
    auto abandon = [&](FileResult failure) {
        if (!name.empty()) systemCalls().unlinkat(folder.get(), name.c_str(), 0);
        return failure;
    };

    copyOwnerAndMode(file.get(), target, mode);
    if (FileResult written = writeAll(file.get(), bytes); !written.ok()) return abandon(written);
    if (systemCalls().fsync(file.get()) != 0) return abandon(fileFailure(errno));
    if (unnamed && !nameUnnamedTemporary(file.get(), folder.get(), name)) {
        // Written but cannot be given a name: start again with a named file.
        file.reset();
        return replaceFile(target, bytes, TemporaryFile::Named, access);
    }
    // A second descriptor of the same open file keeps the lock past the
    // close, whose error must be seen before the rename, until the rename.
    const Descriptor lock(systemCalls().dup(file.get()));
    if (const int err = file.close(); err != 0) return abandon(fileFailure(err));
    if (systemCalls().renameat(folder.get(), name.c_str(), folder.get(), parts.name.c_str(), 0) != 0)
        return abandon(fileFailure(errno));
    return syncFolder(folder.get());
}

// Reserves the disk space for `size` bytes of the file, keeping its size
// and content, so that writing them cannot run out of room; 0 or the error.
// Where the file system cannot reserve beyond the end, posix_fallocate
// does it by growing the file with zeros.
int reserveSpace(int fd, off_t size) {
    if (size == 0) return 0;
    if (systemCalls().fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) == 0) return 0;
    if (errno != EOPNOTSUPP) return errno;
    return systemCalls().posix_fallocate(fd, 0, size);
}

// A file with other hard links: the bytes go into a temporary file first,
// then over the file itself, so every link keeps sharing it. The space the
// new content needs is reserved before any byte of the old one changes, so
// a full disk leaves the file as it was. While the file is being written,
// the temporary file is its kept copy, "<name>.new-" and six letters: what
// a failure or a kill then leaves is the whole new content beside it.
FileResult writeInPlace(const SaveTarget& target, Pieces bytes) {
    const PathParts parts = splitPath(target.path);
    const Descriptor folder(systemCalls().open(parts.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (folder.get() < 0) return fileFailure(errno, target.path);
    removeAbandonedTemporaries(folder.get());
    std::string name;
    int err = 0;
    Descriptor copy(createNamedTemporary(folder.get(), name, err));
    if (copy.get() < 0) return fileFailure(err, target.path);
    auto removeCopy = [&](FileResult result) {
        systemCalls().unlinkat(folder.get(), name.c_str(), 0);
        return result;
    };
    if (FileResult written = writeAll(copy.get(), bytes); !written.ok()) return removeCopy(written);
    if (systemCalls().fsync(copy.get()) != 0) return removeCopy(fileFailure(errno));

    Descriptor file(systemCalls().open(target.path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0));
    if (file.get() < 0) return removeCopy(fileFailure(errno));
    const auto size = static_cast<off_t>(sizeOf(bytes));
    // A reservation that had to grow the file is undone on a failure.
    auto unreserve = [&](FileResult failure) {
        struct stat now {};
        if (systemCalls().fstat(file.get(), &now) == 0 && now.st_size > target.status.st_size)
            systemCalls().ftruncate(file.get(), target.status.st_size);
        return removeCopy(failure);
    };
    if (const int reserveError = reserveSpace(file.get(), size); reserveError != 0)
        return unreserve(fileFailure(reserveError));
    std::string kept;
    if (!renameToKeptCopy(folder.get(), name, parts.name, kept)) return unreserve(fileFailure(errno));
    name = kept;
    if (FileResult synced = syncFolder(folder.get()); !synced.ok()) return unreserve(synced);

    // From here on the file may be part written: the copy stays until it is whole.
    auto keepCopy = [&](FileResult failure) {
        failure.reason += "; the new content is kept in " + parts.folder + "/" + name;
        return failure;
    };
    if (FileResult written = writeAll(file.get(), bytes); !written.ok()) return keepCopy(written);
    if (systemCalls().ftruncate(file.get(), size) != 0) return keepCopy(fileFailure(errno));
    if (systemCalls().fsync(file.get()) != 0) return keepCopy(fileFailure(errno));
    if (const int closeError = file.close(); closeError != 0) return keepCopy(fileFailure(closeError));
    systemCalls().unlinkat(folder.get(), name.c_str(), 0);
    return syncFolder(folder.get());
}

}  // namespace

FileResult writeFileAtomically(const std::string& path, std::string_view bytes, TemporaryFile temporary,
                               FileAccess access) {
    const std::string_view pieces[] = {bytes};
    return writeFileAtomically(path, pieces, temporary, access);
}

FileResult writeFileAtomically(const std::string& path, Pieces bytes, TemporaryFile temporary, FileAccess access) {
    if (path.empty()) return fileFailure(ENOENT);
    if (path.ends_with('/')) {
        // "name/" can only be a folder
        struct stat status {};
        if (systemCalls().fstatat(AT_FDCWD, path.c_str(), &status, 0) != 0) return fileFailure(errno, path);
        return S_ISDIR(status.st_mode) ? FileResult{kErrPathFileAccess, "The target is a folder"}
                                       : fileFailure(ENOTDIR);
    }
    SaveTarget target;
    if (FileResult resolved = resolveTarget(path, target); !resolved.ok()) return resolved;
    if (FileResult refused = refusal(target); !refused.ok()) return refused;
    // A private file is never shared through other links.
    if (target.exists && target.status.st_nlink > 1 && access == FileAccess::AsBefore)
        return writeInPlace(target, bytes);
    return replaceFile(target, bytes, temporary, access);
}

}  // namespace titrex
