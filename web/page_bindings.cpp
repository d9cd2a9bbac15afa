// The page's way into the program: Embind for what the page reads and for
// what never waits on the user, and one exported function for the events
// and commands, which may show a dialog and wait for its answer (the page
// calls it with ccall's async option: Embind's calls cannot wait).
#include <emscripten.h>
#include <emscripten/bind.h>
#include <emscripten/val.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "analysis/analysis_output.h"
#include "comparison/compare_report.h"
#include "engine/message_style.h"
#include "plot/chart.h"
#include "plot/chart_controller.h"
#include "web/browser_platform.h"
#include "web/chart_svg.h"
#include "web/page_snapshot.h"
#include "web/web_session.h"

namespace titrex {

bool restoreSnapshot(const std::string& text);

namespace {

using emscripten::val;

BrowserPlatform& platform() {
    static BrowserPlatform instance;
    return instance;
}

WebSession& session() {
    static WebSession instance = [] {
        // Emscripten's file system starts with a umask of 0777, which would
        // leave a saved file unreadable for its download.
        ::umask(022);
        return WebSession(platform(), [](int index) { return std::make_unique<BrowserAnalysisView>(index); });
    }();
    return instance;
}

bool validIndex(int index) { return index >= 0 && index < session().analysisCount(); }

AnalysisController& controllerAt(int index) { return session().analysis(index).controller(); }

const AnalysisDocument& documentAt(int index) { return controllerAt(index).document(); }

// The file a save wrote, which the page then offers as a download.
std::string g_download;

void afterCommand(int index) {
    if (const std::optional<std::string> target = platform().takeSaveTarget())
        if (controllerAt(index).lastSaveStatus().ok()) g_download = *target;
}

// The analyses the browser kept, offered back when there is anything in them.
void offerRestore(const std::string& text) {
    const std::optional<PageSnapshot> kept = readSnapshot(text);
    if (!kept || !worthRestoring(*kept)) return;
    if (platform().messageBox({kRestoreQuestion, kRestoreTitle, kStyleQuestionYesNo}) == kAnswerYes)
        restoreSnapshot(text);
}

void runEvent(int index, const std::string& event, const std::string& text, int a, int b, int c, int d) {
    if (event == "offerRestore") return offerRestore(text);
    if (event == "timer") return platform().timerDue(a);
    if (!validIndex(index)) return;
    session().bringToFront(index);
    AnalysisController& controller = controllerAt(index);
    if (event == "command") {
        controller.runCommand(text);
    } else if (event == "open") {
        controller.openFile(text);
    } else if (event == "move") {
        controller.currentCellAboutToMove(a, b, c, d);
    } else if (event == "nameFocusLost") {
        controller.nameFocusLost();
    } else if (event == "deleteKey") {
        controller.gridDeleteKey();
    } else if (event == "paste") {
        platform().takePastedText(text);
        controller.gridPaste();
    } else if (event == "rightButton") {
        controller.gridRightButton();
    }
    afterCommand(index);
}

}  // namespace
}  // namespace titrex

extern "C" {

// event: "command" (text: the command's name, as runCommand takes it),
// "open" (text: the file, already in the page's file system), "move" (from
// row a, column b to row c, column d), "nameFocusLost", "deleteKey",
// "paste" (text: what was pasted), "rightButton", "offerRestore" (text: the
// snapshot the browser kept), "timer" (a: the timer that is due).
// `text` was allocated with malloc by the page and is freed here.
EMSCRIPTEN_KEEPALIVE void titrex_event(int index, const char* event, char* text, int a, int b, int c, int d) {
    std::string taken(text);
    std::free(text);
    titrex::runEvent(index, event, taken, a, b, c, d);
}

}  // extern "C"

namespace titrex {
namespace {

int addAnalysis() { return session().addAnalysis(); }
int analysisCount() { return session().analysisCount(); }
int frontIndex() { return session().frontIndex(); }
void bringToFront(int index) { session().bringToFront(index); }

std::string gridCellText(int index, int row, int column) {
    return validIndex(index) ? std::string(documentAt(index).grid.cellText(row, column)) : std::string();
}

// Rows first..first+count-1, five cells each, for drawing what is in sight.
val rowTexts(int index, int first, int count) {
    val rows = val::array();
    if (!validIndex(index)) return rows;
    const DataGrid& grid = documentAt(index).grid;
    for (int row = first; row < first + count && row <= grid.rowCount(); ++row) {
        val cells = val::array();
        for (int column = 0; column < DataGrid::kColumnCount; ++column)
            cells.call<void>("push", std::string(grid.cellText(row, column)));
        rows.call<void>("push", cells);
    }
    return rows;
}

val gridState(int index) {
    val state = val::object();
    if (!validIndex(index)) return state;
    const DataGrid& grid = documentAt(index).grid;
    state.set("rowCount", grid.rowCount());
    state.set("lastDataRow", grid.lastDataRow());
    state.set("currentRow", grid.currentRow());
    state.set("currentColumn", grid.currentColumn());
    if (const std::optional<GridBlock>& block = grid.selection()) {
        val b = val::object();
        b.set("firstRow", block->firstRow);
        b.set("lastRow", block->lastRow);
        b.set("firstColumn", block->firstColumn);
        b.set("lastColumn", block->lastColumn);
        b.set("allColumns", block->allColumns);
        b.set("allRows", block->allRows);
        state.set("selection", b);
    } else {
        state.set("selection", val::null());
    }
    return state;
}

val documentState(int index) {
    val state = val::object();
    if (!validIndex(index)) return state;
    const AnalysisDocument& document = documentAt(index);
    state.set("name", document.analysisName);
    state.set("file", document.filePath);
    state.set("changed", document.analysisChanged);
    state.set("hasResults", hasResults(document));
    state.set("label", document.filePath.empty() ? analysisBaseName(document) : document.filePath);
    return state;
}

void selectBlock(int index, int firstRow, int lastRow, int firstColumn, int lastColumn, bool allColumns, bool allRows) {
    if (!validIndex(index)) return;
    controllerAt(index).selectionChangedByUser(
        GridBlock{firstRow, lastRow, firstColumn, lastColumn, allColumns, allRows});
}

void selectNoBlock(int index) {
    if (validIndex(index)) controllerAt(index).selectionChangedByUser(std::nullopt);
}

void setTopRow(int index, int row) {
    if (validIndex(index)) controllerAt(index).topRowChangedByUser(row);
}

// What a typed character enters in the current cell, null when refused.
val gridCharacter(int index, int codePoint, const std::string& cellText) {
    if (!validIndex(index)) return val::null();
    const std::optional<std::string> entered =
        controllerAt(index).gridCharacterTyped(static_cast<char32_t>(codePoint), cellText);
    return entered ? val(*entered) : val::null();
}

bool nameCharacter(int index, int codePoint) {
    return validIndex(index) && controllerAt(index).nameCharacterTyped(static_cast<char32_t>(codePoint));
}

void cellChanged(int index, int row, int column, const std::string& text) {
    if (validIndex(index)) controllerAt(index).cellChangedByUser(row, column, text);
}

void nameChanged(int index, const std::string& name) {
    if (validIndex(index)) controllerAt(index).nameChangedByUser(name);
}

void gridFocus(int index, bool gained) {
    if (!validIndex(index)) return;
    if (gained)
        controllerAt(index).gridFocusGained();
    else
        controllerAt(index).gridFocusLost();
}

// The copy and cut keys of the grid: what goes on the clipboard.
std::string gridCopy(int index, bool cut) {
    if (!validIndex(index)) return {};
    if (cut)
        controllerAt(index).gridCut();
    else
        controllerAt(index).gridCopy();
    return platform().clipboardText();
}

std::string resultsText(int index) { return validIndex(index) ? documentAt(index).resultsText : std::string(); }

std::string takeDownload() { return std::exchange(g_download, std::string()); }

// The chart as the page shows it, made once: the picture, the model-check
// panel and the words for the clipboard; an empty picture where there is
// nothing to chart.
val chartView(bool everyAnalysis, int width, int height) {
    val view = val::object();
    val lines = val::array();
    const std::optional<Chart>& chart = session().chart(everyAnalysis);
    view.set("svg", chart ? chartSvg(*chart, width, height) : std::string());
    view.set("words", chart ? chartText(*chart) : std::string());
    if (chart)
        for (const PanelLine& line : chart->panel) {
            val l = val::object();
            l.set("text", line.text);
            l.set("heading", line.heading);
            l.set("reading", line.reading);
            lines.call<void>("push", l);
        }
    view.set("panel", lines);
    return view;
}

std::string chartFileName(bool everyAnalysis) {
    if (everyAnalysis && session().analysisCount() > 1) return "analyses chart";
    return analysisBaseName(session().analysis(session().frontIndex()).controller().document()) + " chart";
}

val comparisonRows(int comparisonRow) {
    val rows = val::array();
    const ComparisonTable table = session().comparisonTable(comparisonRow);
    for (const ComparisonEntry& entry : table.rows) {
        val cells = val::array();
        for (int column = 1; column <= kComparisonColumnCount; ++column)
            cells.call<void>("push", cellText(entry, column));
        rows.call<void>("push", cells);
    }
    return rows;
}

std::string comparisonReport(int comparisonRow) {
    return subCompareReport(session().comparisonTable(comparisonRow), comparisonRow);
}

std::string comparisonFile(int comparisonRow) { return comparisonFileText(comparisonReport(comparisonRow)); }

std::string comparisonClipboard(int comparisonRow) {
    return comparisonClipboardText(session().comparisonTable(comparisonRow));
}

std::string snapshot() {
    std::vector<const AnalysisDocument*> documents;
    for (int i = 0; i < session().analysisCount(); ++i) documents.push_back(&documentAt(i));
    return snapshotText(documents, session().frontIndex());
}

bool snapshotWorthRestoring(const std::string& text) {
    const std::optional<PageSnapshot> kept = readSnapshot(text);
    return kept && worthRestoring(*kept);
}

}  // namespace

// Puts the analyses of a snapshot back, in place of the page's own; false
// when the text is no snapshot.
bool restoreSnapshot(const std::string& text) {
    std::optional<PageSnapshot> kept = readSnapshot(text);
    if (!kept) return false;
    for (std::size_t i = 0; i < kept->analyses.size(); ++i) {
        const int index = static_cast<int>(i);
        if (index >= session().analysisCount()) session().addAnalysis();
        AnalysisDocument& document = kept->analyses[i];
        document.grid.setColumnCaptions(session().settings().columnCaptions);
        controllerAt(index).restoreDocument(std::move(document));
    }
    session().bringToFront(kept->front);
    return true;
}

namespace {

val menuState(int index) {
    val state = val::object();
    const AnalysisMenuState menu = validIndex(index) ? controllerAt(index).menuState() : AnalysisMenuState{};
    state.set("fillPossible", menu.fillPossible);
    state.set("pastePossible", menu.pastePossible);
    return state;
}

std::string chartPlaceholder() { return kChartPlaceholder; }

std::string comparisonPlaceholder() { return kNoComparisonText; }

}  // namespace

EMSCRIPTEN_BINDINGS(titrex_page) {
    using namespace emscripten;
    function("addAnalysis", &addAnalysis);
    function("analysisCount", &analysisCount);
    function("frontIndex", &frontIndex);
    function("bringToFront", &bringToFront);
    function("cellText", &gridCellText);
    function("rowTexts", &rowTexts);
    function("gridState", &gridState);
    function("documentState", &documentState);
    function("selectBlock", &selectBlock);
    function("selectNoBlock", &selectNoBlock);
    function("setTopRow", &setTopRow);
    function("gridCharacter", &gridCharacter);
    function("nameCharacter", &nameCharacter);
    function("cellChanged", &cellChanged);
    function("nameChanged", &nameChanged);
    function("gridFocus", &gridFocus);
    function("gridCopy", &gridCopy);
    function("takeDownload", &takeDownload);
    function("resultsText", &resultsText);
    function("chartView", &chartView);
    function("chartFileName", &chartFileName);
    function("comparisonRows", &comparisonRows);
    function("comparisonReport", &comparisonReport);
    function("comparisonFile", &comparisonFile);
    function("comparisonClipboard", &comparisonClipboard);
    function("snapshot", &snapshot);
    function("snapshotWorthRestoring", &snapshotWorthRestoring);
    function("restoreSnapshot", &restoreSnapshot);
    function("menuState", &menuState);
    function("chartPlaceholder", &chartPlaceholder);
    function("comparisonPlaceholder", &comparisonPlaceholder);
}

}  // namespace titrex
