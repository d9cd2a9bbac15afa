// The desktop program started with a file, as `titrex FILE` starts it:
// the real main window, offscreen.
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "analysis/analysis_controller.h"
#include "files_double/failing_system_calls.h"
#include "gui/analysis_widget.h"
#include "gui/desktop_application.h"
#include "gui/grid_view.h"
#include "gui/main_window.h"
#include "gui/qt_platform.h"
#include "gui/qt_text.h"
#include "modal_answers.h"
#include "shell/main_controller.h"
#include "started_program.h"

using namespace titrex;

namespace {

// A file of every byte value, NULs and stray line ends among them.
QByteArray binaryBytes() {
    QByteArray bytes;
    // 37 is odd, so each run of 256 steps gives every byte value once: 0, 37, 74, and 3 at i = 7.
    // Adding i / 256 shifts the next run by one, so i = 256 gives 1 and the 16 runs differ.
    for (int i = 0; i < 4096; ++i) bytes.append(static_cast<char>((i * 37 + i / 256) % 256));
    return bytes;
}

// What the one message box of the start showed, and whether the main
// window stood behind it with the splash gone.
struct StartMessage {
    QString text, title;
    bool overTheMainWindow = false;
};

// Call this before the step that raises the box, since the box blocks that step until it is
// answered. `seen` must outlive the wait. With no box it keeps its empty strings, and the timer
// goes on polling until dropLeftoverAnswers deletes it.
void answerTheNextMessage(StartMessage* seen) {
    whenModalOpens<QMessageBox>([seen](QMessageBox* box) {
        seen->text = box->text();
        seen->title = box->windowTitle();
        bool splash = false;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "TitleForm" && top->isVisible()) splash = true;
        // Read before Ok is clicked, while the box is still open.
        seen->overTheMainWindow = box->parentWidget() != nullptr && box->parentWidget()->isVisible() && !splash;
        box->button(QMessageBox::Ok)->click();
    });
}

}  // namespace

class OpenAtStartTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    // A member and not a local, so cleanup can end the program even when a failed check has left
    // the test early.
    std::unique_ptr<DesktopApplication> m_program;

    QString path(const QString& name) const { return m_folder.filePath(name); }
    void write(const QString& name, const QByteArray& bytes) {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The copy may take a new name: the analysis file gets capitals and a space, which the caption
    // check then sees in lower case.
    void copyExample(const QString& example, const QString& name) {
        QFile source(QStringLiteral(TITREX_SOURCE_DIR "/examples/") + example);
        QVERIFY(source.open(QIODevice::ReadOnly));
        write(name, source.readAll());
    }
    // Row and column count from 1, the model from 0: gridCell(1, 4) reads index (0, 3).
    QString gridCell(int row, int column) const {
        const GridView* grid = m_program->analysisWidget().grid();
        return grid->model()->index(row - 1, column - 1).data().toString();
    }

private slots:
    void initTestCase() {
        // Sends the standard paths to Qt's test locations, so a run does not touch the user's own
        // settings there.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_folder.isValid());
        copyExample(QStringLiteral("spleen-day7.txa"), QStringLiteral("Spleen Day7.TXA"));
        copyExample(QStringLiteral("spleen-tab.txt"), QStringLiteral("spleen-tab.txt"));
        write(QStringLiteral("picture.png"), binaryBytes());
        write(QStringLiteral("spleen.txc"), QByteArrayLiteral("Titrex comparison\r\n"));
    }
    // Runs after every data row, failed ones too. A poller still waiting holds a pointer to the
    // finished test's local StartMessage, so endStartedProgram deletes it before it runs the event
    // loop again.
    void cleanup() { endStartedProgram(m_program); }

    void aFileNamedAtStartOpensOnceTheMainWindowIsUp_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("tied");             // the caption names the file
        QTest::addColumn<bool>("takesFolder");      // its folder becomes the data folder
        QTest::addColumn<QString>("messageTitle");  // empty: no message
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("results");  // the results pane's first line
        QTest::addColumn<QString>("firstDose");
        QTest::addColumn<QString>("firstComment");
        // clang-format off
        QTest::newRow("an analysis file") << "Spleen Day7.TXA" << true << true << "" << "Spleen day 7"
                                          << "Analysis Name: Spleen day 7" << "1000" << "spleen  day 7";
        QTest::newRow("a data file") << "spleen-tab.txt" << true << true << "" << "" << "Analysis Results" << "1000"
                                     << "spleen  day 7";
        QTest::newRow("a missing file") << "missing.txa" << false << true << "Titrex ERROR #53" << "" << "Analysis Results"
                                        << "" << "";
        QTest::newRow("a comparison file") << "spleen.txc" << false << false << "FILE NOT OPENED" << "" << "Analysis Results"
                                           << "" << "";
        // clang-format on
    }
    void aFileNamedAtStartOpensOnceTheMainWindowIsUp() {
        QFETCH(QString, file);
        QFETCH(bool, tied);
        QFETCH(bool, takesFolder);
        QFETCH(QString, messageTitle);
        QFETCH(QString, name);
        QFETCH(QString, results);
        QFETCH(QString, firstDose);
        QFETCH(QString, firstComment);
        StartMessage seen;
        answerTheNextMessage(&seen);
        m_program = startedProgram(fromQt(path(file)));
        QVERIFY(m_program != nullptr);
        QCOMPARE(seen.title, messageTitle);
        if (!messageTitle.isEmpty()) QVERIFY2(seen.overTheMainWindow, "the message comes over the main window");
        if (file == "missing.txa")
            QCOMPARE(seen.text, QStringLiteral("An error occurred loading the data.\n") + path(file) +
                                    QStringLiteral(": No such file or directory"));
        if (file == "spleen.txc") QVERIFY(seen.text.contains(path(file)));
        const QString caption = tied ? QStringLiteral("Titrex - [") + path(file).toLower() + "]" : "Titrex";
        QCOMPARE(m_program->mainWindow().windowTitle(), caption);
        AnalysisWidget& window = m_program->analysisWidget();
        QCOMPARE(window.nameBox()->text(), name);
        QCOMPARE(window.resultsPane()->toPlainText().section(QLatin1Char('\n'), 0, 0), results);
        QCOMPARE(gridCell(1, 1), firstDose);
        QCOMPARE(gridCell(1, 4), firstComment);
        QVERIFY(!m_program->analysis().document().analysisChanged);
        // The data directory and the next dialog's folder are the file's, as after Open.
        const std::string folder = fromQt(takesFolder ? m_folder.path() : QDir::currentPath());
        QCOMPARE(m_program->shell().settings().dataDirectory, folder);
        QCOMPARE(m_program->platform().currentFolder(), folder);
    }

    // A file the user may not read, or one over the size the program reads,
    // says so and why, naming the file; the window is not tied to it, and
    // the report of rows typed afterwards names no file.
    void aFileThatCannotBeReadLeavesTheWindowUntied_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unreadable") << "Spleen Day7.TXA"
                                    << "Titrex ERROR #75"
                                    << "Permission denied";
        QTest::newRow("over 1 GiB") << "huge.txt"
                                    << "Titrex ERROR #14"
                                    << "file too large (the limit is 1073741824 bytes)";
    }
    void aFileThatCannotBeReadLeavesTheWindowUntied() {
        QFETCH(QString, file);
        QFETCH(QString, title);
        QFETCH(QString, reason);
        write(QStringLiteral("huge.txt"), QByteArrayLiteral("100\t3\t24\r\n"));
        QVERIFY(QFile::resize(path(QStringLiteral("huge.txt")), qint64(kMaximumFileBytes) + 1));  // sparse
        StartMessage seen;
        answerTheNextMessage(&seen);
        {
            // As root reads every file, the refusal comes from the file layer's seam.
            std::optional<FailingSystemCalls> denied;
            if (reason == QStringLiteral("Permission denied")) denied.emplace("open", EACCES, 0);
            m_program = startedProgram(fromQt(path(file)));
        }
        QVERIFY(m_program != nullptr);
        QCOMPARE(seen.title, title);
        QCOMPARE(seen.text, QStringLiteral("An error occurred loading the data.\n") + path(file) + ": " + reason);
        QCOMPARE(main().windowTitle(), QStringLiteral("Titrex"));
        QCOMPARE(m_program->analysis().document().filePath, std::string());
        AnalysisController& analysis = m_program->analysis();
        analysis.cellChangedByUser(1, 1, "1000");
        analysis.cellChangedByUser(1, 2, "20");
        analysis.cellChangedByUser(1, 3, "24");
        analysis.nameChangedByUser("Typed");
        analysis.subAnalyze();
        QVERIFY(analysis.document().resultsText.starts_with("Analysis Name: Typed"));
        QVERIFY(analysis.document().resultsText.find("Titrex Analysis File") == std::string::npos);
    }

    // A file that is not text is refused as Open would refuse it: no crash,
    // the window not tied to it and its grid as it was.
    void aBinaryFileIsRefusedAsOpenWouldRefuseIt() {
        StartMessage seen;
        answerTheNextMessage(&seen);
        m_program = startedProgram(fromQt(path(QStringLiteral("picture.png"))));
        QVERIFY(m_program != nullptr);
        QCOMPARE(seen.title, QStringLiteral("FILE NOT OPENED"));
        QVERIFY(seen.text.contains(path(QStringLiteral("picture.png"))));
        QVERIFY(seen.text.endsWith(QStringLiteral("It is not a Titrex analysis file or a data file.")));
        QCOMPARE(m_program->mainWindow().windowTitle(), QStringLiteral("Titrex"));
        // Row numbers start at 1, so 0 means the grid holds no data.
        QCOMPARE(m_program->analysis().document().grid.lastDataRow(), 0);
        QCOMPARE(m_program->analysis().document().filePath, std::string());
        // The window goes on working: Analyze says there is nothing to analyse.
        dropLeftoverAnswers();
        // A fresh record and a fresh poller, since each poller answers one box and then stops.
        StartMessage refusal;
        answerTheNextMessage(&refusal);
        // The title is checked straight afterwards, so the box has to open and be answered before
        // trigger() returns.
        main().menuAction(MenuItem::AnalyzeAnalyze)->trigger();
        QVERIFY(!refusal.title.isEmpty());
    }

private:
    MainWindow& main() { return m_program->mainWindow(); }
};

QTEST_MAIN(OpenAtStartTest)
#include "open_at_start_test.moc"
