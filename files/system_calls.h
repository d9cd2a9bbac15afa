#pragma once

#include <stdio.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

// Linux's value, for C libraries without renameat2 (the page's), where
// renameat refuses the flag as a file system without it does.
#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace titrex {

// Every call the file layer makes into the operating system, one virtual
// function each. Each does what the POSIX call of its name does and fails
// as it does (-1 with errno set; posix_fallocate returns its error). Tests
// put their own in place to make any of them fail, which permissions cannot
// do for root.
class SystemCalls {
public:
    virtual ~SystemCalls() = default;

    virtual int open(const char* path, int flags, mode_t mode);
    virtual int openat(int folder, const char* path, int flags, mode_t mode);
    virtual int close(int fd);
    virtual int dup(int fd);
    virtual ssize_t read(int fd, void* buffer, std::size_t size);
    virtual ssize_t write(int fd, const void* buffer, std::size_t size);
    virtual int fstat(int fd, struct stat* status);
    virtual int fstatat(int folder, const char* path, struct stat* status, int flags);
    virtual ssize_t readlink(const char* path, char* buffer, std::size_t size);
    virtual int faccessat(int folder, const char* path, int mode, int flags);
    virtual int fsync(int fd);
    virtual int ftruncate(int fd, off_t length);
    virtual int fallocate(int fd, int mode, off_t offset, off_t length);
    virtual int posix_fallocate(int fd, off_t offset, off_t length);
    virtual int fchown(int fd, uid_t owner, gid_t group);
    virtual int fchmod(int fd, mode_t mode);
    virtual int flock(int fd, int operation);
    virtual int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags);
    // renameat2: flags 0 or RENAME_NOREPLACE
    virtual int renameat(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags);
    virtual int unlinkat(int folder, const char* path, int flags);
    virtual int mkdirat(int folder, const char* path, mode_t mode);
    virtual mode_t umask(mode_t mask);
    virtual int kill(pid_t process, int signal);
    virtual pid_t getpid();
    virtual uid_t geteuid();
    // The names a folder holds, "." and ".." left out; -1 with errno when
    // it cannot be listed.
    virtual int folderNames(int folder, std::vector<std::string>& names);
};

// The calls in use: the operating system's own unless a test put others in place.
SystemCalls& systemCalls();

// Puts other calls in place for as long as it lives, then the previous ones.
class ScopedSystemCalls {
public:
    explicit ScopedSystemCalls(SystemCalls& calls);
    ~ScopedSystemCalls();
    ScopedSystemCalls(const ScopedSystemCalls&) = delete;
    ScopedSystemCalls& operator=(const ScopedSystemCalls&) = delete;

private:
    SystemCalls* m_previous;
};

}  // namespace titrex
