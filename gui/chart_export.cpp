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

QByteArray pngBytes(const Chart& chart, QSize size) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    chartImage(chart, size).save(&buffer, "PNG");
    return bytes;
}

QByteArray svgBytes(const Chart& shown, QSize size) {
    // A name may hold characters that XML cannot; PNG and PDF draw them.
    const Chart chart = withXmlCharacters(shown);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setResolution(static_cast<int>(kChartPixelsPerInch));
    generator.setTitle(toQt(chart.title));
    generator.setDescription(QStringLiteral("Titrex chart"));
    QPainter painter(&generator);
    paintChart(painter, QRectF(QPointF(0, 0), QSizeF(size)), chart);
    painter.end();
    return bytes;
}

QByteArray pdfBytes(const Chart& chart, QSize size) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfResolution);
        writer.setTitle(toQt(chart.title));
        writer.setCreator(QStringLiteral("Titrex"));
        const QSizeF points(size.width() * 72.0 / kChartPixelsPerInch, size.height() * 72.0 / kChartPixelsPerInch);
        writer.setPageLayout(QPageLayout(QPageSize(points, QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
        QPainter painter(&writer);
        paintChart(painter, QRectF(0, 0, writer.width(), writer.height()), chart);
    }
    return bytes;
}

}  // namespace

QImage chartImage(const Chart& chart, QSize size, double devicePixelRatio) {
    QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintChart(painter, QRectF(QPointF(0, 0), QSizeF(size)), chart);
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
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    paintChart(painter, QRectF(QPointF(0, 0), page.size()), chart);
    painter.end();
    return {};
}

}  // namespace titrex
