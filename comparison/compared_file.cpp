/*
 * Reads and analyzes a row's file at the first request and answers later ones from the kept
 * result.
 */
#include "comparison/compared_file.h"

#include "files/text_file.h"
#include "plot/chart.h"

namespace titrex {

const TableAnalysis& ComparedFile::tableAnalysis() {
    if (m_analysis) return *m_analysis;
    // Filled before the reading, so a failure is kept with its reason too.
    m_analysis.emplace();
    if (m_path.empty()) {
        m_analysis->whyNot = "it comes from no file";
        return *m_analysis;
    }
    std::string text;
    if (const FileResult read = readTextFile(m_path, text); !read.ok()) {
        m_analysis->whyNot = "the file cannot be read: " + read.reason;
        return *m_analysis;
    }
    m_analysis = analyzeTable(text);
    m_analysis->rows = pooledByDose(m_analysis->rows);
    return *m_analysis;
}

}  // namespace titrex
