/*
 * Holds the page's analyses and builds the chart and the comparison table from them. A controller
 * reports to the PageAnalysis that follows it, which keeps or drops the values to plot and calls
 * back into the session; that discards the cached chart, and the next request builds it anew. The
 * comparison table is worked out from the results texts on each call.
 */
#include "web/web_session.h"

#include <span>

#include "analysis/analysis_document.h"
#include "comparison/compare_rows.h"
#include "comparison/read_comparison_entry.h"

namespace titrex {

// Members are built in the order the class declares them, not the order listed here, so m_view
// must stay declared ahead of m_controller, which is given *m_view.
PageAnalysis::PageAnalysis(Platform& platform, std::unique_ptr<AnalysisView> view, AppSettings& settings,
                           std::function<void()> changed)
    : m_changed(std::move(changed)), m_view(std::move(view)), m_controller(platform, *m_view, settings) {
    m_controller.setFollower(this);
}

void PageAnalysis::analyzed(const std::string& name, const DilutionSet& checkedRows,
                            const std::optional<AnalysisResult>& result) {
    m_charted.emplace();
    m_charted->name = name;
    m_charted->rows = pooledByDose(checkedRows);
    m_charted->result = result;
    m_charted->source = m_controller.document().filePath;
    // The fit is judged from the filled record, so it is dropped only here. The session is told
    // either way, as its cached chart may still show the previous result.
    if (chartedFit(*m_charted) == ChartedFit::kNone) m_charted.reset();
    m_changed();
}

void PageAnalysis::analysisOutdated() {
    if (!m_charted) return;
    m_charted.reset();
    m_changed();
}

WebSession::WebSession(Platform& platform, ViewFactory makeView)
    : m_platform(platform), m_makeView(std::move(makeView)) {}

int WebSession::addAnalysis() {
    const int index = analysisCount();
    // The callback captures this, so the session must stay at one address once it holds an
    // analysis.
    m_analyses.push_back(std::make_unique<PageAnalysis>(m_platform, m_makeView(index), m_settings, [this] {
        m_chartKey.reset();
        m_chart.reset();
    }));
    m_analyses.back()->controller().created();
    m_front = index;
    return index;
}

void WebSession::bringToFront(int index) {
    if (index >= 0 && index < analysisCount()) m_front = index;
}

const std::optional<Chart>& WebSession::chart(bool everyAnalysis) const {
    // The chart of all analyses has -1 for its index, so a change of front leaves it valid, while
    // a single chart is rebuilt. An empty chart is cached too.
    const ChartKey key{everyAnalysis ? -1 : m_front, everyAnalysis};
    if (m_chartKey == key) return m_chart;
    std::vector<ChartAnalysis> charted;
    for (int i = 0; i < analysisCount(); ++i) {
        if (!everyAnalysis && i != m_front) continue;
        if (const std::optional<ChartAnalysis>& a = analysis(i).charted()) charted.push_back(*a);
    }
    m_chart.reset();
    if (!charted.empty()) m_chart = buildChart(charted, m_settings.columnCaptions[1]);
    m_chartKey = key;
    return m_chart;
}

ComparisonTable WebSession::comparisonTable(int comparisonRow) const {
    ComparisonTable table;
    for (int i = 0; i < analysisCount(); ++i) {
        const AnalysisDocument& document = analysis(i).controller().document();
        if (!hasResults(document)) continue;
        const std::string file = document.filePath.empty() ? proposedNameOfAnalysis(document.analysisName)
                                                           : document.filePath;
        EntryReading reading = readComparisonEntry(file, document.resultsText);
        // Results that cannot be read as an entry are left out of the table.
        if (reading.ok()) table.rows.push_back(std::move(reading.entry));
    }
    subCompareRows(table, comparisonRow);
    return table;
}

}  // namespace titrex
