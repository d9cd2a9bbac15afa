#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis_document.h"
#include "engine/analysis_window.h"

namespace titrex {

// An analysis window without a screen: the document's grid and name are
// read, the report goes into its results text, messages are collected and
// the iteration question gets a fixed answer.
class HeadlessWindow : public AnalysisWindow {
public:
    struct Message {
        std::string text, title;
        int style;
        std::optional<std::pair<int, int>> cell;  // the cell selected after it
    };

    HeadlessWindow(AnalysisDocument& document, std::string iterationAnswer)
        : m_document(document), m_iterationAnswer(std::move(iterationAnswer)) {}

    const std::vector<Message>& messages() const { return m_messages; }
    // Passes made when the iteration question was last asked; 0 if never.
    int lastPassesAsked() const { return m_lastPassesAsked; }

    void busy(bool) override {}
    void commitPendingEdit() override {}
    int lastDataRow() override { return m_document.grid.lastDataRow(); }
    std::string cellText(int row, int column) override { return m_document.grid.cellText(row, column); }
    void selectCell(int row, int column) override {
        m_document.grid.setCurrentCell(row, column);
        if (!m_messages.empty()) m_messages.back().cell = std::pair{row, column};
    }
    void focusName() override {}
    void focusGrid() override {}
    void focusResults() override {}
    void processEvents() override {}
    void showResults(const std::string& text) override { m_document.resultsText = text; }
    int messageBox(const std::string& text, const std::string& title, int style) override {
        m_messages.push_back({text, title, style, std::nullopt});
        return kAnswerOk;
    }
    std::string inputBox(const std::string& prompt, const std::string&, const std::string&) override;
    std::string analysisName() override { return m_document.analysisName; }
    std::string currentFilePath() override { return m_document.filePath; }
    void formatResults() override {}
    void markChanged() override { m_document.analysisChanged = true; }

private:
    AnalysisDocument& m_document;
    std::string m_iterationAnswer;
    std::vector<Message> m_messages;
    int m_lastPassesAsked = 0;
};

}  // namespace titrex
