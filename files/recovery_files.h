#pragma once

#include <map>
#include <string>
#include <utility>

#include "files/recovery_storage.h"

namespace titrex {

// The recovery records of the desktop program, as files of the state
// folder: each run's is "analysis-<process id>-<letters>.recovery", beside
// a lock file of the same name ending in ".lock" that the run holds while
// it lives. The lock is held before the record is there and let go only
// once the record has gone, so a record whose lock anyone may take is one
// whose run has ended; the kernel lets go of a killed run's lock. Two runs
// at once never take each other's record. A record without its lock file
// counts as left behind once no process of its number runs. Records set
// aside end in ".unreadable".
class RecoveryFiles : public RecoveryStorage {
public:
    // In `folder`, which prepareStateFolder has made ready.
    explicit RecoveryFiles(std::string folder);
    // Lets go of every lock it holds; the records stay.
    ~RecoveryFiles() override;
    RecoveryFiles(const RecoveryFiles&) = delete;
    RecoveryFiles& operator=(const RecoveryFiles&) = delete;

    FileResult keep(std::string_view record) override;
    void forget() override;
    std::vector<std::string> leftBehind() override;
    FileResult read(const std::string& record, std::string& content, std::size_t maxBytes) override;
    void remove(const std::string& record) override;
    std::string setAside(const std::string& record) override;
    void release(const std::string& record) override;
    std::string place(const std::string& record) const override;

    // This run's record, named as above.
    const std::string& ownRecord() const { return m_own; }

private:
    std::string path(const std::string& record, const char* ending) const;
    // Takes the lock of a record, making its lock file held from the start
    // where there is none; -1 when someone else holds it.
    int takeLock(const std::string& record);
    void dropLock(const std::string& record);

    std::string m_folder;
    std::string m_own;
    int m_ownLock = -1;
    std::map<std::string, int> m_held;  // the locks of records left behind
};

// No place to keep records (the state folder could not be made): every
// keep says why, and nothing is ever left behind.
class RecoveryUnavailable : public RecoveryStorage {
public:
    explicit RecoveryUnavailable(FileResult why) : m_why(std::move(why)) {}
    FileResult keep(std::string_view) override { return m_why; }
    void forget() override {}
    std::vector<std::string> leftBehind() override { return {}; }
    FileResult read(const std::string&, std::string&, std::size_t) override { return m_why; }
    void remove(const std::string&) override {}
    std::string setAside(const std::string& record) override { return record; }
    void release(const std::string&) override {}
    std::string place(const std::string& record) const override { return record; }

private:
    FileResult m_why;
};

}  // namespace titrex
