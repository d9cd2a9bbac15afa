/*
 * Draws a chart as a PNG, SVG or PDF file in memory, as an image, or on a printer. The picture
 * formats share one path: laidOut settles the final size and the layout, and paintChart then draws
 * that layout on the format's own device. A picture can grow to hold the whole panel, but a
 * printed page cannot, so printing carries the remaining panel lines over to further pages.
 */
#include "gui/chart_export.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSvgGenerator>

#include "gui/chart_painter.h"
#include "gui/qt_printing.h"
#include "gui/qt_text.h"
#include "plot/xml_text.h"

namespace titrex {

namespace {

constexpr int kPdfResolution = 1200;

// The size a picture of the chart takes, `size` grown where the panel needs
// it, and its layout there.
struct LaidOutPicture {
    QSize size;
    ChartLayout layout;
};

LaidOutPicture laidOut(const Chart& chart, QSize asked) {
    const ChartPicture picture = chartPicture(chart, QSizeF(asked));
    const QSize size = picture.size.toSize();
    // The requested height is 0 unless the picture grew; when it did, it holds the plot to the
    // height asked for and leaves the extra to the panel.
    return {size, layOutChart(chart, QSizeF(size), PanelOverflow::kContinue, picture.requestedHeight)};
}

QByteArray pngBytes(const Chart& chart, QSize size) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    chartImage(chart, size).save(&buffer, "PNG");
    return bytes;
}

QByteArray svgBytes(const Chart& shown, QSize asked) {
    // A name may hold characters that XML cannot; PNG and PDF draw them.
    const Chart chart = withXmlCharacters(shown);
    // Laid out from the cleaned chart, so that the lines measured are the lines painted.
    const LaidOutPicture picture = laidOut(chart, asked);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(picture.size);
    generator.setViewBox(QRect(QPoint(0, 0), picture.size));
    generator.setResolution(static_cast<int>(kChartPixelsPerInch));
    generator.setTitle(toQt(chart.title));
    generator.setDescription(QStringLiteral("Titrex chart"));
    QPainter painter(&generator);
    paintChart(painter, QRectF(QPointF(0, 0), QSizeF(picture.size)), chart, picture.layout);
    // The generator writes the document to the buffer when painting ends, so this must come before
    // the bytes are returned.
    painter.end();
    return bytes;
}

QByteArray pdfBytes(const Chart& chart, QSize asked) {
    const LaidOutPicture picture = laidOut(chart, asked);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope ends the painter and then the writer, which completes the PDF before the
        // bytes are returned.
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfResolution);
        writer.setTitle(toQt(chart.title));
        writer.setCreator(QStringLiteral("Titrex"));
        // At 96 pixels to the inch, a picture 960 wide becomes 720 points, a page of 10 inches.
        const QSizeF points(picture.size.width() * 72.0 / kChartPixelsPerInch,
                            picture.size.height() * 72.0 / kChartPixelsPerInch);
        writer.setPageLayout(QPageLayout(QPageSize(points, QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
        QPainter painter(&writer);
        paintChart(painter, QRectF(0, 0, writer.width(), writer.height()), chart, picture.layout);
    }
    return bytes;
}

}  // namespace

QImage chartImage(const Chart& chart, QSize asked, double devicePixelRatio) {
    const LaidOutPicture picture = laidOut(chart, asked);
    // A size of 800 by 600 at a ratio of 2 gives 1600 by 1200 image pixels, while the painter
    // still works in 800 by 600.
    QImage image(picture.size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintChart(painter, QRectF(QPointF(0, 0), QSizeF(picture.size)), chart, picture.layout);
    return image;
}

QByteArray chartFileBytes(const Chart& chart, ChartFormat format, QSize size) {
    switch (format) {
    case ChartFormat::kPng: return pngBytes(chart, size);
    case ChartFormat::kSvg: return svgBytes(chart, size);
    case ChartFormat::kPdf: return pdfBytes(chart, size);
    }
    return {};
}

QString printChart(QPrinter& printer, const Chart& chart) {
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&printer)) return printJobNotStarted(printer);
    // Moved to the origin because the painter's coordinates start at the corner of the printable
    // area, not of the paper.
    const QRectF page(QPointF(0, 0), printer.pageRect(QPrinter::DevicePixel).size());
    const QSizeF canvas = chartCanvas(&printer, page);
    const ChartLayout first = layOutChart(chart, canvas, PanelOverflow::kContinue);
    paintChart(painter, page, chart, first);
    // The lines of the panel the page had no room for follow on pages of their own.
    for (std::size_t next = first.panelEnd; next < chart.panel.size();) {
        const ChartLayout continued = layOutPanelPage(chart, canvas, next);
        // Stops if no line was placed, which would otherwise loop for ever; tested before newPage
        // so that no blank page is started.
        if (continued.panelEnd <= next || !printer.newPage()) break;
        paintPanelPage(painter, page, chart, continued);
        next = continued.panelEnd;
    }
    painter.end();
    return {};
}

}  // namespace titrex
