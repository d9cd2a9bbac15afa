/*
 * Builds one HTML string from a print job: an outer block carries the margin and tab stops, and
 * each line becomes an inner block with its own font and its text escaped.
 */
#include "web/print_markup.h"

#include "engine/number_format.h"
#include "web/chart_svg.h"

namespace titrex {

namespace {

// The desktop's printer fonts, with the metric-compatible ones that stand
// in for them where they are missing.
std::string fontFamily(const std::string& name) {
    if (name == "Courier New") return "'Courier New', 'Liberation Mono', monospace";
    if (name == "Arial") return "Arial, 'Liberation Sans', Helvetica, sans-serif";
    std::string family(1, '\'');
    family += escapedMarkup(name);
    family += "', sans-serif";
    return family;
}

// A twip is a twentieth of a point, so 720 twips come to 36 points.
std::string points(double twips) { return formatFixed(twips / 20.0, 2) + "pt"; }

}  // namespace

std::string printMarkup(const PrintJob& job) {
    std::string html = "<div class=\"print-job\" style=\"margin-left:" + points(job.originOffsetTwips) +
                       ";tab-size:" + points(job.tabStopTwips) + ";-moz-tab-size:" + points(job.tabStopTwips) +
                       "\">";
    for (const PrintLine& line : job.lines) {
        html += "<div class=\"print-line\" style=\"font-family:" + fontFamily(line.font.name) +
                ";font-size:" + formatFixed(line.font.pointSize, 1) + "pt" +
                (line.font.bold ? ";font-weight:bold" : "") + "\">";
        // A block with no content would collapse to no height, so a non-breaking space holds the
        // place of a blank line.
        html += line.text.empty() ? "&#160;" : escapedMarkup(line.text);
        html += "</div>";
    }
    return html + "</div>";
}

}  // namespace titrex
