/*
 * Reads and writes whole text files: in memory a decoded text is UTF-8 with CR LF line ends, on
 * disk it may be UTF-8 or Windows-1252. Reading gathers all the bytes before decoding them, so a
 * failed read leaves the caller's text untouched. Writing goes through a temporary file renamed
 * over the target. System errors come back as a FileResult holding a mapped number and the
 * system's message.
 */
#include "analysis/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "engine/error_numbers.h"
#include "engine/utf8.h"

namespace titrex {

namespace {

// Windows-1252 bytes 0x80 to 0x9F; the five unassigned bytes keep their
// C1 control code points, as Windows itself maps them.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Gives -1 for a character without a byte. U+20AC sits at index 0 and gives 0x80, while U+0080 is
// not in the table and gives -1.
int cp1252Byte(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (std::size_t k = 0; k < kCp1252High.size(); ++k)
        if (kCp1252High[k] == cp) return static_cast<int>(0x80 + k);
    return -1;
}

std::string normaliseLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            // The LF of a CR LF pair is skipped here; the branch below would otherwise make a
            // second line end of it.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

bool isFolder(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The failure to open `path`. "No such file or directory" does not say which
// is missing: when the folder is, the path was not found (76), not the file.
FileResult failure(int err, const std::string& path = {}) {
    int number = fileErrorNumber(err);
    if (err == ENOENT && !path.empty()) {
        const std::size_t slash = path.rfind('/');
        // A bare name lies in the current folder; for "/a.txt" cutting at the slash would leave an
        // empty path, hence "/".
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        if (!isFolder(folder)) number = kErrPathNotFound;
    }
    return {number, std::strerror(err)};
}

}  // namespace

int fileErrorNumber(int osError) {
    switch (osError) {
    case ENOENT: return kErrFileNotFound;
    case ENOTDIR: return kErrPathNotFound;
    case ENOSPC:
    case EDQUOT: return kErrDiskFull;
    case EIO: return kErrDeviceIo;
    default: return kErrPathFileAccess;
    }
}

std::string decodeFileText(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    // The whole text decides: a single invalid sequence makes every byte read as Windows-1252.
    // Plain ASCII reads the same either way.
    if (isValidUtf8(bytes)) return normaliseLineEnds(bytes);
    std::string utf8;
    utf8.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Outside 0x80 to 0x9F a byte equals its code point, so 0xE9 becomes U+00E9.
        if (b >= 0x80 && b < 0xA0)
            appendUtf8(utf8, kCp1252High[b - 0x80]);
        else
            appendUtf8(utf8, b);
    }
    return normaliseLineEnds(utf8);
}

// All or nothing: one character without a Windows-1252 byte returns the whole text as it came, so
// the two encodings never mix in the output.
std::string encodeFileText(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    char32_t cp = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = decodeUtf8At(text, i, cp);
        if (length == 0) return std::string(text);  // not ours to repair
        const int b = cp1252Byte(cp);
        if (b < 0) return std::string(text);
        bytes.push_back(static_cast<char>(b));
        i += length;
    }
    return bytes;
}

FileResult readTextFile(const std::string& path, std::string& text) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return failure(errno, path);
    std::string bytes;
    std::array<char, 1 << 16> buffer;
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            // Saved first, since close may overwrite errno.
            const int err = errno;
            ::close(fd);
            return failure(err);
        }
        if (got == 0) break;
        bytes.append(buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(fd);
    text = decodeFileText(bytes);
    return {};
}

// Until the rename succeeds the target keeps its old content, and each failure after the temporary
// file is created removes that file.
FileResult writeFileAtomically(const std::string& path, std::string_view bytes) {
    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    // A read-only file stays unchanged, even for a user who could rename over it.
    if (exists && ((existing.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0))
        return failure(EACCES);

    const std::size_t slash = path.rfind('/');
    // The temporary file goes beside the target because rename cannot cross file systems.
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    std::string temp = (slash == std::string::npos ? std::string("./") : folder) + ".titrex-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return failure(errno, path);

    auto abandon = [&](int err) {
        ::close(fd);
        ::unlink(temp.c_str());
        return failure(err);
    };
    mode_t mode = 0;
    if (exists) {
        mode = existing.st_mode & 07777;
    } else {
        // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives
        // a new file 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // mkstemp creates the file for its owner alone, and fchmod ignores the mask, which is why it
    // was applied above.
    if (::fchmod(fd, mode) != 0) return abandon(errno);
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            return abandon(errno);
        }
        // A write may take fewer bytes than asked; the next one goes on from there.
        done += static_cast<std::size_t>(put);
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete content.
    if (::fsync(fd) != 0) return abandon(errno);
    // Close can still report a write error. The descriptor must not be closed twice, so abandon is
    // not used from here on.
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return failure(err);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return failure(err);
    }
    return {};
}

FileResult writeTextFile(const std::string& path, std::string_view text) {
    return writeFileAtomically(path, encodeFileText(text));
}

}  // namespace titrex
