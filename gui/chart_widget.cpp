#include "gui/chart_widget.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>

#include "gui/chart_export.h"
#include "gui/chart_painter.h"
#include "gui/qt_text.h"

namespace titrex {

ChartWidget::ChartWidget(QPrinter& printer, QWidget* parent) : QWidget(parent), m_printer(printer) {
    setWindowTitle(QStringLiteral("Chart"));
    // The window takes the keyboard when it comes to the front, so that the
    // grid's row commands go as the grid loses it.
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 240);
    // Ctrl+C copies where the keyboard is, as in the other windows; the
    // menu's Copy has no key of its own.
    auto* copy = new QAction(this);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QAction::triggered, this, [this] {
        if (m_copy) m_copy();
    });
    addAction(copy);
}

void ChartWidget::showChart(const Chart* chart, const std::string& placeholder) {
    m_chart.reset();
    if (chart != nullptr) m_chart = *chart;
    m_placeholder = toQt(placeholder);
    update();
}

QSize ChartWidget::canvasSize() const { return (QSizeF(size()) * kChartPixelsPerInch / logicalDpiX()).toSize(); }

std::string ChartWidget::pictureFile(const Chart& chart, ChartFormat format) {
    // The picture the window shows: the window's size in pixels of 1/96 inch.
    const QByteArray bytes = chartFileBytes(chart, format, canvasSize());
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string ChartWidget::printChart(const Chart& chart) { return fromQt(titrex::printChart(m_printer, chart)); }

void ChartWidget::copyChart(const Chart& chart, const std::string& text) {
    auto* contents = new QMimeData;
    contents->setImageData(chartImage(chart, canvasSize(), devicePixelRatioF() * logicalDpiX() / kChartPixelsPerInch));
    contents->setText(toQt(text));
    QGuiApplication::clipboard()->setMimeData(contents);
}

void ChartWidget::closeWindow() {
    m_chart.reset();
    if (m_close) m_close();
}

void ChartWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_chart) {
        paintChart(painter, QRectF(rect()), *m_chart);
        return;
    }
    painter.fillRect(rect(), Qt::white);
    QFont font = painter.font();
    font.setPointSizeF(font.pointSizeF() * 1.3);
    painter.setFont(font);
    painter.setPen(QColor(80, 80, 80));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, m_placeholder);
}

}  // namespace titrex
