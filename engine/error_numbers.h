#pragma once

namespace titrex {

// The program's run-time error numbers: what its messages quote ("Titrex
// ERROR #6"), what the file code reports and what the shell's message table
// explains. Every number the program uses stands here, by its condition.
enum ErrorNumber : int {
    kErrInvalidArgument = 5,  // invalid procedure call or argument
    kErrOverflow = 6,
    kErrOutOfMemory = 7,
    kErrDivisionByZero = 11,
    kErrTypeMismatch = 13,
    kErrOutOfStringSpace = 14,
    kErrCannotContinue = 17,  // the requested operation cannot be performed
    kErrOutOfStackSpace = 28,
    kErrLibraryNotLoaded = 48,      // error in loading a library
    kErrBadCallingConvention = 49,  // of a library function
    kErrInternal = 51,
    kErrBadFileNameOrNumber = 52,
    kErrFileNotFound = 53,
    kErrBadFileMode = 54,
    kErrFileAlreadyOpen = 55,
    kErrDeviceIo = 57,
    kErrFileAlreadyExists = 58,
    kErrDiskFull = 61,
    kErrInputPastEndOfFile = 62,
    kErrBadFileName = 64,
    kErrDeviceUnavailable = 68,
    kErrDiskNotReady = 71,
    kErrRenameAcrossDrives = 74,  // cannot rename to a different drive
    kErrPathFileAccess = 75,      // path or file access error
    kErrPathNotFound = 76,
};

}  // namespace titrex
