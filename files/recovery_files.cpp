/*
 * Writes this run's record under a held file lock, and finds, claims and disposes of records that
 * ended runs left in the same folder. keep() takes the run's own lock when m_ownLock is unset, and
 * forget() gives it up. leftBehind() claims records by taking their locks and stores the
 * descriptors in m_held; remove(), setAside() and release() end such a claim through dropLock(). A
 * claim lives in an open descriptor, so closing it is what frees the record for other runs.
 */
#include "files/recovery_files.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <optional>
#include <random>
#include <utility>

#include "files/system_calls.h"

namespace titrex {

namespace {

constexpr std::string_view kPrefix = "analysis-";
constexpr const char* kRecord = ".recovery";
constexpr const char* kLock = ".lock";
// Does not end in ".lock", so the search for lock files passes by the ones still being made.
constexpr const char* kNewLock = ".lock-new";
constexpr const char* kAside = ".unreadable";

std::string randomLetters() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::mt19937 generator{std::random_device{}()};
    // Both bounds are inclusive: 36 characters and the terminating zero make sizeof 37, so the
    // last index picked is 35.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string letters;
    for (int i = 0; i < 6; ++i) letters += kLetters[pick(generator)];
    return letters;
}

// The process number in a record's name; nothing for a name of another form.
std::optional<pid_t> processOf(std::string_view record) {
    if (!record.starts_with(kPrefix)) return std::nullopt;
    record.remove_prefix(kPrefix.size());
    pid_t process = 0;
    const auto [end, ec] = std::from_chars(record.data(), record.data() + record.size(), process);
    // "analysis-412-k3x9ab" gives 412. from_chars reads a minus sign too, hence the test for zero
    // and below: kill() would take such numbers as process groups.
    if (ec != std::errc() || end == record.data() || *end != '-' || process <= 0) return std::nullopt;
    return process;
}

// Signal 0 sends nothing and only asks whether the process exists. Failure alone proves little,
// since EPERM comes from a process that is there; only ESRCH means gone. A name without a usable
// number counts as not gone.
bool processGone(std::string_view record) {
    const std::optional<pid_t> process = processOf(record);
    return process && systemCalls().kill(*process, 0) != 0 && errno == ESRCH;
}

// The names of the folder ending in `ending`, without it.
std::vector<std::string> namesEndingIn(const std::string& folder, std::string_view ending) {
    std::vector<std::string> found;
    const int fd = systemCalls().open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
    // A folder that cannot be opened gives an empty list, the same as one with no matching names.
    if (fd < 0) return found;
    std::vector<std::string> names;
    if (systemCalls().folderNames(fd, names) == 0)
        for (const std::string& name : names)
            if (name.size() > ending.size() && name.ends_with(ending) && name.starts_with(kPrefix))
                found.push_back(name.substr(0, name.size() - ending.size()));
    systemCalls().close(fd);
    return found;
}

}  // namespace

RecoveryFiles::RecoveryFiles(std::string folder)
    : m_folder(std::move(folder)),
      m_own(std::string(kPrefix) + std::to_string(systemCalls().getpid()) + "-" + randomLetters()) {}

// Closing drops the locks but unlinks nothing, so a record kept without a later forget() is still
// there for another run to find.
RecoveryFiles::~RecoveryFiles() {
    for (const auto& [record, lock] : m_held) systemCalls().close(lock);
    if (m_ownLock >= 0) systemCalls().close(m_ownLock);
}

std::string RecoveryFiles::path(const std::string& record, const char* ending) const {
    return pathInFolder(m_folder, record + ending);
}

std::string RecoveryFiles::place(const std::string& record) const { return path(record, kRecord); }

// Opens without O_CREAT first, so that a missing lock file is told apart from an existing one,
// which only needs locking. The descriptor returned is the caller's, who must close it to let the
// lock go.
int RecoveryFiles::takeLock(const std::string& record) {
    const std::string lockPath = path(record, kLock);
    int lock = systemCalls().open(lockPath.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0);
    if (lock < 0 && errno == ENOENT) {
        // The lock file is made under another name and held before it is
        // given its own, so that no one ever finds it there and free.
        const std::string newPath = path(record, kNewLock);
        lock = systemCalls().open(newPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (lock < 0) return -1;
        // The lock belongs to the open file and not to its name, so it stays held through the
        // rename. RENAME_NOREPLACE fails if another run has put a lock file there meanwhile; this
        // one then removes its own and yields.
        if (systemCalls().flock(lock, LOCK_EX | LOCK_NB) != 0 ||
            systemCalls().renameat(AT_FDCWD, newPath.c_str(), AT_FDCWD, lockPath.c_str(), RENAME_NOREPLACE) != 0) {
            systemCalls().unlinkat(AT_FDCWD, newPath.c_str(), 0);
            systemCalls().close(lock);
            return -1;
        }
        return lock;
    }
    if (lock < 0) return -1;
    // LOCK_NB returns at once when the lock is held elsewhere, so a search never waits for a
    // living run.
    if (systemCalls().flock(lock, LOCK_EX | LOCK_NB) != 0) {
        systemCalls().close(lock);
        return -1;
    }
    return lock;
}

void RecoveryFiles::dropLock(const std::string& record) {
    const auto held = m_held.find(record);
    if (held == m_held.end()) return;
    systemCalls().close(held->second);
    m_held.erase(held);
}

FileResult RecoveryFiles::keep(std::string_view record) {
    // Without the lock nothing is written. Later calls reuse the held lock, and the first call
    // after forget() takes it anew.
    if (m_ownLock < 0) {
        m_ownLock = takeLock(m_own);
        if (m_ownLock < 0) return fileFailure(errno, path(m_own, kLock));
    }
    return writeFileAtomically(path(m_own, kRecord), record, TemporaryFile::UnnamedWhereSupported,
                               FileAccess::OwnerOnly);
}

void RecoveryFiles::forget() {
    if (m_ownLock < 0) return;
    // The record before its lock: a record is never seen without its lock held.
    systemCalls().unlinkat(AT_FDCWD, path(m_own, kRecord).c_str(), 0);
    // The name goes while the lock is still held; closing first would let another run lock a file
    // that is then unlinked.
    systemCalls().unlinkat(AT_FDCWD, path(m_own, kLock).c_str(), 0);
    systemCalls().close(m_ownLock);
    m_ownLock = -1;
}

std::vector<std::string> RecoveryFiles::leftBehind() {
    struct Found {
        std::string record;
        struct timespec modified;
    };
    std::vector<Found> found;
    const uid_t user = systemCalls().geteuid();
    // True for a regular file owned by this user. Links are not followed, so a link counts as no
    // record.
    const auto recordStatus = [&](const std::string& record, struct stat& status) {
        return systemCalls().fstatat(AT_FDCWD, path(record, kRecord).c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
               S_ISREG(status.st_mode) && status.st_uid == user;
    };
    for (const std::string& record : namesEndingIn(m_folder, kRecord)) {
        // Records claimed by an earlier call and still held are not reported again.
        if (record == m_own || m_held.contains(record)) continue;
        struct stat status {};
        if (!recordStatus(record, status)) continue;
        struct stat lockStatus {};
        const bool lockFile =
            systemCalls().fstatat(AT_FDCWD, path(record, kLock).c_str(), &lockStatus, AT_SYMLINK_NOFOLLOW) == 0;
        // takeLock() would make a missing lock file and succeed, so here the process number has to
        // decide first.
        if (!lockFile && !processGone(record)) continue;
        const int lock = takeLock(record);
        if (lock < 0) continue;  // its run is alive, or another run has it
        // Its run may have ended normally meanwhile, taking the record along.
        if (!recordStatus(record, status)) {
            // takeLock() may just have made this file anew after the run removed its own, so it
            // must not stay behind.
            systemCalls().unlinkat(AT_FDCWD, path(record, kLock).c_str(), 0);
            systemCalls().close(lock);
            continue;
        }
        m_held[record] = lock;
        found.push_back({record, status.st_mtim});
    }
    // What crashes left of lock files alone goes.
    for (const std::string& record : namesEndingIn(m_folder, kLock)) {
        struct stat status {};
        if (record == m_own || m_held.contains(record) || recordStatus(record, status)) continue;
        const int lock = takeLock(record);
        if (lock < 0) continue;
        // Asked again under the lock, as a record may have appeared since the first look.
        if (!recordStatus(record, status)) systemCalls().unlinkat(AT_FDCWD, path(record, kLock).c_str(), 0);
        systemCalls().close(lock);
    }
    // This name is meant to last only from creation to rename. A leftover would make the O_EXCL
    // open in takeLock() fail each time for that record.
    for (const std::string& record : namesEndingIn(m_folder, kNewLock))
        if (processGone(record)) systemCalls().unlinkat(AT_FDCWD, path(record, kNewLock).c_str(), 0);

    // Compares seconds, then nanoseconds: 100 s 5 ns comes before 100 s 3 ns, and both before 99
    // s.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return std::pair(a.modified.tv_sec, a.modified.tv_nsec) > std::pair(b.modified.tv_sec, b.modified.tv_nsec);
    });
    std::vector<std::string> records;
    for (const Found& f : found) records.push_back(f.record);
    return records;
}

FileResult RecoveryFiles::read(const std::string& record, std::string& content, std::size_t maxBytes) {
    return readFileBytes(path(record, kRecord), content, FileKinds::RegularOnly, maxBytes);
}

void RecoveryFiles::remove(const std::string& record) {
    // The claim is dropped last, so no other run can take the record halfway through.
    systemCalls().unlinkat(AT_FDCWD, path(record, kRecord).c_str(), 0);
    systemCalls().unlinkat(AT_FDCWD, path(record, kLock).c_str(), 0);
    dropLock(record);
}

std::string RecoveryFiles::setAside(const std::string& record) {
    const std::string from = path(record, kRecord);
    // Tries the plain name, then "-2" up to "-99", so that files set aside earlier are not
    // overwritten. Only a taken name is worth another try; other errors end the loop.
    for (int attempt = 1; attempt < 100; ++attempt) {
        std::string aside = path(record, kAside);
        if (attempt > 1) aside.append("-").append(std::to_string(attempt));
        if (systemCalls().renameat(AT_FDCWD, from.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
            systemCalls().unlinkat(AT_FDCWD, path(record, kLock).c_str(), 0);
            dropLock(record);
            return aside;
        }
        if (errno != EEXIST) break;
    }
    // Left where it is, under its lock file: the next run finds it again.
    dropLock(record);
    return from;
}

void RecoveryFiles::release(const std::string& record) { dropLock(record); }

}  // namespace titrex
