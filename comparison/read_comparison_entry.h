#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "comparison/comparison_entry.h"
#include "files/text_file.h"

namespace titrex {

enum class EntryStatus {
    kRead,        // the file gives a row
    kNoMarker,    // no log proportion line: a data file or no analysis at all
    kMalformed,   // the line is there but its numbers cannot be taken
    kUnreadable,  // the file could not be read
};

struct EntryReading {
    EntryStatus status = EntryStatus::kNoMarker;
    ComparisonEntry entry;  // the four texts of the row when status is kRead
    std::string reason;     // why there is no row, for the command line
    std::string text;       // readComparisonEntryFile: the file's text, for readers of more than the row
    bool ok() const { return status == EntryStatus::kRead; }
};

// The row an analysis report gives: its path in lower case, the name after
// the first "Analysis Name: " (empty without one), and the log proportion
// and S.E. from the first "    Log Proportion:  " line. Taking c as the
// first blank after that colon, the log proportion is the 23 characters from
// c and the S.E. runs from c + 44 to the line end (the end of the text
// counting as one). A line too short to reach c + 44, or either value not
// reading as a number, gives no row. Positions count characters.
EntryReading readComparisonEntry(std::string_view path, std::string_view text);

// Reads the file, then takes its row as above.
EntryReading readComparisonEntryFile(const std::string& path, FileKinds kinds = FileKinds::RegularOnly);

struct DirectoryListing {
    std::vector<std::string> paths;  // directory joined with each file name
    std::string error;               // empty when the folder could be listed
};

// The analysis files of a folder: regular files whose names end in ".txa"
// in any letter case, in the order the file system lists them, unsorted.
DirectoryListing listAnalysisFiles(const std::string& directory);

}  // namespace titrex
