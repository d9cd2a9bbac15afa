/*
 * Checks how an AnalysisDocument is filled from text or a file, emptied again and written back to
 * disk. Each test builds its own document, runs one or more loads, saves or resets on it, and then
 * compares the outcome and the document's grid, name, path, results text and changed flag. Loads
 * go through loadAnalysisText or loadAnalysisFile with an AppendChoice, which decides between
 * replacing, appending and cancelling once the grid holds rows. Saving takes two steps: saveText
 * builds the content and saveAnalysisFile writes it. The file tests read fixtures below
 * TITREX_TEST_DATA or write into a temporary folder.
 */
#include "analysis/analysis_document.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/table_text.h"
#include "support/temp_folder.h"

namespace titrex {
namespace {

// Rows are joined by CRLF with none after the last, so the number of lines equals count and the
// row-count cases can rely on it. For count 2 the text is "10\t3\t24\r\n20\t3\t24"; count 0 gives
// an empty text.
std::string plainRows(int count) {
    std::string text;
    for (int row = 1; row <= count; ++row) {
        if (row > 1) text += "\r\n";
        text += std::to_string(row * 10) + "\t3\t24";
    }
    return text;
}

// A document holding `rows` typed rows of Dose, Responses, Tested.
AnalysisDocument documentWithRows(int rows) {
    AnalysisDocument document;
    for (int row = 1; row <= rows; ++row) {
        // The dose is an integer division, so row 3 holds "333" and row 20 holds "50". Tests use
        // these values to tell old rows from loaded ones.
        document.grid.setCellText(row, 1, std::to_string(1000 / row));
        document.grid.setCellText(row, 2, "5");
        document.grid.setCellText(row, 3, "24");
    }
    return document;
}

// Passes a fixed path, so a test can tell whether a load took effect: document.filePath becomes
// "/lab/new.txa" after a load that went through and keeps its old value otherwise.
LoadOutcome loadText(AnalysisDocument& document, std::string_view text, AppendChoice choice = AppendChoice::No) {
    return loadAnalysisText(document, "/lab/new.txa", text, choice);
}

TEST(LoadAnalysis, IntoAnEmptyGridAsksNothingAndTiesTheDocumentToTheFile) {
    AnalysisDocument document;
    document.analysisChanged = true;
    // Cancel is passed on purpose. With no data rows in the grid there is nothing to append to or
    // lose, so the load must go ahead without heeding the answer.
    const LoadOutcome outcome = loadText(document, "1000\t20\t24\r\n500\t14\t24", AppendChoice::Cancel);
    ASSERT_TRUE(outcome.ok());
    EXPECT_FALSE(outcome.appended);
    EXPECT_EQ(document.filePath, "/lab/new.txa");
    EXPECT_FALSE(document.analysisChanged);
    EXPECT_EQ(document.grid.cellText(2, 1), "500");
    EXPECT_EQ(document.grid.cellText(2, 3), "24");
    EXPECT_EQ(document.grid.lastDataRow(), 2);
    // The text has no "Analysis Name:" line, so it does not become the results text, which keeps
    // its default.
    EXPECT_EQ(document.resultsText, "Analysis Results");
}

// Standard input's text loads as a file's would, tied to no file.
TEST(LoadAnalysis, TextLoadsAsAFileWould) {
    AnalysisDocument document;
    const LoadOutcome outcome = loadAnalysisText(document, "",
                                                 "Analysis Name: Piped\r\n\r\n1000\t20\t24\r\n\r\n500\t14\t24\r\n",
                                                 AppendChoice::No);
    EXPECT_TRUE(outcome.ok());
    // The 1000 line is cut off from the 500 line by a blank line. It is counted as skipped rather
    // than loaded, and the 500 line lands in row 1.
    EXPECT_EQ(outcome.skippedDataLines, 1);
    EXPECT_EQ(document.analysisName, "Piped");
    EXPECT_EQ(document.grid.cellText(1, 1), "500");
    EXPECT_EQ(document.filePath, "");
}

TEST(LoadAnalysis, CancelKeepsEverything) {
    AnalysisDocument document = documentWithRows(3);
    document.filePath = "/lab/old.txa";
    document.analysisName = "Old";
    document.resultsText = "some report";
    document.analysisChanged = true;
    // The text is well formed and the grid holds rows, so the Cancel answer alone stops the load.
    // Row 3 must still show 333, which is 1000 / 3.
    const LoadOutcome outcome = loadText(document, "Analysis Name: New\r\n\r\n1\t2\t3", AppendChoice::Cancel);
    EXPECT_EQ(outcome.status, LoadStatus::Cancelled);
    EXPECT_EQ(document.filePath, "/lab/old.txa");
    EXPECT_EQ(document.analysisName, "Old");
    EXPECT_EQ(document.resultsText, "some report");
    EXPECT_TRUE(document.analysisChanged);
    EXPECT_EQ(document.grid.cellText(3, 1), "333");
}

TEST(LoadAnalysis, ReplacingClearsTheOldRowsAndTakesNameAndResults) {
    AnalysisDocument document = documentWithRows(30);
    document.analysisName = "Old";
    document.analysisChanged = true;
    const std::string file = "Analysis Name: Thymus\r\n\r\n100\t3\t24\r\n";
    ASSERT_TRUE(loadText(document, file, AppendChoice::No).ok());
    EXPECT_EQ(document.analysisName, "Thymus");
    // A text with a name line is kept whole as the results text, line ends included.
    EXPECT_EQ(document.resultsText, file);
    EXPECT_FALSE(document.analysisChanged);
    // Thirty rows were there before and the file brings one. A last data row of 1 shows that rows
    // 2 to 30 were emptied and not just overwritten from the top.
    EXPECT_EQ(document.grid.lastDataRow(), 1);
    EXPECT_EQ(document.grid.topRow(), 1);
}

TEST(LoadAnalysis, RowCountGrowsInStepsOfOneHundred) {
    struct Case {
        int lines;
        int rowCount;
    };
    // startRow 1 + lineCount + 10 must fit
    for (const Case c : {Case{89, 100}, Case{90, 200}, Case{95, 200}, Case{189, 200}, Case{190, 300}}) {
        AnalysisDocument document;
        ASSERT_TRUE(loadText(document, plainRows(c.lines)).ok());
        EXPECT_EQ(document.grid.rowCount(), c.rowCount) << c.lines << " lines";
        EXPECT_EQ(document.grid.lastDataRow(), c.lines);
        // Column 0 holds the row labels. The very last row is checked because it is one that
        // growing adds, and it needs its label even though it holds no data.
        EXPECT_EQ(document.grid.cellText(c.rowCount, 0), std::to_string(c.rowCount)) << "labels renewed";
    }
}

TEST(LoadAnalysis, AppendGoesAfterTheLastDataRowAndScrollsToIt) {
    AnalysisDocument document = documentWithRows(20);
    document.filePath = "/lab/old.txa";
    const LoadOutcome outcome = loadText(document, "100\t3\t24\r\n200\t5\t24\r\n400\t9\t24\r\n", AppendChoice::Yes);
    ASSERT_TRUE(outcome.ok());
    EXPECT_TRUE(outcome.appended);
    EXPECT_EQ(document.grid.cellText(20, 1), "50");
    EXPECT_EQ(document.grid.cellText(21, 1), "100");
    EXPECT_EQ(document.grid.cellText(23, 1), "400");
    EXPECT_EQ(document.grid.lastDataRow(), 23);
    EXPECT_EQ(document.grid.topRow(), 16);
    EXPECT_EQ(document.filePath, "/lab/new.txa");
    // The path now names the appended file, but that file holds only 3 of the 23 rows. The
    // document therefore counts as changed, unlike after a replacing load.
    EXPECT_TRUE(document.analysisChanged);
}

TEST(LoadAnalysis, TopRowShowsTheEndOfAShortAppendAndTheStartOfALongOne) {
    struct Case {
        int rowsBefore;
        int rowsAppended;
        int topRow;
    };
    // A short append puts the last row minus 7 at the top: 20 + 3 ends at 23 and gives 16, and 7 +
    // 3 ends at 10 and gives 3. 6 + 3 ends at 9 and stays at row 1, not 2. For 20 + 12 the same
    // sum would give 25 and hide the first new row, so the view starts at that row, 21. 0 + 40
    // starts at row 1 for the same reason.
    for (const Case c : {Case{20, 3, 16}, Case{20, 12, 21}, Case{7, 3, 3}, Case{6, 3, 1}, Case{0, 40, 1}}) {
        AnalysisDocument document = documentWithRows(c.rowsBefore);
        ASSERT_TRUE(loadText(document, plainRows(c.rowsAppended), AppendChoice::Yes).ok());
        EXPECT_EQ(document.grid.lastDataRow(), c.rowsBefore + c.rowsAppended);
        EXPECT_EQ(document.grid.topRow(), c.topRow) << c.rowsBefore << " + " << c.rowsAppended;
    }
}

TEST(LoadAnalysis, AppendingJoinsNamesAndDropsTheCaptionLine) {
    AnalysisDocument document = documentWithRows(2);
    document.analysisName = "Spleen";
    // Sixty characters are enough for saveText to treat the results as a report. Appending must
    // put the default text back, since the old report no longer covers all the rows.
    document.resultsText = std::string(60, 'r');
    const std::string file =
        "Analysis Name: Thymus\r\n\r\nRow\tDose\tResponses\tTested\tComments\r\n1\t100\t3\t24\tx\r\n";
    ASSERT_TRUE(loadText(document, file, AppendChoice::Yes).ok());
    EXPECT_EQ(document.analysisName, "Spleen / Thymus");
    EXPECT_EQ(document.resultsText, "Analysis Results");
    // The file's caption line must neither change row 0 nor arrive as data: its one data row lands
    // in row 3, right after the two old ones.
    EXPECT_EQ(document.grid.cellText(0, 2), "Responses");
    EXPECT_EQ(document.grid.cellText(3, 1), "100");
    EXPECT_EQ(document.grid.cellText(3, 4), "x");
    EXPECT_EQ(document.grid.lastDataRow(), 3);

    AnalysisDocument unnamed = documentWithRows(2);
    ASSERT_TRUE(loadText(unnamed, file, AppendChoice::Yes).ok());
    // The separator is put in even when the old name is empty, so the joined name begins with " /
    // ".
    EXPECT_EQ(unnamed.analysisName, " / Thymus");
}

TEST(LoadAnalysis, FiveFieldFilesGetFreshRowLabels) {
    AnalysisDocument document = documentWithRows(4);
    // With five fields the first one is the file's own row label. The 7 and 9 are dropped and the
    // rows are numbered by their place in the grid, 5 and 6, while the other four fields fill
    // columns 1 to 4.
    ASSERT_TRUE(loadText(document, "7\t100\t3\t24\ta\r\n9\t200\t5\t24\tb\r\n", AppendChoice::Yes).ok());
    EXPECT_EQ(document.grid.cellText(5, 0), "5");
    EXPECT_EQ(document.grid.cellText(6, 0), "6");
    EXPECT_EQ(document.grid.cellText(6, 1), "200");
    EXPECT_EQ(document.grid.cellText(6, 4), "b");
}

TEST(LoadAnalysis, HeaderLineReplacesTheCaptionRow) {
    AnalysisDocument document;
    document.grid.setColumnCaptions({"Nr", "Dose", "Responses", "Tested", "Comments"});
    // a five-field caption line brings its own corner caption
    ASSERT_TRUE(loadText(document, "No.\tD\tR\tT\tC\r\n1\t100\t3\t24\tok\r\n").ok());
    EXPECT_EQ(document.grid.cellText(0, 0), "No.");
    EXPECT_EQ(document.grid.cellText(0, 2), "R");
    EXPECT_EQ(document.grid.cellText(1, 0), "1");

    // appending keeps it; replacing with fewer fields puts the configured one back
    ASSERT_TRUE(loadText(document, "200\t5\t24\r\n", AppendChoice::Yes).ok());
    EXPECT_EQ(document.grid.cellText(0, 0), "No.");
    // Four captions fill columns 1 to 4 and leave the corner without one, so it falls back to "Nr"
    // from setColumnCaptions and not to the "No." of the earlier file.
    ASSERT_TRUE(loadText(document, "Cells\tPositive\tWells\tNotes\r\n100\t3\t24\tok\r\n").ok());
    EXPECT_EQ(document.grid.cellText(0, 0), "Nr");
    EXPECT_EQ(document.grid.cellText(0, 1), "Cells");
    EXPECT_EQ(document.grid.cellText(0, 4), "Notes");
    EXPECT_EQ(document.grid.cellText(1, 1), "100");
    EXPECT_EQ(document.grid.lastDataRow(), 1);
}

// A load that fails leaves the document as it was, whatever the answer to
// the append question: its rows, name, file, results and changed flag.
TEST(LoadAnalysis, AFailedLoadLeavesTheDocumentAsItWas) {
    // The lambdas for the missing file capture this string by reference, so it must outlive the
    // cases array.
    const std::string missing = TITREX_TEST_DATA "/no-such-file.txa";
    const struct {
        const char* name;
        std::function<LoadOutcome(AnalysisDocument&)> load;
        int errorNumber;
    } cases[] = {
        {"name line without a line end, replacing",
         [](AnalysisDocument& d) { return loadText(d, "100\t3\t24\r\n\r\nAnalysis Name: X", AppendChoice::No); }, 5},
        {"name line without a line end, appending",
         [](AnalysisDocument& d) { return loadText(d, "100\t3\t24\r\n\r\nAnalysis Name: X", AppendChoice::Yes); }, 5},
        {"missing file, replacing", [&](AnalysisDocument& d) { return loadAnalysisFile(d, missing, AppendChoice::No); },
         53},
        {"missing file, appending",
         [&](AnalysisDocument& d) { return loadAnalysisFile(d, missing, AppendChoice::Yes); }, 53},
    };
    for (const auto& c : cases) {
        AnalysisDocument document = documentWithRows(5);
        document.analysisName = "Old";
        document.filePath = "/lab/old.txa";
        document.resultsText = "Analysis Results";
        document.analysisChanged = true;
        // The block covers the caption row, the five data rows and row 6 below them, in all
        // columns from label to comment. A row wrongly appended at row 6 would therefore show up
        // as well.
        const std::string rowsBefore = document.grid.blockText(0, 6, 0, 4);
        const LoadOutcome outcome = c.load(document);
        EXPECT_EQ(outcome.status, LoadStatus::Failed) << c.name;
        EXPECT_EQ(outcome.errorNumber, c.errorNumber) << c.name;
        EXPECT_FALSE(outcome.reason.empty()) << c.name;
        EXPECT_FALSE(outcome.begun) << c.name;
        EXPECT_EQ(document.filePath, "/lab/old.txa") << c.name;
        EXPECT_EQ(document.analysisName, "Old") << c.name;
        EXPECT_TRUE(document.analysisChanged) << c.name;
        EXPECT_EQ(document.grid.blockText(0, 6, 0, 4), rowsBefore) << c.name;
    }
}

TEST(LoadAnalysis, HundredThousandRowsLoadAtOnce) {
    std::string text = "Analysis Name: Large\r\n\r\nRow\tDose\tResponses\tTested\tComments\r\n";
    for (int row = 1; row <= 100'000; ++row) text += std::to_string(row) + "\t1000\t5\t24\t\r\n";
    AnalysisDocument document;
    ASSERT_TRUE(loadText(document, text).ok());
    EXPECT_EQ(document.grid.lastDataRow(), 100'000);
    // The step rule holds at this size too: 1 + 100,000 + 10 = 100,011, which rounds up to
    // 100,100.
    EXPECT_EQ(document.grid.rowCount(), 100'100);
    EXPECT_EQ(document.grid.cellText(100'000, 0), "100000");
    EXPECT_EQ(document.grid.cellText(100'000, 3), "24");
}

TEST(LoadAnalysis, FilesWithEveryLineEndLoadAlike) {
    // The CRLF file is checked against fixed values first and then serves as the yardstick for the
    // other two.
    AnalysisDocument crlf;
    ASSERT_TRUE(loadAnalysisFile(crlf, TITREX_TEST_DATA "/spleen-crlf.txa", AppendChoice::No).ok());
    EXPECT_EQ(crlf.analysisName, "Spleen, day 7");
    EXPECT_EQ(crlf.grid.lastDataRow(), 4);
    EXPECT_EQ(crlf.grid.cellText(3, 4), "plate 2");
    for (const char* name : {"/spleen-lf.txa", "/spleen-cr.txa"}) {
        AnalysisDocument other;
        ASSERT_TRUE(loadAnalysisFile(other, std::string(TITREX_TEST_DATA) + name, AppendChoice::No).ok());
        EXPECT_EQ(documentTableText(other), documentTableText(crlf)) << name;
        EXPECT_EQ(other.analysisName, crlf.analysisName) << name;
        // Equal results texts mean that line ends are brought to one form on loading and not kept
        // as the file had them.
        EXPECT_EQ(other.resultsText, crlf.resultsText) << name;
    }
}

TEST(LoadAnalysis, Windows1252FileComesInAsUtf8) {
    AnalysisDocument document;
    ASSERT_TRUE(loadAnalysisFile(document, TITREX_TEST_DATA "/milz-cp1252.txa", AppendChoice::No).ok());
    // The dash in the name is E2 80 93 in UTF-8 and the single byte 0x96 in Windows-1252. Latin-1
    // has a control code there, so decoding the file as Latin-1 would fail this check although the
    // umlauts would pass.
    EXPECT_EQ(document.analysisName, "Milz \xE2\x80\x93 M\xC3\xA4use");
    // The literal is split because a hex escape takes in every hex digit that follows. Written in
    // one piece, the "f" of "ft" would be read as part of \xBC.
    EXPECT_EQ(document.grid.cellText(1, 4),
              "gepr\xC3\xBC"
              "ft");
    EXPECT_EQ(document.grid.cellText(2, 4), "d\xC3\xA9j\xC3\xA0");
    EXPECT_EQ(document.grid.cellText(2, 2), "14");
}

TEST(LoadAnalysis, Utf8FileKeepsNonLatinText) {
    AnalysisDocument document;
    ASSERT_TRUE(loadAnalysisFile(document, TITREX_TEST_DATA "/greek-utf8.txt", AppendChoice::No).ok());
    // Greek letters and Chinese characters like these do not exist in Windows-1252, so they come
    // through only if the file is recognised as UTF-8 and its bytes are kept.
    EXPECT_EQ(document.analysisName, "\xCE\xA3\xCF\x80\xCE\xBB\xCE\xAE\xCE\xBD \xE8\x84\xBE\xE8\x87\x93");
    EXPECT_EQ(document.grid.cellText(1, 4), "\xCF\x80\xCF\x81\xCF\x8E\xCF\x84\xCE\xBF");
    EXPECT_EQ(document.grid.cellText(2, 4), "\xE7\xAC\xAC\xE4\xBA\x8C");
    EXPECT_EQ(document.grid.cellText(2, 1), "500");
}

// What a spreadsheet's "Unicode Text" export writes: UTF-16 after its
// byte-order mark, in either byte order.
TEST(LoadAnalysis, Utf16FileWithItsByteOrderMarkReadsAsText) {
    AnalysisDocument utf8;
    ASSERT_TRUE(loadAnalysisFile(utf8, TITREX_TEST_DATA "/greek-utf8.txt", AppendChoice::No).ok());
    for (const char* name : {"/greek-utf16le.txt", "/greek-utf16be.txt"}) {
        AnalysisDocument document;
        const LoadOutcome outcome = loadAnalysisFile(document, std::string(TITREX_TEST_DATA) + name, AppendChoice::No);
        ASSERT_TRUE(outcome.ok()) << name << ": " << outcome.reason;
        // Comparing with the UTF-8 load also shows that the byte-order mark is gone: a mark left
        // over at the start would make the results text differ.
        EXPECT_EQ(document.analysisName, utf8.analysisName) << name;
        EXPECT_EQ(documentTableText(document), documentTableText(utf8)) << name;
        EXPECT_EQ(document.resultsText, utf8.resultsText) << name;
    }
}

// A refused load changes nothing of the document, whatever the append answer.
TEST(LoadAnalysis, ARefusedTextLeavesTheDocumentAsItWas) {
    for (const AppendChoice choice : {AppendChoice::No, AppendChoice::Yes}) {
        AnalysisDocument document;
        ASSERT_TRUE(loadText(document, "Analysis Name: Mine\r\n\r\n100\t3\t24\r\n").ok());
        const std::string before = documentTableText(document);
        // The explicit length keeps the zero byte after the "2" in the text. Built from the
        // literal alone, the string would end there and the loader would see only "1\t2".
        const LoadOutcome outcome =
            loadAnalysisText(document, "/lab/other.txa", std::string("1\t2\0\t3\r\n", 9), choice);
        EXPECT_EQ(outcome.status, LoadStatus::Refused);
        EXPECT_EQ(outcome.reason, "it is not a Titrex analysis file or a data file");
        EXPECT_EQ(documentTableText(document), before);
        EXPECT_EQ(document.analysisName, "Mine");
        // This is the path set by the first load. The refused text came with "/lab/other.txa",
        // which must not be taken over.
        EXPECT_EQ(document.filePath, "/lab/new.txa");
    }
}

TEST(NewAnalysis, EmptiesTheDocumentAndRestoresTheGrid) {
    AnalysisDocument document;
    // The load changes everything newAnalysis has to undo: 150 rows make the grid grow to 200, and
    // the caption line replaces "Dose" with "Cells".
    ASSERT_TRUE(loadText(document, "Analysis Name: X\r\n\r\nCells\tA\tB\r\n" + plainRows(150)).ok());
    document.analysisChanged = true;
    newAnalysis(document);
    EXPECT_EQ(document.filePath, "");
    EXPECT_EQ(document.analysisName, "");
    EXPECT_EQ(document.resultsText, "Analysis Results");
    EXPECT_FALSE(document.analysisChanged);
    EXPECT_EQ(document.grid.rowCount(), 100);
    EXPECT_EQ(document.grid.lastDataRow(), 0);
    EXPECT_EQ(document.grid.cellText(0, 1), "Dose");
    EXPECT_EQ(document.grid.currentRow(), 1);
    EXPECT_EQ(document.grid.currentColumn(), 1);
}

TEST(NewAnalysis, LeavesNoSelectionAndShowsTheFirstRow) {
    AnalysisDocument document = documentWithRows(60);
    // Selection, current cell and top row are all moved away from their starting state first,
    // since a reset that forgot one of them would otherwise go unnoticed.
    document.grid.setSelection(GridBlock{5, 5, 0, 4, true, false});
    document.grid.setCurrentCell(58, 3);
    document.grid.setTopRow(52);
    newAnalysis(document);
    EXPECT_FALSE(document.grid.selection().has_value());
    EXPECT_EQ(document.grid.currentRow(), 1);
    EXPECT_EQ(document.grid.currentColumn(), 1);
    EXPECT_EQ(document.grid.topRow(), 1);
}

TEST(LoadAnalysis, LeavesNoSelectionAndTheUserAtTheFirstRowItBrought) {
    struct Case {
        AppendChoice choice;
        int currentRow;
    };
    // Replacing puts the current cell at row 1. Appending to 20 rows puts it at row 21, the first
    // new one, and the column goes back to 1 either way.
    for (const Case c : {Case{AppendChoice::No, 1}, Case{AppendChoice::Yes, 21}}) {
        AnalysisDocument document = documentWithRows(20);
        document.grid.setSelection(GridBlock{5, 5, 0, 4, true, false});
        document.grid.setCurrentCell(3, 2);
        ASSERT_TRUE(loadText(document, plainRows(3), c.choice).ok());
        EXPECT_FALSE(document.grid.selection().has_value());
        EXPECT_EQ(document.grid.currentRow(), c.currentRow);
        EXPECT_EQ(document.grid.currentColumn(), 1);
    }
}

// A single filled comment cell is enough to make row 3 the last data row. The empty row 2 in
// between is written with its label and all its tabs, so every row keeps its number, and no line
// end follows the last row.
TEST(DocumentTableText, CoversRowsZeroToTheLastDataRow) {
    AnalysisDocument document;
    document.grid.setCellText(1, 1, "100");
    document.grid.setCellText(3, 4, "late");
    EXPECT_EQ(documentTableText(document),
              "Row\tDose\tResponses\tTested\tComments\r\n1\t100\t\t\t\r\n2\t\t\t\t\r\n3\t\t\t\tlate");
}

// The limit counts characters, not bytes: 49 two-byte characters are 98 bytes and still no report.
// From 50 on the results are saved as they stand, even without rows. Below that, the rows decide:
// with rows a data file is made, and without them there is nothing to save and the text is empty.
TEST(SaveText, ReportWhenTheResultsHoldFiftyCharacters) {
    struct Case {
        std::string results;
        bool hasRows;
        SaveKind kind;
    };
    const std::string e = "\xC3\xA9";  // two bytes, one character
    std::string e49, e50;
    for (int k = 0; k < 49; ++k) e49 += e;
    e50 = e49 + e;
    for (const Case& c :
         {Case{std::string(50, 'r'), false, SaveKind::Report}, Case{e50, false, SaveKind::Report},
          Case{e49, false, SaveKind::Nothing}, Case{e49, true, SaveKind::Data},
          Case{"Analysis Results", true, SaveKind::Data}, Case{"Analysis Results", false, SaveKind::Nothing}}) {
        AnalysisDocument document = documentWithRows(c.hasRows ? 1 : 0);
        document.resultsText = c.results;
        const SaveContent content = saveText(document);
        EXPECT_EQ(content.kind, c.kind) << c.results;
        if (c.kind == SaveKind::Report) {
            EXPECT_EQ(content.text, c.results);
        } else if (c.kind == SaveKind::Nothing) {
            EXPECT_EQ(content.text, "");
        }
    }
}

TEST(SaveText, DataFileNamesTheCurrentFile) {
    AnalysisDocument document = documentWithRows(1);
    document.filePath = "/Lab/Run.TXA";
    document.analysisName = "Run A";
    const SaveContent content = saveText(document);
    ASSERT_EQ(content.kind, SaveKind::Data);
    // The path is written in lower case although document.filePath keeps its capitals. Cells are
    // set apart by two tabs, except for one after "Responses", and the text ends without a line
    // end.
    EXPECT_EQ(content.text,
              "Titrex Analysis File: [/lab/run.txa]\r\n\r\nAnalysis Name: Run A\r\n\r\n"
              "Row\t\tDose\t\tResponses\tTested\t\tComments\r\n1\t\t1000\t\t5\t\t24\t\t");
}

// Folders are dropped first, at either kind of slash, so the dot in "v1.2" does not count. What is
// left is cut at its first dot, which turns "a.b.txa" into "a". An empty path gives an empty
// proposal, not a bare ".txa".
TEST(ProposedSaveName, BaseNameCutBeforeItsFirstDot) {
    EXPECT_EQ(proposedSaveName("/lab/a.b.txa"), "a.txa");
    EXPECT_EQ(proposedSaveName("C:\\DATA\\Spleen.TXA"), "Spleen.txa");
    EXPECT_EQ(proposedSaveName("/lab/v1.2/run"), "run.txa");
    EXPECT_EQ(proposedSaveName("thymus.csv"), "thymus.txa");
    EXPECT_EQ(proposedSaveName(""), "");
}

// Unlike proposedSaveName, this keeps dots inside the name, as in "Run 1.5". Each character unfit
// for a file name and each control character becomes one underscore, and blanks and dots are
// trimmed at both ends. If nothing remains, the result is empty. The limit of 200 bytes applies
// before the suffix is added: one "a" and 99 two-byte characters make 199 bytes, and a hundredth
// would make 201, so it is left out whole.
TEST(ProposedNameOfAnalysis, TheNameMadeFitForAFileName) {
    struct Case {
        std::string name, proposed;
    };
    const Case cases[] = {
        {"Spleen day 7", "Spleen day 7.txa"},
        {"Run 1.5", "Run 1.5.txa"},
        {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j.txa"},
        // clang-format off
        {"tab\there\x7f", "tab_here_.txa"},
        {"  .hidden. ", "hidden.txa"},  // no hidden file, no name ending in a dot
        {"Milz \xc3\xa4", "Milz \xc3\xa4.txa"},
        {"", ""},
        {" . ", ""},
        {std::string(250, 'x'), std::string(200, 'x') + ".txa"},
        // Cut at 200 bytes, never inside a character: 66 two-byte ones, 1 byte.
        {"a" + [] { std::string s; for (int i = 0; i < 120; ++i) s += "\xc3\xa4"; return s; }(),
         "a" + [] { std::string s; for (int i = 0; i < 99; ++i) s += "\xc3\xa4"; return s; }() + ".txa"},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(proposedNameOfAnalysis(c.name), c.proposed) << c.name;
}

// Gives the tests that write files a temporary folder, reached through m_temp.
class SaveAndLoad : public testing::TempFolderTest {};

TEST_F(SaveAndLoad, DataFileRoundTrip) {
    AnalysisDocument saved;
    saved.analysisName = "Spleen \xCE\xB1";
    // The rows are picked for what could get lost on the way: an empty cell between filled ones, a
    // dose beyond the range of a 32-bit integer, a blank line that becomes the empty row 4, and a
    // comment with a comma in row 5.
    saved.grid.pasteText(
        "1000\t20\t24\r\n500\t\t24\tno responses read\r\n2500000000\t\t24\r\n\r\n125\t4\t24\tday 1, plate 2", 1, 1);
    saved.analysisChanged = true;
    const SaveContent content = saveText(saved);
    ASSERT_EQ(content.kind, SaveKind::Data);
    ASSERT_TRUE(saveAnalysisFile(saved, m_temp.file("spleen.txa"), content.text).ok());
    EXPECT_EQ(saved.filePath, m_temp.file("spleen.txa"));
    EXPECT_FALSE(saved.analysisChanged);

    AnalysisDocument loaded;
    ASSERT_TRUE(loadAnalysisFile(loaded, m_temp.file("spleen.txa"), AppendChoice::No).ok());
    EXPECT_EQ(loaded.analysisName, saved.analysisName);
    saved.grid.setCellText(5, 4, "day 1  plate 2");  // a comma comes back as a blank
    EXPECT_EQ(documentTableText(loaded), documentTableText(saved));
    // the name line makes the data file the results text
    EXPECT_EQ(loaded.resultsText, content.text + "\r\n");
}

TEST_F(SaveAndLoad, ReportFileRoundTripAddsOneLineEndPerSave) {
    AnalysisDocument saved = documentWithRows(4);
    saved.analysisName = "Thymus";
    saved.resultsText =
        "Analysis Name: Thymus\r\nIterations:     4\r\n\r\n    Log Proportion:     -6.37363\r\n\r\n"
        "END\r\n\r\n" +
        writtenTableText(documentTableText(saved));
    ASSERT_TRUE(saveAnalysisFile(saved, m_temp.file("t.txa"), saveText(saved).text).ok());

    AnalysisDocument loaded;
    ASSERT_TRUE(loadAnalysisFile(loaded, m_temp.file("t.txa"), AppendChoice::No).ok());
    EXPECT_EQ(loaded.resultsText, saved.resultsText + "\r\n");
    EXPECT_EQ(loaded.analysisName, "Thymus");
    EXPECT_EQ(documentTableText(loaded), documentTableText(saved));
    // The loaded text is a report again, so another save writes it out with the line end it has
    // already gained.
    EXPECT_EQ(saveText(loaded).kind, SaveKind::Report);
}

TEST_F(SaveAndLoad, FailedWriteLeavesTheDocumentUnsaved) {
    AnalysisDocument document = documentWithRows(1);
    document.filePath = m_temp.file("old.txa");
    document.analysisChanged = true;
    // The folder "gone" is not created here, so the file cannot be written. The path and the
    // changed flag may be updated only after a write succeeds; otherwise unsaved work would look
    // saved.
    const FileResult result = saveAnalysisFile(document, m_temp.file("gone/new.txa"), saveText(document).text);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(document.filePath, m_temp.file("old.txa"));
    EXPECT_TRUE(document.analysisChanged);
}

}  // namespace
}  // namespace titrex
