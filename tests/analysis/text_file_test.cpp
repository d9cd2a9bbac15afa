/*
 * Checks how file bytes become text and back, and how whole files are read and written. The decode
 * and encode tests work on strings alone; the others write into a temporary folder and look at the
 * bytes, the error numbers and what remains after a failure.
 */
#include "analysis/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/file_bytes.h"
#include "support/temp_folder.h"

namespace titrex {
namespace {

namespace fs = std::filesystem;

using testing::fileBytes;

class TempFolder : public testing::TempFolderTest {};

TEST(DecodeFileText, LineEndsOfEveryKindBecomeCrLf) {
    EXPECT_EQ(decodeFileText("a\nb\rc\r\nd\n\n"), "a\r\nb\r\nc\r\nd\r\n\r\n");
    // The first CR is a line end by itself, and CR LF is the second, so two come out.
    EXPECT_EQ(decodeFileText("\r\r\n"), "\r\n\r\n");
}

TEST(DecodeFileText, Utf8WhenValidWindows1252Otherwise) {
    EXPECT_EQ(decodeFileText("caf\xC3\xA9"), "caf\xC3\xA9");
    EXPECT_EQ(decodeFileText("\xEF\xBB\xBFok"), "ok");
    // A lone E9 is not valid UTF-8, so the whole text is read as Windows-1252, where 80 is the
    // euro sign and 96 the en dash.
    EXPECT_EQ(decodeFileText("caf\xE9 \x80 \x96"), "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x93");
}

TEST(EncodeFileText, Windows1252WhenPossibleUtf8Otherwise) {
    EXPECT_EQ(encodeFileText("caf\xC3\xA9 \xE2\x82\xAC"), "caf\xE9 \x80");
    EXPECT_EQ(encodeFileText("plain"), "plain");
    // One character without a Windows-1252 form puts the whole text into UTF-8, so the accented e
    // keeps its two bytes.
    const std::string greek = "\xCE\xB1 caf\xC3\xA9";  // alpha has no Windows-1252 form
    EXPECT_EQ(encodeFileText(greek), greek);
}

TEST(EncodeFileText, RoundTripsThroughDecode) {
    for (std::string text : {"Spleen \xC3\xA9t\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D", "\xE6\x97\xA5\xE6\x9C\xAC", "x\r\ny"})
        EXPECT_EQ(decodeFileText(encodeFileText(text)), text);
}

TEST_F(TempFolder, WriteReplacesTheWholeFileAndReadsBack) {
    const std::string path = m_temp.file("a.txa");
    // The first content is the longer one, so that a write that did not cut the file would leave
    // its tail behind.
    ASSERT_TRUE(writeTextFile(path, "a much longer first content\r\n").ok());
    ASSERT_TRUE(writeTextFile(path, "short\r\n").ok());
    EXPECT_EQ(fileBytes(path), "short\r\n");
    std::string text;
    ASSERT_TRUE(readTextFile(path, text).ok());
    EXPECT_EQ(text, "short\r\n");
    // no temporary file is left behind
    EXPECT_EQ(std::distance(fs::directory_iterator(m_temp.root()), fs::directory_iterator()), 1);
}

TEST_F(TempFolder, MissingFileIsErrorFiftyThree) {
    std::string text;
    const FileResult result = readTextFile(m_temp.file("none.txa"), text);
    EXPECT_EQ(result.errorNumber, 53);
    EXPECT_FALSE(result.reason.empty());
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
    // The folder loses its write permission, not the file: writing into a.txa in place would still
    // work, creating a file beside it does not.
    fs::permissions(m_temp.root(), fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_FALSE(writeTextFile(path, "new").ok());
    EXPECT_EQ(fileBytes(path), "old");
}

TEST_F(TempFolder, ReadOnlyFileIsNotReplaced) {
    const std::string path = m_temp.file("a.txa");
    ASSERT_TRUE(writeTextFile(path, "old").ok());
    ::chmod(path.c_str(), 0444);
    // The folder is writable here, so replacing the file by renaming would succeed; the file's own
    // mode has to be looked at.
    EXPECT_EQ(writeTextFile(path, "new").errorNumber, 75);
    EXPECT_EQ(fileBytes(path), "old");
}

TEST_F(TempFolder, VanishedFolderFails) {
    const FileResult result = writeTextFile(m_temp.file("gone/a.txa"), "x");
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.errorNumber, 0);
}

}  // namespace
}  // namespace titrex
