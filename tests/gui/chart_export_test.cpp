/*
 * Tests what becomes of a fitted dilution chart when it is written as PNG, SVG or PDF, laid out,
 * or printed. The helpers build charts from literal rows and read the results back: SVG through an
 * XML reader, PNG by its pixels, PDF through the pdfinfo and pdftotext programs, which must be
 * installed. A test hands a chart to chartFileBytes, layOutChart or printChart and compares the
 * outcome with known numbers or with the chart's own panel and legend. The tests share a temporary
 * folder for their PDF files and no other state.
 */
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include "engine/estimator.h"
#include "gui/chart_export.h"
#include "gui/chart_layout.h"
#include "plot/chart.h"
#include "plot/chart_frame.h"

using namespace titrex;

namespace {

// A row is dose, responding wells, wells: {1000, 24, 24} is a group where all responded. The
// single-hit fit is made where chartedFit finds nothing to chart in the bare rows; otherwise the
// result is left as it was constructed.
ChartAnalysis analysisOf(std::vector<DilutionRow> rows) {
    ChartAnalysis analysis;
    // The rows must be in place before the next line, since both chartedFit and the fit read them.
    analysis.rows.rows = std::move(rows);
    if (chartedFit(analysis) == ChartedFit::kNone) analysis.result = fitSingleHit(analysis.rows, [](int) { return 0; });
    return analysis;
}

// The span views a local that ends with this function, so buildChart has to copy whatever the
// chart keeps.
Chart workedExample() {
    const ChartAnalysis analysis = analysisOf({{1000, 20, 24}, {500, 14, 24}, {250, 8, 24}, {125, 4, 24}});
    return buildChart(std::span(&analysis, 1));
}

// What the worked rows must give, with an en dash between the limits. It is compared character by
// character with SVG and PDF text, so a change in the fit, the rounding or the wording breaks
// those tests.
const QString kWorkedTitle = QStringLiteral("1 in 586 (95%: 1 in 795 \u2013 1 in 432)");

// Several analyses of the kind a lab compares, each its own panel block.
Chart severalAnalyses(int count) {
    // The third and fourth sets have a group where every well responded, and the fourth also one
    // where none did, so charts of three or more analyses cover those cases too.
    const std::vector<std::vector<DilutionRow>> rows = {
        {{1000, 20, 24}, {500, 14, 24}, {250, 8, 24}, {125, 4, 24}},
        {{2000, 21, 24}, {1000, 13, 24}, {500, 9, 24}, {250, 3, 24}},
        {{400, 6, 6}, {200, 41, 48}, {100, 28, 48}},
        {{10000, 24, 24}, {3000, 23, 24}, {1000, 13, 24}, {300, 5, 24}, {100, 2, 24}, {30, 0, 24}},
    };
    std::vector<ChartAnalysis> analyses;
    for (int i = 0; i < count; ++i) {
        // The sets are used in turn: for i = 4, 4 % 4 = 0 gives the first set again, under the
        // name Donor 5.
        analyses.push_back(analysisOf(rows[static_cast<std::size_t>(i) % rows.size()]));
        analyses.back().name = "Donor " + std::to_string(i + 1);
    }
    return buildChart(analyses);
}

// Every text an SVG draws, in its order, the pieces of a broken line joined
// again: with a space, or with nothing after a hyphen it broke at.
QString svgText(const QByteArray& svg, double* smallestFont = nullptr) {
    QXmlStreamReader reader(svg);
    QString text;
    // Larger than any real font, so the first font-size read replaces it. It comes back unchanged
    // where no text element has that attribute.
    double smallest = 1e9;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QStringLiteral("text")) {
            const QString size = reader.attributes().value(QStringLiteral("font-size")).toString();
            if (!size.isEmpty()) smallest = std::min(smallest, size.toDouble());
            // Leaves the reader at the closing tag. An element nested inside the text counts as a
            // reader error, which makes the whole result empty.
            const QString piece = reader.readElementText();
            // The pieces Model and checks become Model checks, while single- and hit become
            // single-hit. The first piece gets no space before it.
            if (!text.isEmpty() && !text.endsWith(QLatin1Char('-'))) text += QLatin1Char(' ');
            text += piece;
        }
    }
    if (smallestFont != nullptr) *smallestFont = smallest;
    // Empty for malformed XML, which the caller checks for first. No-break spaces become plain
    // ones, as plain() does for the expected text, so that both sides compare alike.
    return reader.hasError() ? QString() : text.replace(QChar(0x00a0), QLatin1Char(' '));
}

QString plain(const std::string& text) { return QString::fromStdString(text).replace(QChar(0x00a0), QLatin1Char(' ')); }

// How many elements of each name an SVG holds; empty where it is not
// well-formed XML.
std::map<QString, int> svgElements(const QByteArray& svg) {
    std::map<QString, int> counts;
    QXmlStreamReader reader(svg);
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement) ++counts[reader.name().toString()];
    // Counts gathered before an error are dropped, so that a file cut off half way cannot pass for
    // a smaller chart.
    if (reader.hasError()) return {};
    return counts;
}

// A program that cannot start, or has not ended after twenty seconds, gives an empty string, so
// the checks on its output fail and the test does not hang. The exit code is not looked at.
QString run(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(20000)) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Gives -1 where pdfinfo reported no page count, a value that fails both kinds of check made here,
// exactly 1 and at least 2.
int pdfPages(const QString& pdf) {
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(run(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QString pdfText(const QString& pdf) { return run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}); }

// The share of an image's pixels that are not white.
double inkedShare(const QImage& image) {
    qint64 inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) inked += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    // The product is taken in double, so that a large picture cannot overflow int.
    return static_cast<double>(inked) / (static_cast<double>(image.width()) * image.height());
}

// Looks for the exact, opaque colour. Smoothed edges blend with what lies under them, so a hit
// usually means a pixel wholly covered by a mark.
bool holdsColour(const QImage& image, QRgb colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour) return true;
    return false;
}

}  // namespace

// A private slot is one test, and a slot ending in _data fills the table of rows that the slot of
// the same name is run with. The folder lasts for the whole run, so files of different tests need
// different names.
class ChartExportTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_folder;

    // Empty where the file cannot be opened or is written short, so the path is checked before
    // use. The file is closed on return, so that pdfinfo finds all its bytes on disk.
    QString saved(const QByteArray& bytes, const QString& name) {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
        return path;
    }

private slots:
    // Where grows is true the width must still be exact and the height must exceed the one asked
    // for: 320 by 240 has to come out 320 wide and taller than 240.
    void aPngHasTheAskedSizeAndIsDrawn_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("grows");
        // clang-format off
        QTest::newRow("wide") << 900 << 600 << false;
        QTest::newRow("tall") << 500 << 900 << false;
        // Too small for the panel's lines in readable text: taller.
        QTest::newRow("small") << 320 << 240 << true;
        // clang-format on
    }
    void aPngHasTheAskedSizeAndIsDrawn() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, grows);
        const QImage image =
            QImage::fromData(chartFileBytes(workedExample(), ChartFormat::kPng, QSize(width, height)), "PNG");
        QCOMPARE(image.width(), width);
        if (grows)
            QVERIFY2(image.height() > height, qPrintable(QString::number(image.height())));
        else
            QCOMPARE(image.height(), height);
        // Above 2% rules out a blank picture, below 60% one that is filled over or has a dark
        // ground.
        const double inked = inkedShare(image);
        QVERIFY2(inked > 0.02 && inked < 0.6, qPrintable(QString::number(inked)));
        // The points and the fitted line in the first series' colour.
        QVERIFY(holdsColour(image, qRgb(0, 114, 178)));
    }

    void anSvgIsXmlHoldingAMarkerPerPointAndTheTitle() {
        const QByteArray svg = chartFileBytes(workedExample(), ChartFormat::kSvg, QSize(900, 600));
        const std::map<QString, int> elements = svgElements(svg);
        QVERIFY2(!elements.empty(), "well-formed XML");
        QVERIFY(elements.contains(QStringLiteral("svg")));
        // Four points and the legend's marker.
        QCOMPARE(elements.at(QStringLiteral("circle")), 5);
        // Searched for in the raw file, so at this size the title has to stand in one piece with
        // ordinary spaces.
        QVERIFY(QString::fromUtf8(svg).contains(kWorkedTitle));
    }

    // Names and file names may hold characters XML forbids; the SVG must
    // still be XML, with U+FFFD in their place.
    void anSvgOfNamesWithCharactersXmlForbidsIsXml() {
        ChartAnalysis named = analysisOf({{1000, 20, 24}, {500, 14, 24}, {250, 8, 24}, {125, 4, 24}});
        // Two control characters, then U+FFFE and U+FFFF in UTF-8, which XML forbids as well: two
        // replacements before [31m and two after it. The tab is allowed.
        named.name = "Spleen\x01\x1b[31m \xEF\xBF\xBE\xEF\xBF\xBF\tday 7";
        ChartAnalysis unnamed = named;
        unnamed.name.clear();
        // With no name, the chart falls back on the file name. The control character gives one
        // replacement, and the three bytes of an encoded surrogate, which is not valid UTF-8, give
        // one for each byte: four in all.
        unnamed.source = "/data/thymus\x02\xED\xA0\x80.csv";
        const std::vector<ChartAnalysis> analyses = {named, unnamed};
        const Chart chart = buildChart(analyses);
        const QByteArray svg = chartFileBytes(chart, ChartFormat::kSvg, QSize(900, 600));
        QXmlStreamReader reader(svg);
        QString text;
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isCharacters()) text += reader.text();
        }
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        QVERIFY2(text.contains(QStringLiteral("Spleen\uFFFD\uFFFD[31m \uFFFD\uFFFD")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("thymus\uFFFD\uFFFD\uFFFD\uFFFD.csv")), qPrintable(text));
    }

    // However many analyses and however small the picture, the panel never
    // drops a line and no text is drawn below a readable size: the
    // picture grows instead.
    void anSvgHoldsEveryLineOfThePanelInReadableText_data() {
        QTest::addColumn<int>("analyses");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // clang-format off
        QTest::newRow("three wide") << 3 << 900 << 600;
        QTest::newRow("four wide") << 4 << 900 << 600;
        QTest::newRow("three tall") << 3 << 560 << 760;
        QTest::newRow("four tall") << 4 << 560 << 760;
        QTest::newRow("one small") << 1 << 400 << 300;
        // clang-format on
    }
    void anSvgHoldsEveryLineOfThePanelInReadableText() {
        QFETCH(int, analyses);
        QFETCH(int, width);
        QFETCH(int, height);
        const Chart chart = severalAnalyses(analyses);
        double smallest = 0;
        const QString text = svgText(chartFileBytes(chart, ChartFormat::kSvg, QSize(width, height)), &smallest);
        QVERIFY2(!text.isEmpty(), "well-formed XML");
        // A line may be drawn in several pieces; svgText has joined them, so a line dropped or cut
        // short is what fails here.
        for (const PanelLine& line : chart.panel)
            QVERIFY2(text.contains(plain(line.text)), qPrintable(plain(line.text)));
        QVERIFY2(smallest >= 9, qPrintable(QString::number(smallest)));
        // The PNG of the same size is as tall as the SVG.
        const QImage png = QImage::fromData(chartFileBytes(chart, ChartFormat::kPng, QSize(width, height)), "PNG");
        QCOMPARE(png.width(), width);
        QVERIFY(png.height() >= height);
    }

    // The legend in the plot hides no point, triangle or line; where no
    // corner is free it goes below the plot.
    void theLegendKeepsClearOfEveryMark_data() {
        QTest::addColumn<int>("analyses");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // clang-format off
        QTest::newRow("one, the window's restored size") << 1 << 560 << 420;
        QTest::newRow("one, wide") << 1 << 900 << 600;
        QTest::newRow("two, narrow") << 2 << 480 << 640;
        QTest::newRow("four") << 4 << 900 << 600;
        QTest::newRow("four, small") << 4 << 520 << 400;
        // clang-format on
    }
    void theLegendKeepsClearOfEveryMark() {
        QFETCH(int, analyses);
        QFETCH(int, width);
        QFETCH(int, height);
        const Chart chart = severalAnalyses(analyses);
        const ChartLayout layout = layOutChart(chart, QSizeF(width, height), PanelOverflow::kScroll);
        QVERIFY(!layout.legend.empty());
        const QRectF box = layout.legendBox;
        const QRectF plot = layout.plot;
        // Two outcomes are allowed. Outside, the box must begin below the plot; inside, it must
        // lie wholly within it and cover no mark, the marker's size taken into account.
        if (layout.legendOutside) {
            QVERIFY(box.top() > plot.bottom());
        } else {
            QVERIFY(plot.contains(box));
            QVERIFY(!coversAMark(chart, {plot.left(), plot.top(), plot.width(), plot.height()},
                                 {box.left(), box.top(), box.width(), box.height()}, layout.m.marker));
        }
    }

    // Forty analyses once ran the legend over the title and off the
    // picture: it names as many as it has room for, says how many more the
    // panel names, keeps its keys, and stays within the picture.
    void aLegendOfFortyAnalysesFitsAndSaysWhatItLeftOut() {
        std::vector<ChartAnalysis> analyses;
        for (int i = 0; i < 40; ++i) {
            analyses.push_back(analysisOf({{1000, 40, 60}, {500, 26, 60}, {250, 15, 60}, {125, 8, 60}}));
            analyses.back().name = "Donor " + std::to_string(i + 1);
        }
        const Chart chart = buildChart(analyses);
        const ChartPicture picture = chartPicture(chart, QSizeF(900, 600));
        // The picture may have grown beyond 600, so the layout is made with the size and requested
        // height that chartPicture settled on.
        const ChartLayout layout = layOutChart(chart, picture.size, PanelOverflow::kContinue, picture.requestedHeight);
        int named = 0;
        QString summary;
        QStringList keys;
        for (const ChartLayout::LegendItem& item : layout.legend) {
            // The summary is told apart before entry is used as an index into chart.legend. The
            // remaining items are series, which are counted, or keys such as the fitted line.
            if (item.summary) {
                summary = item.text.lines.join(QLatin1Char(' '));
            } else if (chart.legend[item.entry].symbol == LegendSymbol::kSeries) {
                ++named;
            } else {
                keys << QString::fromStdString(chart.legend[item.entry].text);
            }
        }
        // The legend must name some analyses but not all, or there would be no summary to check.
        // With 12 named, the summary has to say 28 more.
        QVERIFY(named > 0 && named < 40);
        QCOMPARE(summary,
                 QStringLiteral("\u2026 and %1 more analyses: the panel names each beside its marker").arg(40 - named));
        QVERIFY(keys.contains(QStringLiteral("Single-hit fit")));
        QVERIFY(layout.legendBox.top() > layout.titleRect.bottom());
        QVERIFY(QRectF(QPointF(0, 0), picture.size).contains(layout.legendBox));
        // And the panel names every one of them, each heading a text of its own.
        QStringList pieces;
        QXmlStreamReader reader(chartFileBytes(chart, ChartFormat::kSvg, QSize(900, 600)));
        while (!reader.atEnd())
            if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QStringLiteral("text"))
                pieces << reader.readElementText();
        // Whole elements are compared, not parts of the text, so Donor 10 cannot stand in for a
        // missing Donor 1.
        for (int i = 1; i <= 40; ++i)
            QVERIFY2(pieces.contains(QStringLiteral("Donor %1").arg(i)), qPrintable(QString::number(i)));
    }

    // Points in every corner leave none free: the legend goes below the plot.
    void aLegendWithNoFreeCornerGoesBelowThePlot() {
        // The doses gather at the low end, the middle and the high end, and in the last two
        // clusters the response runs from 0 to 7 of 8 wells, which spreads the marks in height
        // too.
        const ChartAnalysis crowded =
            analysisOf({{40, 7, 8}, {60, 5, 8}, {480, 0, 8}, {520, 7, 8}, {960, 0, 8}, {980, 5, 8}, {1000, 7, 8}});
        const Chart chart = buildChart(std::span(&crowded, 1));
        const ChartLayout layout = layOutChart(chart, QSizeF(900, 600), PanelOverflow::kScroll);
        QVERIFY(layout.legendOutside);
        QVERIFY(layout.legendBox.top() > layout.plot.bottom());
    }

    void anSvgDrawsTrianglesWhereEveryWellResponded() {
        const ChartAnalysis analysis = analysisOf({{1000, 24, 24}, {300, 20, 24}, {100, 9, 24}, {30, 3, 24}});
        const Chart chart = buildChart(std::span(&analysis, 1));
        std::map<QString, int> elements = svgElements(chartFileBytes(chart, ChartFormat::kSvg, QSize(900, 600)));
        // The worked example has no group where all wells responded, so its path count is the
        // baseline to subtract.
        std::map<QString, int> withoutTriangles =
            svgElements(chartFileBytes(workedExample(), ChartFormat::kSvg, QSize(900, 600)));
        QCOMPARE(elements[QStringLiteral("circle")], 4);  // three points and the legend's
        // The triangle and the legend's, beside the paths both charts have.
        QCOMPARE(elements[QStringLiteral("path")] - withoutTriangles[QStringLiteral("path")], 2);
    }

    void aPdfIsOnePageOfTheAskedSizeHoldingTheTitle() {
        const QString pdf = saved(chartFileBytes(workedExample(), ChartFormat::kPdf, QSize(960, 480)), "chart.pdf");
        QVERIFY(!pdf.isEmpty());
        QCOMPARE(pdfPages(pdf), 1);
        const QString info = run(QStringLiteral("pdfinfo"), {pdf});
        // At 96 pixels to the inch, 960 by 480 pixels are 10 by 5 inches, and at 72 points to the
        // inch 720 by 360 points.
        QVERIFY2(info.contains(QStringLiteral("720 x 360 pts")), qPrintable(info));  // 10 x 5 inches
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(kWorkedTitle), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Model checks")), qPrintable(text));
        // This interval is another one than the title's, 795 to 432, so the two must not be
        // expected to agree.
        QVERIFY2(text.contains(QStringLiteral("Profile-likelihood 95%: 1 in 807 \u2013 1 in 436")), qPrintable(text));
    }

    // A panel longer than the page goes on to further pages: the printout
    // carries every line.
    void aPrintoutCarriesEveryLineOfTheChecksOfFourAnalyses() {
        const QString pdf = m_folder.filePath(QStringLiteral("four.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        const Chart chart = severalAnalyses(4);
        QCOMPARE(printChart(printer, chart), QString());
        QVERIFY(pdfPages(pdf) >= 2);
        // pdftotext breaks lines where the page does, and starts new pages with a form feed. Both
        // sides are reduced to single spaces, so that a wrapped line still matches.
        const QString text = pdfText(pdf).simplified();
        for (const PanelLine& line : chart.panel)
            QVERIFY2(text.contains(plain(line.text).simplified()), qPrintable(plain(line.text)));
    }

    void aPrintoutIsOneLandscapePage() {
        const QString pdf = m_folder.filePath(QStringLiteral("printed.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        QCOMPARE(printChart(printer, workedExample()), QString());
        QCOMPARE(pdfPages(pdf), 1);
        const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)"))
                                                 .match(run(QStringLiteral("pdfinfo"), {pdf}));
        QVERIFY(size.hasMatch());
        // The test leaves the printer's orientation alone, so it is printChart that has to turn
        // the page.
        QVERIFY(size.captured(1).toDouble() > size.captured(2).toDouble());
        QVERIFY(pdfText(pdf).contains(kWorkedTitle));
    }
};

// Supplies main() with the application object that fonts and painting need. The moc file is
// included below because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(ChartExportTest)
#include "chart_export_test.moc"
