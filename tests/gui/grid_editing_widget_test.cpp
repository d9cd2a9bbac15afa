/*
 * Drives a running main window with simulated clicks, keys, menu commands and clipboard text, then
 * compares the grid data, the view and the name box with what the user should get. Qt Test calls
 * init() and cleanup() around each test and each data row, so cells and selections do not carry
 * over, while the clipboard does and is filled before each paste. The helpers take rows and
 * columns counted from 1 and turn them into Qt's indexes, which count from 0. Menus and message
 * boxes hold up the call that opens them, so the answer is put in place before the action that
 * brings them up.
 */
#include <QAction>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <functional>

#include "analysis/analysis_controller.h"
#include "analysis_typing.h"
#include "gui/analysis_widget.h"
#include "gui/desktop_application.h"
#include "gui/grid_view.h"
#include "gui/main_window.h"
#include "gui/qt_platform.h"
#include "modal_answers.h"
#include "started_program.h"

using namespace titrex;

// Typing, keys, the pop-up menu and the clipboard on the real grid and name
// box, as a user meets them.
class GridEditingWidgetTest : public QObject {
    Q_OBJECT

private:
    // Made by init() and destroyed by cleanup(), so the accessors below are good only between the
    // two, and no widget taken from it may be kept for another test.
    std::unique_ptr<DesktopApplication> m_program;

    MainWindow& main() { return m_program->mainWindow(); }
    GridView* grid() { return m_program->analysisWidget().grid(); }
    QLineEdit* nameBox() { return m_program->analysisWidget().nameBox(); }
    // The program's own grid data, which counts from 1. It is not grid()->model(), the Qt item
    // model of the same cells, which counts from 0.
    DataGrid& model() { return m_program->analysis().grid(); }
    std::string cell(int row, int column) { return std::string(model().cellText(row, column)); }

    // Scrolling comes first because visualRect() is in viewport coordinates and changes with the
    // scroll position; for a cell such as row 70 the rectangle could otherwise lie outside the
    // viewport and a click at its centre would miss. Cell (5, 2) is index (4, 1).
    QRect cellRect(int row, int column) {
        const QModelIndex index = grid()->model()->index(row - 1, column - 1);
        grid()->scrollTo(index);
        return grid()->visualRect(index);
    }
    // After a modal box the offscreen platform leaves no window active, as
    // a window manager would not: the user's click makes it active again.
    void activate() {
        // The wait is spent only when something took the activation away.
        if (main().isActiveWindow()) return;
        main().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main()));
    }
    // The window is activated first because keys sent to the focus widget need an active window.
    // With Shift the click extends the selection from the cell clicked before: (2, 1), then Shift
    // with (3, 2), selects rows 2 to 3 of columns 1 to 2.
    void clickCell(int row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        activate();
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, modifiers, cellRect(row, column).center());
    }
    static void type(const QString& text) { typeKeys(text); }
    void typeInto(int row, int column, const QString& text) {
        clickCell(row, column);
        type(text);
        // Return goes to whatever has the focus, since the first accepted character opens an
        // editor over the cell and the text is in there, not in the grid.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // An editor may commit its text through a queued call, so the events are processed before
        // the caller reads the cell.
        QCoreApplication::processEvents();
    }
    // Chooses an item of the pop-up menu as soon as it is open; an empty
    // item closes the menu after looking at it.
    static void chooseInPopup(const QString& item, std::function<void(QMenu*)> look = {}) {
        // The timer must already run when the menu opens, as the menu's own event loop is what
        // lets it fire. It belongs to qApp and polls until it sees a popup, so each call has to be
        // followed by something that opens one.
        auto* timer = new QTimer(qApp);
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [timer, item, look] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) return;
            // Stopped before anything else is done, because looking or triggering may run another
            // event loop in which the timer would fire again.
            timer->stop();
            timer->deleteLater();
            if (look) look(menu);
            if (item.isEmpty()) menu->hide();
            for (QAction* action : menu->actions()) {
                if (action->text() != item) continue;
                QVERIFY2(action->isEnabled(), qPrintable(item + " is enabled"));
                // The menu goes away before the action runs, as it does for a real click, so a box
                // opened by the action does not meet an open popup.
                menu->hide();
                action->trigger();
            }
        });
        timer->start();
    }
    // A simulated right click brings no context menu event with it, so that event is sent
    // separately, with the same point in viewport and in screen coordinates. Call chooseInPopup()
    // first: sendEvent() delivers at once and may not return until the menu is closed.
    void rightClickCell(int row, int column) {
        const QPoint at = cellRect(row, column).center();
        QTest::mouseClick(grid()->viewport(), Qt::RightButton, Qt::NoModifier, at);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, grid()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid()->viewport(), &menu);
    }

    // What the user sees of the current cell: the view's current cell is
    // the grid's, it alone is highlighted, and it is in sight.
    void expectShownCurrentCell(int row, int column) {
        const QModelIndex current = grid()->model()->index(row - 1, column - 1);
        QCOMPARE(model().currentRow(), row);
        QCOMPARE(model().currentColumn(), column);
        QCOMPARE(grid()->currentIndex(), current);
        // One range whose two corners are both the current cell is exactly one highlighted cell.
        const QItemSelection highlighted = grid()->selectionModel()->selection();
        QCOMPARE(highlighted.size(), 1);
        QCOMPARE(highlighted.first().topLeft(), current);
        QCOMPARE(highlighted.first().bottomRight(), current);
        QVERIFY2(grid()->viewport()->rect().contains(grid()->visualRect(current)), "the cell is in sight");
        // rowAt(0) is the row at the viewport's upper edge counted from 0: if it gives 39, the
        // grid data must name row 40 as its top row.
        QCOMPARE(model().topRow(), grid()->rowAt(0) + 1);
    }
    // The clicked cell takes the upper left value of the text; TABs lead to the next column and
    // line ends to the next row.
    void pasteAt(int row, int column, const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        clickCell(row, column);
        QTest::keyClick(grid(), Qt::Key_V, Qt::ControlModifier);
    }
    // The position of a label is relative to the header's viewport, hence the scrolling first. The
    // click lands in the middle, away from the borders where a header can take it for resizing: a
    // label 30 pixels high at 120 is clicked at 135.
    void clickRowHeader(int row) {
        activate();
        QHeaderView* labels = grid()->verticalHeader();
        grid()->scrollTo(grid()->model()->index(row - 1, 0));
        QTest::mouseClick(labels->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(labels->width() / 2,
                                 labels->sectionViewportPosition(row - 1) + labels->sectionSize(row - 1) / 2));
    }

private slots:
    // Runs once, before the first init(), so that each program started later gets Qt's test
    // locations from QStandardPaths and not the user's own folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() {
        m_program = startedProgram();
        QVERIFY(m_program != nullptr);
    }
    void cleanup() {
        // An answer whose box never came must not press a button in the next test.
        dropLeftoverAnswers();
        m_program.reset();
    }

    // The filter works character by character: 1.2.3 gets its first point, is refused the second
    // and still takes the 3, which gives 1.23. Columns 1 to 3 hold numbers; column 4 holds the
    // comment and follows looser rules.
    void typingIsFilteredAsItIsEntered_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("entered");
        // clang-format off
        QTest::newRow("a second point is refused") << 1 << "1.2.3" << "1.23";
        QTest::newRow("x enters the exponent") << 1 << "2x3" << "2E3";
        // The signs *, ^, e and X each turn into E, however many there are already. Whether the
        // result is a number is not decided while typing.
        QTest::newRow("every exponent sign") << 2 << "1*2^3e4X5" << "1E2E3E4E5";
        QTest::newRow("a dollar is dropped") << 3 << "1$2" << "12";
        QTest::newRow("letters are dropped") << 1 << "ab7/2" << "72";
        QTest::newRow("signs and commas pass") << 1 << "-1,5+" << "-1,5+";
        QTest::newRow("a comment keeps all but the quote") << 4 << "a\"b,c.d$ 1.2.3" << "ab,c.d$ 1.2.3";
        // clang-format on
    }
    void typingIsFilteredAsItIsEntered() {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, entered);
        typeInto(2, column, typed);
        QCOMPARE(QString::fromStdString(cell(2, column)), entered);
    }

    // The cell is filled first, so that a refused key that wiped the old text would show as well
    // as one that opened an editor.
    void aRefusedFirstCharacterOpensNoEditor() {
        typeInto(1, 1, "12");
        clickCell(1, 1);
        QTest::keyClicks(grid(), "$");
        // A closed editor can stay a child of the view until Qt deletes it, so what counts is
        // whether one is visible.
        for (const QLineEdit* editor : grid()->findChildren<QLineEdit*>()) QVERIFY(!editor->isVisible());
        QCOMPARE(cell(1, 1), std::string("12"));
    }

    void f2EditsTheCurrentCellKeepingItsText() {
        typeInto(3, 1, "250");
        clickCell(3, 1);
        QTest::keyClick(grid(), Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor != nullptr);
        QCOMPARE(editor->text(), QStringLiteral("250"));
        // End drops any selection in the editor, so the 0 is added to 250 and makes 2500; typed
        // over selected text it would leave just 0.
        QTest::keyClick(editor, Qt::Key_End);
        type("0");
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(cell(3, 1), std::string("2500"));
    }

    // Rows 1 and 4 lie just outside the block and must keep their values. Cell (3, 2) is never
    // filled, so the block also holds an empty cell.
    void deleteClearsTheSelectedBlock() {
        for (int row = 1; row <= 4; ++row) typeInto(row, 1, QString::number(row));
        typeInto(2, 2, "7");
        clickCell(2, 1);
        clickCell(3, 2, Qt::ShiftModifier);
        QTest::keyClick(grid(), Qt::Key_Delete);
        QCOMPARE(cell(2, 1), std::string());
        QCOMPARE(cell(3, 1), std::string());
        QCOMPARE(cell(2, 2), std::string());
        QCOMPARE(cell(1, 1), std::string("1"));
        QCOMPARE(cell(4, 1), std::string("4"));
    }

    // Fill takes the block's first row as its source: the 24 of row 3 goes into rows 4 to 7 and
    // row 8 stays empty. The right clicks fall inside the block and must leave it selected, as
    // Fill and then Copy act on all five rows.
    void thePopUpMenuFillsCopiesAndPastesABlock() {
        typeInto(3, 2, "24");
        clickCell(3, 2);
        clickCell(7, 2, Qt::ShiftModifier);
        chooseInPopup(QStringLiteral("Fill"));
        rightClickCell(5, 2);
        for (int row = 3; row <= 7; ++row) QCOMPARE(cell(row, 2), std::string("24"));
        QCOMPARE(cell(8, 2), std::string());

        chooseInPopup(QStringLiteral("Copy"));
        rightClickCell(4, 2);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("24\r\n24\r\n24\r\n24\r\n24"));

        // One selected cell is enough, for the clipboard sets the size: five values from row 10
        // end in row 14.
        clickCell(10, 3);
        chooseInPopup(QStringLiteral("Paste"));
        rightClickCell(10, 3);
        QCOMPARE(cell(10, 3), std::string("24"));
        QCOMPARE(cell(14, 3), std::string("24"));
        QCOMPARE(cell(15, 3), std::string());
    }

    void fillIsOffForABlockOfSeveralColumns() {
        clickCell(2, 1);
        clickCell(3, 2, Qt::ShiftModifier);
        // Both start as the opposite of what is expected, so the test also fails if the menu never
        // opened.
        bool fill = true, cut = false;
        chooseInPopup(QString(), [&](QMenu*) {
            fill = main().menuAction(MenuItem::DropFill)->isEnabled();
            cut = main().menuAction(MenuItem::DropCut)->isEnabled();
        });
        rightClickCell(2, 1);
        QVERIFY(!fill);
        QVERIFY(cut);
    }

    void pastingLinuxTextWithLineFeeds() {
        // The line feed after the last row must not count as a third row, which the empty cell (3,
        // 1) shows.
        QGuiApplication::clipboard()->setText(QStringLiteral("1000\t20\t24\n500\t14\t24\n"));
        clickCell(1, 1);
        QTest::keyClick(grid(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(cell(1, 1), std::string("1000"));
        QCOMPARE(cell(2, 3), std::string("24"));
        QCOMPARE(cell(3, 1), std::string());
        // and what Titrex copies, a spreadsheet takes: TABs and CR LF
        clickCell(1, 1);
        clickCell(2, 3, Qt::ShiftModifier);
        QTest::keyClick(grid(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("1000\t20\t24\r\n500\t14\t24"));
        // Cut works on the selection that Copy left standing. Those six cells were all the data,
        // and lastDataRow() is 0 for a grid without any.
        QTest::keyClick(grid(), Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(model().lastDataRow(), 0);
    }

    // From row 88 the first Down reaches row 89 and the grid keeps its 100 rows; the second
    // reaches row 90 and brings 200. Section 199 and index row 89 are rows 200 and 90, as Qt
    // counts from 0.
    void movingDownPastRow89GrowsTheGridTo200Rows() {
        clickCell(88, 1);
        QCOMPARE(model().currentRow(), 88);
        QTest::keyClick(grid(), Qt::Key_Down);
        QCOMPARE(grid()->model()->rowCount(), 100);
        QTest::keyClick(grid(), Qt::Key_Down);
        QCOMPARE(grid()->model()->rowCount(), 200);
        QCOMPARE(grid()->model()->headerData(199, Qt::Vertical).toString(), QStringLiteral("200"));
        QCOMPARE(grid()->currentIndex().row(), 89);
    }

    void insertAndDeleteAskTheirQuestionsAndAct() {
        // Column 1 goes from 1, 2 to 1, empty, 2 with the insertion before row 2. Deleting rows 1
        // and 2 then moves the 2 up to row 1.
        typeInto(1, 1, "1");
        typeInto(2, 1, "2");
        clickCell(2, 1);
        MessageSeen seen;
        pressInNextMessageBox(QMessageBox::Yes, &seen);
        main().menuAction(MenuItem::EditInsert)->trigger();
        QCOMPARE(seen.text, QStringLiteral("Insert one row before the current row?"));
        QCOMPARE(cell(3, 1), std::string("2"));
        QCOMPARE(cell(2, 1), std::string());
        clickCell(1, 1);
        clickCell(2, 1, Qt::ShiftModifier);
        pressInNextMessageBox(QMessageBox::Yes, &seen);
        main().toolAction(ToolButton::Delete)->trigger();
        QCOMPARE(seen.text, QStringLiteral("Delete 2 rows?"));
        QCOMPARE(cell(1, 1), std::string("2"));
    }

    void theFirstEditAfterASavedReportReplacesIt() {
        typeInto(1, 1, "100");
        typeInto(1, 2, "12");
        typeInto(1, 3, "24");
        QTest::mouseClick(nameBox(), Qt::LeftButton);
        type("A");
        // Ctrl+A runs the analysis even while the name box has the focus, where a line edit would
        // by itself select its text.
        QTest::keyClick(nameBox(), Qt::Key_A, Qt::ControlModifier);
        QPlainTextEdit* results = m_program->analysisWidget().resultsPane();
        QVERIFY(results->toPlainText().startsWith("Analysis Name: A"));
        QTemporaryDir folder;
        answerNextFileDialog(*m_program, folder.filePath("a.txa"));
        main().menuAction(MenuItem::FileSave)->trigger();
        // Column 4 is the comment, so even an edit that touches no number replaces the report,
        // leaving the bare heading.
        typeInto(1, 4, "edited after the save");
        QCOMPARE(results->toPlainText(), QStringLiteral("Analysis Results"));
    }

    void aRefusedCellIsTheCellHighlightedAndInSight_data() {
        QTest::addColumn<int>("goodRows");
        // clang-format off
        QTest::newRow("the next row") << 1;
        QTest::newRow("far below") << 59;
        // clang-format on
    }
    void aRefusedCellIsTheCellHighlightedAndInSight() {
        QFETCH(int, goodRows);
        // The 0 in column 3 of the last row is the one value to be refused; with 59 good rows
        // before it, it stands in row 60.
        pasteAt(1, 1, QStringLiteral("100\t3\t24\r\n").repeated(goodRows) + QStringLiteral("200\t5\t0\r\n"));
        // Moves the current cell away from the bad one, so that the program has to bring it there.
        // The last check, that (1, 4) is still empty, shows that the typing did not stay here.
        clickCell(1, 4);
        MessageSeen seen;
        pressInNextMessageBox(QMessageBox::Ok, &seen);
        QTest::keyClick(grid(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(seen.title, QStringLiteral("INVALID NUMBER TESTED"));
        activate();
        expectShownCurrentCell(goodRows + 1, 3);
        // A failed check leaves only the helper, not this test. Without the return, typing would
        // go on in the wrong cell and blur the first failure.
        if (QTest::currentTestFailed()) return;
        // What the user types goes where the highlight is.
        type("24");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(cell(goodRows + 1, 3), std::string("24"));
        QCOMPARE(cell(1, 4), std::string());
    }

    void newPutsTheUserInTheFirstCellWithNothingSelected_data() {
        QTest::addColumn<bool>("wholeRow");
        // clang-format off
        QTest::newRow("a whole row selected") << true;
        QTest::newRow("a block far down") << false;
        // clang-format on
    }
    void newPutsTheUserInTheFirstCellWithNothingSelected() {
        QFETCH(bool, wholeRow);
        if (wholeRow) {
            clickRowHeader(5);
            // Makes sure that the header click gave a whole-row selection, which the grid data
            // marks with allColumns, and not merely a block.
            QVERIFY(model().selection().has_value() && model().selection()->allColumns);
        } else {
            clickCell(70, 2);
            clickCell(72, 3, Qt::ShiftModifier);
        }
        QTest::keyClick(grid(), Qt::Key_N, Qt::ControlModifier);
        // The grid data has no selection at all, while the view still highlights the current cell:
        // the next check wants exactly that one highlighted.
        QVERIFY(!model().selection().has_value());
        expectShownCurrentCell(1, 1);
        if (QTest::currentTestFailed()) return;
        // The window's own focus widget is asked, as it is known even while the window is not
        // active.
        QCOMPARE(main().focusWidget(), static_cast<QWidget*>(nameBox()));
        type("Run B");
        QTest::keyClick(nameBox(), Qt::Key_Return);
        QGuiApplication::clipboard()->setText(QStringLiteral("100\t3\t24\r\n200\t5\t24\r\n"));
        // No cell is clicked before the paste: Return must have moved the focus from the name box
        // to the grid, and New must have left the current cell at (1, 1).
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(cell(1, 1), std::string("100"));
        QCOMPARE(cell(2, 3), std::string("24"));
        QCOMPARE(model().lastDataRow(), 2);
    }

    void openPutsTheUserAtTheDataItBrought_data() {
        QTest::addColumn<int>("rowsBefore");
        QTest::addColumn<int>("firstRow");
        // clang-format off
        QTest::newRow("into an empty grid") << 0 << 1;
        QTest::newRow("appended after 20 rows") << 20 << 21;
        // clang-format on
    }
    void openPutsTheUserAtTheDataItBrought() {
        QFETCH(int, rowsBefore);
        QFETCH(int, firstRow);
        QTemporaryDir folder;
        const QString file = folder.filePath("more.txt");
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before the program opens it. Binary mode writes the CR LF as given.
        std::ofstream(file.toStdString(), std::ios::binary) << "40\t2\t24\r\n30\t1\t24\r\n20\t0\t24\r\n";
        if (rowsBefore > 0) pasteAt(1, 1, QStringLiteral("100\t3\t24\r\n").repeated(rowsBefore));
        // Leaves a whole row selected, which the open has to clear.
        clickRowHeader(5);
        std::vector<MessageSeen> seen;
        if (rowsBefore > 0) pressInMessageBoxes({QMessageBox::No, QMessageBox::Yes}, &seen);  // keep, then append
        answerNextFileDialog(*m_program, file);
        main().menuAction(MenuItem::FileOpen)->trigger();
        // The file's third row, with dose 20, lands two below the first: row 3 in an empty grid,
        // row 23 after 20 rows. The user is placed at the first of the new rows, not the last.
        QCOMPARE(cell(firstRow + 2, 1), std::string("20"));
        QVERIFY(!model().selection().has_value());
        activate();
        expectShownCurrentCell(firstRow, 1);
    }

    void theEditMenusAccessKeysReachTheRowCommands_data() {
        QTest::addColumn<bool>("altAlone");  // Alt pressed and let go first, then E
        QTest::addColumn<int>("itemKey");
        QTest::addColumn<QString>("question");
        // clang-format off
        QTest::newRow("Alt+E, I") << false << int(Qt::Key_I) << "Insert one row before the current row?";
        QTest::newRow("Alt+E, D") << false << int(Qt::Key_D) << "Delete the current row?";
        QTest::newRow("Alt, E, I") << true << int(Qt::Key_I) << "Insert one row before the current row?";
        QTest::newRow("Alt, E, D") << true << int(Qt::Key_D) << "Delete the current row?";
        // clang-format on
    }
    void theEditMenusAccessKeysReachTheRowCommands() {
        QFETCH(bool, altAlone);
        QFETCH(int, itemKey);
        QFETCH(QString, question);
        typeInto(1, 1, "100");
        clickCell(1, 1);
        // In the open Edit menu: the row commands are on, and the item's
        // access key chooses it.
        bool opened = false, insertOn = false, deleteOn = false;
        // Does its work inside the open menu's event loop, like chooseInPopup(), but presses an
        // access key where that triggers the action directly, so the key itself is tested.
        auto* poller = new QTimer(qApp);
        poller->setInterval(5);
        QObject::connect(poller, &QTimer::timeout, [&, poller, itemKey] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) return;
            poller->stop();
            poller->deleteLater();
            opened = true;
            insertOn = main().menuAction(MenuItem::EditInsert)->isEnabled();
            deleteOn = main().menuAction(MenuItem::EditDelete)->isEnabled();
            QTest::keyClick(menu, static_cast<Qt::Key>(itemKey));
            // Without this the menu would stay open and hold up the test; closed, it lets the
            // comparison of the question fail instead.
            if (QApplication::activePopupWidget() == menu) menu->hide();  // the key did nothing
        });
        poller->start();
        MessageSeen seen;
        pressInNextMessageBox(QMessageBox::No, &seen);
        if (altAlone) {
            // The focus widget is asked for anew for each key, since Alt alone can move the focus
            // to the menu bar and E must go where it went.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Alt);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_E);
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
        }
        // The menu and the question may come only after further events, so both are waited for, up
        // to 2 seconds each.
        QTRY_VERIFY_WITH_TIMEOUT(opened, 2000);
        QTRY_COMPARE_WITH_TIMEOUT(seen.text, question, 2000);
        QVERIFY(insertOn);
        QVERIFY(deleteOn);
        QCOMPARE(cell(1, 1), std::string("100"));  // answered No
        // Back from the menu, the grid has the focus and the commands stay on.
        QTRY_VERIFY_WITH_TIMEOUT(main().menuAction(MenuItem::EditInsert)->isEnabled(), 2000);
        // The answer was given the address of seen, a local variable, and cleanup() runs only
        // after that is gone.
        dropLeftoverAnswers();
    }

    void afterAQuestionTheKeysGoOnWhereTheyWere() {
        typeInto(1, 1, "1000");
        clickCell(2, 1);
        pressInNextMessageBox(QMessageBox::No);
        main().menuAction(MenuItem::EditInsert)->trigger();
        // No window manager gives the activation back to the main window:
        // the program does, and the keys go on into the grid.
        QVERIFY(QTest::qWaitForWindowActive(&main(), 2000));
        type("77");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(cell(2, 1), std::string("77"));
    }

    void theNameBoxRefusesQuotesAndCommasAndEnterGoesToTheGrid() {
        QTest::mouseClick(nameBox(), Qt::LeftButton);
        // Both quotes and the comma are refused as they are typed, and the rest is kept.
        type("Day \"7\", boost");
        QCOMPARE(nameBox()->text(), QStringLiteral("Day 7 boost"));
        QTest::keyClick(nameBox(), Qt::Key_Return);
        QCOMPARE(main().focusWidget(), static_cast<QWidget*>(grid()));
    }

    // Unlike typing, a paste gets the comma into the name box, so it is checked when the focus
    // leaves.
    void aPastedCommaIsNamedWhenTheNameBoxLosesTheFocus() {
        QTest::mouseClick(nameBox(), Qt::LeftButton);
        QGuiApplication::clipboard()->setText(QStringLiteral("Day 7, boost"));
        QTest::keyClick(nameBox(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(nameBox()->text(), QStringLiteral("Day 7, boost"));
        MessageSeen seen;
        pressInNextMessageBox(QMessageBox::Ok, &seen);
        // This click takes the focus away and so brings up the box; afterwards the focus must be
        // back in the name box, where the comma can be removed.
        clickCell(1, 1);
        QCOMPARE(seen.text, QStringLiteral("The Analysis Name cannot contain commas."));
        QCOMPARE(seen.title, QStringLiteral("Titrex"));
        QCOMPARE(main().focusWidget(), static_cast<QWidget*>(nameBox()));
    }
};

// Creates the one QApplication in which each test's program runs and to which the timers belong.
// The moc file is included below because a class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_MAIN(GridEditingWidgetTest)
#include "grid_editing_widget_test.moc"
