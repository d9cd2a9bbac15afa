#pragma once

#include <QWidget>
#include <optional>

#include "analysis/analysis_view.h"
#include "analysis/data_grid.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSplitter;
class QItemSelection;

namespace titrex {

class AnalysisController;
class DataGridModel;
class GridView;

// The analysis window: the name strip, and below it the grid and the
// results pane on either side of a splitter. It forwards what the user does
// to the window's logic and shows what the logic says.
class AnalysisWidget : public QWidget, public AnalysisView {
    Q_OBJECT

public:
    explicit AnalysisWidget(QWidget* parent = nullptr);
    ~AnalysisWidget() override;

    void attach(AnalysisController* controller);

    QLineEdit* nameBox() const { return m_name; }
    GridView* grid() const { return m_grid; }
    QPlainTextEdit* resultsPane() const { return m_results; }
    QSplitter* splitter() const { return m_splitter; }

    // AnalysisView
    void showMaximized() override;
    void showName(const std::string& name) override;
    void showResults(const std::string& text) override;
    void formatResults() override;
    void focusName() override;
    void focusGrid() override;
    void focusResults() override;
    bool gridHasFocus() override;
    void setGridHeight(int twips) override;
    void setColumnWidth(int column, int twips) override;
    void setNameBoxWidth(int twips) override;
    void suspendGridRedraw(bool suspended) override;
    void editCurrentCell() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followGridPosition();
    void fitLabelColumn();
    void currentChanged(const QModelIndex& current, const QModelIndex& previous);
    void selectionChanged();
    void focusChanged(QWidget* old, QWidget* now);
    bool inGrid(const QWidget* widget) const;
    std::optional<GridBlock> selectedBlock() const;

    AnalysisController* m_controller = nullptr;
    DataGridModel* m_model = nullptr;
    QLabel* m_nameLabel;
    QLineEdit* m_name;
    QSplitter* m_splitter;
    GridView* m_grid;
    QPlainTextEdit* m_results;
    bool m_following = false;  // the view is being set from the model
    // Where the keyboard focus last came to rest in this window, as the
    // window's logic was told.
    bool m_gridFocused = false;
    bool m_nameFocused = false;
    int m_shownTopRow = 1;
    int m_nameLeft = 0;
    int m_labelWidth = 0;  // as set; wider when the labels need it
    int m_commentsWidth = 0;
};

}  // namespace titrex
