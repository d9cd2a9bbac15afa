#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "files/text_file.h"

namespace titrex {

// Where a run keeps its unsaved work until it ends normally, so that a run
// after a crash can give the work back. The desktop program keeps it in
// files of the user's state folder (RecoveryFiles); a browser page would
// keep it in its own storage behind the same calls.
class RecoveryStorage {
public:
    virtual ~RecoveryStorage() = default;

    // This run's record, in place of the one it kept before.
    virtual FileResult keep(std::string_view record) = 0;
    // This run's record goes: its work is saved, or given up.
    virtual void forget() = 0;

    // The records of runs that did not end normally and whose program no
    // longer runs, newest first. This run holds each of them, so that no
    // other run takes it, until it removes, sets aside or releases it.
    virtual std::vector<std::string> leftBehind() = 0;
    // A record's content; refused as too large beyond `maxBytes`.
    virtual FileResult read(const std::string& record, std::string& content, std::size_t maxBytes) = 0;
    // The record goes: its work was taken back, or given up.
    virtual void remove(const std::string& record) = 0;
    // A record that cannot be read is put where no run looks for one again,
    // for the user to see; gives that place.
    virtual std::string setAside(const std::string& record) = 0;
    // The record stays for a later run, which this run lets have it.
    virtual void release(const std::string& record) = 0;
    // Where the record is, for the messages that name it.
    virtual std::string place(const std::string& record) const = 0;
};

}  // namespace titrex
