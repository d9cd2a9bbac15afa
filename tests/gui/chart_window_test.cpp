/*
 * Drives the whole program as a user does, by typing rows, triggering menu and tool bar actions
 * and pressing keys, and checks what the chart window then shows, saves, prints and copies. A test
 * gets a freshly started program from init(), usually types the worked example, analyzes it and
 * opens the chart, in that order, since without an analysis the window shows a placeholder. The
 * small-assay figures are computed on another thread; tests about that hold the thread at a gate
 * and open it when ready. The temporary folder is shared by the whole run.
 */
#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "analysis/analysis_controller.h"
#include "analysis_typing.h"
#include "gui/chart_widget.h"
#include "gui/desktop_application.h"
#include "gui/main_window.h"
#include "gui/qt_platform.h"
#include "modal_answers.h"
#include "plot/chart_controller.h"
#include "started_program.h"

using namespace titrex;

namespace {

// The title for the rows of typeWorkedExample(), and for the example report that some tests open.
const QString kWorkedTitle = QStringLiteral("1 in 586 (95%: 1 in 795 \u2013 1 in 432)");

// Holds the small-assay figures on their thread until the test lets them
// go (or ten seconds have passed, so that a failed test never hangs).
struct FiguresGate {
    // Guards open, which the test's thread writes and the figures' thread reads.
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;

    // The gate stays open from here on, so later computations that use the same gate pass without
    // waiting.
    void letGo() {
        const std::lock_guard lock(mutex);
        open = true;
        opened.notify_all();
    }
    // The condition is tested before the wait, so a letGo() that came earlier is not missed. After
    // ten seconds it returns with the gate still shut, so what a test checks before letGo() has to
    // be done within that time.
    void waitUntilLetGo() {
        std::unique_lock lock(mutex);
        opened.wait_for(lock, std::chrono::seconds(10), [this] { return open; });
    }
};

// The usual chart making with its figures step held at the gate; the other steps stay as they are.
ChartMaking gatedMaking(const std::shared_ptr<FiguresGate>& gate) {
    ChartMaking making = defaultChartMaking();
    // The original function is copied into make before the member is overwritten, so the new one
    // calls the original and not itself. The gate is held by shared_ptr, so it lasts for as long
    // as the thread may need it, even after the test function has returned. A stop asked for
    // during the wait reaches make only afterwards.
    making.smallAssayFigures = [gate, make = making.smallAssayFigures](const DilutionSet& pooled,
                                                                       const AnalysisResult* result,
                                                                       StopToken stop) {
        gate->waitUntilLetGo();
        return make(pooled, result, std::move(stop));
    };
    return making;
}

// A missing chart answers false, so a check that some text is gone proves little alone; the tests
// pair it with one that finds another text.
bool panelHolds(const Chart* chart, const QString& text) {
    if (chart == nullptr) return false;
    for (const PanelLine& line : chart->panel)
        if (QString::fromStdString(line.text).contains(text)) return true;
    return false;
}

// Counts the times a widget is painted.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        // The event is counted, not consumed: the base class answers false and the widget still
        // paints itself.
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

// init() and cleanup() run around each test and each row of a data table, so the program is new
// each time while m_folder and its files remain from test to test.
class ChartWindowTest : public QObject {
    Q_OBJECT

private:
    // Some tests end this program and start another in its place, so a reference or pointer into
    // it must not be kept across that change.
    std::unique_ptr<DesktopApplication> m_program;
    QTemporaryDir m_folder;

    // Looked up through m_program at each call, so it refers to the current program after a
    // restart too.
    MainWindow& main() { return m_program->mainWindow(); }
    ChartWidget& chartWindow() { return m_program->chartWidget(); }
    // The chart's title, or the placeholder where there is no chart, so that one comparison covers
    // both states of the window.
    QString shownTitle() {
        const Chart* chart = chartWindow().shownChart();
        return chart != nullptr ? QString::fromStdString(chart->title) : chartWindow().placeholder();
    }
    // Being visible is not enough: the chart must also be the active child, as it is the active
    // window that Save, Print and Copy act on.
    bool chartInFront() {
        QMdiSubWindow* window = main().chartSubWindow();
        return window != nullptr && window->isVisible() && main().activeChild() == ChildWindow::Chart;
    }
    // Types the rows through the grid's editors. The name Spleen is part of what the copied text
    // is expected to hold.
    void typeWorkedExample() {
        AnalysisWidget& window = m_program->analysisWidget();
        typeAnalysisRow(window, 1, {"1000", "20", "24"});
        typeAnalysisRow(window, 2, {"500", "14", "24"});
        typeAnalysisRow(window, 3, {"250", "8", "24"});
        typeAnalysisRow(window, 4, {"125", "4", "24"});
        typeAnalysisName(window, "Spleen");
    }
    void analyze() {
        main().menuAction(MenuItem::AnalyzeAnalyze)->trigger();
        QCoreApplication::processEvents();
    }
    // The action is a toggle: called while the chart is in front, it closes the window. A test
    // that wants the chart open must know that it is not in front already.
    void showChart() {
        main().menuAction(MenuItem::AnalyzeChart)->trigger();
        QCoreApplication::processEvents();
    }

private slots:
    // Sends the standard settings and data locations to test folders before the first program
    // starts, so that the user's own files are left alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() {
        QVERIFY(m_folder.isValid());
        m_program = startedProgram();
        QVERIFY(m_program != nullptr);
    }
    // Also runs after a test that stopped at a failed check, so the next one does not meet its
    // program.
    void cleanup() { endStartedProgram(m_program); }

    void theButtonAndTheMenuItemOpenTheChartWindow() {
        QVERIFY(main().toolAction(ToolButton::Chart)->isEnabled());
        QVERIFY(main().menuAction(MenuItem::AnalyzeChart)->isVisible());
        main().toolAction(ToolButton::Chart)->trigger();
        QCoreApplication::processEvents();
        // Opened for the first time, the window is maximized, and the button stays pressed for as
        // long as it is shown.
        QVERIFY(chartInFront());
        QVERIFY(main().chartSubWindow()->isMaximized());
        QVERIFY(main().toolAction(ToolButton::Chart)->isChecked());
        // Pressed, the button takes it away again, and the analysis window is back.
        main().toolAction(ToolButton::Chart)->trigger();
        QCoreApplication::processEvents();
        QVERIFY(!main().chartSubWindow()->isVisible());
        QCOMPARE(main().activeChild(), ChildWindow::Analysis);
        QVERIFY(main().analysisSubWindow()->isMaximized());
        QVERIFY(!main().toolAction(ToolButton::Chart)->isChecked());
        showChart();
        QVERIFY(chartInFront());
    }

    void withoutAnAnalysisTheWindowSaysWhatToDo() {
        showChart();
        QCOMPARE(shownTitle(), QStringLiteral("Analyze the data first."));
        // Nothing to save, print or copy: those commands wait for a chart.
        QVERIFY(!main().menuAction(MenuItem::FileSave)->isEnabled());
        QVERIFY(!main().toolAction(ToolButton::Print)->isEnabled());
        // grab() runs the paint code, so this also covers drawing the window without a chart.
        const QImage drawn = chartWindow().grab().toImage();
        QVERIFY(!drawn.isNull());
    }

    void theChartFollowsEveryNewAnalysis() {
        typeWorkedExample();
        analyze();
        showChart();
        QCOMPARE(shownTitle(), kWorkedTitle);
        QVERIFY(main().menuAction(MenuItem::FileSave)->isEnabled());
        // Analyze Data from the chart window: the chart follows at once.
        m_program->analysis().cellChangedByUser(4, 2, "5");
        QCOMPARE(shownTitle(), QStringLiteral("Analyze the data first."));
        QVERIFY(!main().menuAction(MenuItem::FileCopy)->isEnabled());
        analyze();
        QVERIFY(chartInFront());
        // The new estimate is not pinned to a number: it must have the form of one and differ from
        // the old title.
        QVERIFY(shownTitle().startsWith(QStringLiteral("1 in ")));
        QVERIFY(shownTitle() != kWorkedTitle);
        QVERIFY(main().menuAction(MenuItem::FileCopy)->isEnabled());
    }

    void newClosesTheChartWindow() {
        typeWorkedExample();
        analyze();
        showChart();
        // The answer is arranged before the command, because the question comes up while trigger()
        // is still running.
        pressInNextMessageBox(QMessageBox::No);  // do not save the analysis
        main().menuAction(MenuItem::FileNew)->trigger();
        QCoreApplication::processEvents();
        QVERIFY(!main().chartSubWindow()->isVisible());
        QCOMPARE(main().activeChild(), ChildWindow::Analysis);
        // Opened again, the window must not show the chart of the analysis that was discarded.
        showChart();
        QCOMPARE(shownTitle(), QStringLiteral("Analyze the data first."));
    }

    void itsOwnCloseBoxClosesItAsTheButtonDoes() {
        showChart();
        main().chartSubWindow()->close();
        // Runs the event loop for a moment, so that what the close has left queued is done before
        // the checks.
        QTest::qWait(20);
        QCOMPARE(main().activeChild(), ChildWindow::Analysis);
        QVERIFY(!m_program->chart().isShown());
        QVERIFY(!main().toolAction(ToolButton::Chart)->isChecked());
    }

    // The rows differ in the ending of the file name, and the first bytes written must fit it: a
    // name ending in .svg has to give a file that begins with an XML declaration.
    void saveWhileTheChartIsActiveWritesThePicture_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("start");
        // clang-format off
        QTest::newRow("png") << "spleen.png" << QByteArray("\x89PNG");
        QTest::newRow("svg") << "spleen.svg" << QByteArray("<?xml");
        QTest::newRow("pdf") << "spleen.pdf" << QByteArray("%PDF");
        // clang-format on
    }
    void saveWhileTheChartIsActiveWritesThePicture() {
        QFETCH(QString, name);
        QFETCH(QByteArray, start);
        typeWorkedExample();
        analyze();
        showChart();
        const QString path = m_folder.filePath(name);
        answerNextFileDialog(*m_program, path);
        main().toolAction(ToolButton::Save)->trigger();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith(start));
        // The analysis itself was not saved by it.
        QVERIFY(m_program->analysis().document().filePath.empty());
    }

    // Restored to a small size, the window keeps its text readable: the
    // panel scrolls, by its scroll bar or the wheel, and a saved picture
    // still holds every line.
    void theRestoredWindowsPanelScrollsAndItsPictureHoldsEveryLine() {
        typeWorkedExample();
        analyze();
        showChart();
        QMdiSubWindow* window = main().chartSubWindow();
        // The window opens maximized, so it is restored before it gets the small size.
        window->showNormal();
        window->resize(460, 340);
        // The small-assay figures, made on their own thread, are in the panel.
        QTRY_VERIFY_WITH_TIMEOUT(!m_program->chart().smallAssayFiguresPending(), 10000);
        QCoreApplication::processEvents();
        QScrollBar* scroll = chartWindow().panelScrollBar();
        QVERIFY(scroll->isVisible());
        QVERIFY(scroll->maximum() > 0);
        const QImage top = chartWindow().grab().toImage();
        const QPoint middle = chartWindow().rect().center();
        // A wheel turns in steps of 120, and a negative step is towards the user: one notch down.
        // From the top of the panel the scroll value must therefore rise above 0.
        QWheelEvent wheel(middle, chartWindow().mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&chartWindow(), &wheel);
        QVERIFY(scroll->value() > 0);
        scroll->setValue(scroll->maximum());
        QVERIFY(chartWindow().grab().toImage() != top);

        const QString path = m_folder.filePath(QStringLiteral("restored.svg"));
        chooseInNextFileDialog(path);
        main().menuAction(MenuItem::FileSave)->trigger();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The drawn text may hold no-break spaces; they are made plain so that the literals below
        // can match.
        const QString svg = QString::fromUtf8(file.readAll()).replace(QChar(0x00a0), QLatin1Char(' '));
        // The last lines, which the window shows only scrolled, are there.
        QVERIFY(svg.contains(QStringLiteral("An interval that keeps its 95% coverage")));
        // The exact interval, 808 to 436, belongs to the small-assay figures and is not the
        // title's 795 to 432.
        QVERIFY(svg.contains(QStringLiteral("Exact 95%: 1 in 808 \u2013 1 in 436")));
        // A large window has room for it all and no scroll bar.
        window->showMaximized();
        // The maximized chart window takes its size from the main window, so enlarging that gives
        // the panel its room.
        main().resize(1300, 900);
        QCoreApplication::processEvents();
        QVERIFY(!scroll->isVisible());
    }

    // The context menu chooses the dose axis and the view; the chart is
    // drawn again with them.
    void theContextMenuChoosesTheDoseAxisAndTheView() {
        typeWorkedExample();
        analyze();
        showChart();
        // The menu is asked for again at each call, so the checked and enabled states read are
        // those after the last choice. An unknown text gives null.
        const auto actionNamed = [this](const QString& text) -> QAction* {
            QMenu* menu = chartWindow().choiceMenu();
            for (QAction* action : menu->actions())
                if (action->text() == text) return action;
            return nullptr;
        };
        QAction* log = actionNamed(QStringLiteral("Dose Axis: Logarithmic"));
        QVERIFY(log != nullptr && !log->isChecked());
        QVERIFY(actionNamed(QStringLiteral("Dose Axis: Automatic"))->isChecked());
        // Triggered without opening the menu on the screen, which would wait for the user.
        log->trigger();
        QVERIFY(chartWindow().shownChart() != nullptr);
        QCOMPARE(chartWindow().shownChart()->x.scale, AxisScale::kLog);
        QVERIFY(actionNamed(QStringLiteral("Dose Axis: Logarithmic"))->isChecked());
        actionNamed(QStringLiteral("Log-Log: the Unit-Slope Check"))->trigger();
        QCOMPARE(chartWindow().shownChart()->view, PlotView::kLogLog);
        // The log-log view leaves no choice of a linear dose axis, so that item is disabled while
        // the view is on.
        QVERIFY(!actionNamed(QStringLiteral("Dose Axis: Linear"))->isEnabled());
        // The axis and the view change the drawing and not the fit, so the title stays.
        QCOMPARE(shownTitle(), kWorkedTitle);
    }

    void aSavedPngIsTheWindowsPicture() {
        // Room for the whole panel: where it scrolls, the file holds every
        // line and is taller than the window.
        main().resize(1300, 900);
        typeWorkedExample();
        analyze();
        showChart();
        const QString path = m_folder.filePath(QStringLiteral("window.png"));
        answerNextFileDialog(*m_program, path);
        main().menuAction(MenuItem::FileSave)->trigger();
        const QImage saved(path);
        QCOMPARE(saved.size(), chartWindow().size());
        // Images of different formats compare unequal even with the same pixels, so both are
        // brought to RGB32 before the comparison.
        QImage shown = chartWindow().grab().toImage().convertToFormat(QImage::Format_RGB32);
        shown.setDevicePixelRatio(1);
        QCOMPARE(shown.size(), saved.size());
        // Drawn by the one routine: the same pixels.
        QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), shown);
    }

    void printGoesToOnePageAndCopyTakesThePictureAndTheChecks() {
        typeWorkedExample();
        analyze();
        showChart();
        const QString pdf = m_folder.filePath(QStringLiteral("printed.pdf"));
        QPrinter& printer = m_program->platform().printer();
        // The program's own printer is pointed at a file before the command, so that the menu item
        // runs the usual printing path and leaves a PDF to read.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // Takes the place of the print dialog; true lets the printing go ahead.
        m_program->platform().setPrintDialogAnswer([] { return true; });
        main().menuAction(MenuItem::FilePrint)->trigger();
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.waitForFinished(20000));
        // The line end in the pattern matters: without it, 10 to 19 pages would match as well.
        QVERIFY2(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+1\\n")),
                 "one page");
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(20000));
        QVERIFY(QString::fromUtf8(text.readAllStandardOutput()).contains(kWorkedTitle));

        // Emptied first, so that an earlier copy cannot pass for this one.
        QGuiApplication::clipboard()->clear();
        main().toolAction(ToolButton::Copy)->trigger();
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        QVERIFY(copied != nullptr && copied->hasImage());
        QVERIFY(!qvariant_cast<QImage>(copied->imageData()).isNull());
        // The text is the title, an empty line and the checks headed by the analysis name. Both
        // kinds of line ending are accepted, since a clipboard may change them.
        QVERIFY(copied->text().startsWith(kWorkedTitle + "\n\nModel checks: Spleen\n") ||
                copied->text().startsWith(kWorkedTitle + "\r\n\r\nModel checks: Spleen\r\n"));
    }

    void openAndDeleteKeepTheirTargetWhileTheChartIsActive() {
        typeWorkedExample();
        analyze();
        showChart();
        // Open goes to the analysis window: its question comes first.
        MessageSeen seen;
        pressInNextMessageBox(QMessageBox::Cancel, &seen);
        main().menuAction(MenuItem::FileOpen)->trigger();
        // The question about the unsaved rows shows that the command reached the analysis. Cancel
        // gives up the opening, so no file dialog has to be answered and the chart stays in front.
        QCOMPARE(seen.title, QStringLiteral("SAVE ANALYSIS FILE?"));
        QVERIFY(chartInFront());
    }

    // The area shows the windows it holds again when another one opens
    // maximized: a closed chart must not come back with the comparison.
    void aClosedChartWindowStaysClosedBehindTheComparisonWindow() {
        showChart();
        main().chartSubWindow()->close();
        QTest::qWait(20);
        main().menuAction(MenuItem::AnalyzeCompare)->trigger();
        QTest::qWait(20);
        QVERIFY(!main().chartSubWindow()->isVisible());
        // Compare is a toggle too. With its window gone another has to come forward, and it must
        // be the analysis, not the hidden chart.
        main().toolAction(ToolButton::Compare)->trigger();
        QTest::qWait(20);
        QVERIFY(!main().chartSubWindow()->isVisible());
        QCOMPARE(main().activeChild(), ChildWindow::Analysis);
        showChart();  // and it opens again
        QVERIFY(chartInFront());
    }

    void closingTheChartGivesTheKeyboardBackWhereItWas() {
        typeWorkedExample();
        // Row 5 is the first empty one after the four typed, so the click puts the keyboard in the
        // grid without touching the data.
        clickAnalysisCell(m_program->analysisWidget(), 5, 1);
        QWidget* grid = QApplication::focusWidget();
        QVERIFY(grid != nullptr);
        main().toolAction(ToolButton::Chart)->trigger();
        QCoreApplication::processEvents();
        // The keyboard must really have moved to the chart, or finding it in the grid later would
        // prove nothing.
        QVERIFY(QApplication::focusWidget() != grid);
        main().toolAction(ToolButton::Chart)->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), grid);
        QVERIFY(main().menuAction(MenuItem::EditInsert)->isEnabled());  // the grid's row commands are back
    }

    // The small-assay figures are made on another thread: the window is
    // drawn, takes keys and copies its picture before they come.
    void theWindowRespondsWhileItsFiguresAreMade() {
        const auto gate = std::make_shared<FiguresGate>();
        // Set before the analysis and the chart, so that the gate is in place when the figures are
        // started.
        m_program->chart().setChartMaking(gatedMaking(gate));
        typeWorkedExample();
        analyze();
        showChart();
        QVERIFY(chartInFront());
        QCOMPARE(shownTitle(), kWorkedTitle);
        QVERIFY(m_program->chart().smallAssayFiguresPending());
        // The chart is complete but for these figures; until they come, the panel holds a line
        // saying that they are on their way.
        QVERIFY(panelHolds(chartWindow().shownChart(), QString::fromUtf8(kFiguresOnTheirWay)));

        PaintCounter counter;
        chartWindow().installEventFilter(&counter);
        // update() only queues a paint, so the next line keeps the event loop running until one
        // has happened.
        chartWindow().update();
        QTRY_VERIFY_WITH_TIMEOUT(counter.paints > 0, 5000);
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        QVERIFY(copied != nullptr && copied->hasImage());
        // Still pending after the paint and the copy, which shows that neither of them waited for
        // the figures.
        QVERIFY(m_program->chart().smallAssayFiguresPending());

        // Counted before the gate opens, so that a paint beyond this number can come from the
        // arrival of the figures.
        const int paintsBefore = counter.paints;
        gate->letGo();
        QTRY_VERIFY_WITH_TIMEOUT(!m_program->chart().smallAssayFiguresPending(), 10000);
        QVERIFY(panelHolds(chartWindow().shownChart(), QStringLiteral("Exact 95%: ")));
        QVERIFY(!panelHolds(chartWindow().shownChart(), QString::fromUtf8(kFiguresOnTheirWay)));
        QTRY_VERIFY_WITH_TIMEOUT(counter.paints > paintsBefore, 5000);  // drawn again with them
        chartWindow().removeEventFilter(&counter);
    }

    void closingTheWindowWhileItsFiguresAreMadeKeepsThemForItsReturn() {
        const auto gate = std::make_shared<FiguresGate>();
        m_program->chart().setChartMaking(gatedMaking(gate));
        typeWorkedExample();
        analyze();
        showChart();
        QVERIFY(m_program->chart().smallAssayFiguresPending());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(!main().chartSubWindow()->isVisible(), 5000);
        gate->letGo();
        // Waits until the computation is over, so that the next checks would catch a window
        // reopened by the figures' arrival.
        QTRY_VERIFY_WITH_TIMEOUT(!m_program->chart().computingFigures(), 10000);
        QVERIFY(!main().chartSubWindow()->isVisible());
        QCOMPARE(main().activeChild(), ChildWindow::Analysis);
        showChart();
        QVERIFY(chartInFront());
        // Nothing is being computed right after the return, so the exact interval below comes from
        // the figures kept while the window was closed.
        QVERIFY(!m_program->chart().computingFigures());
        QVERIFY(panelHolds(chartWindow().shownChart(), QStringLiteral("Exact 95%: ")));
    }

    void figuresOfRowsTypedOverNeverReachTheChart() {
        const auto gate = std::make_shared<FiguresGate>();
        m_program->chart().setChartMaking(gatedMaking(gate));
        typeWorkedExample();
        analyze();
        showChart();
        QVERIFY(m_program->chart().smallAssayFiguresPending());
        main().toolAction(ToolButton::Chart)->trigger();  // back to the grid, and a row typed over
        QCoreApplication::processEvents();
        // Row 2 changes from 14 to 13 responding wells while the thread still holds figures for
        // the old rows.
        typeAnalysisRow(m_program->analysisWidget(), 2, {"500", "13", "24"});
        showChart();
        QCOMPARE(shownTitle(), QStringLiteral("Analyze the data first."));
        gate->letGo();
        // The old figures are finished by now; had they been taken in, the title or hasChart()
        // would show it.
        QTRY_VERIFY_WITH_TIMEOUT(!m_program->chart().computingFigures(), 10000);
        QCOMPARE(shownTitle(), QStringLiteral("Analyze the data first."));
        QVERIFY(!m_program->chart().hasChart());
        analyze();  // the new rows' chart, and their own figures
        QVERIFY(shownTitle().startsWith(QStringLiteral("1 in ")) && shownTitle() != kWorkedTitle);
        // The gate has been open since letGo(), so these figures come without a further wait at
        // it.
        QTRY_VERIFY_WITH_TIMEOUT(!m_program->chart().smallAssayFiguresPending(), 10000);
        QVERIFY(panelHolds(chartWindow().shownChart(), QStringLiteral("Exact 95%: ")));
    }

    // The program ends while its other thread still works: it waits for the
    // figures and drops them.
    void endingTheProgramWhileFiguresAreMadeIsSafe() {
        const auto gate = std::make_shared<FiguresGate>();
        m_program->chart().setChartMaking(gatedMaking(gate));
        typeWorkedExample();
        analyze();
        showChart();
        QVERIFY(m_program->chart().computingFigures());
        // Opened before the program is ended, so that the thread is not left standing at the gate
        // for the rest of its ten seconds.
        gate->letGo();
        endStartedProgram(m_program);
        // A second program must be able to start after such an end, and cleanup() then has one to
        // close.
        m_program = startedProgram();
        QVERIFY(m_program != nullptr);
    }

    // However the chart fails to be made, the program stays and the typed
    // rows with it.
    void aChartThatCannotBeMadeSaysSoAndKeepsTheRows() {
        ChartMaking making = defaultChartMaking();
        // Fails in place of building the chart, as running out of memory would. The exception has
        // to be caught within the program, or the test itself would end here.
        making.chart = [](std::span<const ChartAnalysis>, const ChartOptions&) -> Chart { throw std::bad_alloc(); };
        m_program->chart().setChartMaking(making);
        typeWorkedExample();
        analyze();
        MessageSeen seen;
        pressInNextMessageBox(QMessageBox::Ok, &seen);
        showChart();
        // Tried repeatedly, because the message may come only after showChart() has returned.
        QTRY_COMPARE_WITH_TIMEOUT(seen.title, QStringLiteral("Titrex ERROR #7"), 5000);
        QCOMPARE(seen.text, QStringLiteral("An error occurred making the chart."));
        QVERIFY(chartInFront());
        QCOMPARE(shownTitle(), QStringLiteral("The chart of this analysis could not be made."));
        // Row 4, column 2 still has the 4 that was typed, and the report below still has its
        // estimate: the failure is confined to the chart.
        QCOMPARE(QString::fromStdString(std::string(m_program->analysis().grid().cellText(4, 2))), QStringLiteral("4"));
        QVERIFY(m_program->analysis().document().resultsText.find("1 in 586") != std::string::npos);
    }

    // An opened report is charted as it stands: nothing asks to save it
    // afterwards, and its report and file stay.
    void anOpenedReportIsChartedWithoutChangingIt() {
        const QString file = m_folder.filePath(QStringLiteral("spleen-day7.txa"));
        // A copy, so that the example in the source tree cannot be changed. QFile::copy does not
        // overwrite: the file must not be in the folder yet, so this test has to run before the
        // other one that copies it there.
        QVERIFY(QFile::copy(QStringLiteral(TITREX_SOURCE_DIR "/examples/spleen-day7.txa"), file));
        endStartedProgram(m_program);
        m_program = startedProgram(file.toStdString());
        QVERIFY(m_program != nullptr);
        // Taken by value before the chart is made, to compare with the report afterwards.
        const std::string report = m_program->analysis().document().resultsText;
        showChart();
        QVERIFY(chartInFront());
        QCOMPARE(shownTitle(), kWorkedTitle);
        QVERIFY(!m_program->analysis().analysisChanged());
        QCOMPARE(m_program->analysis().document().resultsText, report);
        MessageSeen seen;
        pressInNextMessageBox(QMessageBox::Cancel, &seen);  // none is due: answered only should one come
        main().menuAction(MenuItem::AnalyzeCompare)->trigger();
        QTest::qWait(20);
        // An empty title means that no message box came up. One asking to save would have been
        // cancelled, but its title would be recorded here.
        QCOMPARE(seen.title, QString());
        QCOMPARE(main().activeChild(), ChildWindow::Comparison);
        QCOMPARE(QString::fromStdString(m_program->analysis().document().filePath), file);
    }

    // The keys of any window in the area, where the chart window has the keyboard.
    void ctrlCCopiesThePictureAndCtrlF4ClosesTheWindow() {
        typeWorkedExample();
        analyze();
        showChart();
        QVERIFY(chartInFront());
        QGuiApplication::clipboard()->clear();
        // Sent to whichever widget has the keyboard, so it works only if showing the chart has
        // moved the focus there.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        QVERIFY(copied != nullptr && copied->hasImage());
        QVERIFY(copied->text().contains(kWorkedTitle));
        for (int time = 0; time < 2; ++time) {  // the second time in a window put back into the area
            if (time > 0) showChart();
            QVERIFY(chartInFront());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
            QTest::qWait(20);
            QVERIFY(!main().chartSubWindow()->isVisible());
            QCOMPARE(main().activeChild(), ChildWindow::Analysis);
            QVERIFY(!m_program->chart().isShown());
        }
    }

    void theMenuItemClosesTheChartAsItsPressedButtonDoes() {
        showChart();
        QVERIFY(chartInFront());
        // The second call meets a chart in front and therefore closes it.
        showChart();
        QVERIFY(!main().chartSubWindow()->isVisible());
        QCOMPARE(main().activeChild(), ChildWindow::Analysis);
        QVERIFY(!main().toolAction(ToolButton::Chart)->isChecked());
    }

    // Compare after the comparison window was hidden and the chart shown:
    // one press asks to save the changed analysis and shows the comparison,
    // whichever window is in front.
    void onePressOfCompareAfterTheChartShowsTheComparison_data() {
        QTest::addColumn<bool>("chartClosedFirst");
        QTest::newRow("from the chart window") << false;
        QTest::newRow("from the analysis window") << true;
    }
    void onePressOfCompareAfterTheChartShowsTheComparison() {
        QFETCH(bool, chartClosedFirst);
        // The result is not checked, because the file may be there already from an earlier test or
        // the first row, and QFile::copy leaves an existing file as it is.
        QFile::copy(QStringLiteral(TITREX_SOURCE_DIR "/examples/spleen-day7.txa"),
                    m_folder.filePath(QStringLiteral("spleen-day7.txa")));
        endStartedProgram(m_program);
        m_program = startedProgram(m_folder.filePath(QStringLiteral("spleen-day7.txa")).toStdString());
        QVERIFY(m_program != nullptr);
        // The comparison window is shown and hidden once beforehand, so that the press tested
        // below has to bring back an existing window.
        main().menuAction(MenuItem::AnalyzeCompare)->trigger();
        QTest::qWait(20);
        QCOMPARE(main().activeChild(), ChildWindow::Comparison);
        main().toolAction(ToolButton::Compare)->trigger();
        QTest::qWait(20);
        QCOMPARE(main().activeChild(), ChildWindow::Analysis);
        // Analyzing the opened report again marks it as changed, which is why the question about
        // saving is due later.
        analyze();
        QVERIFY(m_program->analysis().analysisChanged());
        showChart();
        QVERIFY(chartInFront());
        if (chartClosedFirst) {
            main().toolAction(ToolButton::Chart)->trigger();
            QTest::qWait(20);
            QCOMPARE(main().activeChild(), ChildWindow::Analysis);
        }
        MessageSeen seen;
        // No leaves the file unsaved but lets the command go on, so the comparison must appear
        // without a second press.
        pressInNextMessageBox(QMessageBox::No, &seen);
        main().toolAction(ToolButton::Compare)->trigger();
        QTest::qWait(20);
        QCOMPARE(seen.title, QStringLiteral("SAVE ANALYSIS FILE?"));
        QCOMPARE(main().activeChild(), ChildWindow::Comparison);
        QVERIFY(main().toolAction(ToolButton::Compare)->isChecked());
    }

    // From the comparison window, Chart draws its analyses together, as
    // `titrex chart` draws their files; closed, the window is the analysis
    // window's chart again.
    void theComparisonWindowChartsItsAnalyses() {
        const QString groups = QStringLiteral(TITREX_SOURCE_DIR "/tests/data/comparison/groups/");
        const QDir folder(m_folder.filePath(QStringLiteral("groups")));  // of this test's files alone
        // Makes the folder itself, as the path is relative to it.
        QVERIFY(folder.mkpath(QStringLiteral(".")));
        for (const char* name : {"1-control.txa", "2-treated.txa", "3-donor-B.txa", "4-no-response.txa"})
            QVERIFY(QFile::copy(groups + QLatin1String(name), folder.filePath(QLatin1String(name))));
        // Set before Compare is triggered, so that the window opens on these four files.
        m_program->shell().settings().dataDirectory = folder.path().toStdString();
        main().menuAction(MenuItem::AnalyzeCompare)->trigger();
        QTest::qWait(20);
        QCOMPARE(main().activeChild(), ChildWindow::Comparison);
        QVERIFY(main().menuAction(MenuItem::AnalyzeChart)->isEnabled());
        QVERIFY(main().toolAction(ToolButton::Chart)->isEnabled());
        main().toolAction(ToolButton::Chart)->trigger();
        QCoreApplication::processEvents();
        QVERIFY(chartInFront());
        const Chart* chart = chartWindow().shownChart();
        QVERIFY(chart != nullptr);
        QStringList labels;
        for (const ChartSeries& series : chart->series) labels << QString::fromStdString(series.label);
        // Sorted, so the test fixes which analyses are charted and not their order. The labels
        // differ from the file names: 3-donor-B.txa appears as donor B.
        labels.sort();
        QCOMPARE(labels, (QStringList{"control", "donor B", "no response", "treated"}));

        main().toolAction(ToolButton::Chart)->trigger();
        QCoreApplication::processEvents();
        main().toolAction(ToolButton::Compare)->trigger();  // away with the comparison window too
        QCoreApplication::processEvents();
        showChart();
        // Nothing was typed or analyzed here, so the placeholder shows that the comparison's chart
        // was not kept for the analysis window.
        QCOMPARE(shownTitle(), QStringLiteral("Analyze the data first."));
    }
};

// Runs the private slots in the order they are declared, which the tests sharing a file in
// m_folder rely on.
QTEST_MAIN(ChartWindowTest)
#include "chart_window_test.moc"
