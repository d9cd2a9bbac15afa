#pragma once

#include <functional>
#include <optional>
#include <string>

#include "analysis/recovery_record.h"
#include "files/recovery_storage.h"
#include "platform/platform.h"

namespace titrex {

// Keeps the analysis window's unsaved work in this run's recovery record,
// and at start-up offers back the work of runs that did not end normally.
//
// A change does not write the record itself: the first change after a
// write starts a timer, and the record is written when it runs out, with
// every change made meanwhile. So the record is never more than kDelayMs
// behind the window, and typing never waits for the disk more than twice
// a second.
class WorkRecovery {
public:
    static constexpr int kDelayMs = 500;

    WorkRecovery(Platform& platform, RecoveryStorage& storage);
    ~WorkRecovery();
    WorkRecovery(const WorkRecovery&) = delete;
    WorkRecovery& operator=(const WorkRecovery&) = delete;

    // The window: its work as a record, and how it takes work back.
    void attach(std::function<std::string()> record, std::function<void(RecoveredWork&&)> restore);

    // The window's document changed; `unsaved` says whether it holds work
    // that is in no file. Work that is saved, or given up, is forgotten.
    void changed(bool unsaved);
    // The program ends normally: nothing is left behind.
    void ended();
    // Asks about each record left behind, newest first, until one is restored.
    void offerLeftWork();

    // The record of this run is written and not yet forgotten.
    bool kept() const { return m_kept; }

private:
    void write();
    void cancelTimer();
    // False when the storage could not take the record.
    bool writeNow();
    // One record left behind: read, then refused or offered; true when restored.
    bool offer(const std::string& record);

    Platform& m_platform;
    RecoveryStorage& m_storage;
    std::function<std::string()> m_record;
    std::function<void(RecoveredWork&&)> m_restore;
    std::optional<int> m_timer;
    bool m_unsaved = false;
    bool m_kept = false;
    bool m_failureShown = false;
};

// The start-up question about a record left behind, and its buttons.
MessageRequest restoreQuestion(const RecoveredWork& work);
// The message for a record that cannot be read, now at `aside`.
MessageRequest recordRefusal(const std::string& place, const std::string& reason, const std::string& aside);

}  // namespace titrex
