// Running out of memory: every allocation above a limit the test sets
// fails, as it would on a machine without the memory. The program gives its
// error 7 and goes on with the next file; it never aborts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>

#include "app/commands.h"
#include "support/temp_folder.h"

namespace {

// The largest size one request may have. The greatest std::size_t lets each request through, so
// the tests run normally until an AllocationLimit lowers it. It bounds single requests, not the
// total in use.
std::size_t g_allocationLimit = static_cast<std::size_t>(-1);

// Serves the replaced operators below. malloc(0) may return null, which would look like a failure
// here, so a request for 0 bytes asks for 1.
void* allocate(std::size_t size) {
    if (size > g_allocationLimit) throw std::bad_alloc();
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

// Allocations above `bytes` fail while it lives.
class AllocationLimit {
public:
    explicit AllocationLimit(std::size_t bytes) { g_allocationLimit = bytes; }
    // The end puts back "no limit", not the former value, so limits do not nest: an inner one
    // would lift the outer one as it ends.
    ~AllocationLimit() { g_allocationLimit = static_cast<std::size_t>(-1); }
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;
};

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
// This form reports failure by null. The exception has to be caught here, since one that left a
// noexcept function would end the program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
// The memory comes from malloc, so each form of delete must hand it to free.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

namespace titrex {
namespace {

constexpr std::size_t kLimit = 1 << 20;

// A data file of some 2 MB: reading it needs more than the limit at once.
std::string largeData() {
    // Each round adds 39 bytes, and the loop ends at 2,097,152 bytes or just above, twice the
    // limit of 1,048,576.
    std::string data;
    while (data.size() < 2 * kLimit) data += "1000\t20\t24\n500\t14\t24\n250\t8\t24\n125\t4\t24\n";
    return data;
}

struct CommandRun {
    int status;
    std::string out, err;
};

TEST(OutOfMemory, AFileTooLargeForMemoryIsError7AndTheOthersStillRun) {
    const testing::TempFolder folder;
    std::ofstream(folder.file("large.txt"), std::ios::binary) << largeData();
    std::ofstream(folder.file("small.txt"), std::ios::binary) << "100\t12\t24\n";
    std::istringstream in(largeData());
    std::ostringstream out, err;
    int status = 0;
    {
        // The limit covers the command alone: the large texts above are built before it, and the
        // checks below allocate after it is lifted.
        const AllocationLimit limit(kLimit);
        status =
            runAnalyzeCommand({"--name", "n", folder.file("large.txt"), "-", folder.file("small.txt")}, in, out, err);
    }
    EXPECT_EQ(status, kExitSomeFailed);
    EXPECT_NE(err.str().find("large.txt: could not load the data: out of memory (error 7)"), std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("titrex: -: out of memory (error 7)"), std::string::npos) << err.str();
    // The small file comes last, so its report shows that the run went on after both failures.
    EXPECT_TRUE(out.str().starts_with("Analysis Name: n\r\nIterations:     1\r\n")) << out.str();
}

TEST(OutOfMemory, CompareSkipsWhatItCannotHold) {
    const testing::TempFolder folder;
    std::ofstream(folder.file("large.txa"), std::ios::binary) << largeData();
    std::istringstream in;
    std::ostringstream out, err;
    int status = 0;
    {
        const AllocationLimit limit(kLimit);
        status = runCompareCommand({"--table", folder.file("large.txa")}, in, out, err);
    }
    EXPECT_EQ(status, kExitSomeFailed);
    EXPECT_NE(err.str().find("large.txa: "), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("error 7"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace titrex
