/*
 * Lays out a finished report as a print job, putting the heading lines first and then adding the
 * report line by line.
 */
#include "comparison/comparison_output.h"

#include <utility>

#include "engine/number_format.h"
#include "engine/text_helpers.h"

namespace titrex {

PrintJob comparisonPrintJob(const std::string& report, const CalendarDate& date) {
    PrintJob job;
    job.orientation = PageOrientation::Landscape;
    job.originOffsetTwips = 0;
    const PrintFont title{"Arial", 16, true};
    const PrintFont dateFont{"Arial", 10, false};
    // Characters of equal width keep columns aligned that the report spaces out with blanks.
    const PrintFont body{"Courier New", 10, false};
    job.lines = {{title, kComparisonTitle},
                 {dateFont, ""},
                 {dateFont, formatLongDate(date.year, date.month, date.day)},
                 {dateFont, ""},
                 {dateFont, ""}};
    std::vector<std::string> lines = textLines(report);
    // The report's last line end closes its last line; it starts no other.
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    // The texts are moved out, not copied, as the list is not used again.
    for (std::string& line : lines) job.lines.push_back({body, std::move(line)});
    return job;
}

}  // namespace titrex
