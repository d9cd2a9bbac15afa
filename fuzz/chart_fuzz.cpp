// Rows and names as a user, a script or a damaged file could give them,
// charted as the Chart window and `titrex chart` chart them: the geometry
// in both views and on either dose axis, the model-check panel with the
// small-assay figures (assays of a few dozen wells, where those figures
// are made), the layout at any size and the SVG. Nothing may crash or
// throw; no figure of the chart may be written as a number that is none;
// every point and line lies within the plotted ranges; the SVG is XML and
// holds every line of the panel in text of a readable size.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/estimator.h"
#include "engine/run_time_error.h"
#include "gui/headless_chart.h"
#include "plot/chart.h"
#include "plot/model_check_panel.h"

namespace {

using namespace titrex;

// Doses a lab enters, and the extremes a grid's cell can hold (the reading
// of a number too small for a normal double gives 0, which is refused).
constexpr double kDoses[] = {1,     2,      10,    30,    100,   125,    250,      500,    1000,  1e4,
                             1e5,   0.5,    0.02,  1e-3,  1e-5,  1e-100, 1e-200,   1e100,  1e165, 1e-165,
                             1e200, 1e-200, 1e300, 1e307, 1e308, 1e-307, 2.3e-308, 1.7e308};

// Aborts, saying what did not hold, for the finding's report.
void require(bool holds, const std::string& what = {}) {
    if (holds) return;
    std::fprintf(stderr, "chart_fuzz: does not hold: %s\n", what.c_str());
    std::abort();
}

// The least text a chart draws, in pixels of 1/96 inch.
constexpr double kReadable = 9;

double doseFrom(FuzzedDataProvider& data) {
    if (data.ConsumeBool()) return kDoses[data.ConsumeIntegralInRange<std::size_t>(0, std::size(kDoses) - 1)];
    const double exponent = data.ConsumeFloatingPointInRange(-307.6, 308.2);
    const double dose = std::pow(10.0, exponent);
    return std::isfinite(dose) && dose > 0 ? dose : 1;
}

ChartAnalysis analysisFrom(FuzzedDataProvider& data) {
    ChartAnalysis analysis;
    analysis.name = data.ConsumeRandomLengthString(24);
    analysis.source = data.ConsumeRandomLengthString(24);
    analysis.rows.name = analysis.name;
    const int rows = data.ConsumeIntegralInRange(1, 6);
    for (int i = 0; i < rows; ++i) {
        const double dose = doseFrom(data);
        const auto tested = static_cast<double>(data.ConsumeIntegralInRange(1, 24));
        const auto responses = static_cast<double>(data.ConsumeIntegralInRange(0, static_cast<int>(tested)));
        analysis.rows.rows.push_back({dose, responses, tested});
    }
    double responding = 0, tested = 0;
    for (const DilutionRow& row : analysis.rows.rows) {
        responding += row.responses;
        tested += row.tested;
    }
    // The fit the analysis makes, as the window's would: refused where no
    // or every well responded, and an overflow ends it.
    if (responding > 0 && responding < tested) {
        // The answer to the first "additional iterations" question; the next
        // abandons, as the command line's pass limit would.
        const int more = data.ConsumeIntegralInRange(-1, 200);
        try {
            analysis.result = fitSingleHit(analysis.rows, [more, asked = false](int) mutable {
                const int answer = asked ? 0 : more;
                asked = true;
                return answer;
            });
        } catch (const RunTimeError&) {
        }
    }
    return analysis;
}

// The text without its spaces and no-break spaces.
std::string withoutSpaces(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ') continue;
        if (text.compare(i, 2, "\xC2\xA0") == 0) {
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A number that is none ("inf", "nan" as words of their own) or one in the
// C library's exponent form ("5.82622e+14") beside the chart's own style.
bool foreignNumber(const std::string& text) {
    for (const std::string_view word : {"inf", "nan"})
        for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
            if ((at == 0 || !isLetter(text[at - 1])) &&
                (at + word.size() == text.size() || !isLetter(text[at + word.size()])))
                return true;
    for (std::size_t at = text.find('e'); at != std::string::npos; at = text.find('e', at + 1))
        if (at > 0 && at + 2 < text.size() && text[at - 1] >= '0' && text[at - 1] <= '9' &&
            (text[at + 1] == '+' || text[at + 1] == '-') && text[at + 2] >= '0' && text[at + 2] <= '9')
            return true;
    return false;
}

bool within(double value, double low, double high) {
    const double slack = 1e-9 * (std::fabs(low) + std::fabs(high));
    return value >= low - slack && value <= high + slack;
}

void checkGeometry(const Chart& chart) {
    if (chart.series.empty()) return;
    const std::string ranges = "x " + std::to_string(chart.x.min) + " " + std::to_string(chart.x.max) + ", y " +
                               std::to_string(chart.y.min) + " " + std::to_string(chart.y.max);
    require(std::isfinite(chart.x.min) && std::isfinite(chart.x.max) && chart.x.min < chart.x.max, ranges);
    require(std::isfinite(chart.y.min) && std::isfinite(chart.y.max) && chart.y.min < chart.y.max, ranges);
    if (chart.x.scale == AxisScale::kLog) require(chart.x.min > 0, ranges);
    for (const ChartSeries& s : chart.series) {
        for (const ChartPoint& p : s.points) {
            require(within(p.dose, chart.x.min, chart.x.max), "dose " + std::to_string(p.dose) + ", " + ranges);
            require(within(p.drawnY, chart.y.min, chart.y.max), "drawn at " + std::to_string(p.drawnY) + ", " + ranges);
        }
        for (const ChartLine& line : s.lines)
            for (const ChartXY& at : line.path) {
                require(std::isfinite(at.x) && std::isfinite(at.y), "a line's point");
                require(within(at.x, chart.x.min, chart.x.max), "a line at " + std::to_string(at.x) + ", " + ranges);
            }
    }
    // The figures, which hold no user's text: the title of one analysis,
    // the ticks, and the panel's lines but its headings (the names).
    if (chart.series.size() == 1) require(!foreignNumber(chart.title), chart.title);
    for (const ChartAxis* axis : {&chart.x, &chart.y})
        for (const AxisTick& tick : axis->ticks) require(!foreignNumber(tick.label), tick.label);
    for (const PanelLine& line : chart.panel)
        if (!line.heading) require(!foreignNumber(line.text), line.text);
}

// The SVG's texts joined again in their order, without spaces (a line may
// be broken anywhere).
std::string joinedSvgText(const std::string& svg, double& smallest) {
    const SvgTexts read = readSvgTexts(svg);
    require(read.wellFormed, "the SVG is XML");
    smallest = read.smallestFontPixels;
    std::string text;
    for (const std::string& piece : read.texts) text += withoutSpaces(piece);
    return text;
}

// Made once and never ended (Qt's own statics are gone by the time an end
// at exit would run), and kept where the leak checker finds it.
HeadlessDrawing* g_drawing = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_drawing = new HeadlessDrawing;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    ChartOptions options;
    options.view = data.ConsumeBool() ? PlotView::kLogLog : PlotView::kFraction;
    switch (data.ConsumeIntegralInRange(0, 2)) {
    case 1: options.doseScale = AxisScale::kLinear; break;
    case 2: options.doseScale = AxisScale::kLog; break;
    default: break;
    }
    if (options.view == PlotView::kLogLog) options.doseScale.reset();
    const int width = data.ConsumeIntegralInRange(200, 1400), height = data.ConsumeIntegralInRange(150, 1000);
    std::vector<ChartAnalysis> analyses;
    const int count = data.ConsumeIntegralInRange(1, 3);
    for (int i = 0; i < count; ++i) analyses.push_back(analysisFrom(data));

    // With TITREX_CHART_FUZZ_SHOW set, a finding's rows, to make it again
    // with `titrex chart` (run the target on the finding alone).
    if (std::getenv("TITREX_CHART_FUZZ_SHOW") != nullptr)
        for (const ChartAnalysis& analysis : analyses) {
            std::fprintf(stderr, "chart_fuzz: analysis%s\n", analysis.result ? " with a report" : "");
            for (const DilutionRow& row : analysis.rows.rows)
                std::fprintf(stderr, "%.17g\t%.17g\t%.17g\n", row.dose, row.responses, row.tested);
        }
    const Chart chart = buildChart(analyses, options);
    checkGeometry(chart);

    double smallest = 0;
    const std::string text = joinedSvgText(headlessChartFile(chart, ChartFormat::kSvg, width, height), smallest);
    if (!chart.series.empty()) require(smallest >= kReadable, "text of " + std::to_string(smallest) + " pixels");
    // Every line but the headings (the names, whose characters XML may not
    // hold), wherever the layout broke it.
    for (const PanelLine& line : chart.panel)
        if (!line.heading)
            require(text.find(withoutSpaces(line.text)) != std::string::npos, "the SVG holds " + line.text);
    return 0;
}
