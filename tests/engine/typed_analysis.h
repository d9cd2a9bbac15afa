#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/analyze.h"
#include "engine/grid_texts.h"

namespace titrex {

// A grid of typed rows {Dose, Responses, Tested, Comments}, under the
// default captions and labelled 1, 2, ...
class TestGrid : public GridTexts {
public:
    explicit TestGrid(std::vector<std::vector<std::string>> rows) : m_rows(std::move(rows)) {
        m_rows.insert(m_rows.begin(), {"Dose", "Responses", "Tested", "Comments"});
        for (std::size_t r = 0; r < m_rows.size(); ++r) {
            m_rows[r].resize(4);
            m_rows[r].insert(m_rows[r].begin(), r == 0 ? "Row" : std::to_string(r));
        }
    }

    int lastDataRow() const override {
        int last = 0;
        for (std::size_t r = 1; r < m_rows.size(); ++r)
            for (std::size_t c = 1; c < m_rows[r].size(); ++c)
                if (!m_rows[r][c].empty()) last = static_cast<int>(r);
        return last;
    }
    RowTexts rowTexts(int row) const override {
        const std::vector<std::string>& cells = m_rows.at(static_cast<std::size_t>(row));
        return {cells[0], cells[1], cells[2], cells[3], cells[4]};
    }

private:
    std::vector<std::vector<std::string>> m_rows;
};

// One analysis of typed rows; the questions of more passes are answered
// from `answers` as if typed (Cancel once they run out), and `asked` gets
// the passes each question names.
struct TypedAnalysis {
    explicit TypedAnalysis(std::vector<std::vector<std::string>> rows, std::string analysisName = "A")
        : grid(std::move(rows)), name(std::move(analysisName)) {}

    AnalysisOutcome run(bool keepCheckedRows = false) {
        return analyze({name, filePath, grid, keepCheckedRows}, [this](int passesSoFar) {
            asked.push_back(passesSoFar);
            if (answers.empty()) return morePassesAnswer("");
            const std::string answer = answers.front();
            answers.pop_front();
            return morePassesAnswer(answer);
        });
    }
    // The report's text, or why there is none.
    std::string report() {
        const AnalysisOutcome outcome = run();
        if (outcome.refusal) return "refused: " + outcome.refusal->text;
        return outcome.report ? outcome.report->text : "abandoned";
    }

    TestGrid grid;
    std::string name;
    std::string filePath;
    std::deque<std::string> answers;
    std::vector<int> asked;
};

}  // namespace titrex
