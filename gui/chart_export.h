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
// devicePixelRatio squared of the image's, on white; taller where the
// panel's lines need it (chartPicture), so that the picture holds them all.
QImage chartImage(const Chart& chart, QSize size, double devicePixelRatio = 1);

// The bytes of a PNG, SVG or PDF file of the chart at `size` pixels of
// 1/96 inch, grown as chartImage grows: the PNG that many pixels, the PDF
// one page of that size.
QByteArray chartFileBytes(const Chart& chart, ChartFormat format, QSize size);

// Prints the chart across a page of the printer as it is set up, the
// panel's lines that the page has no room for on the pages after it: ""
// when it went to the printer, otherwise why not.
QString printChart(QPrinter& printer, const Chart& chart);

}  // namespace titrex
