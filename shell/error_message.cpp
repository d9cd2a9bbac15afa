#include "shell/error_message.h"

namespace titrex {

namespace {

// The texts speak of another product and its folder; they are shown as
// the program has always shown them.
constexpr const char* kMissingDataFile =
    "The Quorva data file is missing.\r\n\r\nExit Quorva and copy the backup\r\nto the C:\\QUORVA subdirectory.";
constexpr const char* kPastEndOfFile =
    "The Quorva data file has a non-standard end-of-file marker, or an attempt was made to read beyond the "
    "end-of-file marker.\r\n\r\nExit Quorva and copy the backup to\r\nthe C:\\QUORVA subdirectory.";

struct Entry {
    int number;
    const char* text;
    int style;
};

constexpr Entry kMessages[] = {
    {5, "Illegal function call.", kStyleWarning},
    {6, "Overflow.", kStyleWarning},
    {7, "Out of memory.", kStyleCritical},
    {14, "Out of string space.", kStyleCritical},
    {17, "Cannot continue.", kStyleCritical},
    {28, "Out of stack space.", kStyleCritical},
    {48, "Error in loading DLL (Dynamic Link Library).", kStyleCritical},
    {49, "Error in loading DLL (Dynamic Link Library).", kStyleCritical},
    {51, "Internal error.", kStyleWarning},
    {52, kMissingDataFile, kStyleCritical},
    {53, kMissingDataFile, kStyleCritical},
    {54, "Cannot open file for that type of access.", kStyleWarning},
    {55, "File already open.", kStyleWarning},
    {57, "Device I/O error.", kStyleRetry},
    {58, "File already exists.", kStyleWarning},
    {61, "Disk full.", kStyleRetry},
    {62, kPastEndOfFile, kStyleCritical},
    {64, kMissingDataFile, kStyleCritical},
    {68, "Device unavailable.", kStyleRetry},
    {71, "Insert a disk in the drive.", kStyleRetry},
    {74, "Cannot rename to different disk-drive.", kStyleWarning},
    {75, "An error occurred accessing the drive or path.", kStyleWarning},
    {76, "Path does not exist.", kStyleWarning},
};

}  // namespace

ErrorMessage runTimeErrorMessage(int errorNumber) {
    ErrorMessage message{"Unexpected error.", "Quorva Error #", kStyleWarning};
    // The number in plain digits; 0 leaves the number part empty.
    if (errorNumber != 0) message.title += std::to_string(errorNumber);
    for (const Entry& entry : kMessages) {
        if (entry.number != errorNumber) continue;
        message.text = entry.text;
        message.style = entry.style;
        break;
    }
    return message;
}

}  // namespace titrex
