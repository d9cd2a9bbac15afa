/*
 * Compares the JSON and CSV that the compare command writes for eight analyses with reference
 * figures calculated in R. compareOutput runs the command on the files of groupFiles, and
 * groupsReference supplies the expected analyses, pairs and overall test. The JSON figures are
 * picked out by member and checked through jsonMatches or nearReference, while the CSV is split by
 * csvFields and read by column position. Both tests depend on the files being passed in the order
 * of the reference, since pairs are identified by row number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands.h"
#include "support/groups_reference.h"

namespace titrex {
namespace {

using testing::nearReference;

// The eight analyses of tests/data/statistics/groups-reference.tsv as
// report files: those of the analyses with both kinds of wells as
// `titrex analyze --save` wrote them; those without a responding well or
// with every well responding (which the analysis refuses) as the report of
// the same rows with one well changed, the table then set back.
std::vector<std::string> groupFiles() {
    // The order fixes the row numbers: the file at index i becomes row i + 1, the number by which
    // the reference pairs and the CSV rows refer to it.
    const std::string folder = std::string(TITREX_TEST_DATA) + "/comparison/groups/";
    return {folder + "1-control.txa",
            folder + "2-treated.txa",
            folder + "3-donor-B.txa",
            folder + "4-no-response.txa",
            folder + "5-all-responded.txa",
            folder + "6-no-response-again.txa",
            folder + "7-all-responded-again.txa",
            folder + "8-above-one.txa"};
}

std::string compareOutput(const std::vector<std::string>& options) {
    std::vector<std::string> args = options;
    for (const std::string& file : groupFiles()) args.push_back(file);
    std::istringstream in;
    std::ostringstream out, err;
    // This has to be an EXPECT: the ASSERT macros return without a value and do not compile in a
    // function that returns a string.
    EXPECT_EQ(runCompareCommand(args, in, out, err), kExitOk) << err.str();
    return out.str();
}

// A member of a flat JSON object: its number, NaN for null.
double member(const std::string& object, const std::string& key) {
    const std::string marker = "\"" + key + "\":";
    const std::size_t at = object.find(marker);
    if (at == std::string::npos) return std::nan("");
    const std::string rest = object.substr(at + marker.size());
    if (rest.starts_with("null")) return std::numeric_limits<double>::quiet_NaN();
    return std::stod(rest);
}

// An infinite figure is null in JSON.
bool jsonMatches(double actual, double expected, double relative, double absolute = 0) {
    // Since member turns null into NaN, an infinite reference figure is met by NaN and by no
    // finite number.
    if (std::isinf(expected)) return std::isnan(actual);
    return nearReference(actual, expected, relative, absolute);
}

TEST(CompareGroups, JsonPairsAgreeWithR) {
    const testing::GroupsReference reference = testing::groupsReference(TITREX_TEST_DATA);
    const std::string out = compareOutput({"--json"});
    EXPECT_NE(out.find("\"overallTest\":{\"analyses\":[1,2,3,4,5,6,7,8],\"chiSquare\":"), std::string::npos) << out;
    EXPECT_TRUE(nearReference(member(out, "chiSquare"), reference.chiSquare, 1e-9));
    // Eight analyses make 8 * 7 / 2 = 28 pairs.
    ASSERT_EQ(reference.pairs.size(), 28u);
    for (const testing::ReferencePair& pair : reference.pairs) {
        const std::string key =
            "{\"first\":" + std::to_string(pair.first) + ",\"second\":" + std::to_string(pair.second) + ",";
        const std::size_t at = out.find(key);
        ASSERT_NE(at, std::string::npos) << key;
        // A pair is a flat object, so the first closing brace after its start ends it. Cutting it
        // out keeps member from finding a key of a later pair.
        const std::string object = out.substr(at, out.find('}', at) - at + 1);
        SCOPED_TRACE(object);
        // A pair that cannot be tested has to say why and give null for its figures; the
        // comparisons below would have nothing to compare.
        if (!pair.testable()) {
            EXPECT_NE(object.find("\"testable\":false,\"reason\":\""), std::string::npos);
            for (const char* name : {"ratio", "likelihoodRatioChiSquare", "likelihoodRatioP", "holmP"})
                EXPECT_TRUE(std::isnan(member(object, name))) << name;
            continue;
        }
        EXPECT_NE(object.find("\"testable\":true,\"reason\":null}"), std::string::npos);
        EXPECT_TRUE(jsonMatches(member(object, "ratio"), pair.ratio, 1e-9));
        EXPECT_TRUE(jsonMatches(member(object, "lowerRatio95"), pair.lowerRatio95, 1e-8));
        EXPECT_TRUE(jsonMatches(member(object, "upperRatio95"), pair.upperRatio95, 1e-8));
        // A chi-square can lie close to 0, where a relative tolerance alone would leave almost no
        // room, so an absolute one is given too.
        EXPECT_TRUE(nearReference(member(object, "likelihoodRatioChiSquare"), pair.chiSquare, 1e-9, 1e-8));
        EXPECT_TRUE(nearReference(member(object, "likelihoodRatioP"), pair.p, 1e-6, 1e-9));
        EXPECT_TRUE(nearReference(member(object, "holmP"), pair.holmP, 1e-6, 1e-9));
    }
}

// A quote switches the quoted state and is itself dropped, and a comma splits only outside quotes.
// So 1,"a, b", gives three fields: 1, then a, b with its comma, then an empty one, because the
// last field is added after the loop even when nothing follows the comma.
std::vector<std::string> csvFields(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (const char c : line) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    fields.push_back(field);
    return fields;
}

// The CSV holds the same figures in full precision: a row for each
// analysis, each pair and the whole, with a header row.
TEST(CompareGroups, CsvHoldsTheFiguresOfR) {
    const testing::GroupsReference reference = testing::groupsReference(TITREX_TEST_DATA);
    const std::string out = compareOutput({"--csv"});
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        ASSERT_TRUE(line.ends_with('\r')) << line;
        // std::getline removes the line feed but leaves the carriage return, which would otherwise
        // end up in the last field.
        line.pop_back();
        rows.push_back(csvFields(line));
    }
    // The row positions below rest on this layout: the header at 0, the analyses at 1 to 8, the
    // pairs at 9 to 36 and the overall test at 37.
    ASSERT_EQ(rows.size(), 1 + 8 + 28 + 1u);
    EXPECT_EQ(rows[0][0], "Analyses");
    EXPECT_EQ(rows[0][12], "Note");
    const auto number = [](const std::string& text) { return testing::referenceNumber(text); };
    for (std::size_t i = 0; i < reference.analyses.size(); ++i) {
        const testing::ReferenceAnalysis& expected = reference.analyses[i];
        const std::vector<std::string>& row = rows[1 + i];
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(row[0], std::to_string(i + 1));
        EXPECT_EQ(row[1], expected.name);
        // Without an estimate there is a single one-sided bound. A negative logMaximum puts it in
        // column 4, where the other rows have the upper limit of the proportion; otherwise it
        // stands in column 3, the place of the lower limit. The estimate's own column stays empty.
        if (std::isnan(expected.proportion)) {
            const bool none = expected.logMaximum < 0;
            EXPECT_TRUE(nearReference(number(row[none ? 4 : 3]), 1 / expected.oneSidedBound95, 1e-9));
            EXPECT_EQ(row[2], "");
            continue;
        }
        // The columns hold reciprocals of the proportions, so 0.001 stands as 1000, and the lower
        // limit of the proportion gives the larger number.
        EXPECT_TRUE(nearReference(number(row[2]), 1 / expected.proportion, 1e-9)) << row[2];
        EXPECT_TRUE(nearReference(number(row[3]), 1 / expected.lowerProportion95, 1e-8)) << row[3];
        EXPECT_TRUE(nearReference(number(row[4]), 1 / expected.upperProportion95, 1e-8)) << row[4];
    }
    for (std::size_t k = 0; k < reference.pairs.size(); ++k) {
        const testing::ReferencePair& pair = reference.pairs[k];
        // The first pair follows the header and eight analyses, hence the 9; with k = 27 this
        // reaches row 36, the last before the overall test.
        const std::vector<std::string>& row = rows[9 + k];
        SCOPED_TRACE(row[0]);
        EXPECT_EQ(row[0], std::to_string(pair.first) + " vs " + std::to_string(pair.second));
        if (!pair.testable()) {
            EXPECT_EQ(row[5], "");
            EXPECT_TRUE(row[12].starts_with("Not testable: ")) << row[12];
            continue;
        }
        EXPECT_TRUE(nearReference(number(row[5]), pair.ratio, 1e-9)) << row[5];
        EXPECT_TRUE(nearReference(number(row[6]), pair.lowerRatio95, 1e-8)) << row[6];
        EXPECT_TRUE(nearReference(number(row[7]), pair.upperRatio95, 1e-8)) << row[7];
        EXPECT_TRUE(nearReference(number(row[8]), pair.chiSquare, 1e-9, 1e-8)) << row[8];
        // A pair compares two analyses, which leaves one degree of freedom.
        EXPECT_EQ(row[9], "1");
        EXPECT_TRUE(nearReference(number(row[10]), pair.p, 1e-6, 1e-9)) << row[10];
        EXPECT_TRUE(nearReference(number(row[11]), pair.holmP, 1e-6, 1e-9)) << row[11];
    }
    const std::vector<std::string>& all = rows.back();
    EXPECT_EQ(all[0], "All");
    EXPECT_TRUE(nearReference(number(all[8]), reference.chiSquare, 1e-9));
    // Eight analyses sharing one proportion leave 8 - 1 = 7 degrees of freedom.
    EXPECT_EQ(all[9], "7");
    EXPECT_TRUE(nearReference(number(all[10]), reference.p, 1e-6));
}

TEST(CompareGroups, CsvCannotBeCombinedWithTheOtherForms) {
    for (const char* other : {"--json", "--table"}) {
        std::istringstream in;
        std::ostringstream out, err;
        EXPECT_EQ(runCompareCommand({"--csv", other, groupFiles()[0]}, in, out, err), kExitUsage) << other;
        EXPECT_NE(err.str().find("--csv cannot be combined with --table or --json"), std::string::npos) << err.str();
    }
}

}  // namespace
}  // namespace titrex
