/*
 * Drives a DataGrid through its own editing calls and checks what a DataGridModel attached to it
 * tells Qt's views. The tests build a fresh grid and model, put their spies on the model before
 * the change, and then compare the recorded signals with what the model answers. The grid counts
 * cells from 1 and the model from 0, so an expected index is one less than the cell edited. An
 * edit made through the model goes the other way and ends in a handler.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "analysis/data_grid.h"
#include "gui/data_grid_model.h"

using namespace titrex;

// The table model follows every change of the grid with the matching
// signals, so views keep their place and never reset.
class DataGridModelTest : public QObject {
    Q_OBJECT

private slots:
    void followsEveryKindOfChangeConsistently() {
        DataGrid grid;
        DataGridModel model(grid);
        // The tester follows the model's signals and fails the test when they contradict its row
        // counts or indexes, so it has to be attached before the first change.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

        grid.setCellText(3, 2, "14");
        grid.pasteText("1\t2\t3\r\n4\t5\t6", 99, 1);  // grows the grid by one row
        grid.insertRows(5, 3);
        grid.deleteRows(2, 4);
        grid.setRowCount(250);
        grid.setRowCount(120);
        grid.clearData();
        grid.renumberRows();
        QCOMPARE(resets.count(), 0);
        // The last setRowCount decides this: clearing and renumbering leave the 120 rows in place.
        QCOMPARE(model.rowCount(), 120);
    }

    void aCellChangeReportsThatCellOnly() {
        DataGrid grid;
        DataGridModel model(grid);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        grid.setCellText(7, 3, "24");
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed[0][0].toModelIndex(), model.index(6, 2));
        QCOMPARE(changed[0][1].toModelIndex(), model.index(6, 2));
        QCOMPARE(model.data(model.index(6, 2), Qt::DisplayRole).toString(), QStringLiteral("24"));
    }

    void aPasteReportsItsBlockOnce() {
        DataGrid grid;
        DataGridModel model(grid);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        std::string text;
        for (int row = 0; row < 300; ++row) text += "10\t2\t24\r\n";
        grid.pasteText(text, 1, 1);
        QCOMPARE(inserted.count(), 1);
        // A new grid has 100 rows, so 300 pasted rows need 200 more: model rows 100 to 299, added
        // in one step.
        QCOMPARE(inserted[0][1].toInt(), 100);
        QCOMPARE(inserted[0][2].toInt(), 299);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed[0][0].toModelIndex(), model.index(0, 0));
        QCOMPARE(changed[0][1].toModelIndex(), model.index(299, 2));
    }

    void captionsAndLabelsAreTheHeaders() {
        DataGrid grid;
        DataGridModel model(grid);
        QSignalSpy headers(&model, &QAbstractItemModel::headerDataChanged);
        QCOMPARE(model.headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Comments"));
        QCOMPARE(model.headerData(41, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("42"));
        QCOMPARE(model.cornerText(), QStringLiteral("Row"));
        // Row 0 of the grid holds the captions, so this edit shows up as a horizontal header
        // change.
        grid.setCellText(0, 1, "Cells");
        QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Cells"));
        grid.renumberRows();
        QCOMPARE(headers.count(), 2);
        QCOMPARE(headers[1][0].value<Qt::Orientation>(), Qt::Vertical);
    }

    void editsGoToTheirHandlerNotStraightIntoTheGrid() {
        DataGrid grid;
        DataGridModel model(grid);
        std::vector<std::string> edits;
        model.setEditedHandler([&](int row, int column, const std::string& text) {
            edits.push_back(std::to_string(row) + "," + std::to_string(column) + "=" + text);
        });
        QVERIFY(model.setData(model.index(0, 3), QStringLiteral("pilot \u00B5l"), Qt::EditRole));
        // The handler gets grid coordinates: model index (0, 3) arrives as row 1, column 4.
        QCOMPARE(edits, (std::vector<std::string>{"1,4=pilot \u00B5l"}));
        QCOMPARE(grid.cellText(1, 4), std::string());
        QCOMPARE(model.data(model.index(0, 0), Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 0, 255));
    }
};

QTEST_MAIN(DataGridModelTest)
#include "data_grid_model_test.moc"
