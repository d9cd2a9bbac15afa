/*
 * Draws charts with chartSvg and reads the markup back as text, to hold it against the Chart it
 * was drawn from. Grid texts go through the real analysis into a ChartAnalysis, and through
 * buildChart into the SVG; attributes and number then turn the SVG into values again. Values in
 * data attributes must match exactly, pixel positions only within their rounding. The last tests
 * cover the escaping of names and texts.
 */
#include "web/chart_svg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "engine/analyze.h"
#include "plot/chart.h"

namespace titrex {
namespace {

// A grid of rows 1..n in columns 1 to 3, as the analysis reads it.
class Rows : public GridTexts {
public:
    explicit Rows(std::vector<std::array<std::string, 3>> rows) : m_rows(std::move(rows)) {}
    RowTexts rowTexts(int row) const override {
        RowTexts texts{};
        if (row < 1 || row > lastDataRow()) return texts;
        const auto& r = m_rows[static_cast<std::size_t>(row - 1)];
        texts[1] = r[0];
        texts[2] = r[1];
        texts[3] = r[2];
        return texts;
    }
    int lastDataRow() const override { return static_cast<int>(m_rows.size()); }

private:
    std::vector<std::array<std::string, 3>> m_rows;
};

// The pooled rows are taken from the outcome in any case, the result only when there is a report;
// without one the analysis keeps its default result.
ChartAnalysis analysed(const std::string& name, std::vector<std::array<std::string, 3>> rows) {
    const Rows grid(std::move(rows));
    const AnalysisOutcome outcome = analyze({name, "", grid, true}, [](int) { return 0; });
    ChartAnalysis analysis;
    analysis.name = name;
    analysis.rows = pooledByDose(outcome.checkedRows);
    if (outcome.report) analysis.result = outcome.report->result;
    return analysis;
}

// Values come in document order and still escaped. The space before the name keeps a name from
// matching the end of a longer one: width does not find stroke-width. The name enters the pattern
// as it is, so it must hold no regex operators.
std::vector<std::string> attributes(const std::string& svg, const std::string& name) {
    std::vector<std::string> values;
    const std::regex pattern(" " + name + "=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), pattern); it != std::sregex_iterator(); ++it)
        values.push_back((*it)[1]);
    return values;
}

// A missing value is written as null. The others carry 17 significant digits, enough for strtod to
// give back the same double, so the tests can compare with EXPECT_EQ.
std::optional<double> number(const std::string& text) {
    if (text == "null") return std::nullopt;
    return std::strtod(text.c_str(), nullptr);
}

TEST(ChartSvg, CarriesEveryPlottedValueExactly) {
    const std::vector<ChartAnalysis> analyses = {
        analysed("Spleen", {{{"1000", "20", "24"}, {"500", "14", "24"}, {"250", "8", "24"}, {"125", "4", "24"}}}),
        analysed("None responded", {{{"100", "0", "24"}, {"10", "0", "24"}}}),
    };
    const Chart chart = buildChart(analyses);
    ASSERT_EQ(chart.series.size(), 2u);
    const std::string svg = chartSvg(chart, 720, 500);

    const std::vector<std::string> doses = attributes(svg, "data-dose");
    const std::vector<std::string> fractions = attributes(svg, "data-log-fraction");
    // One index runs on across both series, as the points stand in the SVG in the order of the
    // chart. The check after the loops catches points too many.
    std::size_t k = 0;
    for (const ChartSeries& series : chart.series)
        for (const ChartPoint& point : series.points) {
            ASSERT_LT(k, doses.size());
            EXPECT_EQ(number(doses[k]), point.dose);
            EXPECT_EQ(number(fractions[k]), point.logFraction);
            ++k;
        }
    EXPECT_EQ(k, doses.size());
    const std::vector<std::string> fits = attributes(svg, "data-fit");
    const std::vector<std::string> bounds = attributes(svg, "data-one-sided-bound95");
    ASSERT_EQ(fits.size(), 2u);
    EXPECT_EQ(number(fits[0]), chart.series[0].slopes.fit);
    EXPECT_EQ(fits[1], "null");
    EXPECT_EQ(number(bounds[1]), chart.series[1].slopes.oneSidedBound95);
    EXPECT_EQ(number(attributes(svg, "data-y-min").at(0)), chart.y.min);
    EXPECT_EQ(number(attributes(svg, "data-x-max").at(0)), chart.x.max);
}

// The log-log view on its log dose axis: each point carries the view's
// values, and sits where the axis puts its dose (the logarithm's share of
// the range), as the desktop's drawing places it.
TEST(ChartSvg, TheLogLogViewCarriesItsValuesAndPlacesDosesOnTheLogAxis) {
    const std::vector<ChartAnalysis> analyses = {
        analysed("Marrow", {{{"40000", "15", "24"}, {"4000", "3", "24"}, {"400", "1", "24"}}})};
    ChartOptions options;
    options.view = PlotView::kLogLog;
    const Chart chart = buildChart(analyses, options);
    ASSERT_EQ(chart.x.scale, AxisScale::kLog);
    const int width = 720, height = 500;
    const std::string svg = chartSvg(chart, width, height);
    EXPECT_EQ(attributes(svg, "data-view").at(0), "loglog");
    EXPECT_EQ(attributes(svg, "data-x-axis").at(0), "log");
    const std::vector<std::string> values = attributes(svg, "data-log-minus-log-fraction");
    const std::vector<std::string> xs = attributes(svg, "cx");
    ASSERT_EQ(values.size(), chart.series[0].points.size());
    // Legend markers can have a cx too, but the legend is drawn after the series, so the first
    // values belong to the points.
    ASSERT_GE(xs.size(), values.size());
    // Each cx is rounded to two decimals and so off by up to 0.005. The difference of the two gaps
    // uses the middle position twice and the outer ones once, which adds up to the 0.02 allowed
    // below.
    std::vector<double> placed;
    for (std::size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(number(values[i]), chart.series[0].points[i].logMinusLogFraction);
        placed.push_back(*number(xs[i]));
    }
    // Doses a decade apart lie equally far apart across the plot's width.
    EXPECT_NEAR(placed[1] - placed[0], placed[2] - placed[1], 0.02);
    // The plot is 720 - 78 - 24 = 618 pixels wide, and the two decades must take more than 360 of
    // them.
    EXPECT_GT(placed[2] - placed[0], width / 2.0);
    EXPECT_TRUE(attributes(svg, "data-log-fraction").empty());
    EXPECT_FALSE(attributes(svg, "data-kind").empty());
    EXPECT_NE(svg.find("data-kind=\"unitSlopeFit\""), std::string::npos);
}

TEST(ChartSvg, WritesNamesAsTextNotMarkup) {
    const std::vector<ChartAnalysis> analyses = {
        analysed("<script>&\"'", {{{"1000", "20", "24"}, {"500", "14", "24"}}})};
    const std::string svg = chartSvg(buildChart(analyses), 400, 300);
    EXPECT_EQ(svg.find("<script>"), std::string::npos);
    EXPECT_NE(svg.find("data-name=\"&lt;script&gt;&amp;&quot;&#39;\""), std::string::npos);
}

TEST(EscapedMarkup, ReplacesTheFiveSpecialCharacters) {
    EXPECT_EQ(escapedMarkup("a<b>&\"'c"), "a&lt;b&gt;&amp;&quot;&#39;c");
    // The dash, the multiplication sign and the raised 3 are several bytes each in UTF-8, none of
    // them equal to an escaped character.
    EXPECT_EQ(escapedMarkup("1 in 586 – ×10³"), "1 in 586 – ×10³");
}

}  // namespace
}  // namespace titrex
