/*
 * Turns notices of changes into delayed writes of one recovery record, and puts records left by
 * earlier runs before the user. Both paths meet in writeNow: the timer reaches it through write,
 * and a restore calls it directly so that the work is stored again before the old record goes.
 * attach must supply the callbacks before there is work to write or take back. m_unsaved says
 * whether a due write still has a purpose, and m_kept whether there is a record to forget.
 */
#include "analysis/work_recovery.h"

#include "engine/error_numbers.h"
#include "engine/message_style.h"
#include "engine/number_format.h"

namespace titrex {

namespace {

const char* const kRefusalTitle = "RECOVERY FILE NOT READ";

// Only the letters a to z are raised, so a reason starting with a digit or a non-ASCII byte keeps
// its first character: "disk full" becomes "Disk full."
std::string sentence(std::string reason) {
    if (!reason.empty() && reason[0] >= 'a' && reason[0] <= 'z') reason[0] = static_cast<char>(reason[0] - 'a' + 'A');
    return reason + ".";
}

// An empty result means no problem: offer tests the text, not the enum, to decide between refusing
// and asking.
std::string problemText(RecordProblem problem) {
    switch (problem) {
    case RecordProblem::Empty: return "It is empty.";
    case RecordProblem::Foreign: return "It is not a recovery file of this version of Titrex.";
    case RecordProblem::Damaged: return "It is damaged: it does not hold what Titrex wrote into it.";
    case RecordProblem::None: break;
    }
    return {};
}

}  // namespace

MessageRequest restoreQuestion(const RecoveredWork& work) {
    std::string text =
        "Titrex did not end normally while an analysis held changes that were not saved. It kept them:\r\n\r\n";
    text += work.name.empty() ? "No analysis name" : "Analysis name: " + work.name;
    const int rows = work.lastDataRow();
    text += "\r\n" + (rows == 1 ? std::string("1 row") : formatGrouped(static_cast<double>(rows)) + " rows") +
            " of data\r\n";
    text += work.filePath.empty() ? "Never saved" : "From the file " + work.filePath;
    text +=
        "\r\n\r\nRestore this analysis? Discard drops it for good; Keep for Later leaves it for the next time "
        "Titrex starts.";
    MessageRequest question{text, "RESTORE ANALYSIS?", kStyleQuestionYesNoCancel};
    // The captions stand in for Yes, No and Cancel in that order, and offer acts on those answers,
    // so a reordering here must be matched there.
    question.buttonCaptions = {"&Restore", "&Discard", "&Keep for Later"};
    return question;
}

MessageRequest recordRefusal(const std::string& place, const std::string& reason, const std::string& aside) {
    std::string text =
        "Titrex did not end normally, and the file in which it kept the unsaved analysis cannot be read:\r\n\r\n" +
        place + "\r\n\r\n" + reason + " Nothing of it was loaded.";
    // Equal paths mean the file was not moved, so no second path is shown.
    text += aside == place ? std::string(" The file stays where it is.") : "\r\n\r\nIt is kept as " + aside + ".";
    return {text, kRefusalTitle, kStyleExclamationOk};
}

WorkRecovery::WorkRecovery(Platform& platform, RecoveryStorage& storage) : m_platform(platform), m_storage(storage) {}

// The timer's callback holds this object's address, so it must not outlive the object.
WorkRecovery::~WorkRecovery() { cancelTimer(); }

void WorkRecovery::attach(std::function<std::string()> record, std::function<void(RecoveredWork&&)> restore) {
    m_record = std::move(record);
    m_restore = std::move(restore);
}

void WorkRecovery::cancelTimer() {
    if (m_timer) m_platform.cancelTimer(*m_timer);
    m_timer.reset();
}

void WorkRecovery::changed(bool unsaved) {
    m_unsaved = unsaved;
    if (!unsaved) {
        cancelTimer();
        if (m_kept) m_storage.forget();
        m_kept = false;
        return;
    }
    // A running timer is not restarted: changes at 0, 200 and 400 ms share one write at 500 ms.
    // Restarting it would put the write off for as long as typing goes on.
    if (!m_timer)
        m_timer = m_platform.startTimer(kDelayMs, [this] {
            // Cleared before the write, since this timer has run out; a stale id would keep
            // changed from starting the next one.
            m_timer.reset();
            write();
        });
}

void WorkRecovery::write() {
    if (m_unsaved && m_record) writeNow();
}

bool WorkRecovery::writeNow() {
    const FileResult kept = m_storage.keep(m_record());
    if (kept.ok()) {
        m_kept = true;
        return true;
    }
    // Said once a run: the user can still save, and should know that the
    // safety net is gone.
    if (!m_failureShown) {
        // Set before the box opens, so a write that fails while it is showing opens no second box.
        // Later changes still try to write, only silently.
        m_failureShown = true;
        m_platform.messageBox(
            {"Titrex cannot keep the unsaved analysis where it would find it again after a "
             "crash:\r\n\r\n" +
                 sentence(kept.reason) + "\r\n\r\nSave the analysis to keep it safe.",
             "RECOVERY NOT KEPT", kStyleExclamationOk});
    }
    return false;
}

void WorkRecovery::ended() {
    cancelTimer();
    m_storage.forget();
    m_kept = false;
    m_unsaved = false;
}

void WorkRecovery::offerLeftWork() {
    bool restored = false;
    // Once one is restored, the remaining records are released without being read or asked about.
    for (const std::string& record : m_storage.leftBehind()) {
        if (restored)
            m_storage.release(record);  // for the next run to offer
        else
            restored = offer(record);
    }
}

bool WorkRecovery::offer(const std::string& record) {
    // Asked for before setAside can move the file, because the refusal names the original location
    // as well.
    const std::string place = m_storage.place(record);
    std::string bytes;
    const FileResult read = m_storage.read(record, bytes, kMaximumFileBytes);
    RecordRead decoded;
    std::string problem;
    if (!read.ok()) {
        problem = read.errorNumber == kErrOutOfStringSpace ? std::string("It is larger than the 1 GiB Titrex reads.")
                                                           : sentence(read.reason);
    } else {
        decoded = readRecoveryRecord(bytes);
        problem = problemText(decoded.problem);
    }
    if (!problem.empty()) {
        const std::string aside = m_storage.setAside(record);
        m_platform.messageBox(recordRefusal(place, problem, aside));
        return false;
    }
    bytes = {};
    switch (m_platform.messageBox(restoreQuestion(decoded.work))) {
    case kAnswerYes:
        if (!m_restore) return false;
        m_restore(std::move(decoded.work));
        // The work is in this run's record before the old one goes.
        cancelTimer();
        if (writeNow()) {
            m_storage.remove(record);
        } else {
            // The new record could not be written, so the old one is still needed and is left for
            // a later run.
            m_storage.release(record);
        }
        return true;
    case kAnswerNo: m_storage.remove(record); return false;
    default: m_storage.release(record); return false;
    }
}

}  // namespace titrex
