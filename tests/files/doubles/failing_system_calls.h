/*
 * Lets a test count system calls and make a chosen one fail at a chosen moment. Each override
 * first asks fails(), which counts the call under its name and decides its fate; a refused call
 * returns its error result without reaching the real one, except for close, and the others go on
 * to SystemCalls. The counts start with the object and are not reset, so the n-th call is numbered
 * from construction.
 */
#pragma once

#include <cerrno>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "files/system_calls.h"

namespace titrex {

// The operating system's calls, except that one of them fails: the n-th
// call of that name (every one when n is 0) returns the error given, and
// write can be made to put no more than a few bytes at a time. Counts the
// calls of every name. In place for as long as it lives.
class FailingSystemCalls : public SystemCalls {
public:
    // Names no call to fail, so every call goes through and is only counted.
    FailingSystemCalls() : m_scope(*this) {}
    FailingSystemCalls(std::string call, int error, int occurrence = 1)
        : m_call(std::move(call)), m_error(error), m_occurrence(occurrence), m_scope(*this) {}

    // Each write puts at most this many bytes (0: as many as asked).
    std::size_t mostBytesAWrite = 0;

    // How often a call of that name was made.
    int count(const std::string& call) const {
        // Looked up with find, so that asking about a call never made gives 0 without adding an
        // entry. Refused calls are included, as fails() counts before it decides.
        const auto it = m_counts.find(call);
        return it == m_counts.end() ? 0 : it->second;
    }

    // The base class is named explicitly here and below; an unqualified call would come back to
    // the override and recurse.
    int open(const char* path, int flags, mode_t mode) override {
        return fails("open") ? -1 : SystemCalls::open(path, flags, mode);
    }
    int openat(int folder, const char* path, int flags, mode_t mode) override {
        return fails("openat") ? -1 : SystemCalls::openat(folder, path, flags, mode);
    }
    int close(int fd) override {
        if (fails("close")) {
            SystemCalls::close(fd);  // a failed close still frees the descriptor
            // Set again because the real close may have changed errno since fails() stored the
            // error.
            errno = m_error;
            return -1;
        }
        return SystemCalls::close(fd);
    }
    ssize_t read(int fd, void* buffer, std::size_t size) override {
        return fails("read") ? -1 : SystemCalls::read(fd, buffer, size);
    }
    ssize_t write(int fd, const void* buffer, std::size_t size) override {
        if (fails("write")) return -1;
        // A shortened write returns the smaller count, so the caller has to write the rest in
        // further calls, each counted on its own: with a limit of 4, 10 bytes take at least three.
        if (mostBytesAWrite != 0 && size > mostBytesAWrite) size = mostBytesAWrite;
        return SystemCalls::write(fd, buffer, size);
    }
    int fstat(int fd, struct stat* status) override { return fails("fstat") ? -1 : SystemCalls::fstat(fd, status); }
    int fstatat(int folder, const char* path, struct stat* status, int flags) override {
        return fails("fstatat") ? -1 : SystemCalls::fstatat(folder, path, status, flags);
    }
    ssize_t readlink(const char* path, char* buffer, std::size_t size) override {
        return fails("readlink") ? -1 : SystemCalls::readlink(path, buffer, size);
    }
    int faccessat(int folder, const char* path, int mode, int flags) override {
        return fails("faccessat") ? -1 : SystemCalls::faccessat(folder, path, mode, flags);
    }
    int fsync(int fd) override { return fails("fsync") ? -1 : SystemCalls::fsync(fd); }
    int ftruncate(int fd, off_t length) override {
        return fails("ftruncate") ? -1 : SystemCalls::ftruncate(fd, length);
    }
    int fallocate(int fd, int mode, off_t offset, off_t length) override {
        return fails("fallocate") ? -1 : SystemCalls::fallocate(fd, mode, offset, length);
    }
    int posix_fallocate(int fd, off_t offset, off_t length) override {
        // Unlike its neighbours, posix_fallocate reports an error as its return value, not as -1
        // with errno.
        return fails("posix_fallocate") ? m_error : SystemCalls::posix_fallocate(fd, offset, length);
    }
    int fchown(int fd, uid_t owner, gid_t group) override {
        return fails("fchown") ? -1 : SystemCalls::fchown(fd, owner, group);
    }
    int fchmod(int fd, mode_t mode) override { return fails("fchmod") ? -1 : SystemCalls::fchmod(fd, mode); }
    int flock(int fd, int operation) override { return fails("flock") ? -1 : SystemCalls::flock(fd, operation); }
    int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) override {
        return fails("linkat") ? -1 : SystemCalls::linkat(fromFolder, from, toFolder, to, flags);
    }
    int renameat(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) override {
        return fails("renameat") ? -1 : SystemCalls::renameat(fromFolder, from, toFolder, to, flags);
    }
    int unlinkat(int folder, const char* path, int flags) override {
        return fails("unlinkat") ? -1 : SystemCalls::unlinkat(folder, path, flags);
    }

    int mkdirat(int folder, const char* path, mode_t mode) override {
        return fails("mkdirat") ? -1 : SystemCalls::mkdirat(folder, path, mode);
    }

    int folderNames(int folder, std::vector<std::string>& names) override {
        return fails("folderNames") ? -1 : SystemCalls::folderNames(folder, names);
    }

private:
    // With "write" and occurrence 2, the first write passes, the second fails and the third passes
    // again. The name has to match the override's literal exactly, or nothing fails.
    bool fails(const char* call) {
        const int seen = ++m_counts[call];
        if (call != m_call || (m_occurrence != 0 && seen != m_occurrence)) return false;
        errno = m_error;
        return true;
    }

    std::string m_call;
    int m_error = 0;
    int m_occurrence = 0;
    std::map<std::string, int> m_counts;
    // Declared last so that the name, error and counts exist before the scope is given this
    // object, and outlive it on destruction.
    ScopedSystemCalls m_scope;
};

}  // namespace titrex
