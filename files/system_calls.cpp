/*
 * Passes file and process calls straight to the operating system and holds the one process-wide
 * pointer that decides which object answers them. Callers fetch that object through systemCalls()
 * for each call, so a replacement takes effect at the next fetch. ScopedSystemCalls swaps the
 * pointer and later puts it back. Listing a folder is the one operation built from several system
 * calls.
 */
#include "files/system_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string_view>

namespace titrex {

namespace {

SystemCalls g_operatingSystem;
std::atomic<SystemCalls*> g_current = &g_operatingSystem;

}  // namespace

// The leading :: matters here and below: without it the name would find the member itself, which
// would call itself without end.
int SystemCalls::open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int SystemCalls::openat(int folder, const char* path, int flags, mode_t mode) {
    return ::openat(folder, path, flags, mode);
}
int SystemCalls::close(int fd) { return ::close(fd); }
// fcntl rather than ::dup, whose copy would lose close-on-exec and stay open in a program started
// later. The 0 is the lowest descriptor number it may pick.
int SystemCalls::dup(int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, 0); }
ssize_t SystemCalls::read(int fd, void* buffer, std::size_t size) { return ::read(fd, buffer, size); }
ssize_t SystemCalls::write(int fd, const void* buffer, std::size_t size) { return ::write(fd, buffer, size); }
int SystemCalls::fstat(int fd, struct stat* status) { return ::fstat(fd, status); }
int SystemCalls::fstatat(int folder, const char* path, struct stat* status, int flags) {
    return ::fstatat(folder, path, status, flags);
}
ssize_t SystemCalls::readlink(const char* path, char* buffer, std::size_t size) {
    return ::readlink(path, buffer, size);
}
int SystemCalls::faccessat(int folder, const char* path, int mode, int flags) {
    return ::faccessat(folder, path, mode, flags);
}
int SystemCalls::fsync(int fd) { return ::fsync(fd); }
int SystemCalls::ftruncate(int fd, off_t length) { return ::ftruncate(fd, length); }
int SystemCalls::fallocate(int fd, int mode, off_t offset, off_t length) {
#if defined(__linux__)
    return ::fallocate(fd, mode, offset, length);
#else
    // Linux's call alone: elsewhere the save reserves with posix_fallocate.
    (void)fd, (void)mode, (void)offset, (void)length;
    errno = EOPNOTSUPP;
    return -1;
#endif
}
int SystemCalls::posix_fallocate(int fd, off_t offset, off_t length) { return ::posix_fallocate(fd, offset, length); }
int SystemCalls::fchown(int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); }
int SystemCalls::fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int SystemCalls::flock(int fd, int operation) { return ::flock(fd, operation); }
int SystemCalls::linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
    return ::linkat(fromFolder, from, toFolder, to, flags);
}
int SystemCalls::renameat(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
#if defined(__linux__)
    return ::renameat2(fromFolder, from, toFolder, to, flags);
#else
    // Plain renameat replaces an existing target, so a RENAME_NOREPLACE request has to fail here
    // rather than be dropped.
    if (flags != 0) {
        errno = EINVAL;
        return -1;
    }
    return ::renameat(fromFolder, from, toFolder, to);
#endif
}
int SystemCalls::unlinkat(int folder, const char* path, int flags) { return ::unlinkat(folder, path, flags); }
int SystemCalls::mkdirat(int folder, const char* path, mode_t mode) { return ::mkdirat(folder, path, mode); }
mode_t SystemCalls::umask(mode_t mask) { return ::umask(mask); }
int SystemCalls::kill(pid_t process, int signal) { return ::kill(process, signal); }
pid_t SystemCalls::getpid() { return ::getpid(); }
uid_t SystemCalls::geteuid() { return ::geteuid(); }

// Names are appended, so what the vector held stays, and a listing that fails midway leaves the
// names read so far.
int SystemCalls::folderNames(int folder, std::vector<std::string>& names) {
    // a descriptor of its own, which closedir closes
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    DIR* listing = ::fdopendir(fd);
    if (listing == nullptr) {
        // close may set errno itself, so fdopendir's error is kept across it.
        const int err = errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    // readdir returns null both at the end and on an error; only an errno cleared beforehand tells
    // them apart.
    errno = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
        // Growing the vector may have touched errno, which would make a normal end look like a
        // failure.
        errno = 0;
    }
    const int err = errno;
    ::closedir(listing);
    errno = err;
    return err == 0 ? 0 : -1;
}

SystemCalls& systemCalls() { return *g_current.load(std::memory_order_acquire); }

// Only the address is kept, so `calls` must outlive this object. Nested scopes must end in reverse
// order: with A then B, B restores A and A restores what came before.
ScopedSystemCalls::ScopedSystemCalls(SystemCalls& calls) : m_previous(g_current.exchange(&calls)) {}

ScopedSystemCalls::~ScopedSystemCalls() { g_current.store(m_previous); }

}  // namespace titrex
