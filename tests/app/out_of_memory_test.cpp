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
#include "support/allocation_limit.h"
#include "support/temp_folder.h"

namespace titrex {
namespace {

using testing::AllocationLimit;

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

// 24 single wells at doses 1000 to 1023 (responses alternating 0, 1) and
// 48 at 1012.25: the exact interval would keep gigabytes of rows.
std::string singleWellsAndOneDose() {
    std::string rows;
    for (int i = 0; i < 24; ++i) rows += std::to_string(1000 + i) + "\t" + std::to_string(i % 2) + "\t1\n";
    return rows + "1012.25\t24\t48\n";
}

// The figures beside the report run out of memory: the report's figures
// stay, and so does every block of the others that could be made. With
// 64 MB the exact interval cannot hold its rows and is sampled; with 1 MB
// not even the samples fit, and the small-assay block is null with a note.
TEST(OutOfMemory, FiguresBesideTheReportThatRunOutLeaveTheReportsFigures) {
    struct Case {
        std::size_t limit;
        const char* expected;
    };
    const Case cases[] = {
        {64u << 20,
         "Ordering the assay's 8.22084e+08 outcomes for the exact interval ran out of memory: the exact "
         "interval is estimated from 10000 Monte Carlo samples"},
        {1u << 20,
         "\"smallAssay\": null,\n    \"statisticsNotes\": [\n      \"The small-assay figures could not be "
         "made: out of memory.\"\n    ]\n  }"},
    };
    for (const Case& c : cases) {
        std::istringstream in(singleWellsAndOneDose());
        std::ostringstream out, err;
        int status = 0;
        {
            const AllocationLimit limit(c.limit);
            status = runAnalyzeCommand({"--json", "--name", "n", "-"}, in, out, err);
        }
        EXPECT_EQ(status, kExitOk) << err.str();
        EXPECT_EQ(err.str().find("out of memory"), std::string::npos) << err.str();
        EXPECT_NE(out.str().find("\"proportion\": 0.000"), std::string::npos) << out.str();
        EXPECT_NE(out.str().find("\"exactPearsonP\": 0."), std::string::npos) << out.str();
        EXPECT_NE(out.str().find("\"unitSlopeTest\": {"), std::string::npos) << out.str();
        EXPECT_NE(out.str().find(c.expected), std::string::npos) << out.str();
    }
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
