/*
 * Stands in for a window when code is run without a screen. Commands append a line to calls, so
 * their order can be compared afterwards, while the queries for cells, name and file path answer
 * from stored data and leave no line. Input answers are used up front to back, so inputAnswers
 * must be filled before the code asks.
 */
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/analysis_window.h"

namespace titrex {

// A window that records every call in order and answers message and input
// boxes from a script. Grid rows are {Dose, Responses, Tested, Comments}.
class ScriptedWindow : public AnalysisWindow {
public:
    explicit ScriptedWindow(std::vector<std::vector<std::string>> rows = {}, std::string name = "A")
        : m_rows(std::move(rows)), m_name(std::move(name)) {}

    std::vector<std::string> calls;
    std::string results = "Analysis Results";
    std::string filePath;
    std::deque<std::string> inputAnswers;
    std::vector<std::string> prompts;

    void busy(bool on) override { calls.push_back(on ? "busy(on)" : "busy(off)"); }
    void commitPendingEdit() override { calls.push_back("commitPendingEdit"); }
    // Rows count from 1, so 0 means that no cell holds text. Empty rows in between count, trailing
    // ones do not: with text in the first and third of four rows, the result is 3.
    int lastDataRow() override {
        int last = 0;
        for (std::size_t r = 0; r < m_rows.size(); ++r)
            for (const std::string& cell : m_rows[r])
                if (!cell.empty()) last = static_cast<int>(r) + 1;
        return last;
    }
    std::string cellText(int row, int column) override {
        static const char* const kCaptions[] = {"Row", "Dose", "Responses", "Tested", "Comments"};
        if (row == 0) return kCaptions[column];
        if (column == 0) return std::to_string(row);
        // Row 0 and column 0 are captions and labels, so cell (1,1) is m_rows[0][0]. A short row
        // reads as empty text in its absent columns, but a row past the end makes at() throw.
        const auto& cells = m_rows.at(static_cast<std::size_t>(row - 1));
        return static_cast<std::size_t>(column - 1) < cells.size() ? cells[static_cast<std::size_t>(column - 1)] : "";
    }
    void selectCell(int row, int column) override {
        calls.push_back("selectCell(" + std::to_string(row) + "," + std::to_string(column) + ")");
    }
    void focusName() override { calls.push_back("focusName"); }
    void focusGrid() override { calls.push_back("focusGrid"); }
    void focusResults() override { calls.push_back("focusResults"); }
    void processEvents() override { calls.push_back("processEvents"); }
    void showResults(std::string text) override {
        results = text;
        // From 50 bytes on, the line says just "report"; the full text stays in results.
        calls.push_back(text.size() < 50 ? "showResults(" + text + ")" : "showResults(report)");
    }
    int messageBox(const std::string& text, const std::string& title, int style) override {
        calls.push_back("messageBox(" + text + "|" + title + "|" + std::to_string(style) + ")");
        return 1;
    }
    std::string inputBox(const std::string& prompt, const std::string& title,
                         const std::string& defaultText) override {
        // Prompts are kept apart from the call's line, in the same order, so the n-th prompt
        // belongs to the n-th inputBox line.
        prompts.push_back(prompt);
        calls.push_back("inputBox(" + title + "|" + defaultText + ")");
        // A used-up script gives the same empty text as a scripted empty answer.
        if (inputAnswers.empty()) return "";
        std::string answer = inputAnswers.front();
        inputAnswers.pop_front();
        return answer;
    }
    std::string analysisName() override { return m_name; }
    std::string currentFilePath() override { return filePath; }
    void formatResults() override { calls.push_back("formatResults"); }
    void markChanged() override { calls.push_back("markChanged"); }

private:
    std::vector<std::vector<std::string>> m_rows;
    std::string m_name;
};

}  // namespace titrex
