#pragma once

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace titrex::testing {

// The figures of R for eight analyses compared as groups, two without a
// responding well and two with every well responding among them:
// tests/data/statistics/groups-reference.tsv, written by
// tools/groups-reference.R (its header says how). NaN stands for R's NA.
struct ReferenceAnalysis {
    std::string name;
    std::vector<double> doses, responses, tested;
    double proportion, lowerProportion95, upperProportion95, oneSidedBound95, logMaximum;
};

struct ReferencePair {
    int first, second;  // from 1
    double ratio, lowerRatio95, upperRatio95, chiSquare, p, holmP;
    bool testable() const { return !std::isnan(chiSquare); }
};

struct GroupsReference {
    std::vector<ReferenceAnalysis> analyses;
    std::vector<ReferencePair> pairs;
    double chiSquare = 0, p = 0;
    int degreesOfFreedom = 0;
};

inline double referenceNumber(const std::string& text) {
    if (text == "NA") return std::numeric_limits<double>::quiet_NaN();
    if (text == "Inf") return std::numeric_limits<double>::infinity();
    if (text == "-Inf") return -std::numeric_limits<double>::infinity();
    return std::stod(text);
}

inline std::vector<double> referenceNumbers(const std::string& field) {
    std::vector<double> values;
    std::stringstream in(field);
    std::string item;
    while (std::getline(in, item, ',')) values.push_back(referenceNumber(item));
    return values;
}

inline GroupsReference groupsReference(const std::string& testData) {
    GroupsReference reference;
    std::ifstream in(testData + "/statistics/groups-reference.tsv");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::stringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, '\t')) fields.push_back(cell);
        if (fields[0] == "analysis" && fields.size() == 11) {
            reference.analyses.push_back({fields[2], referenceNumbers(fields[3]), referenceNumbers(fields[4]),
                                          referenceNumbers(fields[5]), referenceNumber(fields[6]),
                                          referenceNumber(fields[7]), referenceNumber(fields[8]),
                                          referenceNumber(fields[9]), referenceNumber(fields[10])});
        } else if (fields[0] == "pair" && fields.size() == 9) {
            reference.pairs.push_back({std::stoi(fields[1]), std::stoi(fields[2]), referenceNumber(fields[3]),
                                       referenceNumber(fields[4]), referenceNumber(fields[5]),
                                       referenceNumber(fields[6]), referenceNumber(fields[7]),
                                       referenceNumber(fields[8])});
        } else if (fields[0] == "overall" && fields.size() == 4) {
            reference.chiSquare = referenceNumber(fields[1]);
            reference.degreesOfFreedom = std::stoi(fields[2]);
            reference.p = referenceNumber(fields[3]);
        }
    }
    return reference;
}

// A figure within `relative` of R's, or, for a chi-square near 0, within
// `relative` of 1 (its rounding is that of the log-likelihoods it is the
// difference of). Infinities and 0 must match exactly.
inline bool nearReference(double actual, double expected, double relative, double absolute = 0) {
    if (std::isinf(expected) || expected == 0) return actual == expected || std::fabs(actual) <= absolute;
    return std::fabs(actual - expected) <= relative * std::fabs(expected) + absolute;
}

}  // namespace titrex::testing
