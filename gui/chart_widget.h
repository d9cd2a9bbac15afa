#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "plot/chart_view.h"

class QPrinter;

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
    const QString& placeholder() const { return m_placeholder; }

    // ChartView
    void showChart(const Chart* chart, const std::string& placeholder) override;
    std::string pictureFile(const Chart& chart, ChartFormat format) override;
    std::string printChart(const Chart& chart) override;
    void copyChart(const Chart& chart, const std::string& text) override;
    void closeWindow() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The window's size in the chart's pixels of 1/96 inch.
    QSize canvasSize() const;

    QPrinter& m_printer;
    std::optional<Chart> m_chart;
    QString m_placeholder;
    std::function<void()> m_close;
    std::function<void()> m_copy;
};

}  // namespace titrex
