/*
 * Uses the complete program as a person would, by keys, clicks, menu actions and answers to its
 * modal dialogs, and checks the outcome where it surfaces: in the document, the widgets, the
 * clipboard, the saved files and the printed PDFs, which pdftotext reads back. A saved file is
 * also handed to the command line program, to show that both agree on the format. Each test has a
 * newly started program, but the temporary folder is shared. The answer to a modal dialog has to
 * be arranged before the action that opens it, since that action does not return until the dialog
 * is closed.
 */
#include <QAbstractFileIconProvider>
#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QSplitter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <fstream>
#include <map>
#include <sstream>

#include "analysis/analysis_controller.h"
#include "analysis_typing.h"
#include "gui/analysis_widget.h"
#include "gui/desktop_application.h"
#include "gui/grid_view.h"
#include "gui/main_window.h"
#include "gui/qt_platform.h"
#include "gui/qt_text.h"
#include "modal_answers.h"
#include "shell/main_controller.h"
#include "started_program.h"
#include "support/four_row_example.h"

using namespace titrex;

namespace {

// Reads in binary mode, so that the CR LF line ends arrive unchanged and can be compared. A file
// that cannot be opened gives an empty string, which then shows up as a failed comparison.
QString fileBytes(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return QString::fromStdString(out.str());
}

}  // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test itself
// but supplies the rows with which its namesake is run.
class DesktopProgramTest : public QObject {
    Q_OBJECT

private:
    // Set by init() and ended by cleanup(). The accessors below dereference it unchecked, so they
    // may be used only while a test runs.
    std::unique_ptr<DesktopApplication> m_program;
    // Lives as long as the test object, so the files of one test are still there for the next.
    // Tests that use the same name write the file anew before they read it.
    QTemporaryDir m_folder;

    MainWindow& main() { return m_program->mainWindow(); }
    AnalysisWidget& window() { return m_program->analysisWidget(); }
    // A read-only view of the live document: calling it again after a command shows the new state.
    const AnalysisDocument& document() { return m_program->analysis().document(); }

    void clickCell(int row, int column) { clickAnalysisCell(window(), row, column); }
    static void type(const QString& text) { typeKeys(text); }
    void typeRow(int row, const std::vector<QString>& cells) { typeAnalysisRow(window(), row, cells); }
    // The data that report() is the expected result for. The rows, the name and that report belong
    // together, so a change to one needs a change to the others.
    void typeFourRowsAndName() {
        typeRow(1, {"1000", "20", "24"});
        typeRow(2, {"500", "14", "24"});
        typeRow(3, {"250", "8", "24"});
        typeRow(4, {"125", "4", "24"});
        typeAnalysisName(window(), "Spleen");
    }
    // The expected report with CR LF line ends, as the document holds it. Tests that compare it
    // with the text of a widget turn these into plain line feeds first.
    std::string report() const { return testing::fourRowsReport("Spleen"); }

    // Prints with Ctrl+P into a PDF of the test's folder, the print dialog
    // answered as by OK.
    QString printToPdf(const QString& name) {
        // The printer is set up before the key is sent, because the program prints with this same
        // object. Callers read the file as soon as they have its path, so the printing has to be
        // done by the time keyClick returns.
        const QString pdf = m_folder.filePath(name);
        QPrinter& printer = m_program->platform().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        m_program->platform().setPrintDialogAnswer([] { return true; });
        QTest::keyClick(window().nameBox(), Qt::Key_P, Qt::ControlModifier);
        return pdf;
    }
    struct PrintedWord {
        // Counted from 1, as printedWords() numbers the pages.
        int page;
        double y, x;  // points from the page's top left
        QString text;
    };
    // The printout's words in reading order, as pdftotext places them.
    static std::vector<PrintedWord> printedWords(const QString& pdf) {
        // Gives an empty list when pdftotext cannot be started or takes longer than 20 seconds, so
        // callers have to check for words before they use the first one.
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        if (!pdftotext.waitForFinished(20000)) return {};
        const QString boxes = QString::fromUtf8(pdftotext.readAllStandardOutput());
        // Captures the left edge, the top edge and the text, in that order. A word with xMin 72.5,
        // yMin 100.3 and the text Row becomes y 100, x 72.5 and "Row".
        const QRegularExpression word(
            QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
        std::vector<PrintedWord> words;
        int page = 0;
        // The piece before the first page tag holds no words and takes number 0, which makes the
        // first real page number 1.
        for (const QString& pageText : boxes.split(QStringLiteral("<page "))) {
            // The top edge is rounded to whole points, so that 100.3 and 99.8 both become 100 and
            // count as one line. The x keeps its fraction, because the tests measure tab stops
            // with it.
            for (const QRegularExpressionMatch& m : word.globalMatch(pageText))
                words.push_back({page, std::round(m.captured(2).toDouble()), m.captured(1).toDouble(),
                                 m.captured(3).replace(QStringLiteral("&amp;"), QStringLiteral("&"))});
            ++page;
        }
        // Compares page, then line, then place in the line, so that the result does not depend on
        // the order in which pdftotext lists the words.
        std::sort(words.begin(), words.end(), [](const PrintedWord& a, const PrintedWord& b) {
            return std::tie(a.page, a.y, a.x) < std::tie(b.page, b.y, b.x);
        });
        return words;
    }

private slots:
    void initTestCase() {
        // The file dialogs keep their history in a settings file of the
        // tests' own, not in the user's.
        QStandardPaths::setTestModeEnabled(true);
    }
    void init() {
        QVERIFY(m_folder.isValid());
        m_program = startedProgram();
        QVERIFY(m_program != nullptr);
    }
    // Qt Test calls this after a failed test too, so no program is left running into the next one.
    void cleanup() { endStartedProgram(m_program); }

    void startUpLeavesTheMainWindowWithTheAnalysisWindowMaximized() {
        QVERIFY(main().isVisible());
        QCOMPARE(main().windowTitle(), QStringLiteral("Titrex"));
        QVERIFY(main().analysisSubWindow()->isMaximized());
        // A splash that still exists but is hidden would pass; what must not be there is a visible
        // one.
        for (QWidget* top : QApplication::topLevelWidgets())
            QVERIFY2(!(top->objectName() == "TitleForm" && top->isVisible()), "the splash is closed");
        // The row commands are enabled only while the grid has the focus, which it does not have
        // at the start.
        QVERIFY(!main().menuAction(MenuItem::EditInsert)->isEnabled());
        QVERIFY(main().menuAction(MenuItem::AnalyzeChart)->isVisible());
        QCOMPARE(main().menuAction(MenuItem::AnalyzeChart)->text(), QStringLiteral("C&hart Analysis Results"));
        QCOMPARE(window().resultsPane()->toPlainText(), QStringLiteral("Analysis Results"));
        QCOMPARE(window().grid()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Dose"));
        QCOMPARE(window().grid()->model()->rowCount(), 100);
    }

    void theSplashIsAFramelessWindowOnTop() {
        main().showSplash();
        // A QPointer becomes null when its widget is destroyed. The last check therefore proves
        // that closeSplash() has deleted the splash by the time it returns, and not merely hidden
        // it.
        QPointer<QWidget> splash;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "TitleForm" && top->isVisible()) splash = top;
        QVERIFY(!splash.isNull());
        QVERIFY(splash->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(splash->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(splash->findChild<QWidget*>("legalNotice") != nullptr);
        main().closeSplash();
        QVERIFY(splash.isNull());
    }

    void typingTheExampleAndCtrlAShowsTheReport() {
        typeFourRowsAndName();
        QTest::keyClick(window().nameBox(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(document().resultsText, report());
        // QPlainTextEdit gives its lines back with a single line feed, so the CR LF of the report
        // is reduced before the comparison.
        QCOMPARE(window().resultsPane()->toPlainText(), toQt(report()).replace("\r\n", "\n"));
        QVERIFY(document().analysisChanged);
        QCOMPARE(window().nameBox()->text(), QStringLiteral("Spleen"));  // Ctrl+A selected nothing there
    }

    void ctrlAInAnOpenCellEditorCommitsTheCellFirst() {
        // Only three rows are typed by the helper. The fourth is entered by hand, so that its last
        // cell can be left with the editor open.
        typeRow(1, {"1000", "20", "24"});
        typeRow(2, {"500", "14", "24"});
        typeRow(3, {"250", "8", "24"});
        clickCell(4, 1);
        type("125");
        // Tab takes the cell and goes on to the next one in the row. The keys go to whatever has
        // the focus, because that is the open editor and not the grid itself.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        type("4");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        type("24");  // still being edited
        // Typing the name would take the focus away and commit the cell too early. Setting the
        // text from code leaves the focus alone but does not count as an edit by the user, so the
        // controller is told of the name directly.
        window().nameBox()->setText("Spleen");
        m_program->analysis().nameChangedByUser("Spleen");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        // Rows and columns of the document's grid count from 1: this is the Tested cell of the
        // fourth row.
        QCOMPARE(document().grid.cellText(4, 3), std::string("24"));
        QCOMPARE(document().resultsText, report());
    }

    void saveWritesExactlyTheReportShownThatTheCommandsReadBack() {
        typeFourRowsAndName();
        QTest::keyClick(window().nameBox(), Qt::Key_A, Qt::ControlModifier);
        const QString path = m_folder.filePath("spleen.txa");
        chooseInNextFileDialog(path);
        QTest::keyClick(window().nameBox(), Qt::Key_S, Qt::ControlModifier);
        // The file is the report as shown plus one closing line end, compared byte for byte.
        QCOMPARE(fileBytes(path), toQt(report()) + "\r\n");
        QVERIFY(!document().analysisChanged);
        // The title shows the path in lower case, and so does the table of the compare command
        // further down.
        QCOMPARE(main().windowTitle(), "Titrex - [" + path.toLower() + "]");

        QProcess titrex;
        // Runs the program of the build as a process of its own, so that nothing but the saved
        // file can carry the data over.
        titrex.start(QStringLiteral(TITREX_BINARY), {QStringLiteral("analyze"), path});
        QVERIFY(titrex.waitForFinished(20000));
        QCOMPARE(titrex.exitCode(), 0);
        const std::string analysed = titrex.readAllStandardOutput().toStdString();
        QVERIFY(analysed.find("    Log Proportion:          -6.37363       S.E. of Log Prop.:   0.1557") !=
                std::string::npos);
        // The figures belong together: the exponential of -6.37363 is about 0.001706, which is 1
        // in 586.
        QVERIFY(analysed.find("Frequency:           1 in 586") != std::string::npos);
        titrex.start(QStringLiteral(TITREX_BINARY), {QStringLiteral("compare"), QStringLiteral("--table"), path});
        QVERIFY(titrex.waitForFinished(20000));
        QCOMPARE(titrex.exitCode(), 0);
        // One line of nine fields parted by tabs. For a single file only the path, the name, the
        // log proportion and its standard error are filled, and the other five stay empty.
        QCOMPARE(QString::fromUtf8(titrex.readAllStandardOutput()),
                 path.toLower() + QStringLiteral("\tSpleen\t-6.37363\t0.1557\t\t\t\t\t\r\n"));
    }

    void anEditAfterTheAnalysisIsWhatSaveWrites() {
        typeFourRowsAndName();
        QTest::keyClick(window().nameBox(), Qt::Key_A, Qt::ControlModifier);
        // Changes the responses of the fourth row from 4 to 9 after the report was made.
        clickCell(4, 2);
        type("9");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        // The edit alone does not analyse again: the pane goes on showing the report of the old
        // data.
        QCOMPARE(window().resultsPane()->toPlainText(), toQt(report()).replace("\r\n", "\n"));
        const QString path = m_folder.filePath("edited.txa");
        answerNextFileDialog(*m_program, path);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        const QString saved = fileBytes(path);
        // In the written table a short cell is followed by two tabs. The row must carry the new 9,
        // and the check after it makes sure that the old 4 is not written as well.
        QVERIFY2(saved.contains(QStringLiteral("\r\n4\t\t125\t\t9\t\t24\t\t\r\n")), qPrintable(saved));
        QVERIFY2(!saved.contains(QStringLiteral("\t\t4\t\t24")), "no table of the old data");
        QVERIFY(!document().analysisChanged);
    }

    void openAsksToAppendWithNoAsTheDefault() {
        const QString path = m_folder.filePath("more.txt");
        // Two rows of dose, responses and tested, without row numbers or captions.
        std::ofstream(path.toStdString(), std::ios::binary) << "40\t2\t24\r\n30\t1\t24\r\n";
        typeRow(1, {"1000", "20", "24"});
        answerNextFileDialog(*m_program, path);
        std::vector<MessageSeen> seen;
        // The answers are given in the order of the questions: No to saving the typed row, then
        // Yes to appending, although No is the default there.
        pressInMessageBoxes({QMessageBox::No, QMessageBox::Yes}, &seen);
        main().menuAction(MenuItem::FileOpen)->trigger();
        QCOMPARE(seen.size(), std::size_t{2});
        QCOMPARE(seen[0].text, QStringLiteral("Save the current Titrex analysis file?"));
        QCOMPARE(seen[1].title, QStringLiteral("APPEND DATA?"));
        QCOMPARE(seen[1].text, QStringLiteral("Append this data to the existing data?"));
        QCOMPARE(seen[1].defaultButton, QMessageBox::No);
        // The typed row keeps place 1, so the two rows of the file land in 2 and 3.
        QCOMPARE(document().grid.cellText(3, 1), std::string("30"));
        QCOMPARE(main().windowTitle(), QStringLiteral("Titrex"));
        // The model counts from 0, so its index (2, 0) is the cell that the document calls (3, 1).
        // Both are read to show that the view follows the document.
        QCOMPARE(window().grid()->model()->data(window().grid()->model()->index(2, 0)).toString(),
                 QStringLiteral("30"));
    }

    void newEmptiesTheGridAfterItsQuestion() {
        typeRow(1, {"1000", "20", "24"});
        MessageSeen seen;
        pressInNextMessageBox(QMessageBox::No, &seen);
        QTest::keyClick(window().nameBox(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(seen.text, QStringLiteral("Save the Titrex analysis file?"));
        // A last data row of 0 means that the grid holds no data.
        QCOMPARE(document().grid.lastDataRow(), 0);
        QCOMPARE(window().grid()->model()->data(window().grid()->model()->index(0, 0)).toString(), QString());
        QCOMPARE(main().focusWidget(), static_cast<QWidget*>(window().nameBox()));
    }

    void copyPutsTheTableOnTheClipboard() {
        typeRow(1, {"100", "3", "24", "pilot"});
        main().menuAction(MenuItem::FileCopy)->trigger();
        // The caption line is followed only by the rows that hold data, not by all hundred, and
        // the last line has no line end.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("Row\tDose\tResponses\tTested\tComments\r\n1\t100\t3\t24\tpilot"));
    }

    void printingAReportIntoAPdf() {
        typeFourRowsAndName();
        QTest::keyClick(window().nameBox(), Qt::Key_A, Qt::ControlModifier);
        const QString pdf = printToPdf("report.pdf");
        const std::vector<PrintedWord> words = printedWords(pdf);
        QVERIFY(!words.empty());
        // The words are in reading order, so the first one belongs to the title, and its x is the
        // left edge of the text.
        const double firstLeft = words.front().x;
        QStringList texts;
        for (const PrintedWord& w : words) texts << w.text;
        const QString text = texts.join(QLatin1Char(' '));
        // Words are joined by single blanks, whatever space lies between them on paper. The date
        // is spelled in English whatever the language of the machine.
        const QStringList expectedInOrder = {
            QStringLiteral("Titrex"),
            QLocale(QLocale::English).toString(QDate::currentDate(), QStringLiteral("MMMM dd, yyyy")),
            QStringLiteral("Analysis Name: Spleen Iterations: 4"),
            QStringLiteral("Proportion: 0.0017060 Frequency: 1 in 586"),
            QStringLiteral("Log Proportion: -6.37363 S.E. of Log Prop.: 0.1557"),
            QStringLiteral("Degrees of Freedom: 3 END"),
            QStringLiteral("Row Dose Responses Tested Comments 1 1000 20 24 2 500 14 24 3 250 8 24 4 125 4 24")};
        qsizetype at = 0;
        // Each piece is looked for only behind the end of the one before, so the loop checks the
        // order as well as the presence.
        for (const QString& expected : expectedInOrder) {
            const qsizetype found = text.indexOf(expected, at);
            QVERIFY2(found >= 0, qPrintable("missing in order: " + expected + "\n" + text));
            at = found + expected.size();
        }
        // The title stands 700 twips (35 points) inside the printable area.
        const double printableLeft = m_program->platform().printer().pageLayout().paintRectPoints().left();
        // The distance counts from the left edge of the printable area, which depends on the page
        // layout, so that edge is added. A deviation below 1.5 points is allowed.
        QVERIFY2(std::abs(firstLeft - (printableLeft + 35)) < 1.5, qPrintable(QString::number(firstLeft)));
    }

    void theDataTablePrintsARowALineAtItsTabStops_data() {
        // The name and the type have to match the QFETCH in the test, which looks the value up by
        // them.
        QTest::addColumn<bool>("analysed");
        // clang-format off
        QTest::newRow("the report") << true;
        QTest::newRow("the data alone") << false;
        // clang-format on
    }
    void theDataTablePrintsARowALineAtItsTabStops() {
        QFETCH(bool, analysed);
        typeFourRowsAndName();
        // Without this key there is no report, and the print holds the data alone. The table has
        // to look the same in both cases.
        if (analysed) QTest::keyClick(window().nameBox(), Qt::Key_A, Qt::ControlModifier);
        const QString pdf = printToPdf("table.pdf");

        QProcess pdftotext;
        // With -layout the words that stand side by side on paper stay on one line of the text,
        // which lets a table row be matched as a whole.
        pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY2(pdftotext.waitForFinished(20000), "pdftotext (poppler-utils) reads the printout back");
        const QStringList lines = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(QLatin1Char('\n'));
        const QStringList tableLines = {"Row Dose Responses Tested Comments", "1 1000 20 24", "2 500 14 24",
                                        "3 250 8 24", "4 125 4 24"};
        qsizetype at = 0;
        for (const QString& expected : tableLines) {
            // Escaping puts a backslash before each blank, and the replacement turns that pair
            // into "one or more spaces". "1 1000 20 24" thus matches with any spacing, but not
            // with anything else on its line.
            QString pattern = QRegularExpression::escape(expected);
            pattern.replace(QLatin1String("\\ "), QLatin1String("\\s+"));
            const QRegularExpression line(QStringLiteral("^\\s*") + pattern + QStringLiteral("\\s*$"));
            // The search goes on from the last hit. It need not step past it, because the expected
            // lines differ and one line cannot match two of them.
            at = lines.indexOf(line, at);
            QVERIFY2(at >= 0, qPrintable("not a line of its own: " + expected + "\n" + lines.join('\n')));
        }

        // The written table leaves two TABs after a short cell and one after
        // a long one: with stops every 960 twips (48 points) from the
        // margin, every row's cells start 0, 2, 4 and 6 stops in, the
        // captions' last at 8.
        const std::vector<PrintedWord> words = printedWords(pdf);
        const double margin = m_program->platform().printer().pageLayout().paintRectPoints().left() + 35;
        // One entry for each printed line, from top to bottom, with the distances of its words
        // from the margin in tab stops: a word 96 points in is at 96 / 48 = 2. The key leaves out
        // the page, so the table has to lie on a single page.
        std::map<double, std::vector<double>> stopsOfLine;
        bool inTable = false;
        for (const PrintedWord& w : words) {
            // Stays true from the word "Row" on. Everything printed after the table would be
            // counted too.
            inTable = inTable || w.text == QLatin1String("Row");
            if (inTable) stopsOfLine[w.y].push_back((w.x - margin) / 48);
        }
        // The captions and the four rows of data, and nothing below them.
        QCOMPARE(stopsOfLine.size(), std::size_t{5});
        for (const auto& [y, stops] : stopsOfLine) {
            // Five words can only be the captions; the rows have no comment and so stop at four.
            const std::vector<double> expected = stops.size() == 5 ? std::vector<double>{0, 2, 4, 6, 8}
                                                                   : std::vector<double>{0, 2, 4, 6};
            QCOMPARE(stops.size(), expected.size());
            for (std::size_t i = 0; i < stops.size(); ++i)
                QVERIFY2(std::abs(stops[i] - expected[i]) < 0.03, qPrintable(QString::number(stops[i])));
        }
    }

    void aPrintToAFileProposesTheAnalysisNameInTheDataFolder() {
        typeFourRowsAndName();
        m_program->shell().settings().dataDirectory = m_folder.path().toStdString();
        QString proposed;
        // Looks into Qt's own print dialog for its file name field. If the field is not found, the
        // proposal stays empty and the comparison fails. The dialog has to be rejected, or the key
        // press below would not return.
        whenModalOpens<QPrintDialog>([&proposed](QPrintDialog* dialog) {
            if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("filename"))) proposed = field->text();
            dialog->reject();
        });
        QTest::keyClick(window().nameBox(), Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(proposed, m_folder.filePath("Spleen.pdf"));
    }

    void theFileDialogsNeverReadTheFilesTheyList_data() {
        QTest::addColumn<bool>("saving");
        // clang-format off
        QTest::newRow("open") << false;
        QTest::newRow("save") << true;
        // clang-format on
    }
    void theFileDialogsNeverReadTheFilesTheyList() {
        // A file that its content would call a PDF document: a dialog that
        // reads what it lists to guess types would read it, and it would
        // hang on a file that never ends, such as /proc/kmsg.
        QFETCH(bool, saving);
        const QString path = m_folder.filePath("no-extension");
        std::ofstream(path.toStdString(), std::ios::binary) << "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
        // A check of the test itself: unless the content really leads to a PDF type, the dialog's
        // not naming one would prove nothing.
        const QString byContent = QMimeDatabase().mimeTypeForFile(path).name();
        QCOMPARE(byContent, QStringLiteral("application/pdf"));  // the guess the dialogs must not make
        // Makes the analysis a changed one, so that opening a file asks about saving first.
        typeRow(1, {"1000", "20", "24"});
        // The counterpart: the type of this file follows from its name, and the dialog must still
        // be able to tell it.
        const QString analysisFile = m_folder.filePath("spleen.txa");
        std::ofstream(analysisFile.toStdString(), std::ios::binary) << "100\t3\t24\r\n";
        QString typeShown, iconShown, analysisType;
        bool dialogSeen = false;
        whenModalOpens<QFileDialog>([&](QFileDialog* dialog) {
            dialogSeen = true;
            // Asks the dialog's own icon provider about the files. Without a provider the texts
            // stay empty, which the check on typeShown below turns into a failure.
            if (const QAbstractFileIconProvider* icons = dialog->iconProvider()) {
                typeShown = icons->type(QFileInfo(path));
                iconShown = icons->icon(QFileInfo(path)).name();
                analysisType = icons->type(QFileInfo(analysisFile));
            }
            dialog->reject();
        });
        if (saving) {
            QTest::keyClick(window().nameBox(), Qt::Key_S, Qt::ControlModifier);
        } else {
            // Has to be arranged before the key, as the question comes ahead of the file dialog.
            // Saving asks nothing first.
            pressInNextMessageBox(QMessageBox::No);  // the save question first
            QTest::keyClick(window().nameBox(), Qt::Key_O, Qt::ControlModifier);
        }
        QVERIFY(dialogSeen);
        QVERIFY(!typeShown.isEmpty());
        QVERIFY2(!typeShown.contains(QLatin1String("PDF"), Qt::CaseInsensitive), qPrintable(typeShown));
        QVERIFY2(!iconShown.contains(QLatin1String("pdf"), Qt::CaseInsensitive), qPrintable(iconShown));
        QCOMPARE(analysisType, QStringLiteral("Titrex Analysis File"));
    }

    void everyButtonOfTheSaveQuestionHasAnAccessKey() {
        typeRow(1, {"1000", "20", "24"});
        QStringList buttons;
        bool answered = false;
        whenModalOpens<QMessageBox>([&](QMessageBox* box) {
            for (QAbstractButton* button : box->buttons()) buttons << button->text();
            // The box may be destroyed while the wait below handles events, and the QPointer then
            // reads null instead of dangling.
            QPointer<QMessageBox> open(box);
            QTest::keyClick(box, Qt::Key_C);  // as the user presses C
            QTest::qWait(400);                // the button's animated click
            answered = open.isNull() || !open->isVisible();
            // When the key did not work, the box is closed by its button, so that the test fails
            // instead of hanging in the open dialog.
            if (!answered) open->button(QMessageBox::Cancel)->click();
        });
        QTest::keyClick(window().nameBox(), Qt::Key_N, Qt::ControlModifier);
        QVERIFY2(answered, "C answers the box");
        // Sorted because the order of the buttons in a message box depends on the platform's
        // style.
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"&Cancel", "&No", "&Yes"}));
        QCOMPARE(document().grid.cellText(1, 1), std::string("1000"));  // New was cancelled
    }

    void theCloseQuestionKeepsAChangedAnalysisOnCancel() {
        typeRow(1, {"1000", "20", "24"});
        MessageSeen seen;
        pressInNextMessageBox(QMessageBox::Cancel, &seen);
        main().close();
        QCOMPARE(seen.text, QStringLiteral("Save the Titrex analysis file?"));
        QCOMPARE(seen.title, QStringLiteral("SAVE ANALYSIS FILE?"));
        QVERIFY(main().isVisible());
        // The second try answers No: the window closes without saving, and the program ends with
        // it.
        pressInNextMessageBox(QMessageBox::No);
        main().close();
        QVERIFY(!main().isVisible());
        QVERIFY(m_program->platform().programEnded());
    }

    void theMenusAndTheirShortcuts() {
        struct Expected {
            MenuItem item;
            const char* caption;
            const char* shortcut;
        };
        const Expected expected[] = {
            {MenuItem::FileNew, "&New Analysis", "Ctrl+N"},
            {MenuItem::FileOpen, "&Open/Append Analysis", "Ctrl+O"},
            {MenuItem::FileSave, "&Save Analysis", "Ctrl+S"},
            {MenuItem::FileCopy, "&Copy Analysis to Clipboard", ""},
            {MenuItem::FilePrint, "&Print Analysis", "Ctrl+P"},
            {MenuItem::FilePrintSetup, "Print Se&tup", ""},
            {MenuItem::FileExit, "E&xit", "Ctrl+Q"},
            {MenuItem::EditInsert, "&Insert Row(s)", ""},
            {MenuItem::EditDelete, "&Delete Row(s)", ""},
            {MenuItem::AnalyzeAnalyze, "&Analyze Data", "Ctrl+A"},
            {MenuItem::AnalyzeCompare, "&Compare Analyses", ""},
            {MenuItem::HelpContents, "&Help Contents", "F1"},
            {MenuItem::HelpAbout, "&About Titrex...", ""},
            {MenuItem::DropFill, "Fill", ""},
        };
        for (const Expected& e : expected) {
            QCOMPARE(main().menuAction(e.item)->text(), QString::fromLatin1(e.caption));
            // An empty text makes an empty key sequence, so the items without a shortcut are
            // checked to have none.
            QCOMPARE(main().menuAction(e.item)->shortcut(), QKeySequence(QString::fromLatin1(e.shortcut)));
        }
        QStringList titles;
        for (QAction* action : main().menuBar()->actions()) titles << action->text();
        QVERIFY(titles.size() >= 4);
        // Only the last four titles are compared, so that other entries in front of them do not
        // matter.
        QCOMPARE(titles.mid(titles.size() - 4), (QStringList{"&File", "&Edit", "&Analyze", "&Help"}));
        QStringList popup;
        for (QAction* action : main().popupMenu()->actions()) popup << (action->isSeparator() ? "-" : action->text());
        QCOMPARE(popup, (QStringList{"Cut", "Copy", "Paste", "-", "Delete", "-", "Fill"}));
    }

    void theToolbarsFifteenPositions() {
        auto* toolbar = main().findChild<QToolBar*>("tool");
        QVERIFY(toolbar != nullptr);
        QStringList positions;
        for (QAction* action : toolbar->actions()) {
            if (action->isSeparator()) {
                positions << "|";
                continue;
            }
            // An icon can be non-null and still have nothing to draw, for instance when its image
            // file cannot be read. That is why a pixmap is asked for as well.
            QVERIFY2(!action->icon().isNull() && !action->icon().pixmap(16).isNull(), qPrintable(action->toolTip()));
            positions << action->toolTip();
        }
        QCOMPARE(positions,
                 (QStringList{"New", "Open/Append", "|", "Save", "Copy to Clipboard", "Print", "|", "Insert Row(s)",
                              "Delete Row(s)", "|", "Analyze", "Compare Analyses", "Chart Analysis", "|", "Help"}));
    }

    void theGridsFocusSwitchesTheRowCommandsOnBothSurfaces() {
        // A click into a cell gives the grid the focus, and with it the row commands in the menu
        // and on the toolbar. The click into the name box takes both away again.
        clickCell(2, 2);
        QVERIFY(main().menuAction(MenuItem::EditInsert)->isEnabled());
        QVERIFY(main().toolAction(ToolButton::Delete)->isEnabled());
        QTest::mouseClick(window().nameBox(), Qt::LeftButton);
        QVERIFY(!main().menuAction(MenuItem::EditDelete)->isEnabled());
        QVERIFY(!main().toolAction(ToolButton::Insert)->isEnabled());
        // A button keeps its own state apart from the menu item.
        m_program->platform().setToolButtonEnabled(ToolButton::Insert, true);
        // Enabling the tool button has left the menu item disabled, so code that switches a
        // command has to set each of them.
        QVERIFY(!main().menuAction(MenuItem::EditInsert)->isEnabled());
    }

    void aRefusedCellIsSelectedAndTheMessageShown() {
        // Five responses out of four tested cannot be, so the analysis stops at this row.
        typeRow(1, {"100", "5", "4"});
        MessageSeen seen;
        pressInNextMessageBox(QMessageBox::Ok, &seen);
        QTest::keyClick(window().nameBox(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(seen.title, QStringLiteral("INVALID RESPONSES/NUMBER TESTED"));
        QCOMPARE(seen.text, QStringLiteral("Responses is greater than Number Tested:\n\n5 > 4"));
        // The model counts from 0: row 0, column 1 is the Responses cell of the first row, the one
        // that the message is about.
        QCOMPARE(window().grid()->currentIndex(), window().grid()->model()->index(0, 1));
        QCOMPARE(main().focusWidget(), static_cast<QWidget*>(window().grid()));
    }

    void theAnalysisWindowsCloseBoxClosesTheAnalysisAsNewDoes() {
        // Unchanged: nothing to ask, the window stays for a new analysis.
        main().analysisSubWindow()->close();
        QVERIFY(main().analysisSubWindow()->isVisible());
        typeRow(1, {"1000", "20", "24"});
        typeAnalysisName(window(), "Spleen");
        MessageSeen seen;
        pressInNextMessageBox(QMessageBox::Cancel, &seen);
        main().analysisSubWindow()->close();
        QCOMPARE(seen.text, QStringLiteral("Save the Titrex analysis file?"));
        QCOMPARE(seen.title, QStringLiteral("SAVE ANALYSIS FILE?"));
        QVERIFY(main().analysisSubWindow()->isVisible());
        QCOMPARE(document().grid.cellText(1, 1), std::string("1000"));

        // No drops the data. The same window then stays open, emptied and maximized, with the name
        // box ready for typing.
        pressInNextMessageBox(QMessageBox::No);
        main().analysisSubWindow()->close();
        QVERIFY(main().analysisSubWindow()->isVisible());
        QVERIFY(main().analysisSubWindow()->isMaximized());
        QCOMPARE(main().activeChild(), ChildWindow::Analysis);
        QCOMPARE(document().grid.lastDataRow(), 0);
        QCOMPARE(window().nameBox()->text(), QString());
        QVERIFY(!document().analysisChanged);
        QCOMPARE(main().focusWidget(), static_cast<QWidget*>(window().nameBox()));
        // The fresh window takes a new analysis as the first did (once the
        // main window is active again, which a window manager sees to).
        main().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main()));
        typeRow(1, {"1000", "20", "24"});
        QCOMPARE(window().grid()->model()->data(window().grid()->model()->index(0, 0)).toString(),
                 QStringLiteral("1000"));
    }

    void theMenuShortcutsWorkAlsoInAnOpenCellEditor() {
        clickCell(1, 1);
        type("12");  // the cell's editor is open and has the focus
        // Without an open editor that has the focus, the key below would reach another widget and
        // the test would show nothing about editors.
        QVERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr);
        MessageSeen seen;
        pressInNextMessageBox(QMessageBox::Cancel, &seen);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(seen.text, QStringLiteral("Save the Titrex analysis file?"));
        QVERIFY(main().isVisible());
        // The cell was taken over before the question came up, so cancelling loses nothing that
        // was typed.
        QCOMPARE(document().grid.cellText(1, 1), std::string("12"));
    }

    void helpContentsOpensTheGuide() {
        QTest::keyClick(window().nameBox(), Qt::Key_F1);
        QWidget* help = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "helpWindow" && top->isVisible()) help = top;
        QVERIFY(help != nullptr);
        auto* browser = help->findChild<QTextBrowser*>();
        QVERIFY(browser != nullptr);
        // The build folder's link to the source tree's guide.
        const QString index = QStringLiteral(TITREX_SOURCE_DIR "/docs/help/index.html");
        // Canonical paths have their links resolved, so the guide opened through the link and the
        // one in the source tree compare equal.
        QCOMPARE(QFileInfo(browser->source().toLocalFile()).canonicalFilePath(), QFileInfo(index).canonicalFilePath());
        QVERIFY(browser->toPlainText().contains(QStringLiteral("Titrex")));
        QVERIFY(browser->toPlainText().contains(QStringLiteral("Reading the report")));
        help->close();
    }

    void theAboutWindowClosesWithEnterOrEscape() {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            bool seen = false;
            whenModalOpens<QDialog>([&seen, key](QDialog* about) {
                // Stays false when no dialog opens, or when the one that opens is not the About
                // window with its OK button.
                seen = about->objectName() == "AboutHelp" && about->windowTitle() == "Titrex" &&
                       about->findChild<QPushButton*>("cmdOK") != nullptr;
                QTest::keyClick(about, key);
            });
            main().menuAction(MenuItem::HelpAbout)->trigger();
            QVERIFY(seen);
        }
    }

    // The version and copyright lines come from the build, as `titrex
    // --version` and the package's copyright file do.
    void theAboutWindowShowsTheBuildsVersionAndCopyright() {
        QString version, rights;
        // The labels are read while the window is open. A label that is not found leaves its text
        // empty, and the comparison after the trigger fails.
        whenModalOpens<QDialog>([&](QDialog* about) {
            if (auto* label = about->findChild<QLabel*>("version")) version = label->text();
            if (auto* label = about->findChild<QLabel*>("rights")) rights = label->text();
            about->accept();
        });
        main().menuAction(MenuItem::HelpAbout)->trigger();
        QCOMPARE(version, QStringLiteral("Version " TITREX_VERSION));
        QCOMPARE(rights, QStringLiteral("Copyright \u00A9 ") + QString::fromUtf8(TITREX_COPYRIGHT) +
                             QStringLiteral(". All rights reserved."));
    }

    void theResultsPaneLooksAsItShould() {
        QPlainTextEdit* pane = window().resultsPane();
        QVERIFY(pane->font().bold());
        QCOMPARE(pane->font().pointSizeF(), 9.75);
        // QFontInfo tells of the font really used on this machine, whereas the QFont above it only
        // tells what was asked for.
        QCOMPARE(QFontInfo(pane->font()).fixedPitch(), true);
        QCOMPARE(pane->palette().color(QPalette::Text), QColor(0, 0, 128));
        // Handle 1 is the bar between the first two parts. A splitter also has a handle 0, but
        // that one is always hidden.
        QCOMPARE(window().splitter()->handle(1)->toolTip(), QStringLiteral("Drag Bar to Resize"));
    }
};

// The moc output is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(DesktopProgramTest)
#include "desktop_program_test.moc"
