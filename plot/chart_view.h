#pragma once

#include <string>

#include "plot/chart.h"
#include "plot/chart_format.h"

namespace titrex {

// What the chart window's logic needs of its widget: the drawing, and the
// picture for a file, the printer and the clipboard, which only the
// toolkit can make.
class ChartView {
public:
    virtual ~ChartView() = default;

    // Shows the chart; with none, the text that says what to do.
    virtual void showChart(const Chart* chart, const std::string& placeholder) = 0;
    // The chart as shown, as the bytes of a picture file of the window's size.
    virtual std::string pictureFile(const Chart& chart, ChartFormat format) = 0;
    // Prints the chart on one page of the printer the print dialog chose:
    // "" when it went to the printer, otherwise why not.
    virtual std::string printChart(const Chart& chart) = 0;
    // The picture, and `text` beside it, on the clipboard.
    virtual void copyChart(const Chart& chart, const std::string& text) = 0;
    // Closes the window; the logic stays, for the next time it is opened.
    virtual void closeWindow() = 0;
};

}  // namespace titrex
