/*
 * Checks how the settings text is read into AppSettings. The reader takes values in a fixed order
 * and returns how many it took, so most tests compare that count and then the fields. Values not
 * reached must keep what the caller had in the structure before. The last tests go through
 * readSettingsFile(), which looks for titrex.ini in a folder.
 */
#include "shell/settings_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/fifo.h"
#include "support/temp_folder.h"

namespace titrex {
namespace {

// The order is window state, top, left, height, width, then five captions, five column widths, the
// grid height and the two confirmations: 5 + 5 + 5 + 1 + 2 = 18 values. Top comes before left.
const char* const kFullFile =
    "2,-120,-60,9000,12000\r\n"
    "\"Row\",\"Cells\",\"Positive\",\"Wells\",\"Notes\"\r\n"
    "600,1500,1200,1000,0\r\n"
    "3000\r\n"
    "#FALSE#,#TRUE#\r\n";

void expectFullFileRead(const AppSettings& s) {
    EXPECT_EQ(s.windowState, 2);
    EXPECT_EQ(s.windowTop, -120);
    EXPECT_EQ(s.windowLeft, -60);
    EXPECT_EQ(s.windowHeight, 9000);
    EXPECT_EQ(s.windowWidth, 12000);
    // The outer parentheses are needed: without them the macro would split its argument at the
    // commas inside the braces.
    EXPECT_EQ(s.columnCaptions, (std::array<std::string, 5>{"Row", "Cells", "Positive", "Wells", "Notes"}));
    EXPECT_EQ(s.columnWidths, (std::array<int, 5>{600, 1500, 1200, 1000, 0}));
    EXPECT_EQ(s.gridHeight, 3000);
    EXPECT_FALSE(s.confirmInsert);
    EXPECT_TRUE(s.confirmDelete);
}

TEST(SettingsFile, TheUsualFiveLinesSetEveryValue) {
    AppSettings settings;
    EXPECT_EQ(readSettingsText(kFullFile, settings), 18);
    expectFullFileRead(settings);
}

TEST(SettingsFile, LineEndsAndCommasAreTheSame) {
    // In turn: all on one line, one value to a line with LF, CR alone as the line end, and a loose
    // layout with blanks, tabs, an empty line and commas before line ends. Those extra separators
    // at a line end must not count as empty values, or the total would not be 18.
    const char* const layouts[] = {
        "2,-120,-60,9000,12000,\"Row\",\"Cells\",\"Positive\",\"Wells\",\"Notes\",600,1500,1200,1000,0,3000,#FALSE#,"
        "#TRUE#",
        "2\n-120\n-60\n9000\n12000\n\"Row\"\n\"Cells\"\n\"Positive\"\n\"Wells\"\n\"Notes\"\n600\n1500\n1200\n1000\n0\n"
        "3000\n#FALSE#\n#TRUE#\n",
        "2,-120,-60,9000,12000\r\"Row\",\"Cells\",\"Positive\",\"Wells\",\"Notes\"\r600,1500,1200,1000,0\r3000\r"
        "#FALSE#,#TRUE#\r",
        "  2, -120,\t-60, 9000 "
        ",12000,\r\n\r\n\"Row\",\"Cells\",\"Positive\",\"Wells\",\"Notes\",\r\n600,1500,1200,1000,0"
        "\r\n3000\r\nfalse,True",
    };
    for (const char* text : layouts) {
        SCOPED_TRACE(text);
        AppSettings settings;
        EXPECT_EQ(readSettingsText(text, settings), 18);
        expectFullFileRead(settings);
    }
}

TEST(SettingsFile, AQuotedCaptionKeepsItsCommasAndDropsWhatFollowsItsQuote) {
    AppSettings settings;
    // The text ends after ten values, so the widths stay at their defaults. "R"junk is read as R,
    // and captions without quotes are taken as they stand.
    readSettingsText("0,0,0,7200,9600\r\n\"Row\",\"Dose, cells\",\"R\"junk,Tested,Comments\r\n", settings);
    EXPECT_EQ(settings.columnCaptions, (std::array<std::string, 5>{"Row", "Dose, cells", "R", "Tested", "Comments"}));
    EXPECT_EQ(settings.columnWidths, AppSettings{}.columnWidths);
}

TEST(SettingsFile, AShortFileSetsWhatItHolds) {
    AppSettings settings;
    EXPECT_EQ(readSettingsText("2,0,0,7200,9600\r\n", settings), 5);
    EXPECT_EQ(settings.windowState, 2);
    EXPECT_EQ(settings.windowWidth, 9600);
    const AppSettings defaults;
    EXPECT_EQ(settings.columnCaptions, defaults.columnCaptions);
    EXPECT_EQ(settings.gridHeight, defaults.gridHeight);
    EXPECT_TRUE(settings.confirmInsert);
}

// A fault stops the reading: what came before it is taken, the rest keeps
// its defaults, and nothing is reported.
TEST(SettingsFile, AFaultStopsReadingAtThatValue) {
    struct Case {
        const char* text;
        int taken;
    };
    // The number is the count of values taken before the faulty one. In "0,0,32768,7200,9600" the
    // third value does not fit, so 2 are taken and the valid 7200 and 9600 after it are not read.
    const Case cases[] = {
        {"0,0,32768,7200,9600", 2},  // past 16 bits
        {"0,0,-32769,7200,9600", 2},
        {"0,0,-32768,7200,9600", 5},                               // the smallest 16-bit value
        {"0,abc,0,7200,9600", 1},                                  // text for a number
        {"0,1.5,0,7200,9600", 1},                                  // a fraction for an integer
        {"0,,0,7200,9600", 1},                                     // an empty number
        {"0,0,0,7200,9600,a,b,c,d,e,1,2,3,4,5,6,yes,#TRUE#", 16},  // a word for a boolean
        {"0,0,0,7200,9600,a,b,c,d,e,1,2,3,4,5,6,1,#TRUE#", 16},    // a number for a boolean
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AppSettings settings;
        // A mark unlike the values in the texts, to show that a fault in or before the third value
        // leaves the left edge alone.
        settings.windowLeft = 77;
        EXPECT_EQ(readSettingsText(c.text, settings), c.taken);
        if (c.taken <= 2) {
            EXPECT_EQ(settings.windowLeft, 77);
        }
        // Sixteen values reach as far as the grid height, which is 6 here; the fault is in the
        // first confirmation, which keeps its default of true.
        if (c.taken == 16) {
            EXPECT_EQ(settings.gridHeight, 6);
            EXPECT_TRUE(settings.confirmInsert);
        }
    }
}

TEST(SettingsFile, BooleansInEveryAcceptedForm) {
    for (const char* word : {"#TRUE#", "True", "TRUE", "true", "#true#"}) {
        AppSettings settings;
        // Set to false first, so that true can come only from the text.
        settings.confirmDelete = false;
        readSettingsText(std::string("0,0,0,7200,9600,a,b,c,d,e,1,2,3,4,5,6,#FALSE#,") + word, settings);
        EXPECT_TRUE(settings.confirmDelete) << word;
        EXPECT_FALSE(settings.confirmInsert) << word;
    }
}

TEST(SettingsFile, TheFileIsReadFromTheFolderWhenItExists) {
    const testing::TempFolder folder;
    AppSettings settings;
    readSettingsFile(folder.path(), settings);  // no file: nothing changes
    EXPECT_EQ(settings.gridHeight, 2205);
    // Binary mode keeps the CR LF pairs as written on each platform. The unnamed stream is
    // destroyed at the end of the statement, which flushes and closes the file before it is read.
    std::ofstream(folder.file("titrex.ini"), std::ios::binary) << kFullFile;
    readSettingsFile(folder.path(), settings);
    expectFullFileRead(settings);
}

// A settings file that is a FIFO is passed over as a broken one is, at once.
TEST(SettingsFile, AFifoIsIgnoredWithoutWaiting) {
    const testing::TempFolder folder;
    ASSERT_TRUE(testing::makeFifo(folder.file("titrex.ini")));
    AppSettings settings;
    // Opening a FIFO for reading normally blocks until something opens it for writing, so a plain
    // open would hang here.
    ASSERT_TRUE(
        testing::returnsWithoutAWriter(folder.file("titrex.ini"), [&] { readSettingsFile(folder.path(), settings); }));
    EXPECT_EQ(settings.gridHeight, AppSettings{}.gridHeight);
    EXPECT_EQ(settings.columnCaptions, AppSettings{}.columnCaptions);
}

}  // namespace
}  // namespace titrex
