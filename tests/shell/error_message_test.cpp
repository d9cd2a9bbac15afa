#include "shell/error_message.h"

#include <gtest/gtest.h>

namespace titrex {
namespace {

TEST(RunTimeErrorMessage, KnownNumbers) {
    struct Case {
        int number;
        const char* text;
        int style;
    };
    const Case cases[] = {
        {6, "Overflow.", kStyleWarning},
        {61, "Disk full.", kStyleRetry},
        {7, "Out of memory.", kStyleCritical},
        {48, "Error in loading DLL (Dynamic Link Library).", kStyleCritical},
        {49, "Error in loading DLL (Dynamic Link Library).", kStyleCritical},
        {76, "Path does not exist.", kStyleWarning},
    };
    for (const auto& c : cases) {
        const ErrorMessage message = runTimeErrorMessage(c.number);
        EXPECT_EQ(message.text, c.text) << c.number;
        EXPECT_EQ(message.style, c.style) << c.number;
        EXPECT_EQ(message.title, "Quorva Error #" + std::to_string(c.number));
    }
}

TEST(RunTimeErrorMessage, MissingFileEndsTheProgram) {
    const ErrorMessage message = runTimeErrorMessage(53);
    EXPECT_EQ(message.text,
              "The Quorva data file is missing.\r\n\r\nExit Quorva and copy the backup\r\nto the C:\\QUORVA subdirectory.");
    EXPECT_EQ(message.title, "Quorva Error #53");
    EXPECT_TRUE(message.endsProgram());
    EXPECT_TRUE(runTimeErrorMessage(62).text.starts_with("The Quorva data file has a non-standard end-of-file"));
}

TEST(RunTimeErrorMessage, UnknownNumbersAreUnexpected) {
    const ErrorMessage message = runTimeErrorMessage(384);
    EXPECT_EQ(message.text, "Unexpected error.");
    EXPECT_EQ(message.style, kStyleWarning);
    EXPECT_EQ(message.title, "Quorva Error #384");
    EXPECT_FALSE(message.endsProgram());
    EXPECT_EQ(runTimeErrorMessage(0).title, "Quorva Error #");
}

}  // namespace
}  // namespace titrex
