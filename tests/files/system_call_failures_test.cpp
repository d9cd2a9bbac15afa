// What a save and a read do when the operating system fails them at each
// step: the failure is reported with its number, the old file stays whole
// and nothing of the save is left behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

#include "files/text_file.h"
#include "files_double/failing_system_calls.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"
#include "support/test_name.h"

namespace titrex {
namespace {

namespace fs = std::filesystem;

using testing::fileBytes;

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct SaveFailure {
    const char* what;
    const char* call;
    int error;
    int occurrence;  // of that call during the save; 0 for every one
    int number;      // the run-time error reported
};

class FailedSave : public ::testing::TestWithParam<SaveFailure> {
protected:
    testing::TempFolder m_temp;
    std::string m_path = m_temp.file("a.txa");
};

// A file with one name is replaced by renaming a temporary file over it.
TEST_P(FailedSave, OfAFileWithOneNameKeepsTheOldFileAndNothingElse) {
    const SaveFailure& c = GetParam();
    ASSERT_TRUE(writeFileAtomically(m_path, "old content").ok());
    FileResult result;
    {
        const FailingSystemCalls calls(c.call, c.error, c.occurrence);
        result = writeFileAtomically(m_path, "the new content");
        ASSERT_GE(calls.count(c.call), c.occurrence) << "the save made no such call";
    }
    EXPECT_EQ(result.errorNumber, c.number) << result.reason;
    EXPECT_FALSE(result.reason.empty());
    EXPECT_EQ(fileBytes(m_path), "old content");
    EXPECT_EQ(namesIn(m_temp.root()), std::vector<std::string>{"a.txa"});
}

// The steps that a save of a file with one name and one with several have
// in common, then those of renaming the temporary file.
const SaveFailure kCommonSteps[] = {
    {"no temporary file for a full disk", "openat", ENOSPC, 0, 61},
    {"no temporary file for want of access", "openat", EACCES, 0, 75},
    {"the disk full on writing", "write", ENOSPC, 1, 61},
    {"the quota reached on writing", "write", EDQUOT, 1, 61},
    {"a device error on writing", "write", EIO, 1, 57},
    {"the temporary file not flushed", "fsync", EIO, 1, 57},
};
const SaveFailure kRenameSteps[] = {
    {"the temporary file not closed", "close", EIO, 1, 57},
    {"the rename across file systems", "renameat", EXDEV, 1, 75},
    {"the rename for a full disk", "renameat", ENOSPC, 1, 61},
};
// A file with other hard links: the space reserved, the copy renamed to
// its kept name and that name flushed, all before the file is touched.
const SaveFailure kInPlaceSteps[] = {
    {"no room for the new content", "fallocate", ENOSPC, 1, 61},
    {"the copy not given its kept name", "renameat", EXDEV, 1, 75},
    {"the kept name not flushed", "fsync", EIO, 2, 57},
};

std::string caseName(const ::testing::TestParamInfo<SaveFailure>& info) {
    return testing::testNameFromText(info.param.what);
}

INSTANTIATE_TEST_SUITE_P(Common, FailedSave, ::testing::ValuesIn(kCommonSteps), caseName);
INSTANTIATE_TEST_SUITE_P(Rename, FailedSave, ::testing::ValuesIn(kRenameSteps), caseName);

// A file with other hard links is written in place once the new content
// is safe in a copy beside it; a failure before that leaves both names
// with the old content and no copy.
class FailedSaveOfALinkedFile : public FailedSave {};

TEST_P(FailedSaveOfALinkedFile, BeforeTheCopyIsWholeKeepsTheOldFile) {
    const SaveFailure& c = GetParam();
    const std::string other = m_temp.file("b.txa");
    ASSERT_TRUE(writeFileAtomically(m_path, "old content").ok());
    fs::create_hard_link(m_path, other);
    FileResult result;
    {
        const FailingSystemCalls calls(c.call, c.error, c.occurrence);
        result = writeFileAtomically(m_path, "the new content");
        ASSERT_GE(calls.count(c.call), c.occurrence) << "the save made no such call";
    }
    EXPECT_EQ(result.errorNumber, c.number) << result.reason;
    EXPECT_EQ(fileBytes(m_path), "old content");
    EXPECT_EQ(fileBytes(other), "old content");
    EXPECT_EQ(namesIn(m_temp.root()), (std::vector<std::string>{"a.txa", "b.txa"}));
}

INSTANTIATE_TEST_SUITE_P(Common, FailedSaveOfALinkedFile, ::testing::ValuesIn(kCommonSteps), caseName);
INSTANTIATE_TEST_SUITE_P(InPlace, FailedSaveOfALinkedFile, ::testing::ValuesIn(kInPlaceSteps), caseName);

// Once the target itself is being written, its new content stays in the
// copy, and the failure's reason says where.
TEST(FailedSaveInPlace, KeepsTheNewContentInACopyItNames) {
    const struct {
        const char* call;
        int occurrence;
        int error;
        int number;
    } cases[] = {
        {"write", 2, ENOSPC, 61},  // the first write is the copy's
        {"ftruncate", 1, EIO, 57},
        {"fsync", 3, EIO, 57},  // after the copy's and its folder's
        {"close", 1, EIO, 57},
    };
    for (const auto& c : cases) {
        const testing::TempFolder temp;
        const std::string path = temp.file("a.txa"), other = temp.file("b.txa");
        ASSERT_TRUE(writeFileAtomically(path, "old content").ok());
        fs::create_hard_link(path, other);
        FileResult result;
        {
            const FailingSystemCalls calls(c.call, c.error, c.occurrence);
            result = writeFileAtomically(path, "the new content");
        }
        EXPECT_EQ(result.errorNumber, c.number) << c.call << ": " << result.reason;
        const std::vector<std::string> names = namesIn(temp.root());
        ASSERT_EQ(names.size(), 3u) << c.call;
        const std::string copy = names[1];  // between a.txa and b.txa
        EXPECT_TRUE(copy.starts_with("a.txa.new-")) << copy;
        EXPECT_EQ(fileBytes(temp.root() / copy), "the new content") << c.call;
        EXPECT_NE(result.reason.find(temp.root() / copy), std::string::npos) << result.reason;
    }
}

// Where the file system cannot reserve space beyond a file's end, a file
// with two names is grown to reserve it, and the save goes on: both names
// hold the new text, and nothing else is left.
TEST(SaveInPlace, WhereSpaceCannotBeReservedBeyondTheEndGrowsTheFileInstead) {
    class NoReservationBeyondTheEnd : public FailingSystemCalls {
    public:
        int fallocate(int, int, off_t, off_t) override {
            errno = EOPNOTSUPP;
            return -1;
        }
    };
    const testing::TempFolder temp;
    const std::string path = temp.file("a.txa"), other = temp.file("b.txa");
    ASSERT_TRUE(writeFileAtomically(path, "old").ok());
    fs::create_hard_link(path, other);
    const std::string content(1000, 'n');
    FileResult result;
    {
        const NoReservationBeyondTheEnd calls;
        result = writeFileAtomically(path, content);
    }
    EXPECT_TRUE(result.ok()) << result.reason;
    EXPECT_EQ(fileBytes(path), content);
    EXPECT_EQ(fileBytes(other), content);
    EXPECT_EQ(namesIn(temp.root()), (std::vector<std::string>{"a.txa", "b.txa"}));
}

// Where the file system reserves no space beyond a file's end, the file is
// grown to reserve it (as posix_fallocate does with zeros); a reservation
// that runs out of room part-way is undone.
TEST(FailedSaveInPlace, AReservationThatGrewTheFileIsUndone) {
    class GrowingThenFull : public FailingSystemCalls {
    public:
        int fallocate(int, int, off_t, off_t) override {
            errno = EOPNOTSUPP;
            return -1;
        }
        int posix_fallocate(int fd, off_t offset, off_t length) override {
            SystemCalls::ftruncate(fd, offset + length / 2);  // zeros up to where the room ran out
            return ENOSPC;
        }
    };
    const testing::TempFolder temp;
    const std::string path = temp.file("a.txa"), other = temp.file("b.txa");
    ASSERT_TRUE(writeFileAtomically(path, "old").ok());
    fs::create_hard_link(path, other);
    FileResult result;
    {
        const GrowingThenFull calls;
        result = writeFileAtomically(path, std::string(1000, 'n'));
    }
    EXPECT_EQ(result.errorNumber, 61) << result.reason;
    EXPECT_EQ(fileBytes(other), "old");
    EXPECT_EQ(namesIn(temp.root()), (std::vector<std::string>{"a.txa", "b.txa"}));
}

// A disk with room for so many more bytes: a write that grows a file past
// it puts what fits and then fails with ENOSPC, and so does a reservation
// of more than there is room for.
class DiskWithRoom : public FailingSystemCalls {
public:
    explicit DiskWithRoom(off_t room) : m_room(room) {}

    ssize_t write(int fd, const void* buffer, std::size_t size) override {
        struct stat status {};
        ::fstat(fd, &status);
        const off_t end = ::lseek(fd, 0, SEEK_CUR) + static_cast<off_t>(size);
        const off_t allocated = std::max(status.st_size, m_reserved[status.st_ino]);
        const off_t growth = std::max<off_t>(0, end - allocated);
        if (growth > m_room) {
            const auto fits = static_cast<std::size_t>(static_cast<off_t>(size) - (growth - m_room));
            if (fits == 0) {
                errno = ENOSPC;
                return -1;
            }
            m_room = 0;
            return SystemCalls::write(fd, buffer, fits);
        }
        m_room -= growth;
        return SystemCalls::write(fd, buffer, size);
    }
    int fallocate(int fd, int mode, off_t offset, off_t length) override {
        if (!reserve(fd, offset + length)) {
            errno = ENOSPC;
            return -1;
        }
        return SystemCalls::fallocate(fd, mode, offset, length);
    }
    // where the file system cannot reserve beyond a file's end
    int posix_fallocate(int fd, off_t offset, off_t length) override {
        return reserve(fd, offset + length) ? SystemCalls::posix_fallocate(fd, offset, length) : ENOSPC;
    }

private:
    bool reserve(int fd, off_t end) {
        struct stat status {};
        ::fstat(fd, &status);
        const off_t need = std::max<off_t>(0, end - std::max(status.st_size, m_reserved[status.st_ino]));
        if (need > m_room) return false;
        m_room -= need;
        m_reserved[status.st_ino] = std::max(m_reserved[status.st_ino], end);
        return true;
    }

    off_t m_room;
    std::map<ino_t, off_t> m_reserved;
};

// A file with two names on a nearly full disk: the copy of the new content
// fits, the file grown to it would not. The file keeps its old content
// whole, under both names, rather than being cut off where the room ran out.
TEST(FullDisk, LeavesAFileWrittenInPlaceAsItWas) {
    const testing::TempFolder temp;
    const std::string path = temp.file("a.txa"), other = temp.file("b.txa");
    const std::string old(100'000, 'o'), content(600'000, 'n');
    ASSERT_TRUE(writeFileAtomically(path, old).ok());
    fs::create_hard_link(path, other);
    FileResult result;
    {
        const DiskWithRoom disk(static_cast<off_t>(content.size()) + 300'000);
        result = writeFileAtomically(path, content);
    }
    EXPECT_EQ(result.errorNumber, 61) << result.reason;
    for (const std::string& name : {path, other}) {
        const std::string bytes = fileBytes(name);
        EXPECT_TRUE(bytes == old) << name << " holds " << bytes.size() << " bytes, not the old content";
    }
    EXPECT_EQ(namesIn(temp.root()), (std::vector<std::string>{"a.txa", "b.txa"}));
}

// The folder's flush makes the new name last through a power cut; a file
// system that cannot flush a folder says EINVAL, and the save stands.
TEST(SavedFolder, NotFlushedIsAFailureUnlessItCannotBeFlushed) {
    const struct {
        int error;
        int number;
    } cases[] = {{EIO, 57}, {EINVAL, 0}};
    for (const auto& c : cases) {
        const testing::TempFolder temp;
        const std::string path = temp.file("a.txa");
        FileResult result;
        {
            const FailingSystemCalls calls("fsync", c.error, 2);
            result = writeFileAtomically(path, "new");
            EXPECT_EQ(calls.count("fsync"), 2);
        }
        EXPECT_EQ(result.errorNumber, c.number) << std::strerror(c.error);
        EXPECT_EQ(fileBytes(path), "new");
    }
}

TEST(SaveWrites, EveryByteThroughShortAndInterruptedWrites) {
    const testing::TempFolder temp;
    const std::string path = temp.file("a.txa"), other = temp.file("b.txa");
    std::string content;
    for (int i = 0; i < 1000; ++i) content += std::to_string(i) + "\r\n";
    for (const bool linked : {false, true}) {
        ASSERT_TRUE(writeFileAtomically(path, "old content").ok());
        if (linked) fs::create_hard_link(path, other);
        {
            FailingSystemCalls calls("write", EINTR, 2);
            calls.mostBytesAWrite = 7;
            const std::string_view pieces[] = {content, "end"};
            ASSERT_TRUE(writeFileAtomically(path, pieces).ok()) << linked;
            EXPECT_GT(calls.count("write"), static_cast<int>(content.size() / 7)) << linked;
        }
        EXPECT_EQ(fileBytes(path), content + "end") << linked;
        fs::remove(other);
    }
}

// An unnamed temporary file that cannot be given a name (no /proc, no
// privilege for the other form) is written again under a name.
TEST(UnnamedTemporary, ThatCannotBeNamedGivesWayToANamedOne) {
    const testing::TempFolder temp;
    const std::string path = temp.file("a.txa");
    ASSERT_TRUE(writeFileAtomically(path, "old").ok());
    {
        const FailingSystemCalls calls("linkat", EPERM, 0);
        ASSERT_TRUE(writeFileAtomically(path, "new").ok());
        EXPECT_GE(calls.count("linkat"), 1);
    }
    EXPECT_EQ(fileBytes(path), "new");
    EXPECT_EQ(namesIn(temp.root()), std::vector<std::string>{"a.txa"});
}

TEST(FailedRead, GivesTheNumberOfItsCause) {
    const testing::TempFolder temp;
    const std::string path = temp.file("a.txt");
    ASSERT_TRUE(writeFileAtomically(path, "1\t2\t3\r\n").ok());
    const struct {
        const char* call;
        int error;
        int number;
    } cases[] = {{"open", ENOENT, 53}, {"open", EACCES, 75}, {"fstat", EIO, 57}, {"read", EIO, 57}};
    for (const auto& c : cases) {
        std::string text = "kept";
        const FailingSystemCalls calls(c.call, c.error);
        EXPECT_EQ(readTextFile(path, text).errorNumber, c.number) << c.call << " " << std::strerror(c.error);
        EXPECT_EQ(text, "kept");
    }
}

TEST(InterruptedRead, GoesOn) {
    const testing::TempFolder temp;
    const std::string path = temp.file("a.txt");
    ASSERT_TRUE(writeFileAtomically(path, "1\t2\t3\r\n").ok());
    std::string text;
    const FailingSystemCalls calls("read", EINTR);
    ASSERT_TRUE(readTextFile(path, text).ok());
    EXPECT_EQ(text, "1\t2\t3\r\n");
}

}  // namespace
}  // namespace titrex
