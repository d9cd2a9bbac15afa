#include "files/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/fifo.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"
#include "support/test_name.h"

namespace titrex {
namespace {

namespace fs = std::filesystem;

using testing::fileBytes;

class TempFolder : public testing::TempFolderTest {};

TEST(DecodeFileText, LineEndsOfEveryKindBecomeCrLf) {
    EXPECT_EQ(decodeFileText("a\nb\rc\r\nd\n\n"), "a\r\nb\r\nc\r\nd\r\n\r\n");
}

// CR CR LF (text mode written over CR LF lines) and LF CR are one line end
// each, so the rows of such files are not split into paragraphs; blank
// lines made of the other line ends stay blank lines.
TEST(DecodeFileText, CrCrLfAndLfCrAreOneLineEnd) {
    const std::pair<const char*, const char*> cases[] = {
        {"1\r\r\n2\r\r\n3\r\r\n", "1\r\n2\r\n3\r\n"},
        {"1\n\r2\n\r3", "1\r\n2\r\n3"},
        {"1\r\r\n\r\r\n2", "1\r\n\r\n2"},  // a blank line in CR CR LF
        {"1\n\r\n\r2", "1\r\n\r\n2"},      // and in LF CR
        {"1\r\n\r\n2", "1\r\n\r\n2"},      // CR LF CR LF stays a blank line
        {"1\n\n2", "1\r\n\r\n2"},
        {"1\r\r2", "1\r\n\r\n2"},
        {"1\n\r\n2", "1\r\n\r\n2"},    // LF, then CR LF
        {"1\n\r\r\n2", "1\r\n\r\n2"},  // LF, then CR CR LF
        {"\r\r\n", "\r\n"},
        {"\n\r", "\r\n"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(decodeFileText(bytes), text) << testing::testNameFromText(bytes);
}

TEST(DecodeFileText, Utf8WhenValidWindows1252Otherwise) {
    EXPECT_EQ(decodeFileText("caf\xC3\xA9"), "caf\xC3\xA9");
    EXPECT_EQ(decodeFileText("\xEF\xBB\xBFok"), "ok");
    EXPECT_EQ(decodeFileText("caf\xE9 \x80 \x96"), "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x93");
}

TEST(DecodeFileText, Utf16AfterItsByteOrderMark) {
    // clang-format off
    const std::pair<std::string, std::string> cases[] = {
        {std::string("\xFF\xFE" "1\0\t\0\xE9\0\n\0", 10), "1\t\xC3\xA9\r\n"},
        {std::string("\xFE\xFF\0" "1\0\t\0\xE9\0\n", 10), "1\t\xC3\xA9\r\n"},
        {std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80"},  // a surrogate pair
        {std::string("\xFF\xFE\x3D\xD8" "a\0", 6), "\xEF\xBF\xBD" "a"},  // a lone surrogate
        {std::string("\xFF\xFE" "a\0b", 5), "a\xEF\xBF\xBD"},                 // an odd last byte
        {std::string("\xFF\xFE\0\0", 4), std::string("\0", 1)},                // NUL stays, for the loader to see
    };
    // clang-format on
    for (const auto& [bytes, text] : cases) EXPECT_EQ(decodeFileText(bytes), text);
}

// Decoded in place, the bytes give the same text, whatever their form.
TEST(DecodeFileText, InPlaceGivesTheSameText) {
    const std::string cases[] = {
        "a\r\nb\r\n",  // its own text
        "\xEF\xBB\xBF"
        "a\r\nb",            // a byte-order mark
        "a\nb\r\r\nc\n\rd",  // line ends to rewrite
        "caf\xE9\r\n",       // Windows-1252
        "caf\xC3\xA9\n",     // UTF-8
        std::string("\xFF\xFE"
                    "1\0\n\0",
                    6),
        std::string("\xFE\xFF\0"
                    "1\0\n",
                    6),
        "",
    };
    for (const std::string& bytes : cases) {
        std::string inPlace = bytes;
        decodeFileTextInPlace(inPlace);
        EXPECT_EQ(inPlace, decodeFileText(std::string_view(bytes))) << ::testing::PrintToString(bytes);
    }
}

TEST(EncodeFileText, Windows1252WhenPossibleUtf8Otherwise) {
    EXPECT_EQ(encodeFileText("caf\xC3\xA9 \xE2\x82\xAC"), "caf\xE9 \x80");
    EXPECT_EQ(encodeFileText("plain"), "plain");
    const std::string greek = "\xCE\xB1 caf\xC3\xA9";  // alpha has no Windows-1252 form
    EXPECT_EQ(encodeFileText(greek), greek);
}

// Each character Windows-1252 has is one byte of it, at either end of its
// range and in the block it maps apart from Latin-1; one it lacks keeps the
// whole text in UTF-8.
TEST(EncodeFileText, EveryWindows1252CharacterIsOneByteAndAnyOtherKeepsUtf8) {
    const struct {
        const char* what;
        const char* text;
        const char* bytes;
    } cases[] = {
        {"y with diaeresis, U+00FF", "\xC3\xBF", "\xFF"},
        {"no-break space, U+00A0", "a\xC2\xA0z", "a\xA0z"},
        {"euro sign, U+20AC", "\xE2\x82\xAC", "\x80"},
        {"capital Y with diaeresis, U+0178", "\xC5\xB8", "\x9F"},
        {"all four", "\xC3\xBF\xC2\xA0\xE2\x82\xAC\xC5\xB8", "\xFF\xA0\x80\x9F"},
        {"A with macron, U+0100, beside them", "\xC3\xBF\xC4\x80\xE2\x82\xAC", "\xC3\xBF\xC4\x80\xE2\x82\xAC"},
    };
    for (const auto& c : cases) EXPECT_EQ(encodeFileText(c.text), c.bytes) << c.what;
}

TEST(EncodeFileText, RoundTripsThroughDecode) {
    for (std::string text :
         {"Spleen \xC3\xA9t\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D", "\xE6\x97\xA5\xE6\x9C\xAC", "x\r\ny"})
        EXPECT_EQ(decodeFileText(encodeFileText(text)), text);
}

TEST_F(TempFolder, WriteReplacesTheWholeFileAndReadsBack) {
    const std::string path = m_temp.file("a.txa");
    ASSERT_TRUE(writeTextFile(path, "a much longer first content\r\n").ok());
    ASSERT_TRUE(writeTextFile(path, "short\r\n").ok());
    EXPECT_EQ(fileBytes(path), "short\r\n");
    std::string text;
    ASSERT_TRUE(readTextFile(path, text).ok());
    EXPECT_EQ(text, "short\r\n");
    // no temporary file is left behind
    EXPECT_EQ(std::distance(fs::directory_iterator(m_temp.root()), fs::directory_iterator()), 1);
}

TEST_F(TempFolder, FailedWriteReportsAnErrorAndKeepsTheOldFile) {
    if (::geteuid() == 0) {
        // root writes through permissions; a vanished folder still fails
        const FileResult result = writeTextFile(m_temp.file("gone/a.txa"), "x");
        EXPECT_FALSE(result.ok());
        return;
    }
    const std::string path = m_temp.file("a.txa");
    ASSERT_TRUE(writeTextFile(path, "old").ok());
    fs::permissions(m_temp.root(), fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_FALSE(writeTextFile(path, "new").ok());
    EXPECT_EQ(fileBytes(path), "old");
}

TEST_F(TempFolder, ReadOnlyFileIsNotReplaced) {
    const std::string path = m_temp.file("a.txa");
    ASSERT_TRUE(writeTextFile(path, "old").ok());
    ::chmod(path.c_str(), 0444);
    EXPECT_EQ(writeTextFile(path, "new").errorNumber, 75);
    EXPECT_EQ(fileBytes(path), "old");
}

TEST_F(TempFolder, ReadingStopsAtTheLimit) {
    const std::string path = m_temp.file("big.txt");
    ASSERT_TRUE(writeFileAtomically(path, std::string(1000, 'x')).ok());
    std::string text;
    EXPECT_TRUE(readTextFile(path, text, FileKinds::RegularOnly, 1000).ok());
    EXPECT_EQ(text.size(), 1000u);
    const FileResult tooLarge = readTextFile(path, text, FileKinds::RegularOnly, 999);
    EXPECT_EQ(tooLarge.errorNumber, 14);
    EXPECT_TRUE(tooLarge.reason.starts_with("file too large")) << tooLarge.reason;
}

// A device that never ends is read only up to the limit.
TEST(ReadTextFile, AnEndlessDeviceIsTooLarge) {
    std::string text = "unchanged";
    const FileResult result = readTextFile("/dev/zero", text, FileKinds::AnyReadable, 1 << 20);
    EXPECT_EQ(result.errorNumber, 14);
    EXPECT_EQ(text, "unchanged");
}

// Where only regular files are read, anything else is refused at once: a
// FIFO without a writer would otherwise hold the read forever.
TEST_F(TempFolder, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
    const std::string fifo = m_temp.file("pipe.txa");
    ASSERT_TRUE(testing::makeFifo(fifo));
    const std::pair<std::string, const char*> cases[] = {
        {fifo, "a FIFO, not a regular file"},
        {m_temp.path(), "a folder, not a regular file"},
        {"/dev/null", "a character device, not a regular file"},
    };
    for (const auto& [path, reason] : cases) {
        std::string text = "unchanged";
        FileResult result;
        ASSERT_TRUE(testing::returnsWithoutAWriter(fifo, [&, &p = path] { result = readTextFile(p, text); })) << path;
        EXPECT_EQ(result.errorNumber, 75) << path;
        EXPECT_TRUE(result.notARegularFile) << path;
        EXPECT_EQ(result.reason, reason);
        EXPECT_EQ(text, "unchanged");
    }
}

// A file named on the command line may be a pipe: it is read to its end.
TEST_F(TempFolder, AFifoIsReadWhereAnyFileIs) {
    const std::string fifo = m_temp.file("pipe.txt");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << "100\t3\t24\n"; });
    std::string text;
    const FileResult result = readTextFile(fifo, text, FileKinds::AnyReadable);
    writer.join();
    ASSERT_TRUE(result.ok()) << result.reason;
    EXPECT_EQ(text, "100\t3\t24\r\n");
}

TEST(ReadStreamBytes, StopsAtTheLimit) {
    std::string bytes;
    std::istringstream small("abc");
    EXPECT_TRUE(readStreamBytes(small, bytes, 3).ok());
    EXPECT_EQ(bytes, "abc");
    std::istringstream large(std::string(200000, 'x'));
    EXPECT_EQ(readStreamBytes(large, bytes, 100000).errorNumber, 14);
}

TEST(FileErrorNumber, FollowsTheOperatingSystemsError) {
    const std::pair<int, int> cases[] = {
        {ENOENT, 53}, {ENOTDIR, 76}, {ENOSPC, 61}, {EDQUOT, 61}, {EIO, 57},
        {EACCES, 75}, {EPERM, 75},   {EISDIR, 75}, {EROFS, 75},  {ELOOP, 75},
    };
    for (const auto& [osError, number] : cases) EXPECT_EQ(fileErrorNumber(osError), number) << std::strerror(osError);
}

struct FailureCase {
    const char* what;
    bool writing;
    const char* path;  // in the test's folder, which holds the file "file" and the folder "folder"
    int number;
};

class FileFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FileFailures, GiveTheNumberOfTheirCause) {
    const FailureCase& c = GetParam();
    const testing::TempFolder folder;
    ASSERT_TRUE(writeTextFile(folder.file("file"), "old").ok());
    fs::create_directory(folder.root() / "folder");
    std::string text;
    const FileResult result = c.writing ? writeTextFile(folder.file(c.path), "new")
                                        : readTextFile(folder.file(c.path), text);
    EXPECT_EQ(result.errorNumber, c.number) << result.reason;
    EXPECT_FALSE(result.reason.empty());
    EXPECT_EQ(fileBytes(folder.file("file")), "old");
}

INSTANTIATE_TEST_SUITE_P(Causes, FileFailures,
                         ::testing::Values(FailureCase{"reading a missing file", false, "none.txa", 53},
                                           FailureCase{"reading in a missing folder", false, "gone/a.txa", 76},
                                           FailureCase{"reading through a file as a folder", false, "file/a.txa", 76},
                                           FailureCase{"reading a folder", false, "folder", 75},
                                           FailureCase{"writing into a missing folder", true, "gone/a.txa", 76},
                                           FailureCase{"writing through a file as a folder", true, "file/a.txa", 76},
                                           FailureCase{"writing over a folder", true, "folder", 75}),
                         [](const auto& testInfo) { return testing::testNameFromText(testInfo.param.what); });

TEST(PathInFolder, PutsOneSlashBetweenAndNoneBeforeANameWithoutFolder) {
    EXPECT_EQ(pathInFolder("/lab/assays", "spleen.txa"), "/lab/assays/spleen.txa");
    EXPECT_EQ(pathInFolder("/lab/assays/", "spleen.txa"), "/lab/assays/spleen.txa");
    EXPECT_EQ(pathInFolder("/", "spleen.txa"), "/spleen.txa");
    EXPECT_EQ(pathInFolder("", "spleen.txa"), "spleen.txa");
}

}  // namespace
}  // namespace titrex
