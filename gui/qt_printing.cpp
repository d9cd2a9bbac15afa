/*
 * Prints a job by laying out each of its lines in that line's font, wrapping it to the width right
 * of the offset, and drawing the pieces one below the other while y runs down the page. Lengths
 * come in twips, 1440 to the inch, and are turned into device pixels by the printer's resolution.
 * A failure to begin, to start a page or to finish ends the job with a sentence that names the
 * printer.
 */
#include "gui/qt_printing.h"
#include "gui/qt_text.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>
#include <QTextOption>

namespace titrex {

namespace {

QFont printFont(const PrintFont& font) {
    QFont qfont(toQt(font.name));
    qfont.setPointSizeF(font.pointSize);
    qfont.setBold(font.bold);
    // The hint guides Qt's choice of a substitute when the named font is not installed, so that
    // Courier New is replaced by another typewriter face.
    qfont.setStyleHint(font.name == "Courier New" ? QFont::TypeWriter : QFont::SansSerif);
    return qfont;
}

// A print to a PDF file is named by that file.
QString printerName(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat) return printer.outputFileName();
    return printer.printerName();
}

// The tab stop distance to ask a layout for, so that its stops stand
// `wanted` device pixels apart. A layout without a document scales the
// distance by its font's resolution, so what it does is measured rather
// than assumed.
qreal tabStopDistanceFor(qreal wanted, const QFont& font, QPaintDevice* device) {
    // Lays out one TAB with a distance of 100 and measures its width. If it comes out as 400 and
    // 200 is wanted, the distance to ask for is 200 * 100 / 400 = 50. A width of 0 would divide by
    // zero, so the wanted distance is then used unscaled.
    constexpr qreal kAsked = 100;
    QTextLayout layout(QStringLiteral("\t"), font, device);
    QTextOption option;
    option.setTabStopDistance(kAsked);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e9);
    layout.endLayout();
    const qreal got = line.naturalTextWidth();
    return got > 0 ? wanted * kAsked / got : wanted;
}

}  // namespace

QString printOn(QPrinter& printer, const PrintJob& job) {
    // Set before the painter begins, so that it holds for the first page.
    printer.setPageOrientation(job.orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                             : QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(&printer)) return printJobNotStarted(printer);

    const QRectF page =
        printer.pageRect(QPrinter::DevicePixel).translated(-printer.pageRect(QPrinter::DevicePixel).topLeft());
    // At 1200 dots per inch, 720 twips become 720 * 1200 / 1440 = 600 pixels.
    const double offset = job.originOffsetTwips * printer.resolution() / 1440.0;
    const double width = page.width() - offset;
    const double tabStop = job.tabStopTwips * printer.resolution() / 1440.0;
    double y = 0;
    for (const PrintLine& line : job.lines) {
        const QFont font = printFont(line.font);
        painter.setFont(font);
        const QFontMetricsF metrics(font, &printer);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setTabStopDistance(tabStopDistanceFor(tabStop, font, &printer));
        QTextLayout layout(toQt(line.text), font, &printer);
        layout.setTextOption(option);
        layout.beginLayout();
        bool any = false;
        for (QTextLine textLine = layout.createLine(); textLine.isValid(); textLine = layout.createLine()) {
            // The width decides where this piece breaks, so it must be set before the next
            // createLine().
            textLine.setLineWidth(width);
            any = true;
        }
        layout.endLayout();
        const int lineCount = any ? layout.lineCount() : 0;
        const double lineHeight = metrics.lineSpacing();
        // A text that yields no layout lines still moves y down by one blank line.
        for (int i = 0; i < std::max(lineCount, 1); ++i) {
            // On a page 3000 high with lines of 200, a line at y = 2800 just fits and the next
            // starts a new page. The y > 0 test lets a line taller than the page print at the top
            // instead of leaving an empty page before it.
            if (y + lineHeight > page.height() && y > 0) {
                if (!printer.newPage()) {
                    painter.end();
                    return QStringLiteral("The printer \"%1\" could not start a new page.").arg(printerName(printer));
                }
                y = 0;
            }
            if (i < lineCount) {
                const QTextLine textLine = layout.lineAt(i);
                // draw() adds the piece's own y within the layout; subtracting it leaves only the
                // position on this page.
                textLine.draw(&painter, QPointF(offset, y - textLine.y()));
            }
            y += lineHeight;
        }
    }
    if (!painter.end())
        return QStringLiteral("The printer \"%1\" did not finish the print job.").arg(printerName(printer));
    return {};
}

QString printJobNotStarted(const QPrinter& printer) {
    return QStringLiteral("The printer \"%1\" could not start the print job.").arg(printerName(printer));
}

}  // namespace titrex
