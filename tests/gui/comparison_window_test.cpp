/*
 * Drives the comparison window of the whole program through Qt Test, with key strokes, mouse
 * clicks and actions. Before each test a new temporary folder and a newly started program are
 * made; a test then puts analysis files into the folder, opens the comparison and checks the
 * table's model, its painted pixels, the clipboard, saved files or a printed PDF. The folder has
 * to be filled, and set as the data directory, before the comparison opens, since the table is
 * built from it at that moment. Answers to modal dialogs are queued before the action that opens
 * them, because that action does not return until the dialog has closed. Two outside programs give
 * independent readings: the titrex command line for saved comparisons and pdftotext for printouts.
 */
#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <fstream>
#include <sstream>

#include "analysis/analysis_controller.h"
#include "analysis_typing.h"
#include "comparison/compare_report.h"
#include "comparison/comparison_controller.h"
#include "comparison/groups_table.h"
#include "gui/comparison_widget.h"
#include "gui/desktop_application.h"
#include "gui/main_window.h"
#include "gui/qt_platform.h"
#include "gui/twips.h"
#include "modal_answers.h"
#include "shell/main_controller.h"
#include "started_program.h"

using namespace titrex;

namespace {

// The exact colours the model gives as foreground: red for the comparison row, blue for the
// others. pixelsIn compares its argument with kRed and treats a different colour as blue.
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

// Binary mode keeps the CR LF pairs as they are, so byte comparisons hold on each platform. A file
// that cannot be opened gives an empty array, not an error.
QByteArray fileBytes(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return QByteArray::fromStdString(out.str());
}

// An analysis report as the analysis window writes it, up to the lines the
// comparison reads.
std::string reportText(const std::string& name, const std::string& logText, const std::string& seText) {
    std::string line = "    Log Proportion: ";
    // Right-aligns the number in a field of 17 characters: "-6.37363" has 8, so 9 spaces go before
    // it. The subtraction is unsigned, so logText must not be longer than 17 characters.
    line.append(17 - logText.size(), ' ');
    line += logText + "       S.E. of Log Prop.:   " + seText;
    return "Analysis Name: " + name + "\r\nIterations:     4\r\n\r\n" + line + "\r\n\r\nEND\r\n\r\nRow\t\tDose\r\n";
}

struct PdfWord {
    // Counts from 1 for the first page, because readPdf numbers the text before the first page tag
    // as 0.
    int page;
    // In points from the top left corner. y is rounded to a whole point so that words of one
    // printed line compare equal; x keeps its fraction.
    double y, x;
    QString text;
};

struct PdfText {
    // Sorted by page, then y, then x, so joined() gives whole lines from left to right, and a
    // phrase that spans several table columns can be searched for as one string.
    std::vector<PdfWord> words;  // in reading order
    // Stay 0 when pdftotext gave no page tag, for example because it could not be run.
    double pageWidth = 0, pageHeight = 0;
    QString joined() const {
        QStringList texts;
        for (const PdfWord& w : words) texts << w.text;
        return texts.join(QLatin1Char(' '));
    }
};

// The words of a PDF with their places, read back by pdftotext (poppler-utils).
PdfText readPdf(const QString& pdf) {
    QProcess pdftotext;
    // The final "-" sends the result to standard output, so no second file is needed.
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // Also false when the program could not be started. The caller then gets a text without words,
    // and its own checks on the words fail.
    if (!pdftotext.waitForFinished(20000)) return {};
    const QString boxes = QString::fromUtf8(pdftotext.readAllStandardOutput());
    PdfText text;
    // Matched once, so the size is that of the first page.
    const QRegularExpression size(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\""));
    if (const QRegularExpressionMatch m = size.match(boxes); m.hasMatch()) {
        text.pageWidth = m.captured(1).toDouble();
        text.pageHeight = m.captured(2).toDouble();
    }
    // Takes the left and top edges and skips the remaining attributes up to the closing bracket.
    // The word itself can be read up to the next "<" because such a character inside a word
    // arrives as an entity.
    const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    int page = 0;
    // The first piece is what stands before the first page tag and holds no words; after it, one
    // piece belongs to one page.
    for (const QString& pageText : boxes.split(QStringLiteral("<page "))) {
        // The ampersand entity must be replaced last: "&amp;lt;" then becomes "&lt;", the text
        // that was printed, while the other order would turn it into "<". Rounding the top edge
        // puts words at 71.8 and 72.2 on the same line, 72.
        for (const QRegularExpressionMatch& m : word.globalMatch(pageText))
            text.words.push_back({page, std::round(m.captured(2).toDouble()), m.captured(1).toDouble(),
                                  m.captured(3)
                                      .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
                                      .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                                      .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                                      .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                                      .replace(QStringLiteral("&amp;"), QStringLiteral("&"))});
        ++page;
    }
    // Sorting by the rounded y before x matters: pdftotext may list the words of a table column by
    // column, and the tests look for them line by line.
    std::sort(text.words.begin(), text.words.end(), [](const PdfWord& a, const PdfWord& b) {
        return std::tie(a.page, a.y, a.x) < std::tie(b.page, b.y, b.x);
    });
    return text;
}

}  // namespace

// Rows and columns given to cell, rowColour, clickRow and the pixel helpers count from 1, as the
// user sees them; the Qt model's indexes and the Groups helpers count from 0. The table helpers go
// through window(), so the comparison must have been opened with compareAnalyses or its button
// first.
class ComparisonWindowTest : public QObject {
    Q_OBJECT

private:
    // Started anew in init and destroyed in cleanup, so settings, windows and documents do not
    // pass from one test to the next.
    std::unique_ptr<DesktopApplication> m_program;
    // Holds the analyses as well as the files a test saves. Its destructor removes them, which is
    // why cleanup releases it after the program.
    std::unique_ptr<QTemporaryDir> m_folder;

    MainWindow& main() { return m_program->mainWindow(); }
    AnalysisWidget& analysisWindow() { return m_program->analysisWidget(); }
    // A pointer, unlike the accessors above, since the comparison window may not exist yet;
    // compareAnalyses checks it before table() is used.
    ComparisonWidget* window() { return m_program->comparisonWidget(); }
    QTableView* table() { return window()->table(); }
    // The controller's own grid, beside the table's Qt model. Tests read its row count even when
    // the window is hidden or inactive: 100 then stands for the blank table.
    const ComparisonGrid& grid() { return m_program->comparison()->grid(); }
    QString folder() const { return m_folder->path(); }
    QString path(const QString& name) const { return m_folder->filePath(name); }

    void writeAnalysis(const QString& name, const std::string& analysisName, const std::string& logText,
                       const std::string& seText) {
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before the program can read it.
        std::ofstream(path(name).toStdString(), std::ios::binary) << reportText(analysisName, logText, seText);
    }
    // Four analyses of the reference groups, one without responding wells.
    void prepareGroups() {
        const QString groups = QStringLiteral(TITREX_SOURCE_DIR "/tests/data/comparison/groups/");
        // Copies, so that the tests leave the source tree's files alone. A failed QVERIFY in a
        // helper leaves just the helper, but the test is still marked as failed.
        for (const char* name : {"1-control.txa", "2-treated.txa", "3-donor-B.txa", "4-no-response.txa"})
            QVERIFY(QFile::copy(groups + QLatin1String(name), path(QLatin1String(name))));
        // Has to come before the comparison opens, since the rows are read from this folder.
        m_program->shell().settings().dataDirectory = folder().toStdString();
    }
    QAbstractItemModel* groups() { return window()->groupsTable()->model(); }
    // Row and column count from 0 here, and the columns are named by constants such as
    // kGroupsRatio.
    QString groupsCell(int row, int column) { return groups()->data(groups()->index(row, column)).toString(); }

    // Three analyses in the data folder, as saved files.
    void prepareThree() {
        // Names and numbers all differ, so a row can be told from the others by its texts. Tests
        // read the names back from the table and do not assume which file comes first.
        writeAnalysis("spleen.txa", "Spleen day 7", "-6.37363", "0.1557");
        writeAnalysis("thymus.txa", "Thymus", "-6.73016", "0.2027");
        writeAnalysis("marrow.txa", "Bone marrow CFU assay", "-9.71156", "0.1431");
        m_program->shell().settings().dataDirectory = folder().toStdString();
    }
    void compareAnalyses() {
        // Uses the menu item; other tests use the toolbar button, which must lead to the same
        // state.
        main().menuAction(MenuItem::AnalyzeCompare)->trigger();
        QVERIFY(window() != nullptr);
        QVERIFY(main().comparisonWindowVisible());
        QCOMPARE(main().activeChild(), ChildWindow::Comparison);
    }

    // The offscreen platform gives the activation back to no window when a
    // dialog closes; a window manager gives it back to the main window.
    bool activateMainAgain() {
        // Needed after a file dialog has closed: without an active main window, the keys and focus
        // checks that follow would not behave as they do for a user. Returns false if the
        // activation does not arrive in time.
        main().activateWindow();
        return QTest::qWaitForWindowActive(&main());
    }
    // Turns the user's numbers into model indexes: cell(1, 2) reads index (0, 1), the analysis
    // name in the first row.
    QString cell(int row, int column) {
        return table()->model()->data(table()->model()->index(row - 1, column - 1)).toString();
    }
    QColor rowColour(int row) {
        // Reads the colour from the first column and lets it stand for the row. What is really
        // painted is the business of pixelsInRow.
        return table()->model()->data(table()->model()->index(row - 1, 0), Qt::ForegroundRole).value<QBrush>().color();
    }
    void clickRow(int row, int column = 1) {
        const QModelIndex index = table()->model()->index(row - 1, column - 1);
        // Scrolling comes before visualRect: the rectangle is relative to the viewport, and a row
        // outside it would put the click where no cell is.
        table()->scrollTo(index);
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, table()->visualRect(index).center());
    }
    // How many pixels of text in this colour (red or blue) the table shows
    // in a rectangle; the text's smoothed edges count by their hue.
    int pixelsIn(const QRect& rect, const QColor& colour) {
        // Renders the viewport as it would be painted now, so the test sees the drawn text and not
        // the model's answer.
        const QImage image = table()->viewport()->grab().toImage();
        // The rectangle is in logical pixels and the image in device pixels: at a ratio of 2, x =
        // 10 is found at column 20 of the image.
        const double ratio = image.devicePixelRatio();
        // The wanted channel must be bright, the strongest, and more than 90 above both others.
        // Pure red passes with 255, and so does a smoothed edge of 255, 128, 128 with a lead of
        // 127. An edge of 255, 200, 200 leads by 55 and is not counted, nor are white and black,
        // which have no lead.
        const auto near = [&colour](const QColor& c) {
            const int mine = colour == kRed ? c.red() : c.blue();
            return mine > 150 && std::max({c.red(), c.green(), c.blue()}) == mine &&
                   mine - std::max(colour == kRed ? c.blue() : c.red(), c.green()) > 90;
        };
        int count = 0;
        // Both ends are included because QRect's bottom() and right() are the last pixels inside.
        // The valid() test skips places where the rectangle reaches past the image.
        for (int y = static_cast<int>(rect.top() * ratio); y <= static_cast<int>(rect.bottom() * ratio); ++y)
            for (int x = static_cast<int>(rect.left() * ratio); x <= static_cast<int>(rect.right() * ratio); ++x)
                if (image.valid(x, y) && near(image.pixelColor(x, y))) ++count;
        return count;
    }
    int pixelsInRow(int row, const QColor& colour) {
        QRect rect = table()->visualRect(table()->model()->index(row - 1, 0));
        // Widens the first cell's rectangle to the whole visible row; the 1 is taken off because
        // right() names the last pixel inside.
        rect.setRight(table()->viewport()->width() - 1);
        return pixelsIn(rect, colour);
    }
    int pixelsInCell(int row, int column, const QColor& colour) {
        return pixelsIn(table()->visualRect(table()->model()->index(row - 1, column - 1)), colour);
    }
    // The comparison row's (current row's) report, from the table's texts,
    // as `titrex compare --against ROW --save` writes it for the folder.
    QByteArray commandLineComparison(int against) {
        // Lies in the data folder itself and is removed after reading, so the table and later runs
        // do not meet it.
        const QString saved = path(QStringLiteral("command-line.out"));
        QProcess titrex;
        titrex.start(QStringLiteral(TITREX_BINARY),
                     {QStringLiteral("compare"), QStringLiteral("--against"), QString::number(against),
                      QStringLiteral("--save"), saved, folder()});
        // A program that does not start or finish within 20 seconds gives an empty array, which
        // cannot equal a saved comparison.
        if (!titrex.waitForFinished(20000)) return {};
        // Returns the exit code and error text in place of the report, so the failed QCOMPARE in
        // the calling test shows the reason.
        if (titrex.exitCode() != 0)
            return "exit " + QByteArray::number(titrex.exitCode()) + titrex.readAllStandardError();
        const QByteArray bytes = fileBytes(saved);
        QFile::remove(saved);
        return bytes;
    }

private slots:
    void initTestCase() {
        // The file dialogs keep their history in the settings: a test's own.
        QStandardPaths::setTestModeEnabled(true);
    }
    void init() {
        // The folder comes first so that a failure to make it ends the test before a program is
        // started.
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        m_program = startedProgram();
        QVERIFY(m_program != nullptr);
    }
    void cleanup() {
        // An answer that a failed test left waiting would otherwise act on a dialog of the next
        // test. After that the program goes before the folder, so the folder exists for as long as
        // the program does.
        dropLeftoverAnswers();
        m_program.reset();
        m_folder.reset();
    }

    // Three analyses typed and saved in the analysis window, then compared:
    // row 1 is red and the others are tested against it; moving to row 2
    // recomputes; Save writes what the command line writes for the folder.
    void threeAnalysesSavedFromTheAnalysisWindowAreCompared() {
        struct Analysis {
            QString name, file;
            // One inner vector is one row of the analysis grid, as the texts to be typed into its
            // cells from left to right.
            std::vector<std::vector<QString>> rows;
        };
        const Analysis analyses[] = {
            {"Spleen day 7", "spleen.txa", {{"1000", "20", "24"}, {"500", "14", "24"}, {"250", "8", "24"}}},
            {"Thymus", "thymus.txa", {{"1000", "12", "24"}, {"500", "7", "24"}, {"250", "3", "24"}}},
            {"Bone marrow", "marrow.txa", {{"40000", "15", "24"}, {"20000", "9", "24"}, {"10000", "5", "24"}}},
        };
        for (const Analysis& a : analyses) {
            QTest::keyClick(analysisWindow().nameBox(), Qt::Key_N, Qt::ControlModifier);
            for (std::size_t r = 0; r < a.rows.size(); ++r)
                typeAnalysisRow(analysisWindow(), static_cast<int>(r) + 1, a.rows[r]);
            typeAnalysisName(analysisWindow(), a.name);
            QTest::keyClick(analysisWindow().nameBox(), Qt::Key_A, Qt::ControlModifier);
            // Queued before Ctrl+S, because the file dialog runs inside that key click.
            answerNextFileDialog(*m_program, path(a.file));
            QTest::keyClick(analysisWindow().nameBox(), Qt::Key_S, Qt::ControlModifier);

            QVERIFY2(QFile::exists(path(a.file)), qPrintable(a.file));
            QVERIFY(activateMainAgain());
        }
        // Kept to check at the end that hiding the comparison restores exactly this caption.
        const QString captionBefore = main().windowTitle();

        compareAnalyses();
        QCOMPARE(main().windowTitle(), QStringLiteral("Titrex - Comparisons of the Ratio of Proportions"));
        QCOMPARE(table()->model()->rowCount(), 3);
        // Sorted before comparing, so the test does not depend on the order in which the folder's
        // files become rows.
        QStringList names;
        for (int row = 1; row <= 3; ++row) names << cell(row, 2);
        names.sort();
        QCOMPARE(names, (QStringList{"Bone marrow", "Spleen day 7", "Thymus"}));
        QCOMPARE(rowColour(1), kRed);
        QCOMPARE(rowColour(2), kBlue);
        QCOMPARE(rowColour(3), kBlue);
        // The comparison row is not tested against itself, so its difference stays empty.
        QCOMPARE(cell(1, 5), QString());
        for (int row = 2; row <= 3; ++row) {
            // The difference is the comparison row's log proportion minus the other row's, with
            // five decimals: -6.37363 minus -6.73016 gives 0.35653. It is worked out here from the
            // shown texts, so the displayed columns must agree with one another.
            const double d = cell(1, 3).toDouble() - cell(row, 3).toDouble();
            QCOMPARE(cell(row, 5), QString::number(d, 'f', 5));
            QVERIFY(!cell(row, 9).isEmpty());
        }
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);  // the hourglass is gone

        answerNextFileDialog(*m_program, path("row-one.txc"));
        QTest::keyClick(table(), Qt::Key_S, Qt::ControlModifier);
        // Byte for byte, so line ends and padding count too; window and command line have to
        // produce the same report.
        QCOMPARE(fileBytes(path("row-one.txc")), commandLineComparison(1));
        QVERIFY(activateMainAgain());
        QCOMPARE(table()->model()->rowCount(), 3);  // the dialog took nothing away

        // Read before the click and looked for in the saved file, which shows that the file names
        // the new comparison row.
        const QString rowTwoName = cell(2, 2);
        // A click in the fourth column, not the first, shows that the current row counts,
        // whichever cell is chosen.
        clickRow(2, 4);
        QCOMPARE(rowColour(1), kBlue);
        QCOMPARE(rowColour(2), kRed);
        QCOMPARE(cell(2, 5), QString());
        // The roles are swapped: row 1 is now subtracted from row 2, so the difference changes its
        // sign compared with the one before the click.
        QCOMPARE(cell(1, 5), QString::number(cell(2, 3).toDouble() - cell(1, 3).toDouble(), 'f', 5));
        answerNextFileDialog(*m_program, path("row-two.txc"));
        QTest::keyClick(table(), Qt::Key_S, Qt::ControlModifier);
        const QByteArray saved = fileBytes(path("row-two.txc"));
        QCOMPARE(saved, commandLineComparison(2));
        QVERIFY(saved.contains("Comparison Row:\r\n~"));
        QVERIFY(saved.contains(rowTwoName.toUtf8()));

        // The button hides the window again and gives the caption back.
        main().toolAction(ToolButton::Compare)->trigger();
        QCOMPARE(main().windowTitle(), captionBefore);
    }

    void theRowColoursAreDrawnAndFollowTheCurrentRow() {
        prepareThree();
        compareAnalyses();
        table()->setFocus();
        // Checks the painting as well as the model: a row must show its own colour and not a pixel
        // of the other one.
        QVERIFY(pixelsInRow(1, kRed) > 0);
        QCOMPARE(pixelsInRow(1, kBlue), 0);
        QVERIFY(pixelsInRow(2, kBlue) > 0);
        QCOMPARE(pixelsInRow(2, kRed), 0);

        // Row 2's ratio against row 1. After the move row 1 has a ratio against row 2, and with
        // the roles swapped the text has to differ.
        const QString before = cell(2, 6);
        QTest::keyClick(table(), Qt::Key_Down);
        QCOMPARE(rowColour(2), kRed);
        QCOMPARE(rowColour(1), kBlue);
        // Model index (1, 0) is row 2, column 1: the key moved the current cell down and left the
        // column alone.
        QCOMPARE(table()->currentIndex(), table()->model()->index(1, 0));
        QVERIFY(pixelsInCell(2, 1, kRed) > 0);  // the current cell keeps its row's colour
        QCOMPARE(pixelsInRow(1, kRed), 0);
        QCOMPARE(cell(2, 6), QString());
        QVERIFY(!cell(1, 6).isEmpty());
        QVERIFY(!cell(3, 6).isEmpty());
        QVERIFY(cell(1, 6) != before);

        // Within the row nothing changes.
        const QString ratio = cell(3, 6);
        QTest::keyClick(table(), Qt::Key_Right);
        QCOMPARE(rowColour(2), kRed);
        QCOMPARE(cell(3, 6), ratio);
    }

    void theTableHasItsHeadersAndANarrowRowNumberColumn() {
        prepareThree();
        compareAnalyses();
        const QStringList expected = {"Filename",
                                      "Analysis Name",
                                      "Log Prop.",
                                      "S.E. of Log Prop.",
                                      "Difference in Log Prop.'s",
                                      "Ratio of Prop.'s",
                                      "95% C.I. for Ratio of Prop.'s",
                                      "Ratio of Prop.'s=1     1-tailed",
                                      "Ratio of Prop.'s=1     2-tailed"};
        QStringList headers;
        for (int column = 0; column < table()->model()->columnCount(); ++column)
            headers << table()->model()->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(headers, expected);
        QVERIFY(table()->verticalHeader()->width() <= 40);
        QVERIFY(table()->columnWidth(0) > table()->columnWidth(2));  // the widths follow the window
        QVERIFY(!(table()->model()->flags(table()->model()->index(0, 0)) & Qt::ItemIsEditable));
        // However narrow the window, every number is shown whole.
        main().resize(500, 400);
        // Lets the resize reach the table, which sets its column widths in response; read earlier,
        // they could still be those of the old size.
        QCoreApplication::processEvents();
        // Columns 3 to 9 are the computed ones; the file and analysis names in columns 1 and 2 are
        // left out of this promise. The 4 pixels are the least room wanted around the text.
        for (int column = 3; column <= 9; ++column)
            for (int row = 1; row <= 3; ++row)
                QVERIFY2(table()->columnWidth(column - 1) >=
                             table()->fontMetrics().horizontalAdvance(cell(row, column)) + 4,
                         qPrintable(cell(row, column)));
    }

    void theColumnsShareTheWindowAsDesignedWithNoneCutOff() {
        prepareThree();
        compareAnalyses();
        // A twip is 1/1440 inch, so at 96 dots per inch the designed size is 640 by 480 pixels.
        QCOMPARE(main().size(), QSize(twipsToPixels(9600), twipsToPixels(7200)));  // the designed size
        // Used at two window sizes; stops at the first cell whose text, with 4 pixels of room, is
        // wider than its column.
        const auto numbersWhole = [this] {
            for (int column = 3; column <= 9; ++column)
                for (int row = 1; row <= 3; ++row)
                    if (table()->columnWidth(column - 1) <
                        table()->fontMetrics().horizontalAdvance(cell(row, column)) + 4)
                        return false;
            return true;
        };
        // At the designed size the nine columns end inside the window, the
        // "2-tailed" one too, and every number is whole.
        QVERIFY2(table()->horizontalHeader()->length() <= table()->viewport()->width(),
                 qPrintable(QString::number(table()->horizontalHeader()->length()) + " > " +
                            QString::number(table()->viewport()->width())));
        QVERIFY(numbersWhole());
        // Where the window leaves room enough, each column has its share of
        // the width: 1/7, 1/8, 1/15, 1/15, 1/10, 1/10, 1/8, 1/10, 1/10.
        main().resize(1600, 600);
        QCoreApplication::processEvents();
        // The shares are taken in whole twips and turned into pixels afterwards, and the expected
        // value has to round in the same order. A width of 24000 twips gives 24000 / 7 = 3428 for
        // column 1. Together the shares make about 93 percent, which leaves room for the
        // row-number column.
        const int w = static_cast<int>(std::lround(pixelsToTwips(window()->width(), window())));
        const int divisors[] = {7, 8, 15, 15, 10, 10, 8, 10, 10};
        for (int column = 1; column <= 9; ++column)
            QCOMPARE(table()->columnWidth(column - 1), twipsToPixels(w / divisors[column - 1], window()));
        QVERIFY(numbersWhole());
    }

    void theDeleteKeyDeletesWholeRowsWithoutAQuestion() {
        prepareThree();
        compareAnalyses();
        // Remembered so that after the deletion row 3 can be recognised in its new place, row 2.
        const QString third = cell(3, 2);
        // A cell alone: the key is the table's own, and does nothing.
        clickRow(2);
        QTest::keyClick(table(), Qt::Key_Delete);
        QCOMPARE(table()->model()->rowCount(), 3);

        // Clicks the middle of row 2's number (section 1), which selects the row as a whole.
        // Section positions are relative to the header's viewport, so the click goes to that
        // viewport.
        QTest::mouseClick(table()->verticalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(table()->verticalHeader()->width() / 2,
                                 table()->verticalHeader()->sectionViewportPosition(1) +
                                     table()->verticalHeader()->sectionSize(1) / 2));
        // allColumns separates a selected row from a selected cell, and the Delete key acts on the
        // former. The default block stands in when nothing is selected, so the check can be made
        // without a test for an empty value.
        QCOMPARE(window()->selectedBlock().value_or(GridBlock{}).allColumns, true);
        QTest::keyClick(table(), Qt::Key_Delete);
        QCOMPARE(table()->model()->rowCount(), 2);
        QCOMPARE(cell(2, 2), third);
        QCOMPARE(rowColour(1), kRed);
        QCOMPARE(rowColour(2), kBlue);
        // The first row becomes current again, hence the red row 1, and row 2's difference is
        // computed against it.
        QCOMPARE(table()->currentIndex().row(), 0);
        QVERIFY(!cell(2, 5).isEmpty());
    }

    void deleteRowsAsksFirst() {
        prepareThree();
        compareAnalyses();
        clickRow(3, 2);
        MessageSeen seen;
        // The same question is refused through the menu and accepted through the toolbar, so both
        // ways to the command are covered.
        pressInNextMessageBox(QMessageBox::No, &seen);
        main().menuAction(MenuItem::EditDelete)->trigger();
        QCOMPARE(seen.text, QStringLiteral("Delete the current row?"));
        QCOMPARE(seen.title, QStringLiteral("DELETE ROW?"));
        QCOMPARE(table()->model()->rowCount(), 3);
        pressInNextMessageBox(QMessageBox::Yes, &seen);
        main().toolAction(ToolButton::Delete)->trigger();
        QCOMPARE(table()->model()->rowCount(), 2);
        // The deleted row 3 was the red one; the comparison falls back to row 1.
        QCOMPARE(rowColour(1), kRed);
    }

    void theCompareButtonHidesAndShowsTheWindowWithItsPressedState() {
        prepareThree();
        QAction* compare = main().toolAction(ToolButton::Compare);
        compare->trigger();
        QVERIFY(main().comparisonWindowVisible());
        QVERIFY(compare->isChecked());
        // While the comparison is active, commands that belong to the analysis window are switched
        // off and Delete is on; hiding the window must reverse this.
        QVERIFY(!main().menuAction(MenuItem::FileNew)->isEnabled());
        QVERIFY(!main().toolAction(ToolButton::Analyze)->isEnabled());
        QVERIFY(main().toolAction(ToolButton::Delete)->isEnabled());
        QVERIFY(!main().menuAction(MenuItem::AnalyzeCompare)->isEnabled());
        QCOMPARE(table()->model()->rowCount(), 3);

        compare->trigger();
        QVERIFY(!main().comparisonWindowVisible());
        QVERIFY(!compare->isChecked());
        QCOMPARE(main().windowTitle(), QStringLiteral("Titrex"));
        QVERIFY(main().menuAction(MenuItem::FileNew)->isEnabled());
        QVERIFY(main().menuAction(MenuItem::AnalyzeCompare)->isEnabled());
        QVERIFY(main().toolAction(ToolButton::Analyze)->isEnabled());
        // Hiding the comparison gives the keyboard back to the analysis window's name box, not
        // merely its place on the screen.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(analysisWindow().nameBox()));
        QVERIFY(main().analysisSubWindow()->isMaximized());

        // Written while the comparison is hidden, so the fourth row can only come from reading the
        // folder again.
        writeAnalysis("added.txa", "Added", "-5.00000", "0.1000");
        compare->trigger();
        QVERIFY(main().comparisonWindowVisible());
        QVERIFY(compare->isChecked());
        QCOMPARE(table()->model()->rowCount(), 4);  // built afresh from the folder
    }

    void insertNeverReachesTheAnalysisGridBehindTheComparison() {
        prepareThree();
        // Leaves unsaved data in the analysis grid, which is why opening the comparison below
        // brings a question to answer.
        typeAnalysisRow(analysisWindow(), 1, {"1000", "20", "24"});
        clickAnalysisCell(analysisWindow(), 1, 1);  // the grid has the keyboard focus
        QVERIFY(main().toolAction(ToolButton::Insert)->isEnabled());
        auto* toolbar = main().findChild<QToolBar*>(QStringLiteral("tool"));
        pressInNextMessageBox(QMessageBox::No);  // not saved first
        // Clicks the button's own widget instead of calling trigger(), so the button's enabled
        // state and its effect on the keyboard focus take part as they do for a user.
        QTest::mouseClick(toolbar->widgetForAction(main().toolAction(ToolButton::Compare)), Qt::LeftButton);
        QVERIFY(main().comparisonWindowVisible());
        QVERIFY(!main().toolAction(ToolButton::Insert)->isEnabled());
        QVERIFY(!main().menuAction(MenuItem::EditInsert)->isEnabled());
        bool asked = false;
        // Would accept a question if Insert asked one, so a wrongly routed command would show both
        // in the flag and in the grid.
        whenModalOpens<QMessageBox>([&asked](QMessageBox* box) {
            asked = true;
            box->button(QMessageBox::Yes)->click();
        });
        QTest::mouseClick(toolbar->widgetForAction(main().toolAction(ToolButton::Insert)), Qt::LeftButton);
        // Gives a box that opens late the chance to appear before the waiting answer is dropped
        // and the flag is read.
        QCoreApplication::processEvents();
        dropLeftoverAnswers();
        QVERIFY(!asked);
        QCOMPARE(m_program->analysis().document().grid.cellText(1, 1), std::string("1000"));
        // Back in the analysis window, the grid's own focus rules again.
        QTest::mouseClick(toolbar->widgetForAction(main().toolAction(ToolButton::Compare)), Qt::LeftButton);
        clickAnalysisCell(analysisWindow(), 1, 1);
        QVERIFY(main().toolAction(ToolButton::Insert)->isEnabled());
        QVERIFY(main().menuAction(MenuItem::EditInsert)->isEnabled());
    }

    void theWindowsCloseBoxHidesItAsTheButtonDoes() {
        prepareThree();
        compareAnalyses();
        QMdiSubWindow* frame = nullptr;
        // The close box belongs to the MDI frame around the widget, so the frame is looked up by
        // the widget it holds.
        for (QMdiSubWindow* sub : main().findChild<QMdiArea*>()->subWindowList())
            if (sub->widget() == window()) frame = sub;
        QVERIFY(frame != nullptr);
        frame->close();
        QVERIFY(!main().comparisonWindowVisible());
        QCoreApplication::processEvents();  // the close box's click has been handled
        QCOMPARE(main().windowTitle(), QStringLiteral("Titrex"));
        QVERIFY(!main().toolAction(ToolButton::Compare)->isChecked());
        QVERIFY(main().menuAction(MenuItem::FileNew)->isEnabled());
        // Closing puts the blank table of 100 rows back, and opening again builds the three rows
        // from the folder.
        QCOMPARE(grid().rowCount(), 100);
        QVERIFY(main().analysisSubWindow()->isMaximized());
        main().menuAction(MenuItem::AnalyzeCompare)->trigger();
        QVERIFY(main().comparisonWindowVisible());
        QCOMPARE(grid().rowCount(), 3);
    }

    // Open, Save, Copy, Print and Delete go to the comparison window while it
    // is visible, even when the analysis window is the active one.
    void theCommandsFollowTheTargetRule() {
        prepareThree();
        compareAnalyses();
        const QString other = path("other");
        // Made after the comparison was built, so the folder and its file play no part in the
        // three rows.
        QDir().mkpath(other);
        std::ofstream((other + "/fourth.txa").toStdString(), std::ios::binary)
            << reportText("Fourth", "-5.00000", "0.1000");
        // The program's own printer, held by reference: the settings made here apply to both
        // printouts below, and just the output file's name changes between them.
        QPrinter& printer = m_program->platform().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        // Stands in for the print dialog and accepts at once, so no dialog waits for a user.
        m_program->platform().setPrintDialogAnswer([] { return true; });

        // Open: a row at the end of the table, not the analysis window's file.
        answerNextFileDialog(*m_program, other + "/fourth.txa");
        main().menuAction(MenuItem::FileOpen)->trigger();
        QVERIFY(activateMainAgain());
        QCOMPARE(table()->model()->rowCount(), 4);
        QCOMPARE(cell(4, 2), QStringLiteral("Fourth"));
        // Opening a file makes its folder the data folder. The comparison opened again further
        // down therefore has one row and not four.
        QCOMPARE(QString::fromStdString(m_program->shell().settings().dataDirectory), other);
        QCOMPARE(m_program->analysis().document().analysisName, std::string());

        // Copy: the table as TAB text.
        main().menuAction(MenuItem::FileCopy)->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text().toStdString(), comparisonClipboardText(grid().table()));

        // Save: the comparison file's dialog, offering the file just opened.
        QString title, proposed;
        whenModalOpens<QFileDialog>([&](QFileDialog* dialog) {
            title = dialog->windowTitle();
            proposed = dialog->selectedFiles().value(0);
            dialog->reject();
        });
        main().toolAction(ToolButton::Save)->trigger();
        QVERIFY(activateMainAgain());
        QCOMPARE(title, QStringLiteral("Titrex Comparison File"));
        QCOMPARE(proposed, other + "/fourth.txa");

        // Print: the comparison.
        printer.setOutputFileName(path("first.pdf"));
        main().toolAction(ToolButton::Print)->trigger();
        QVERIFY(readPdf(path("first.pdf")).joined().contains(QStringLiteral("Comparison Row:")));

        // With the analysis window active (the user clicks into its grid) the
        // commands still come here, to the blank table of an inactive window.
        typeAnalysisRow(analysisWindow(), 1, {"100", "3", "24"});
        QCOMPARE(main().activeChild(), ChildWindow::Analysis);
        QVERIFY(main().comparisonWindowVisible());
        QCOMPARE(main().windowTitle(), QStringLiteral("Titrex"));
        QVERIFY(main().menuAction(MenuItem::AnalyzeCompare)->isEnabled());
        QCOMPARE(grid().rowCount(), 100);
        main().menuAction(MenuItem::FileCopy)->trigger();
        // Eight tabs and a line end are one row of nine empty columns.
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("\t\t\t\t\t\t\t\t\r\n")));
        MessageSeen seen;
        pressInNextMessageBox(QMessageBox::Yes, &seen);
        // Deactivation disabled Delete Row(s) on both surfaces; the routing
        // behind them still sends it here.
        m_program->shell().menuClicked(MenuItem::EditDelete);
        QCOMPARE(seen.title, QStringLiteral("DELETE ROW?"));
        QCOMPARE(grid().rowCount(), 0);
        // The typed row is still there, so the deletion emptied the comparison's blank table and
        // did not touch the analysis.
        QCOMPARE(m_program->analysis().document().grid.lastDataRow(), 1);

        // Hidden, the commands go to the analysis window again.
        pressInNextMessageBox(QMessageBox::No);  // not saving the typed row first
        main().menuAction(MenuItem::AnalyzeCompare)->trigger();
        QCOMPARE(main().activeChild(), ChildWindow::Comparison);
        QCOMPARE(grid().rowCount(), 1);  // the data folder is now the other folder
        main().toolAction(ToolButton::Compare)->trigger();
        QVERIFY(!main().comparisonWindowVisible());

        main().menuAction(MenuItem::FileCopy)->trigger();
        // The text now starts with the analysis table's heading, which tells it from the tab-only
        // text copied before.
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("Row\t")));
        whenModalOpens<QFileDialog>([&](QFileDialog* dialog) {
            title = dialog->windowTitle();
            dialog->reject();
        });
        main().menuAction(MenuItem::FileSave)->trigger();
        QVERIFY(activateMainAgain());
        QCOMPARE(title, QStringLiteral("Titrex Analysis File"));
        printer.setOutputFileName(path("second.pdf"));
        main().menuAction(MenuItem::FilePrint)->trigger();
        const QString printed = readPdf(path("second.pdf")).joined();
        QVERIFY2(!printed.contains(QStringLiteral("Comparison")) && printed.contains(QStringLiteral("Dose")),
                 qPrintable(printed));
        answerNextFileDialog(*m_program, other + "/fourth.txa");
        std::vector<MessageSeen> questions;
        // Answered in this order: the first question comes before the one about appending. With No
        // to both, the file takes the place of the typed data, as the analysis name below shows.
        pressInMessageBoxes({QMessageBox::No, QMessageBox::No}, &questions);
        main().menuAction(MenuItem::FileOpen)->trigger();
        QCOMPARE(questions.size(), std::size_t{2});
        QCOMPARE(questions[1].title, QStringLiteral("APPEND DATA?"));
        QCOMPARE(m_program->analysis().document().analysisName, std::string("Fourth"));
        QCOMPARE(grid().rowCount(), 100);  // the hidden window's blank table is untouched
    }

    void printingIntoAPdf() {
        prepareThree();
        compareAnalyses();
        const QString pdf = path("comparison.pdf");
        QPrinter& printer = m_program->platform().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        m_program->platform().setPrintDialogAnswer([] { return true; });
        QTest::keyClick(table(), Qt::Key_P, Qt::ControlModifier);
        const PdfText text = readPdf(pdf);
        QVERIFY2(!text.words.empty(), "pdftotext (poppler-utils) reads the printout back");
        // The printed lines are 720 points long, while upright Letter paper is 612 points wide and
        // A4 595, so they need the paper turned.
        QVERIFY2(text.pageWidth > text.pageHeight, "landscape");
        const QString joined = text.joined();
        // The texts must follow one another in reading order. The date is formatted in English
        // whatever the system's locale, and the column headings can be written as one string
        // because words on a line are joined with single blanks.
        const QStringList expectedInOrder = {
            QStringLiteral("Titrex - Comparisons of the Ratio of Proportions"),
            QLocale(QLocale::English).toString(QDate::currentDate(), QStringLiteral("MMMM dd, yyyy")),
            QStringLiteral("Difference Test for the"),
            QStringLiteral("Titrex Filename Analysis Name Proportion Log Prop. Prop.'s Prop.'s Ratio of Prop.'s "
                           "1-tailed 2-tailed"),
            QStringLiteral("Comparison Row:"),
        };
        // Each search starts where the last find ended, so a text that stands too early on the
        // page does not count.
        qsizetype at = 0;
        for (const QString& expected : expectedInOrder) {
            const qsizetype found = joined.indexOf(expected, at);
            QVERIFY2(found >= 0, qPrintable("missing in order: " + expected + "\n" + joined));
            at = found + expected.size();
        }
        // Compares the first 11 characters, since the printed name column may cut a long name:
        // "Bone marrow CFU assay" is looked for as "Bone marrow".
        for (int row = 1; row <= 3; ++row) QVERIFY2(joined.contains(cell(row, 2).left(11)), qPrintable(cell(row, 2)));
        // The title stands at the left edge of the printable area: no margin.
        const double printableLeft = printer.pageLayout().paintRectPoints().left();
        // The first word in reading order begins the title. The 1.5 points allow for the
        // whole-point rectangle and the small gap beside a letter.
        QVERIFY2(std::abs(text.words.front().x - printableLeft) < 1.5,
                 qPrintable(QString::number(text.words.front().x)));
        // A long-form line is not wrapped: its last word, the two-tailed p,
        // stands on the line of its first.
        const QString lastP = cell(2, 9);
        // Finds row 2's line by the first part of its confidence interval, the text up to the
        // first blank, because pdftotext splits the interval into words.
        const auto found = std::find_if(text.words.begin(), text.words.end(),
                                        [&](const PdfWord& w) { return w.text == cell(2, 7).section(' ', 0, 0); });
        QVERIFY(found != text.words.end());
        const double y = found->y;
        // Exact equality of y works because readPdf rounded it to whole points. The p value must
        // also stand to the right of the interval.
        QVERIFY(std::any_of(text.words.begin(), text.words.end(),
                            [&](const PdfWord& w) { return w.y == y && w.text == lastP && w.x > found->x; }));
        // Courier New 10 pt: 120 characters take 720 points.
        const auto rule = std::find_if(text.words.begin(), text.words.end(), [](const PdfWord& w) {
            // A rule that was wrapped or cut at the paper's edge would not come back as a single
            // word of 120 characters.
            return w.text.startsWith(QStringLiteral("=====")) && w.text.size() == 120;
        });
        QVERIFY(rule != text.words.end());
    }

    void aFailedSaveSaysSo() {
        prepareThree();
        compareAnalyses();
        // A name that leads into a folder that is not there: no file can be
        // made, not even by the superuser.
        QVERIFY(QFile::link(path("gone/three.txc"), path("three.txc")));
        answerNextFileDialog(*m_program, path("three.txc"));
        MessageSeen seen;
        // Both answers are queued before the one command, because the message box opens in the
        // same call that showed the file dialog.
        pressInNextMessageBox(QMessageBox::Ok, &seen);
        main().menuAction(MenuItem::FileSave)->trigger();
        QCOMPARE(seen.title, QStringLiteral("FILE NOT SAVED"));
        QVERIFY2(seen.text.startsWith(QStringLiteral("The Titrex comparison file was not saved:")),
                 qPrintable(seen.text));
        // A failed save, too, must take the hourglass away.
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    // ---- the Groups view

    void theGroupsViewStandsBelowTheTable() {
        prepareGroups();
        compareAnalyses();
        QCOMPARE(window()->groupsCaption()->text(),
                 QStringLiteral("Groups: all 4 analyses of the table. Select rows to compare only those."));
        // Four analyses, their 4 * 3 / 2 = 6 pairs and one line for all of them together: 11 rows.
        QCOMPARE(groups()->rowCount(), 4 + 6 + 1);
        QCOMPARE(groups()->headerData(kGroupsRatio, Qt::Horizontal).toString(), QStringLiteral("Ratio"));
        QStringList frequencies;
        for (int row = 0; row < 4; ++row) frequencies << groupsCell(row, kGroupsFrequency);
        // Searched for among the four frequencies, so the order of the files does not matter.
        QVERIFY2(frequencies.contains(QStringLiteral("1 in 586")), qPrintable(frequencies.join(',')));
        // Counted from 0, row 10 is the last of the 11.
        QCOMPARE(groupsCell(10, kGroupsAnalyses), QStringLiteral("All"));
        // Both show at once, the table above the Groups view.
        QVERIFY(table()->isVisible() && window()->groupsTable()->isVisible());
        // Both corners are mapped into the comparison window, since positions in two different
        // widgets cannot be compared directly.
        QVERIFY(table()->mapTo(window(), QPoint(0, 0)).y() <
                window()->groupsTable()->mapTo(window(), QPoint(0, 0)).y());
        QVERIFY(window()->groupsCopyButton()->isEnabled());
    }

    void selectingRowsNarrowsTheGroups() {
        prepareGroups();
        compareAnalyses();
        // Model rows 1 and 2 over all nine columns are the rows the user sees as 2 and 3.
        const QModelIndex from = table()->model()->index(1, 0), to = table()->model()->index(2, 8);
        table()->selectionModel()->select(QItemSelection(from, to), QItemSelectionModel::ClearAndSelect);
        // The Groups view may follow the selection with a delay, so the check is repeated for up
        // to 5 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(window()->groupsCaption()->text(),
                                  QStringLiteral("Groups: rows 2 to 3, as selected."), 5000);
        // Two analyses, one pair and the line for all.
        QCOMPARE(groups()->rowCount(), 2 + 1 + 1);
        // The pair comes right after the two analyses and keeps the table's row numbers, 2 and 3,
        // instead of counting the selection from 1.
        QCOMPARE(groupsCell(2, kGroupsAnalyses), QStringLiteral("2 vs 3"));
    }

    void copyGroupsPutsTheTableOnTheClipboard() {
        prepareGroups();
        compareAnalyses();
        // Cleared first, so that text left on the clipboard cannot pass for the copy; the same is
        // done before the copy key is tried.
        QApplication::clipboard()->clear();
        QTest::mouseClick(window()->groupsCopyButton(), Qt::LeftButton);
        const QString copied = QApplication::clipboard()->text();
        QVERIFY2(copied.startsWith(QStringLiteral("Analyses\tName\tFrequency\t")), qPrintable(copied));
        // The clipboard must hold exactly the text made from the controller's groups, not a second
        // formatting of the view.
        QCOMPARE(copied, QString::fromStdString(groupsTabText(m_program->comparison()->groups())));
        // The copy key in the Groups table copies the whole of it too.
        QApplication::clipboard()->clear();
        window()->groupsTable()->setFocus();
        QTest::keySequence(window()->groupsTable(), QKeySequence::Copy);
        QCOMPARE(QApplication::clipboard()->text(), copied);
    }

    void saveGroupsWritesTheCsvFile() {
        prepareGroups();
        compareAnalyses();
        answerNextFileDialog(*m_program, path("groups.csv"));
        QTest::mouseClick(window()->groupsSaveButton(), Qt::LeftButton);
        QFile saved(path("groups.csv"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        QVERIFY2(bytes.startsWith("Analyses,Name,Frequency,Frequency 95% from,"), bytes.constData());
        // One heading line, 4 analyses, 6 pairs and the line for all: 12 line ends, so the last
        // line is ended too.
        QCOMPARE(bytes.count("\r\n"), 1 + 4 + 6 + 1);
    }
};

// Supplies main() with a QApplication and runs the private slots as tests, apart from
// initTestCase, init and cleanup, which Qt Test calls around them. The moc file has to be included
// below because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(ComparisonWindowTest)
#include "comparison_window_test.moc"
