/*
 * Checks a platform that answers input boxes, message boxes and save dialogs by itself, from
 * values set beforehand. The number of passes wanted goes in through the constructor and comes
 * back as the text of an answer. A message is kept together with the grid cell selected after it,
 * so the test links platform and grid in both directions before it moves a cell. The last test
 * pins how a path is made absolute.
 */
#include "app/command_line_platform.h"

#include <gtest/gtest.h>

#include "app/absolute_path.h"
#include "engine/message_style.h"

namespace titrex {
namespace {

// The platform learns the passes made from this text alone, and lastPassesAsked() must give the
// same number back, so the wording has to stay one that it can read.
std::string prompt(int passes) {
    return "After " + std::to_string(passes) +
           " iterations the data have not yet converged.\r\n\r\nEnter the number of additional iterations:";
}

// The granted passes stop at 10,000 in all: data that never converge would
// otherwise take them for ever.
TEST(CommandLinePlatform, GrantsPassesUpToTheLimit) {
    struct Case {
        int moreIterations, passesMade;
        const char* answer;
        bool limitReached;
    };
    // The answer is the smaller of the passes asked for and those left: 100 asked after 9950 gives
    // 10000 - 9950 = 50. The limit counts as reached when a positive request is cut to 0, not when
    // 0 was asked for.
    const Case cases[] = {
        {100, 20, "100", false},   {100, 9950, "50", false}, {100, 10000, "0", true},
        {2147483647, 20, "9980", false}, {-1, 20, "-1", false}, {0, 20, "0", false},
        {-1, 10000, "-1", false},  // a negative answer ends at once anyway
    };
    for (const Case& c : cases) {
        CommandLinePlatform platform(c.moreIterations);
        EXPECT_EQ(platform.inputBox(prompt(c.passesMade), "ADDITIONAL ITERATIONS", "20"), c.answer)
            << c.moreIterations << " after " << c.passesMade;
        EXPECT_EQ(platform.passLimitReached(), c.limitReached);
        EXPECT_EQ(platform.lastPassesAsked(), c.passesMade);
    }
}

TEST(CommandLinePlatform, RecordsMessagesWithTheCellSelectedAfterThem) {
    CommandLinePlatform platform(0);
    DataGrid grid;
    grid.setListener(&platform);
    platform.follow(grid);
    grid.setCurrentCell(4, 2);  // before any message: nothing to record
    EXPECT_EQ(platform.messageBox({"Invalid Dose: 0", "INVALID DOSE", kStyleExclamationOk}), kAnswerOk);
    grid.selectCell(3, 1);
    grid.selectCell(5, 1);  // later moves leave the message alone
    // Stops the test here on a wrong count, since the next lines index the first message.
    ASSERT_EQ(platform.messages().size(), 1u);
    EXPECT_EQ(platform.messages()[0].title, "INVALID DOSE");
    EXPECT_EQ(platform.messages()[0].cell, (std::pair{3, 1}));
}

TEST(CommandLinePlatform, AnswersQuestionsNoAndTheSaveDialogWithTheTarget) {
    CommandLinePlatform platform(0);
    EXPECT_EQ(platform.messageBox({"Append this data to the existing data?", "APPEND DATA?",
                                   kStyleQuestionYesNoCancelNoDefault}),
              kAnswerNo);
    EXPECT_EQ(platform.saveFileDialog({}), std::nullopt);
    platform.setSaveTarget("/out/a.txa");
    EXPECT_EQ(platform.saveFileDialog({}), "/out/a.txa");
}

TEST(AbsolutePath, JoinsTheCurrentFolderWithoutResolvingLinks) {
    const std::string here = absolutePath("x");
    ASSERT_TRUE(here.starts_with('/') && here.ends_with("/x")) << here;
    const std::string folder = here.substr(0, here.size() - 2);
    const std::pair<std::string, std::string> cases[] = {
        {"UP/Spleen.TXT", folder + "/UP/Spleen.TXT"},
        {"./a//b/./c.txt", folder + "/a/b/c.txt"},
        {"../up.txt", folder + "/../up.txt"},  // ".." stays: a link may stand before it
        {"/abs//x.txa", "/abs/x.txa"},
        {"dir/", folder + "/dir/"},
        {"-", "-"},
        {"", ""},
    };
    for (const auto& [given, absolute] : cases) EXPECT_EQ(absolutePath(given), absolute) << given;
}

}  // namespace
}  // namespace titrex
