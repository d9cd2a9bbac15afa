#include "gui/chart_widget.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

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
    // Where the panel's lines are more than its room it scrolls, so that
    // its text never shrinks below a readable size.
    m_panelScroll = new QScrollBar(Qt::Vertical, this);
    m_panelScroll->hide();
    connect(m_panelScroll, &QScrollBar::valueChanged, this, [this] { update(); });
}

void ChartWidget::showChart(const Chart* chart, const std::string& placeholder) {
    m_chart.reset();
    if (chart != nullptr) m_chart = *chart;
    m_placeholder = toQt(placeholder);
    m_panelScroll->setValue(0);
    placePanelScrollBar();
    update();
}

void ChartWidget::placePanelScrollBar() {
    const PanelExtent extent = m_chart ? chartPanelExtent(this, QRectF(rect()), *m_chart) : PanelExtent{};
    if (extent.scrollRange <= 0) {
        m_panelScroll->hide();
        m_panelScroll->setRange(0, 0);
        return;
    }
    const int width = m_panelScroll->sizeHint().width();
    const QRect room = extent.room.toAlignedRect();
    m_panelScroll->setGeometry(std::min(room.right() + 2, this->width() - width), room.top(), width, room.height());
    m_panelScroll->setRange(0, static_cast<int>(std::ceil(extent.scrollRange)));
    m_panelScroll->setPageStep(std::max(1, static_cast<int>(extent.room.height())));
    m_panelScroll->setSingleStep(std::max(1, static_cast<int>(extent.step)));
    m_panelScroll->show();
}

void ChartWidget::resizeEvent(QResizeEvent*) { placePanelScrollBar(); }

void ChartWidget::wheelEvent(QWheelEvent* event) {
    if (!m_panelScroll->isVisible()) {
        event->ignore();
        return;
    }
    // The wheel anywhere on the chart scrolls the panel: only it can move.
    QCoreApplication::sendEvent(m_panelScroll, event);
}

QMenu* ChartWidget::choiceMenu() {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (m_choiceLogic == nullptr) return menu;
    // Each run between separators is one choice of several.
    auto* group = new QActionGroup(menu);
    for (const ChartMenuItem& item : chartChoiceMenu(m_choiceLogic->choices())) {
        if (item.separatorBefore) {
            menu->addSeparator();
            group = new QActionGroup(menu);
        }
        QAction* action = menu->addAction(toQt(item.text));
        action->setCheckable(true);
        action->setChecked(item.checked);
        action->setEnabled(item.enabled);
        group->addAction(action);
        const ChartChoices choice = item.choice;
        connect(action, &QAction::triggered, this, [this, choice] {
            if (m_choiceLogic != nullptr) m_choiceLogic->choose(choice);
        });
    }
    return menu;
}

void ChartWidget::contextMenuEvent(QContextMenuEvent* event) { choiceMenu()->popup(event->globalPos()); }

// At 120 logical dpi, a window 1000 wide gives a canvas of 800.
QSize ChartWidget::canvasSize() const { return (QSizeF(size()) * kChartPixelsPerInch / logicalDpiX()).toSize(); }

std::string ChartWidget::pictureFile(const Chart& chart, ChartFormat format) {
    // The picture the window shows: the window's size in pixels of 1/96 inch.
    const QByteArray bytes = chartFileBytes(chart, format, canvasSize());
    // The length is passed because picture bytes may contain zeros.
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string ChartWidget::printChart(const Chart& chart) { return fromQt(titrex::printChart(m_printer, chart)); }

void ChartWidget::copyChart(const Chart& chart, const std::string& text) {
    auto* contents = new QMimeData;
    // The ratio restores the screen's own pixels: 800 wide at 120 dpi and ratio 2 gives 800 times
    // 2.5, or 2000.
    contents->setImageData(chartImage(chart, canvasSize(), devicePixelRatioF() * logicalDpiX() / kChartPixelsPerInch));
    contents->setText(toQt(text));
    // The clipboard takes ownership of contents, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(contents);
}

void ChartWidget::closeWindow() {
    m_chart.reset();
    if (m_close) m_close();
}

void ChartWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_chart) {
        paintChart(painter, QRectF(rect()), *m_chart, m_panelScroll->value());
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
