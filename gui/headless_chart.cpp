/*
 * Draws charts to file bytes and reads the texts back out of SVG, both without a display. Drawing
 * uses a running Qt application or starts an offscreen one; a HeadlessDrawing held around several
 * calls keeps one alive for them. Reading goes through the XML once.
 */
#include "gui/headless_chart.h"

#include <QGuiApplication>
#include <QXmlStreamReader>
#include <algorithm>
#include <memory>

#include "gui/chart_export.h"
#include "gui/qt_text.h"

namespace titrex {

namespace {

// Text needs a font database, which comes with an application.
std::unique_ptr<QGuiApplication> offscreenApplication() {
    // Static because QGuiApplication refers to argc and argv for its whole life, which goes on
    // after this function returns.
    static int argc = 1;
    static char name[] = "titrex";
    static char* argv[] = {name, nullptr};
    // Null leaves the caller owning nothing, so an application already running is not ended with
    // the drawing.
    if (QCoreApplication::instance() != nullptr) return nullptr;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's notes about the platform (no runtime folder, say) are not the
    // command's to print.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace

struct HeadlessDrawing::Application {
    std::unique_ptr<QGuiApplication> application = offscreenApplication();
};

HeadlessDrawing::HeadlessDrawing() : m_application(new Application) {}

HeadlessDrawing::~HeadlessDrawing() { delete m_application; }

std::string headlessChartFile(const Chart& chart, ChartFormat format, int width, int height) {
    const std::unique_ptr<QGuiApplication> application = offscreenApplication();
    const QByteArray bytes = chartFileBytes(chart, format, QSize(width, height));
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

SvgTexts readSvgTexts(std::string_view svg) {
    SvgTexts read;
    QXmlStreamReader reader(QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
    double smallest = 1e300;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.name() != QStringLiteral("text")) continue;
        const QString size = reader.attributes().value(QStringLiteral("font-size")).toString();
        // Sizes 12 and then 9 give 9; a text without the attribute is still listed but leaves the
        // minimum alone.
        if (!size.isEmpty()) smallest = std::min(smallest, size.toDouble());
        read.texts.push_back(fromQt(reader.readElementText()));
    }
    // Texts gathered before the error are dropped too.
    if (reader.hasError()) return {};
    read.wellFormed = true;
    read.smallestFontPixels = read.texts.empty() ? 0 : smallest;
    return read;
}

}  // namespace titrex
