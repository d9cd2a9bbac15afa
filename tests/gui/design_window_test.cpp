/*
 * Runs the complete program under Qt Test and checks the window that plans the next assay. Tests
 * open that window through its menu action, type into its fields as a user would, and read the
 * answers back from the widgets and from the controller behind them. Planning is done by jobs that
 * end later, so a test waits for the controller before it compares what depends on a finished
 * plan. A new program is started before each test and ended after it, while the temporary folder
 * lasts for the whole run.
 */
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "analysis_typing.h"
#include "gui/design_widget.h"
#include "gui/desktop_application.h"
#include "gui/main_window.h"
#include "gui/qt_platform.h"
#include "modal_answers.h"
#include "planning/design_controller.h"
#include "started_program.h"

using namespace titrex;

namespace {

// However loaded the machine, a plan of a few wells comes within this.
constexpr int kPlanWaitMs = 20000;

}  // namespace

// Qt Test runs the private slots as tests, so the helpers stand outside that section.
class DesignWindowTest : public QObject {
    Q_OBJECT

private:
    // Set by init() and ended by cleanup(). The accessors below dereference it unchecked, so they
    // may be used only while a test runs.
    std::unique_ptr<DesktopApplication> m_program;
    QTemporaryDir m_folder;

    MainWindow& main() { return m_program->mainWindow(); }
    DesignWidget& window() { return m_program->designWidget(); }
    DesignController& logic() { return m_program->design(); }
    QLineEdit* field(DesignField which) { return window().field(which); }
    // Handles the pending events after the trigger, so that showing, maximizing and focusing have
    // taken effect before the caller looks.
    void openDesignWindow() {
        main().menuAction(MenuItem::AnalyzePlan)->trigger();
        QCoreApplication::processEvents();
    }
    // Selects the old text first, so that the keys replace it. Tests that want to add to a field
    // call keyClicks directly.
    void type(DesignField which, const QString& text) {
        field(which)->selectAll();
        QTest::keyClicks(field(which), text);
    }
    // The plan shown and every job ended, or false after the wait.
    bool planSettled() {
        // Both conditions are needed: a plan can be there while its coverage is still being worked
        // out. qWaitFor keeps handling events between its checks, which lets the results of the
        // jobs arrive.
        return QTest::qWaitFor([this] { return logic().hasPlan() && !logic().working(); }, kPlanWaitMs);
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() {
        QVERIFY(m_folder.isValid());
        m_program = startedProgram();
        QVERIFY(m_program != nullptr);
    }
    void cleanup() { endStartedProgram(m_program); }

    void planNextAssayOpensTheDesignWindowAskingForTheFrequency() {
        QVERIFY(main().menuAction(MenuItem::AnalyzePlan)->isEnabled());
        QCOMPARE(main().menuAction(MenuItem::AnalyzePlan)->text(), QStringLiteral("&Plan Next Assay..."));
        openDesignWindow();
        QMdiSubWindow* sub = main().designSubWindow();
        QVERIFY(sub != nullptr && sub->isVisible() && sub->isMaximized());
        QCOMPARE(main().activeChild(), ChildWindow::Design);
        QCOMPARE(window().statusLine()->text(), QString::fromUtf8(kDesignPrompt));
        QCOMPARE(QApplication::focusWidget(), field(DesignField::kCommoner));
        // Nothing to save, print or copy before there is a plan.
        QVERIFY(!main().menuAction(MenuItem::FileSave)->isEnabled());
        QVERIFY(!main().toolAction(ToolButton::Print)->isEnabled());
        // No analysis has been run in this new program, so there is none to take as the first
        // stage.
        QVERIFY(!window().fromAnalysisBox()->isEnabled());
    }

    void typingARangeShowsThePlanAndThenItsCoverage() {
        openDesignWindow();
        QTest::keyClicks(field(DesignField::kCommoner), QStringLiteral("1,000"));
        QTest::keyClicks(field(DesignField::kRarer), QStringLiteral("100,000"));
        // The design first, its coverage after: the window answers between.
        QVERIFY(QTest::qWaitFor([this] { return window().dosesTable()->rowCount() == 3; }, kPlanWaitMs));
        QCOMPARE(window().dosesTable()->item(0, 0)->text(), QStringLiteral("4,580"));
        QCOMPARE(window().dosesTable()->item(2, 1)->text(), QStringLiteral("96"));
        QVERIFY(window().plateMapWidget()->map().has_value());
        QVERIFY(window().figures()->toPlainText().startsWith(QStringLiteral("What it promises\n")));
        QVERIFY(main().menuAction(MenuItem::FileSave)->isEnabled());
        // The checks below need the ended jobs: the status line is empty then, and no "..." is
        // left among the figures.
        QVERIFY(planSettled());
        QCOMPARE(window().statusLine()->text(), QString());
        QVERIFY(window().figures()->toPlainText().contains(QStringLiteral("0.9771")));  // the exact coverage at 1 in 1,000
        QVERIFY(!window().figures()->toPlainText().contains(QStringLiteral("...")));
    }

    void aFieldToMendIsNamedAndThePlanGoes() {
        openDesignWindow();
        QTest::keyClicks(field(DesignField::kCommoner), QStringLiteral("1,000"));
        type(DesignField::kWells, QStringLiteral("24"));
        QVERIFY(planSettled());
        QTest::keyClicks(field(DesignField::kDilution), QStringLiteral("1"));
        // The old plan may outlast the keystroke for a moment, so its going is waited for.
        QVERIFY(QTest::qWaitFor([this] { return !logic().hasPlan(); }, kPlanWaitMs));
        QCOMPARE(window().statusLine()->text(), QStringLiteral("A dilution factor must be above 1."));
        // A field at fault is marked by a style sheet. The empty one of the other field shows that
        // the mark is on the named field and not on both.
        QVERIFY(!field(DesignField::kDilution)->styleSheet().isEmpty());
        QVERIFY(field(DesignField::kCommoner)->styleSheet().isEmpty());
        QCOMPARE(window().dosesTable()->rowCount(), 0);
        QVERIFY(!main().menuAction(MenuItem::FileCopy)->isEnabled());
        // Added behind the refused 1, this makes the factor 10, which is accepted and brings the
        // plan back.
        QTest::keyClicks(field(DesignField::kDilution), QStringLiteral("0"));
        QVERIFY(planSettled());
        QVERIFY(field(DesignField::kDilution)->styleSheet().isEmpty());
    }

    void theCurrentAnalysisIsTheFirstStage() {
        AnalysisWidget& analysis = m_program->analysisWidget();
        typeAnalysisRow(analysis, 1, {"1000", "20", "24"});
        typeAnalysisRow(analysis, 2, {"500", "14", "24"});
        typeAnalysisRow(analysis, 3, {"250", "8", "24"});
        typeAnalysisRow(analysis, 4, {"125", "4", "24"});
        typeAnalysisName(analysis, "Spleen");
        main().menuAction(MenuItem::AnalyzeAnalyze)->trigger();
        QCoreApplication::processEvents();
        openDesignWindow();
        QVERIFY(window().fromAnalysisBox()->isChecked());
        // The range comes from the interval of the analysis. These four rows give a log proportion
        // of -6.37363 with a standard error of 0.1557; 1.96 errors either way and the exponential
        // make 1 in 432 to 1 in 795.
        QCOMPARE(field(DesignField::kCommoner)->text(), QStringLiteral("432"));
        QCOMPARE(field(DesignField::kRarer)->text(), QStringLiteral("795"));
        QVERIFY(!field(DesignField::kCommoner)->isEnabled());
        QVERIFY(planSettled());
        QVERIFY(window().figures()->toPlainText().contains(QStringLiteral("Beside it, the pilot's design")));
        // Unchecked, the interval stays as a plain range to change.
        window().fromAnalysisBox()->click();
        QVERIFY(field(DesignField::kCommoner)->isEnabled());
        QVERIFY(planSettled());
        // The range was kept, but the pilot no longer counts as an earlier stage of the plan.
        QVERIFY(logic().plan()->prior.earlierStage.empty());
    }

    void savePrintAndCopyTakeThePlan() {
        openDesignWindow();
        QTest::keyClicks(field(DesignField::kCommoner), QStringLiteral("1,000"));
        QTest::keyClicks(field(DesignField::kRarer), QStringLiteral("10,000"));
        type(DesignField::kWells, QStringLiteral("24"));
        window().rowChoice()->setCurrentIndex(1);  // whole rows of 12
        QVERIFY(planSettled());
        QCOMPARE(logic().plan()->limits.rowWells, 12);

        const QString csv = m_folder.filePath(QStringLiteral("plan.csv"));
        // The answer is arranged before the command, because the trigger does not return while the
        // dialog is open.
        chooseInNextFileDialog(csv);
        main().menuAction(MenuItem::FileSave)->trigger();
        QFile saved(csv);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll().startsWith("Design,Dose,Wells\r\nproposed,"));

        const QString pdf = m_folder.filePath(QStringLiteral("plan.pdf"));
        // This is the printer the program itself prints with, so sending it to a PDF here decides
        // where the print command writes.
        QPrinter& printer = m_program->platform().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        m_program->platform().setPrintDialogAnswer([] { return true; });
        main().menuAction(MenuItem::FilePrint)->trigger();
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        // Also fails when pdftotext cannot be started, so the tool must be installed where the
        // tests run.
        QVERIFY(text.waitForFinished(20000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(printed.contains(QStringLiteral("Plan for the next assay")), qPrintable(printed));
        QVERIFY(printed.contains(QStringLiteral("cells a well")));

        // Emptied first, so that text left from before cannot pass for the copy.
        QGuiApplication::clipboard()->clear();
        main().toolAction(ToolButton::Copy)->trigger();
        const QString copied = QGuiApplication::clipboard()->text();
        QVERIFY(copied.startsWith(QStringLiteral("Plan for the next assay")));
        QVERIFY(copied.contains(QStringLiteral("Plate 1 of 1")));
    }

    void closingTheWindowBringsBackTheAnalysisAndStopsItsWork() {
        openDesignWindow();
        QTest::keyClicks(field(DesignField::kCommoner), QStringLiteral("1,000"));
        QTest::keyClicks(field(DesignField::kRarer), QStringLiteral("100,000"));
        // Waits for the plan only, not for the end of the jobs, so that closing can meet work
        // still going on.
        QVERIFY(QTest::qWaitFor([this] { return logic().hasPlan(); }, kPlanWaitMs));
        main().designSubWindow()->close();
        QVERIFY(QTest::qWaitFor([this] { return main().activeChild() == ChildWindow::Analysis; }, 5000));
        QVERIFY(!logic().isShown());
        QVERIFY(!logic().working());
        openDesignWindow();
        QCOMPARE(main().activeChild(), ChildWindow::Design);
        // Closing does not discard what was typed: the reopened window still has the range.
        QCOMPARE(field(DesignField::kRarer)->text(), QStringLiteral("100,000"));
    }
};

// The moc output is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(DesignWindowTest)
#include "design_window_test.moc"
