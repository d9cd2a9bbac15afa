#pragma once

#include <string>
#include <string_view>

namespace titrex {

// Files are 8-bit text; inside the program text is UTF-8 with CR LF lines.

// Bytes of a file to program text: UTF-8 when the bytes are valid UTF-8 (a
// byte-order mark is dropped), Windows-1252 otherwise. LF, CR and CR LF
// line ends all become CR LF.
std::string decodeFileText(std::string_view bytes);

// Program text to file bytes: Windows-1252 when every character has a
// Windows-1252 form, so files stay byte-compatible with older copies of the
// program; UTF-8 without a byte-order mark otherwise, so nothing typed is lost.
std::string encodeFileText(std::string_view text);

// Outcome of a file operation: errorNumber 0 on success, otherwise the
// run-time error number of the failure (fileErrorNumber).
struct FileResult {
    int errorNumber = 0;
    std::string reason;  // the operating system's words, for the command line
    bool ok() const { return errorNumber == 0; }
};

// The run-time error number of an operating-system error (errno): 53 file
// not found, 76 path not found (a part of the path is not a folder), 61
// disk full or over quota, 57 device I/O error, 75 path or file access
// error for every other cause. A file that cannot be opened because its
// folder does not exist is 76 too.
int fileErrorNumber(int osError);

// Reads a whole file and decodes it with decodeFileText.
FileResult readTextFile(const std::string& path, std::string& text);

// Writes `bytes` as the whole content of `path` without ever leaving a
// truncated file: a temporary file in the same folder is written, flushed
// to disk and renamed over the target. On failure the old file is intact.
FileResult writeFileAtomically(const std::string& path, std::string_view bytes);

// encodeFileText, then writeFileAtomically.
FileResult writeTextFile(const std::string& path, std::string_view text);

}  // namespace titrex
