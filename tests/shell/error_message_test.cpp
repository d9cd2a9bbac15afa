/*
 * Checks what runTimeErrorMessage returns for a run-time error number: text, title, message box
 * style and whether the program has to end. One table holds the expected values and one
 * parameterised test runs over its rows. Numbers outside the known set are included, as they must
 * still give a usable message.
 */
#include "shell/error_message.h"

#include <gtest/gtest.h>

#include <string>

namespace titrex {
namespace {

// The whole message table, written out with the platform's own numbers
// rather than the program's names for them: style 48 exclamation and OK,
// 16 stop and OK (the program then ends), 53 exclamation, Retry and Cancel.
constexpr const char* kMissing =
    "The Quorva data file is missing.\r\n\r\nExit Quorva and copy the backup\r\nto the C:\\QUORVA subdirectory.";
// The last line break stands after "to" here but before it in kMissing, so the two texts cannot
// share a common ending.
constexpr const char* kPastEnd =
    "The Quorva data file has a non-standard end-of-file marker, or an attempt was made to read beyond the "
    "end-of-file marker.\r\n\r\nExit Quorva and copy the backup to\r\nthe C:\\QUORVA subdirectory.";

// The end of the program is listed beside the style, although it is true in exactly the rows with
// style 16, so that endsProgram() is checked against a value of its own.
struct MessageCase {
    int number;
    const char* text;
    int style;
    bool endsProgram;
};

// Several numbers may share a text, as 52, 53 and 64 do. Style 53 is 48 + 5, the same icon with
// other buttons. An unknown number falls back to a plain warning that lets the program go on.
constexpr MessageCase kTable[] = {
    {5, "Illegal function call.", 48, false},
    {6, "Overflow.", 48, false},
    {7, "Out of memory.", 16, true},
    {14, "Out of string space.", 16, true},
    {17, "Cannot continue.", 16, true},
    {28, "Out of stack space.", 16, true},
    {48, "Error in loading DLL (Dynamic Link Library).", 16, true},
    {49, "Error in loading DLL (Dynamic Link Library).", 16, true},
    {51, "Internal error.", 48, false},
    {52, kMissing, 16, true},
    {53, kMissing, 16, true},
    {54, "Cannot open file for that type of access.", 48, false},
    {55, "File already open.", 48, false},
    {57, "Device I/O error.", 53, false},
    {58, "File already exists.", 48, false},
    {61, "Disk full.", 53, false},
    {62, kPastEnd, 16, true},
    {64, kMissing, 16, true},
    {68, "Device unavailable.", 53, false},
    {71, "Insert a disk in the drive.", 53, false},
    {74, "Cannot rename to different disk-drive.", 48, false},
    {75, "An error occurred accessing the drive or path.", 48, false},
    {76, "Path does not exist.", 48, false},
    // numbers the table does not know
    {0, "Unexpected error.", 48, false},
    {1, "Unexpected error.", 48, false},
    {11, "Unexpected error.", 48, false},
    {13, "Unexpected error.", 48, false},
    {77, "Unexpected error.", 48, false},
    {384, "Unexpected error.", 48, false},
};

class MessageTable : public ::testing::TestWithParam<MessageCase> {};

TEST_P(MessageTable, GivesTheNumbersTextStyleAndEnd) {
    const MessageCase& c = GetParam();
    const ErrorMessage message = runTimeErrorMessage(c.number);
    EXPECT_EQ(message.text, c.text);
    EXPECT_EQ(message.style, c.style);
    EXPECT_EQ(message.endsProgram(), c.endsProgram);
    // the number in plain decimal digits; 0 leaves the number part empty
    EXPECT_EQ(message.title,
              c.number == 0 ? std::string("Quorva Error #") : "Quorva Error #" + std::to_string(c.number));
}

// The number makes each name unique, which GoogleTest requires, and the suffix shows the kind at a
// glance: 7_critical, 61_retry, 5_warning.
INSTANTIATE_TEST_SUITE_P(Numbers, MessageTable, ::testing::ValuesIn(kTable), [](const auto& testInfo) {
    return std::to_string(testInfo.param.number) + "_" +
           (testInfo.param.endsProgram   ? "critical"
            : testInfo.param.style == 53 ? "retry"
                                         : "warning");
});

}  // namespace
}  // namespace titrex
