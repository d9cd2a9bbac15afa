#include "gui/headless_chart.h"

#include <QGuiApplication>
#include <memory>

#include "gui/chart_export.h"

namespace titrex {

std::string headlessChartFile(const Chart& chart, ChartFormat format, int width, int height) {
    // Text needs a font database, which comes with an application.
    std::unique_ptr<QGuiApplication> application;
    static int argc = 1;
    static char name[] = "titrex";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt's notes about the platform (no runtime folder, say) are not
        // the command's to print.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        application = std::make_unique<QGuiApplication>(argc, argv);
    }
    const QByteArray bytes = chartFileBytes(chart, format, QSize(width, height));
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace titrex
