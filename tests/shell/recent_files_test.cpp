/*
 * Checks the list of recent files and the kept window placement, above all that both survive being
 * written as text and read back. Text in another form must give an empty list or no placement.
 */
#include "shell/recent_files.h"

#include <gtest/gtest.h>

#include "shell/kept_placement.h"

namespace titrex {
namespace {

using List = std::vector<std::string>;

TEST(RecentFiles, TheLatestComesFirstOnceAndEightAtMost) {
    List list;
    // Nine paths meet a limit of eight, so the oldest, /lab/1.txa, drops off the end.
    for (int i = 1; i <= 9; ++i) list = withRecentFile(list, "/lab/" + std::to_string(i) + ".txa");
    EXPECT_EQ(list, (List{"/lab/9.txa", "/lab/8.txa", "/lab/7.txa", "/lab/6.txa", "/lab/5.txa", "/lab/4.txa",
                          "/lab/3.txa", "/lab/2.txa"}));
    // A path already listed moves to the front and does not become a second entry.
    list = withRecentFile(list, "/lab/5.txa");
    EXPECT_EQ(list.front(), "/lab/5.txa");
    EXPECT_EQ(list.size(), 8u);
    EXPECT_EQ(std::count(list.begin(), list.end(), "/lab/5.txa"), 1);
    EXPECT_EQ(withoutRecentFile(list, "/lab/9.txa").size(), 7u);
    EXPECT_EQ(mergedRecentFiles({"/a.txa", "/b.txa"}, {"/b.txa", "/c.txa"}), (List{"/a.txa", "/b.txa", "/c.txa"}));
}

TEST(RecentFiles, TheListReadsBackAndAnotherFormReadsAsNone) {
    // The line break inside a path shows that entries cannot be separated by line ends.
    const List list = {"/lab/Spleen day 7.txa", "/lab/line\nbreak.txa", "/lab/\xC3\xA4.txt"};
    EXPECT_EQ(readRecentFilesText(recentFilesText(list)), list);
    EXPECT_EQ(readRecentFilesText(""), List{});
    EXPECT_EQ(readRecentFilesText("/lab/a.txa\n"), List{});
    std::string text = recentFilesText({"/lab/a.txa"});
    // The relative path and the duplicate take up no place, so /lab/0 follows directly at index 1.
    text += std::string("relative.txa") + '\0' + "/lab/a.txa" + '\0';
    for (int i = 0; i < 10; ++i) text += "/lab/" + std::to_string(i) + '\0';
    const List read = readRecentFilesText(text);
    EXPECT_EQ(read.size(), 8u);
    EXPECT_EQ(read[0], "/lab/a.txa");
    EXPECT_EQ(read[1], "/lab/0");
}

TEST(KeptPlacement, ReadsBackAndRefusesWhatNoSettingHolds) {
    const KeptPlacement placement{2, -15, 30, 9600, 7200};
    EXPECT_EQ(readKeptPlacement(keptPlacementText(placement)), placement);
    // Each text breaks one rule, such as the heading, the count of numbers, their range or the
    // final line end.
    const char* refused[] = {
        "",
        "0 10 10 9600 7200\n",
        "Titrex window 1\n0 10 10 9600\n",
        "Titrex window 1\n1 10 10 9600 7200\n",  // minimized is no way to come back
        "Titrex window 1\n0 10 10 0 7200\n",
        "Titrex window 1\n0 40000 10 9600 7200\n",
        "Titrex window 1\n0 10 10 9600 7200 5\n",
        "Titrex window 1\n0 10 10 9600 7200",
        "Titrex window 1\n0 1e3 10 9600 7200\n",
    };
    for (const char* text : refused) EXPECT_EQ(readKeptPlacement(text), std::nullopt) << text;
}

}  // namespace
}  // namespace titrex
