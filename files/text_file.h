#pragma once

#include <cstddef>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace titrex {

// Files are 8-bit text; inside the program text is UTF-8 with CR LF lines.

// Bytes of a file to program text: UTF-16 (little- or big-endian) after a
// UTF-16 byte-order mark; UTF-8 when the bytes are valid UTF-8 (a
// byte-order mark is dropped), Windows-1252 otherwise. LF, CR and CR LF
// line ends all become CR LF, and so do CR CR LF (what a program writing
// text mode over CR LF lines gives) and LF CR, which would otherwise read
// as blank lines between the rows.
std::string decodeFileText(std::string_view bytes);
// The same in place: bytes that are their own text are not copied.
void decodeFileTextInPlace(std::string& bytes);

// Program text to file bytes: Windows-1252 when every character has a
// Windows-1252 form, so files stay byte-compatible with older copies of the
// program; UTF-8 without a byte-order mark otherwise, so nothing typed is lost.
std::string encodeFileText(std::string_view text);

// Outcome of a file operation: errorNumber 0 on success, otherwise the
// run-time error number of the failure (fileErrorNumber).
struct FileResult {
    int errorNumber = 0;
    std::string reason;            // the operating system's words, for the command line
    bool notARegularFile = false;  // a read found a folder, a FIFO, a device or a socket
    bool ok() const { return errorNumber == 0; }
};

// The run-time error number of an operating-system error (errno): 53 file
// not found, 76 path not found (a part of the path is not a folder), 61
// disk full or over quota, 57 device I/O error, 75 path or file access
// error for every other cause. A file that cannot be opened because its
// folder does not exist is 76 too.
int fileErrorNumber(int osError);

// The failure an operating-system error gives; `path`, when given, tells a
// missing folder (76) from a missing file (53).
FileResult fileFailure(int osError, const std::string& path = {});

// No file larger than this is read: a guard for memory, far beyond any
// assay (a million rows take some 20 MB).
inline constexpr std::size_t kMaximumFileBytes = std::size_t{1} << 30;

// A read stopped by the limit: error 14 (out of string space), "file too large".
FileResult fileTooLarge(std::size_t maxBytes);

// What a file is when it is not a regular file ("a FIFO", "a folder", ...),
// from its st_mode.
const char* kindOfFile(unsigned mode);

// Which files a read takes. What the program finds by itself or is handed
// by a file dialog must be a regular file: it is opened without waiting (a
// FIFO would wait for a writer) and checked on the open descriptor, never
// by name first, which another process could change in between. A file
// named on the command line may be anything readable, a pipe among them,
// read as `cat` reads it.
enum class FileKinds { RegularOnly, AnyReadable };

// Reads a whole file and decodes it with decodeFileText. A regular file is
// read up to the size it has when opened; anything else (a device, a pipe)
// until it ends. More than maxBytes is refused with fileTooLarge; what is
// not a regular file, where only those are read, is error 75 with
// notARegularFile set.
FileResult readTextFile(const std::string& path, std::string& text, FileKinds kinds = FileKinds::RegularOnly,
                        std::size_t maxBytes = kMaximumFileBytes);

// The same without decoding: the file's bytes as they are.
FileResult readFileBytes(const std::string& path, std::string& bytes, FileKinds kinds = FileKinds::RegularOnly,
                         std::size_t maxBytes = kMaximumFileBytes);

// All bytes of a stream (standard input), refusing more than maxBytes.
FileResult readStreamBytes(std::istream& in, std::string& bytes, std::size_t maxBytes = kMaximumFileBytes);

// How the temporary file of a save is made: unnamed where the file system
// can (a killed save then leaves nothing behind), or always named.
enum class TemporaryFile { UnnamedWhereSupported, Named };

// Who may read what a save writes: a new file as the process's umask
// allows and a replaced one as before, or the owner alone (read and write,
// 0600), whatever the file was.
enum class FileAccess { AsBefore, OwnerOnly };

// Writes `bytes` as the whole content of `path` without ever leaving a
// truncated file. A symbolic link is followed and stays; what it names must
// be a regular file or not exist: a folder, a device, a FIFO or a socket is
// refused and left alone, as is a read-only file.
// - A file with one name is replaced: a temporary file in its folder is
//   written, flushed to disk and renamed over it, and the folder is flushed
//   so the new name survives a power cut. The new file keeps the old one's
//   permission bits, and its owner and group where the process may set them.
//   On failure the old file is intact.
// - A file with other hard links is written in place, so that every name
//   keeps sharing it, but only once the bytes are safely in a temporary file
//   beside it; should the write in place fail, that file keeps the new
//   content and the failure's reason names it.
FileResult writeFileAtomically(const std::string& path, std::string_view bytes,
                               TemporaryFile temporary = TemporaryFile::UnnamedWhereSupported,
                               FileAccess access = FileAccess::AsBefore);
// The same with the content in pieces, written one after the other.
FileResult writeFileAtomically(const std::string& path, std::span<const std::string_view> pieces,
                               TemporaryFile temporary = TemporaryFile::UnnamedWhereSupported,
                               FileAccess access = FileAccess::AsBefore);

// encodeFileText of the text, then the ASCII `ending`, written with
// writeFileAtomically. Memory too short for the bytes is error 7.
FileResult writeTextFile(const std::string& path, std::string_view text, std::string_view ending = {});

// Nothing is at the path (or a folder on the way is missing); false too
// where the system cannot tell.
bool fileMissing(const std::string& path);

// The path of the file `name` in `folder`, with one slash between them
// where the folder does not end in one; `name` alone for no folder.
std::string pathInFolder(std::string_view folder, std::string_view name);

}  // namespace titrex
