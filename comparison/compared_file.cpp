#include "comparison/compared_file.h"

namespace titrex {

const TableAnalysis& ComparedFile::tableAnalysis() {
    if (!m_analysis) {
        m_analysis = analyzeTable(m_text);
        std::string().swap(m_text);
    }
    return *m_analysis;
}

}  // namespace titrex
