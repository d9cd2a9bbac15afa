#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "comparison/comparison_entry.h"

namespace titrex::testing {

inline const std::string kDataDir = std::string(TITREX_TEST_DATA) + "/comparison";

inline std::string readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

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

// A fresh folder under the system's temporary folder, removed at the end.
class TempFolder {
public:
    TempFolder() {
        std::random_device random;
        m_path = std::filesystem::temp_directory_path() / ("titrex-comparison-" + std::to_string(random()));
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string path() const { return m_path.string(); }
    std::string file(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

}  // namespace titrex::testing
