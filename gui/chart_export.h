#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include "plot/chart.h"
#include "plot/chart_format.h"

class QPrinter;

namespace titrex {

// The chart as a picture of `size` pixels of 1/96 inch, each pixel made of
// devicePixelRatio squared of the image's, on white.
QImage chartImage(const Chart& chart, QSize size, double devicePixelRatio = 1);

// The bytes of a PNG, SVG or PDF file of the chart at `size` pixels of
// 1/96 inch: the PNG that many pixels, the PDF one page of that size.
QByteArray chartFileBytes(const Chart& chart, ChartFormat format, QSize size);

// Prints the chart on one page of the printer as it is set up, across the
// page: "" when it went to the printer, otherwise why not.
QString printChart(QPrinter& printer, const Chart& chart);

}  // namespace titrex
