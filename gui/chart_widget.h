#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "plot/chart_controller.h"
#include "plot/chart_view.h"

class QMenu;
class QPrinter;
class QScrollBar;

namespace titrex {

// The chart window: the chart drawn as the printer and the picture files
// draw it, or the text that says what to do. The logic (ChartController)
// decides what it shows; the main window places it.
class ChartWidget : public QWidget, public ChartView {
    Q_OBJECT

public:
    // `printer` is the one the print dialog sets up.
    explicit ChartWidget(QPrinter& printer, QWidget* parent = nullptr);

    // What closes the window: the main window's, which brings back the
    // window behind it.
    void setCloseRequest(std::function<void()> close) { m_close = std::move(close); }
    // What Ctrl+C does there: Copy of the picture.
    void setCopyRequest(std::function<void()> copy) { m_copy = std::move(copy); }

    const Chart* shownChart() const { return m_chart ? &*m_chart : nullptr; }

    // The logic whose choices the context menu offers (the dose axis, the view).
    void setChoiceLogic(ChartController* logic) { m_choiceLogic = logic; }
    // The context menu, built but not shown: its actions make the choices.
    QMenu* choiceMenu();
    // The panel's scroll bar, shown where its lines are more than its room.
    QScrollBar* panelScrollBar() const { return m_panelScroll; }
    const QString& placeholder() const { return m_placeholder; }

    // ChartView
    void showChart(const Chart* chart, const std::string& placeholder) override;
    std::string pictureFile(const Chart& chart, ChartFormat format) override;
    std::string printChart(const Chart& chart) override;
    void copyChart(const Chart& chart, const std::string& text) override;
    void closeWindow() override;

    // Restored from maximized, room for a readable plot and panel.
    QSize sizeHint() const override { return {760, 520}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The window's size in the chart's pixels of 1/96 inch.
    QSize canvasSize() const;
    // Puts the panel's scroll bar beside the panel's room, or hides it.
    void placePanelScrollBar();

    QPrinter& m_printer;
    std::optional<Chart> m_chart;
    QString m_placeholder;
    std::function<void()> m_close;
    std::function<void()> m_copy;
    ChartController* m_choiceLogic = nullptr;
    QScrollBar* m_panelScroll = nullptr;
};

}  // namespace titrex
