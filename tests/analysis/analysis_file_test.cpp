/*
 * Pins down how analysis files are read, checked and written. One group feeds texts to
 * parseAnalysisText and compares the name, the results text, the table and its counts; another
 * asks checkAnalysisText which texts it refuses and at which line; the rest compose a file's text,
 * write it or read files from disk. kRawTable runs through both directions: writtenTableText gives
 * it the TABs of a saved file, and reading must return the raw form plus one CR LF. Separator and
 * refusal rules are tables of cases, run as parameterized tests.
 */
#include "analysis/analysis_file.h"

#include <gtest/gtest.h>

#include "engine/table_text.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"
#include "support/test_name.h"

namespace titrex {
namespace {

// EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and cannot stand
// in a function that returns one. After a failed parse the reason is printed and the calling test
// goes on with whatever content came back.
AnalysisFileContent parsed(std::string_view text, bool appending = false) {
    const AnalysisFileRead read = parseAnalysisText(text, appending);
    EXPECT_TRUE(read.ok()) << read.status.reason;
    return read.content;
}

// One TAB between cells, CR LF between rows and none after the last, the form in which DataGrid's
// blockText gives a block. Rows 2 and 3 have an empty cell between filled ones, and row 4 holds
// only its label.
const std::string kRawTable =
    "Row\tDose\tResponses\tTested\tComments\r\n"
    "1\t1000\t20\t24\t\r\n"
    "2\t500\t\t24\tResponses not read\r\n"
    "3\t250000000\t\t24\t\r\n"
    "4\t\t\t\t";

// The report has empty lines of its own, yet the table must start only after the last of them. The
// blank behind "Spleen A" is trimmed from the name, while the results text keeps the whole file,
// table included.
TEST(ParseAnalysisText, ReportOfAnUnnamedDocumentGivesBackItsTable) {
    const std::string report =
        "Analysis Name: Spleen A \r\nIterations:     4\r\n\r\n    Log Proportion:     -6.37363"
        "\r\n\r\nEND\r\n\r\n";
    const std::string file = report + writtenTableText(kRawTable) + "\r\n";
    const AnalysisFileContent content = parsed(file);
    EXPECT_TRUE(content.hasName);
    EXPECT_EQ(content.name, "Spleen A");
    EXPECT_EQ(content.resultsText, file);
    // an empty Responses cell stays empty, also after a long Dose
    EXPECT_EQ(content.table, kRawTable + "\r\n");
    EXPECT_EQ(content.fieldCount, 5);
    EXPECT_TRUE(content.firstLineIsHeader);
    // The count is the number of line ends plus one. The five rows here each end with CR LF, which
    // makes 6.
    EXPECT_EQ(content.lineCount, 6);
}

// The results text begins at the name line, so the file line in front of it drops out.
TEST(ParseAnalysisText, FileLineAndNameLineBeforeTheTableAreSkipped) {
    const std::string file =
        "Titrex Analysis File: [/lab/a.txa]\r\n\r\nAnalysis Name: Run A\r\n\r\n" + writtenTableText(kRawTable) + "\r\n";
    const AnalysisFileContent content = parsed(file);
    EXPECT_EQ(content.name, "Run A");
    EXPECT_EQ(content.resultsText, file.substr(file.find("Analysis Name: ")));
    EXPECT_EQ(content.table, kRawTable + "\r\n");
}

// Without a name line the table is the whole text, and no final CR LF is added: three line ends
// make four lines.
TEST(ParseAnalysisText, PlainTabFileIsReadWhole) {
    const AnalysisFileContent content = parsed("1000\t20\t24\r\n500\t14\t24\r\n250\t8\t24\r\n125\t4\t24");
    EXPECT_FALSE(content.hasName);
    EXPECT_EQ(content.table, "1000\t20\t24\r\n500\t14\t24\r\n250\t8\t24\r\n125\t4\t24");
    EXPECT_EQ(content.fieldCount, 3);
    EXPECT_FALSE(content.firstLineIsHeader);
    EXPECT_EQ(content.lineCount, 4);
}

// Saved tables put two TABs between cells such as 1 and 100, so reading turns a pair into one.
// Plain files go through the same step: the first line becomes 1000, 24, note, which is three
// fields, although the second still has four.
TEST(ParseAnalysisText, TwoSingleTabsInAPlainFileCloseUpTheEmptyField) {
    const AnalysisFileContent content = parsed("1000\t\t24\tnote\r\n500\t14\t24\tx\r\n");
    EXPECT_EQ(content.table, "1000\t24\tnote\r\n500\t14\t24\tx\r\n");
    EXPECT_EQ(content.fieldCount, 3);  // judged after the halving
}

// The name becomes part of the gtest test name, so it must be made of letters, digits or
// underscores and be unique within the suite.
struct SeparatorCase {
    std::string name;
    std::string text;
    std::string table;
    int fieldCount;
};

class Separators : public ::testing::TestWithParam<SeparatorCase> {};

TEST_P(Separators, DecideFieldsAndCommas) {
    const AnalysisFileContent content = parsed(GetParam().text);
    EXPECT_EQ(content.table, GetParam().table);
    EXPECT_EQ(content.fieldCount, GetParam().fieldCount);
}

// The first line decides. Two or more commas in it make the text comma separated, with one field
// more than commas; otherwise its TABs are counted. In "100,3,24,pilot" three commas give four
// fields, so in the next line, "1000,12,24,a, b,c", the first three commas become TABs and the
// last two blanks. A single comma in a TAB file is plain text and turns into a blank. A text
// without any line end is not counted at all: it gets 3 fields whatever its separators, and its
// commas become blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, Separators,
    ::testing::Values(
        SeparatorCase{"ThreeCommaFields", "100,3,24\r\n1000,12,24\r\n", "100\t3\t24\r\n1000\t12\t24\r\n", 3},
        SeparatorCase{"FourCommaFields", "100,3,24,pilot\r\n", "100\t3\t24\tpilot\r\n", 4},
        SeparatorCase{"FiveCommaFields", "1,100,3,24,x\r\n", "1\t100\t3\t24\tx\r\n", 5},
        SeparatorCase{"ExtraCommasBecomeBlanksInTheLastField", "100,3,24,pilot\r\n1000,12,24,a, b,c\r\n",
                      "100\t3\t24\tpilot\r\n1000\t12\t24\ta  b c\r\n", 4},
        SeparatorCase{"CommasInATabFileBecomeBlanks", "1000\t20\t24\tday 1, plate\r\n",
                      "1000\t20\t24\tday 1  plate\r\n", 4},
        SeparatorCase{"TwoCommasInATabFileMakeItCommaSeparated", "1000\t20\t24\ta, b, c\r\n500\t14\t24\r\n",
                      "1000\t20\t24\ta\t b\t c\r\n500\t14\t24\r\n", 3},
        SeparatorCase{"FourTabsMakeFiveFields", "1\t100\t3\t24\t\r\n", "1\t100\t3\t24\t\r\n", 5},
        SeparatorCase{"SingleLineWithoutLineEndIsThreeTabFields", "1,100,3,24,x", "1 100 3 24 x", 3},
        SeparatorCase{"SingleTabLineWithoutLineEnd", "1\t100\t3\t24\tx", "1\t100\t3\t24\tx", 3}),
    [](const auto& testInfo) { return testInfo.param.name; });

// Empty lines also part a report from its table, so those at the end of a text must not be taken
// for that divide, which would leave an empty table.
TEST(ParseAnalysisText, TrailingEmptyLinesAreIgnored) {
    const AnalysisFileContent once = parsed("Row\tDose\r\n100\t3\t24\r\n");
    for (const std::string extra : {"\r\n", "\r\n\r\n", "\r\n\r\n\r\n\r\n\r\n"}) {
        const AnalysisFileContent more = parsed("Row\tDose\r\n100\t3\t24\r\n" + extra);
        EXPECT_EQ(more.table, once.table);
        EXPECT_EQ(more.lineCount, once.lineCount);
    }
}

// A first line that reads as zero counts as captions. TABs do not end the number, so a 0 followed
// by a 5 is not zero, while a data line of three zeros passes for captions just as words do.
TEST(ParseAnalysisText, HeaderDetectionReadsTheFirstLineAsANumber) {
    EXPECT_FALSE(parsed("0\t5\t24\r\n100\t3\t24\r\n").firstLineIsHeader);  // reads as 05
    EXPECT_TRUE(parsed("0\t0\t0\r\n100\t3\t24\r\n").firstLineIsHeader);
    EXPECT_TRUE(parsed("Dose\tPositive\tWells\r\n100\t3\t24\r\n").firstLineIsHeader);
}

// The flag and the count describe the table that is returned, not the text that came in: once the
// captions are dropped the flag is false, and one line end plus one gives 2 lines.
TEST(ParseAnalysisText, CaptionLineStaysWhenReplacingAndGoesWhenAppending) {
    const std::string file = "Dose\tResponses\tTested\r\n100\t3\t24\r\n";
    const AnalysisFileContent replacing = parsed(file, false);
    EXPECT_TRUE(replacing.firstLineIsHeader);
    EXPECT_EQ(replacing.table, file);
    const AnalysisFileContent appending = parsed(file, true);
    EXPECT_FALSE(appending.firstLineIsHeader);
    EXPECT_EQ(appending.table, "100\t3\t24\r\n");
    EXPECT_EQ(appending.lineCount, 2);
}

// Were the captions judged first, their TABs would make this a TAB file and the commas of the data
// lines would become blanks.
TEST(ParseAnalysisText, AppendingDropsTheCaptionLineBeforeJudgingSeparators) {
    // the caption line has no commas; the data lines decide
    const AnalysisFileContent content = parsed("Dose\tResponses\tTested\r\n100,3,24\r\n200,5,24\r\n", true);
    EXPECT_EQ(content.table, "100\t3\t24\r\n200\t5\t24\r\n");
    EXPECT_EQ(content.fieldCount, 3);
}

// The name reaches up to its line end, so a name line that breaks off at the end of the text is an
// error and not a name.
TEST(ParseAnalysisText, NameLineWithoutLineEndFailsWithErrorFive) {
    const AnalysisFileRead read = parseAnalysisText("100\t3\t24\r\n\r\nAnalysis Name: Run A", false);
    EXPECT_FALSE(read.ok());
    EXPECT_EQ(read.status.errorNumber, 5);
    EXPECT_FALSE(read.status.reason.empty());
}

// Text before the first name line, here the x, is left out of the results text. Trimming touches
// the name alone: the results text keeps the blanks and the second name line as they were.
TEST(ParseAnalysisText, OnlyTheFirstNameCountsAndItsBlanksAreTrimmed) {
    const AnalysisFileContent content =
        parsed("x\r\nAnalysis Name:    Thymus  \r\nAnalysis Name: Other\r\n\r\n100\t3\t24\r\n");
    EXPECT_EQ(content.name, "Thymus");
    EXPECT_TRUE(content.resultsText.starts_with("Analysis Name:    Thymus  \r\nAnalysis Name: Other"));
}

// Two line ends would make three lines, but the CR at the very start is not counted: 1 + 1 = 2.
TEST(ParseAnalysisText, LineCountSkipsACrInFirstPlace) {
    // a text that starts with its line end (an empty first line)
    const AnalysisFileContent content = parsed("\r\n100\t3\t24\r\n200\t5\t24");
    EXPECT_EQ(content.lineCount, 2);
}

// No time is measured. A parser that copied or rescanned the rest of the text for each line would
// show by how long this test runs.
TEST(ParseAnalysisText, IsLinearInTheSizeOfTheText) {
    std::string text = "Analysis Name: Large\r\n\r\nRow,Dose,Responses,Tested,Comments\r\n";
    for (int row = 1; row <= 100'000; ++row)
        text += std::to_string(row) + ",1000," + std::to_string(row % 24) + ",24,note, with, commas\r\n";
    const AnalysisFileContent content = parsed(text);
    EXPECT_EQ(content.fieldCount, 5);
    EXPECT_EQ(content.lineCount, 100'002);
    // 100000 % 24 is 16. The four commas of the caption line set five fields, so the commas inside
    // the comment become blanks.
    EXPECT_TRUE(content.table.ends_with("100000\t1000\t16\t24\tnote  with  commas\r\n"));
}

// The line counts from 1 and is given only for LineTooLong; the other results leave it at 0.
struct TextCase {
    const char* what;
    std::string text;
    TextRefusal refusal;
    int line;
};

class CheckedText : public ::testing::TestWithParam<TextCase> {};

TEST_P(CheckedText, IsRefusedOnlyWhenItIsNoFileToLoad) {
    const TextCase& c = GetParam();
    const TextCheck check = checkAnalysisText(c.text);
    EXPECT_EQ(check.refusal, c.refusal);
    EXPECT_EQ(check.line, c.line);
}

// Exactly at the limit, so one more character tips a case into LineTooLong.
const std::string kLongest(kMaximumCellLength, '7');

// Commas alone make no data file: the prose has them but holds no number, while a row label is
// enough for the row with only a comment. Length is judged per cell, and on a name line by the
// name behind its prefix, which a comma does not split: the longest name plus ",x" is too long.
// Empty lines count towards the line number. The texts with a NUL pass their length, since a
// std::string built from the bare literal would stop there.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckedText,
    ::testing::Values(
        TextCase{"a TAB separated row", "100\t3\t24\r\n", TextRefusal::None, 0},
        TextCase{"a comma separated row", "100,3,24", TextRefusal::None, 0},
        TextCase{"a saved row holding only a comment",
                 "Row\t\tDose\t\tResponses\tTested\t\tComments\r\n1\t\t\t\t\t\t\t\tpilot\r\n", TextRefusal::None, 0},
        TextCase{"a number beyond the double range", "x\t1e999\r\n", TextRefusal::None, 0},
        TextCase{"a name line and no data", "Analysis Name: A\r\n", TextRefusal::None, 0},
        TextCase{"an empty text", "", TextRefusal::NotADataFile, 0},
        TextCase{"prose", "Dose and responses\r\nto follow, later, perhaps\r\n", TextRefusal::NotADataFile, 0},
        TextCase{"a NUL byte", std::string("100\t3\t24\0\r\n", 10), TextRefusal::NotADataFile, 0},
        TextCase{"a NUL byte in a report", std::string("Analysis Name: A\0\r\n", 20), TextRefusal::NotADataFile, 0},
        TextCase{"the longest cell", kLongest + "\t3\t24\r\n", TextRefusal::None, 0},
        TextCase{"the longest cell of two byte characters",
                 [] {
                     // Twice as many bytes as the limit but just as many characters, so a check
                     // that counted bytes would refuse this cell.
                     std::string cell;
                     for (std::size_t i = 0; i < kMaximumCellLength; ++i) cell += "\xC3\xA9";
                     return "1\t2\t3\t" + cell;
                 }(),
                 TextRefusal::None, 0},
        TextCase{"a cell too long on line 3", "1\t2\t3\r\n\r\n4\t5\t6\t" + kLongest + "x\r\n", TextRefusal::LineTooLong,
                 3},
        TextCase{"a line too long without a separator", kLongest + kLongest, TextRefusal::LineTooLong, 1},
        TextCase{"the longest name", "Analysis Name: " + kLongest + "\r\n", TextRefusal::None, 0},
        TextCase{"a name too long", "\r\nAnalysis Name: " + kLongest + "x\r\n", TextRefusal::LineTooLong, 2},
        TextCase{"a name too long with commas", "Analysis Name: " + kLongest + ",x\r\n\r\n1\t2\t3",
                 TextRefusal::LineTooLong, 1}),
    [](const auto& testInfo) { return testing::testNameFromText(testInfo.param.what); });

// An empty path leaves out the file line. "Responses" is followed by a single TAB where the other
// cells have two; reading halves pairs and keeps a lone TAB, so both come back as one. The CR LF
// added here is the one that writeAnalysisFile appends.
TEST(ComposeDataText, DataFileExampleByteForByte) {
    const std::string table = "Row\tDose\tResponses\tTested\tComments\r\n1\t100\t3\t24\t\r\n2\t1000\t12\t24\tpilot";
    EXPECT_EQ(composeDataText("", "Run A", writtenTableText(table)) + "\r\n",
              "Analysis Name: Run A\r\n"
              "\r\n"
              "Row\t\tDose\t\tResponses\tTested\t\tComments\r\n"
              "1\t\t100\t\t3\t\t24\t\t\r\n"
              "2\t\t1000\t\t12\t\t24\t\tpilot\r\n");
}

// Lower case applies to the path alone; the name keeps its capital B. Each line that is present
// brings its own empty line after it.
TEST(ComposeDataText, FileLineInLowerCaseAndNoNameLineForAnEmptyName) {
    EXPECT_EQ(composeDataText("/Lab/Spleen A.TXA", "", "T"), "Titrex Analysis File: [/lab/spleen a.txa]\r\n\r\nT");
    EXPECT_EQ(composeDataText("/Lab/B.txa", "B", "T"),
              "Titrex Analysis File: [/lab/b.txa]\r\n\r\nAnalysis Name: B\r\n\r\nT");
}

class AnalysisFileOnDisk : public testing::TempFolderTest {};

TEST_F(AnalysisFileOnDisk, WriteAddsOneLineEndAndReadGivesTheTableBack) {
    const std::string path = m_temp.file("run.txa");
    const std::string text = composeDataText("", "Run A", writtenTableText(kRawTable));
    ASSERT_TRUE(writeAnalysisFile(path, text).ok());
    EXPECT_EQ(testing::fileBytes(path), text + "\r\n");
    const AnalysisFileRead read = readAnalysisFile(path, false);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.content.name, "Run A");
    EXPECT_EQ(read.content.table, kRawTable + "\r\n");
}

// The number tells the cases apart: 53 for reading a file that is not there, 76 for writing into a
// folder that does not exist.
TEST_F(AnalysisFileOnDisk, FailuresAreReportedWithTheirNumbers) {
    EXPECT_EQ(readAnalysisFile(m_temp.file("missing.txa"), false).status.errorNumber, 53);
    EXPECT_EQ(writeAnalysisFile(m_temp.file("gone/a.txa"), "x").errorNumber, 76);
}

// The CR LF file sets the standard, and the other two must yield the same table, results text and
// line count. Its name holds a comma, which must survive although commas in the table are
// separators or blanks.
TEST(ReadAnalysisFile, LfOnlyAndCrOnlyFilesReadLikeCrLf) {
    const AnalysisFileRead crlf = readAnalysisFile(TITREX_TEST_DATA "/spleen-crlf.txa", false);
    ASSERT_TRUE(crlf.ok());
    EXPECT_EQ(crlf.content.name, "Spleen, day 7");
    EXPECT_EQ(crlf.content.lineCount, 6);
    for (const char* name : {"/spleen-lf.txa", "/spleen-cr.txa"}) {
        // Here name is a pointer and not a literal, so it cannot be joined at compile time as the
        // path above is; the std::string makes the + possible.
        const AnalysisFileRead other = readAnalysisFile(std::string(TITREX_TEST_DATA) + name, false);
        ASSERT_TRUE(other.ok()) << name;
        EXPECT_EQ(other.content.table, crlf.content.table) << name;
        EXPECT_EQ(other.content.resultsText, crlf.content.resultsText) << name;
        EXPECT_EQ(other.content.lineCount, crlf.content.lineCount) << name;
    }
}

}  // namespace
}  // namespace titrex
