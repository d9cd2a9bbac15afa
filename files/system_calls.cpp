#include "files/system_calls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>

namespace titrex {

namespace {

SystemCalls g_operatingSystem;
std::atomic<SystemCalls*> g_current = &g_operatingSystem;

}  // namespace

int SystemCalls::open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int SystemCalls::openat(int folder, const char* path, int flags, mode_t mode) {
    return ::openat(folder, path, flags, mode);
}
int SystemCalls::close(int fd) { return ::close(fd); }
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
int SystemCalls::posix_fallocate(int fd, off_t offset, off_t length) { return ::posix_fallocate(fd, offset, length); }
int SystemCalls::fchown(int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); }
int SystemCalls::fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int SystemCalls::flock(int fd, int operation) { return ::flock(fd, operation); }
int SystemCalls::linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
    return ::linkat(fromFolder, from, toFolder, to, flags);
}
int SystemCalls::renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    return ::renameat(fromFolder, from, toFolder, to);
}
int SystemCalls::unlinkat(int folder, const char* path, int flags) { return ::unlinkat(folder, path, flags); }
mode_t SystemCalls::umask(mode_t mask) { return ::umask(mask); }

SystemCalls& systemCalls() { return *g_current.load(std::memory_order_acquire); }

ScopedSystemCalls::ScopedSystemCalls(SystemCalls& calls) : m_previous(g_current.exchange(&calls)) {}

ScopedSystemCalls::~ScopedSystemCalls() { g_current.store(m_previous); }

}  // namespace titrex
