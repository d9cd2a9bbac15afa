/*
 * Looks up the text, title and box style for a run-time error number in a fixed table. The lookup
 * starts from a general message and lets a matching row replace its text and style, while the
 * title carries the number either way. It only describes the error: showing the box, ending the
 * program or retrying is left to the caller.
 */
#include "shell/error_message.h"

#include "engine/error_numbers.h"

namespace titrex {

namespace {

// The texts speak of another product and its folder; they are shown as
// the program has always shown them.
constexpr const char* kMissingDataFile =
    "The Quorva data file is missing.\r\n\r\nExit Quorva and copy the backup\r\nto the C:\\QUORVA subdirectory.";
constexpr const char* kPastEndOfFile =
    "The Quorva data file has a non-standard end-of-file marker, or an attempt was made to read beyond the "
    "end-of-file marker.\r\n\r\nExit Quorva and copy the backup to\r\nthe C:\\QUORVA subdirectory.";

// One row of the table. The text points to a string literal, so nothing is owned or freed, and
// several numbers can share one text.
struct Entry {
    ErrorNumber number;
    const char* text;
    int style;
};

// Styles: the warning (exclamation, OK), the critical (stop, OK; the
// program ends) and the retry (exclamation, Retry and Cancel).
constexpr Entry kMessages[] = {
    {kErrInvalidArgument, "Illegal function call.", kStyleExclamationOk},
    {kErrOverflow, "Overflow.", kStyleExclamationOk},
    {kErrOutOfMemory, "Out of memory.", kStyleStopOk},
    {kErrOutOfStringSpace, "Out of string space.", kStyleStopOk},
    {kErrCannotContinue, "Cannot continue.", kStyleStopOk},
    {kErrOutOfStackSpace, "Out of stack space.", kStyleStopOk},
    {kErrLibraryNotLoaded, "Error in loading DLL (Dynamic Link Library).", kStyleStopOk},
    {kErrBadCallingConvention, "Error in loading DLL (Dynamic Link Library).", kStyleStopOk},
    {kErrInternal, "Internal error.", kStyleExclamationOk},
    {kErrBadFileNameOrNumber, kMissingDataFile, kStyleStopOk},
    {kErrFileNotFound, kMissingDataFile, kStyleStopOk},
    {kErrBadFileMode, "Cannot open file for that type of access.", kStyleExclamationOk},
    {kErrFileAlreadyOpen, "File already open.", kStyleExclamationOk},
    {kErrDeviceIo, "Device I/O error.", kStyleExclamationRetryCancel},
    {kErrFileAlreadyExists, "File already exists.", kStyleExclamationOk},
    {kErrDiskFull, "Disk full.", kStyleExclamationRetryCancel},
    {kErrInputPastEndOfFile, kPastEndOfFile, kStyleStopOk},
    {kErrBadFileName, kMissingDataFile, kStyleStopOk},
    {kErrDeviceUnavailable, "Device unavailable.", kStyleExclamationRetryCancel},
    {kErrDiskNotReady, "Insert a disk in the drive.", kStyleExclamationRetryCancel},
    {kErrRenameAcrossDrives, "Cannot rename to different disk-drive.", kStyleExclamationOk},
    {kErrPathFileAccess, "An error occurred accessing the drive or path.", kStyleExclamationOk},
    {kErrPathNotFound, "Path does not exist.", kStyleExclamationOk},
};

}  // namespace

ErrorMessage runTimeErrorMessage(int errorNumber) {
    // These values stand when no row matches, so an unknown number still gives a complete message
    // with a plain OK box. Number 7, for example, makes the title end in "#7" whether or not it
    // has a row.
    ErrorMessage message{"Unexpected error.", "Quorva Error #", kStyleExclamationOk};
    // The number in plain digits; 0 leaves the number part empty.
    if (errorNumber != 0) message.title += std::to_string(errorNumber);
    // The first match wins, so a second row for the same number would have no effect; otherwise
    // the order of the rows does not matter.
    for (const Entry& entry : kMessages) {
        if (entry.number != errorNumber) continue;
        message.text = entry.text;
        message.style = entry.style;
        break;
    }
    return message;
}

}  // namespace titrex
