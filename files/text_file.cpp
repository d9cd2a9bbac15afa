#include "files/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <istream>
#include <new>

#include "engine/error_numbers.h"
#include "engine/text_helpers.h"
#include "engine/utf8.h"
#include "files/system_calls.h"

namespace titrex {

namespace {

// Windows-1252 bytes 0x80 to 0x9F; the five unassigned bytes keep their
// C1 control code points, as Windows itself maps them.
constexpr std::array<char16_t, 32> kCp1252High = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

int cp1252Byte(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (std::size_t k = 0; k < kCp1252High.size(); ++k)
        if (kCp1252High[k] == cp) return static_cast<int>(0x80 + k);
    return -1;
}

bool isFolder(const std::string& path) {
    struct stat status {};
    return systemCalls().fstatat(AT_FDCWD, path.c_str(), &status, 0) == 0 && S_ISDIR(status.st_mode);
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

// "No such file or directory" does not say which is missing: when the
// folder is, the path was not found (76), not the file.
FileResult fileFailure(int err, const std::string& path) {
    int number = fileErrorNumber(err);
    if (err == ENOENT && !path.empty()) {
        const std::size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        if (!isFolder(folder)) number = kErrPathNotFound;
    }
    return {number, std::strerror(err)};
}

namespace {

// UTF-16 after its byte-order mark, as a spreadsheet's "Unicode Text"
// export writes it. A lone surrogate, and an odd last byte, become U+FFFD.
std::string decodeUtf16(std::string_view bytes, bool bigEndian) {
    constexpr char32_t kReplacement = 0xFFFD;
    std::string utf8;
    utf8.reserve(bytes.size());
    const auto unit = [&](std::size_t at) {
        const auto first = static_cast<unsigned char>(bytes[at]), second = static_cast<unsigned char>(bytes[at + 1]);
        return static_cast<char32_t>(bigEndian ? first << 8 | second : second << 8 | first);
    };
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        const char32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                appendUtf8(utf8, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        appendUtf8(utf8, u >= 0xD800 && u <= 0xDFFF ? kReplacement : u);
    }
    if (i < bytes.size()) appendUtf8(utf8, kReplacement);
    return utf8;
}

}  // namespace

std::string decodeFileText(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        std::string text = decodeUtf16(bytes.substr(2), bytes[0] == '\xFE');
        makeCrLfLineEnds(text);
        return text;
    }
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    if (isValidUtf8(bytes)) return crLfLineEnds(bytes);
    std::string utf8;
    utf8.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && b < 0xA0)
            appendUtf8(utf8, kCp1252High[b - 0x80]);
        else
            appendUtf8(utf8, b);
    }
    makeCrLfLineEnds(utf8);
    return utf8;
}

void decodeFileTextInPlace(std::string& bytes) {
    // Most files are UTF-8 with CR LF lines already: their bytes are their text.
    const std::size_t mark = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF") ||
        !isValidUtf8(std::string_view(bytes).substr(mark))) {
        bytes = decodeFileText(std::string_view(bytes));
        return;
    }
    bytes.erase(0, mark);
    makeCrLfLineEnds(bytes);
}

namespace {

// Whether encodeFileText changes the text: it holds a character beyond
// ASCII, and every character has a Windows-1252 form.
bool changedByEncoding(std::string_view text) {
    bool beyondAscii = false;
    char32_t cp = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = decodeUtf8At(text, i, cp);
        if (length == 0 || cp1252Byte(cp) < 0) return false;  // written as UTF-8, as it is
        beyondAscii = true;
        i += length;
    }
    return beyondAscii;
}

}  // namespace

std::string encodeFileText(std::string_view text) {
    if (!changedByEncoding(text)) return std::string(text);
    std::string bytes;
    bytes.reserve(text.size());
    char32_t cp = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = decodeUtf8At(text, i, cp);
        bytes.push_back(static_cast<char>(cp1252Byte(cp)));
        i += length;
    }
    return bytes;
}

FileResult fileTooLarge(std::size_t maxBytes) {
    return {kErrOutOfStringSpace, "file too large (the limit is " + std::to_string(maxBytes) + " bytes)"};
}

const char* kindOfFile(unsigned mode) {
    switch (mode & S_IFMT) {
    case S_IFDIR: return "a folder";
    case S_IFCHR: return "a character device";
    case S_IFBLK: return "a block device";
    case S_IFIFO: return "a FIFO";
    case S_IFSOCK: return "a socket";
    default: return "not a regular file";
    }
}

FileResult readTextFile(const std::string& path, std::string& text, FileKinds kinds, std::size_t maxBytes) {
    std::string bytes;
    if (FileResult read = readFileBytes(path, bytes, kinds, maxBytes); !read.ok()) return read;
    decodeFileTextInPlace(bytes);
    text = std::move(bytes);
    return {};
}

FileResult readFileBytes(const std::string& path, std::string& text, FileKinds kinds, std::size_t maxBytes) {
    const bool regularOnly = kinds == FileKinds::RegularOnly;
    // O_NONBLOCK makes opening a FIFO return at once; on a regular file it
    // changes nothing. O_NOCTTY keeps a terminal from becoming ours.
    const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | (regularOnly ? O_NONBLOCK : 0);
    const int fd = systemCalls().open(path.c_str(), flags, 0);
    if (fd < 0) return fileFailure(errno, path);
    struct stat status {};
    if (systemCalls().fstat(fd, &status) != 0) {
        const int err = errno;
        systemCalls().close(fd);
        return fileFailure(err);
    }
    if (regularOnly && !S_ISREG(status.st_mode)) {
        systemCalls().close(fd);
        FileResult refused{kErrPathFileAccess, std::string(kindOfFile(status.st_mode)) + ", not a regular file"};
        refused.notARegularFile = true;
        return refused;
    }
    // A regular file is read up to its size now, even while it grows; other
    // files (devices, pipes) have no size to go by, only the limit.
    const bool sized = S_ISREG(status.st_mode) && status.st_size > 0;  // /proc files say 0
    const auto size = static_cast<std::size_t>(status.st_size);
    if (sized && size > maxBytes) {
        systemCalls().close(fd);
        return fileTooLarge(maxBytes);
    }
    const std::size_t limit = sized ? size : maxBytes;
    std::string bytes;
    if (sized) bytes.reserve(size);
    std::array<char, 1 << 16> buffer;
    for (;;) {
        // one byte past the limit tells a file that reaches it from one that passes it
        const std::size_t room = limit - bytes.size() + (sized ? 0 : 1);
        if (room == 0) break;
        const ssize_t got = systemCalls().read(fd, buffer.data(), std::min(buffer.size(), room));
        if (got < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            systemCalls().close(fd);
            return fileFailure(err);
        }
        if (got == 0) break;
        // refused before it is kept: a string of the limit and more would
        // take twice the limit to grow into
        if (bytes.size() + static_cast<std::size_t>(got) > maxBytes) {
            systemCalls().close(fd);
            return fileTooLarge(maxBytes);
        }
        bytes.append(buffer.data(), static_cast<std::size_t>(got));
    }
    systemCalls().close(fd);
    text = std::move(bytes);
    return {};
}

FileResult readStreamBytes(std::istream& in, std::string& bytes, std::size_t maxBytes) {
    bytes.clear();
    std::array<char, 1 << 16> buffer;
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        if (bytes.size() + static_cast<std::size_t>(in.gcount()) > maxBytes) return fileTooLarge(maxBytes);
        bytes.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) return {kErrDeviceIo, "cannot read standard input"};
    return {};
}

FileResult writeTextFile(const std::string& path, std::string_view text, std::string_view ending) {
    // Most text (all of it ASCII) is its own file form: a large report is
    // written as it stands rather than copied.
    std::string encoded;
    if (changedByEncoding(text)) {
        try {
            encoded = encodeFileText(text);
        } catch (const std::bad_alloc&) {
            return {kErrOutOfMemory, "out of memory"};
        }
        text = encoded;
    }
    const std::string_view pieces[] = {text, ending};
    return writeFileAtomically(path, pieces);
}

bool fileMissing(const std::string& path) {
    struct stat status {};
    return systemCalls().fstatat(AT_FDCWD, path.c_str(), &status, 0) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

std::string pathInFolder(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!path.empty() && !path.ends_with('/')) path += '/';
    return path += name;
}

}  // namespace titrex
