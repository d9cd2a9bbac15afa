#pragma once

#include <string>

#include "comparison/comparison_entry.h"

namespace titrex::testing {

inline const std::string kDataDir = std::string(TITREX_TEST_DATA) + "/comparison";

inline ComparisonEntry makeEntry(std::string path, std::string name, std::string logProportion, std::string seLog) {
    ComparisonEntry entry;
    entry.filename = std::move(path);
    entry.analysisName = std::move(name);
    entry.logProportion = std::move(logProportion);
    entry.seLog = std::move(seLog);
    return entry;
}

// The three analyses of the example report, in its order.
inline ComparisonTable exampleTable() {
    return {{makeEntry("/data/assays/spleen-a.txa", "Spleen day 7", "-5.00000", "0.1000"),
             makeEntry("/data/assays/spleen-b.txa", "Spleen day 14 after boost", "-5.50000", "0.1500"),
             makeEntry("/data/assays/ctl.txa", "Control", "0.00000", "0.0000")}};
}

// The head of an analysis report up to its log proportion line, laid out as
// the analysis window writes it: the value right-aligned in characters 21
// to 37 of the line, the S.E. label at 45 and the S.E. from 66.
inline std::string reportHead(const std::string& name, const std::string& logText, const std::string& seText) {
    std::string line = "    Log Proportion: ";
    line.append(17 - logText.size(), ' ');
    line += logText + "       S.E. of Log Prop.:   " + seText;
    return "Analysis Name: " + name + "\r\nIterations:     4\r\n\r\n" + line + "\r\n\r\nRow\t\tDose\r\n";
}

}  // namespace titrex::testing
