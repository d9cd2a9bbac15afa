#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "plot/chart.h"
#include "plot/chart_format.h"

namespace titrex {

// The bytes of a PNG, SVG or PDF file of the chart at width x height pixels
// of 1/96 inch, drawn as the Chart window draws it but with no display:
// where no Qt application runs yet, one is started on Qt's offscreen
// platform for the drawing. For the command line, which knows no Qt.
std::string headlessChartFile(const Chart& chart, ChartFormat format, int width, int height);

// Qt's offscreen platform, started for as long as this lives where no Qt
// application runs yet, for many drawings in one process (a fuzz target),
// which headlessChartFile then share.
class HeadlessDrawing {
public:
    HeadlessDrawing();
    ~HeadlessDrawing();
    HeadlessDrawing(const HeadlessDrawing&) = delete;
    HeadlessDrawing& operator=(const HeadlessDrawing&) = delete;

private:
    struct Application;
    Application* m_application;
};

// What an SVG file draws as text, as an XML reader finds it: each text
// element's text in the file's order, and the smallest font size among
// them in pixels; wellFormed false (and nothing else) where it is not XML.
struct SvgTexts {
    bool wellFormed = false;
    std::vector<std::string> texts;
    double smallestFontPixels = 0;
};
SvgTexts readSvgTexts(std::string_view svg);

}  // namespace titrex
