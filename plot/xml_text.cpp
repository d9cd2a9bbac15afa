/*
 * Makes a chart's texts fit to stand in XML by decoding each one and putting U+FFFD where a
 * character is not allowed. Markup characters such as & and < pass unchanged, so escaping them
 * remains the writer's task.
 */
#include "plot/xml_text.h"

#include "engine/utf8.h"

namespace titrex {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isXmlCharacter(char32_t c) {
    if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
    return c != 0xFFFE && c != 0xFFFF;
}

void inPlace(std::string& text) { text = xmlCharacters(text); }

}  // namespace

std::string xmlCharacters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        char32_t c = 0;
        const std::size_t length = decodeUtf8At(text, at, c);
        if (length == 0) {
            appendUtf8(out, kReplacement);
            // Stepping a single byte keeps the loop moving and lets decoding pick up again at the
            // next valid character.
            ++at;
            continue;
        }
        if (isXmlCharacter(c))
            out.append(text.substr(at, length));
        else
            appendUtf8(out, kReplacement);
        at += length;
    }
    return out;
}

// The chart is taken by value, so the caller's own keeps its texts. A new text field in the chart
// needs a line here too.
Chart withXmlCharacters(Chart chart) {
    inPlace(chart.title);
    for (ChartAxis* axis : {&chart.x, &chart.y}) {
        inPlace(axis->caption);
        for (AxisTick& tick : axis->ticks) inPlace(tick.label);
    }
    for (ChartSeries& series : chart.series) {
        inPlace(series.name);
        inPlace(series.label);
        inPlace(series.figure);
    }
    for (LegendEntry& entry : chart.legend) inPlace(entry.text);
    for (PanelLine& line : chart.panel) inPlace(line.text);
    for (LeftOutAnalysis& left : chart.leftOut) inPlace(left.reason);
    return chart;
}

}  // namespace titrex
