/*
 * Turns computed statistics into JSON members for the output of the analyze and compare commands;
 * the figures come in ready, apart from reciprocals and the exact p of a ratio test.
 * beyondReportJson gathers the members of one analysis in a single JsonMembers, to which its
 * helpers add, while the other two public functions serve comparisons. The members distinguish
 * several cases: a computation that failed is written as null under its name, one that was not
 * made is mostly left out, and a test that could not be made carries a reason.
 */
#include "app/extended_statistics_json.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/json.h"
#include "statistics/exact_tail_probabilities.h"

namespace titrex {

namespace {

// The members of `titrex analyze --json` stand one a line, nested objects
// indented by two more.
constexpr int kMemberIndent = 4;

// A failure spoils the four figures together, so all four names are written as null. That differs
// from an empty unitSlope further down, where the name is left out altogether.
void addReportMembers(const BeyondReportStatistics& figures, JsonMembers& members) {
    if (figures.reportFiguresFailed) {
        members.null("exactPearsonP").null("exactDevianceP").null("profileLikelihood95").null("unitSlopeTest");
        return;
    }
    members.raw("exactPearsonP", jsonNumber(figures.exactPearsonP));
    members.raw("exactDevianceP", jsonNumber(figures.exactDevianceP));

    // A missing interval is replaced by one of NaN ends, so the object keeps its five names. The
    // reciprocals of NaN are NaN too, so no frequency appears from nowhere. For a real interval, a
    // lower proportion of 0.001 gives a lowerFrequency of 1000.
    const ProportionInterval interval =
        figures.profileLikelihood95.value_or(ProportionInterval{std::nan(""), std::nan(""), false});
    JsonMembers profile = JsonMembers::lines(kMemberIndent + 2);
    profile.number("lowerProportion", interval.lowerProportion)
        .number("upperProportion", interval.upperProportion)
        .number("lowerFrequency", 1 / interval.lowerProportion)
        .number("upperFrequency", 1 / interval.upperProportion)
        .flag("upperAtProportionOne", interval.upperAtProportionOne);
    members.object("profileLikelihood95", profile);

    if (!figures.unitSlope) return;
    const UnitSlopeTest& test = *figures.unitSlope;
    JsonMembers slope = JsonMembers::lines(kMemberIndent + 2);
    slope.flag("testable", test.testable);
    // The figures of a test that was not possible are never written; `testable` tells the reader
    // whether to expect them or a reason.
    if (test.testable) {
        slope.number("slope", test.slope)
            .number("seSlope", test.seSlope)
            .number("likelihoodRatioChiSquare", test.likelihoodRatio)
            .number("likelihoodRatioP", test.likelihoodRatioP)
            .number("waldZ", test.waldZ)
            .number("waldP", test.waldP);
    } else {
        slope.text("reason", test.reason);
    }
    members.object("unitSlopeTest", slope);
}

// A frequency for a proportion that may be missing or 0 (then none).
std::optional<double> frequencyOf(const std::optional<double>& proportion) {
    // Written as !(x > 0), not x <= 0, so that NaN is turned away as well. A proportion of 0.02
    // gives 50.
    if (!proportion || !(*proportion > 0)) return std::nullopt;
    return 1 / *proportion;
}

// Texts as a JSON array, one a line, as the members of an object at indent.
std::string textsJson(const std::vector<std::string>& values, int indent) {
    // `indent` is that of the texts; the closing bracket stands two less, so it must be at least
    // 2, or the cast below would ask for a huge run of spaces. The notes of a small assay pass 8,
    // which puts their bracket at 6.
    if (values.empty()) return "[]";
    std::string json = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        json += i == 0 ? "\n" : ",\n";
        json.append(static_cast<std::size_t>(indent), ' ');
        json += jsonString(values[i]);
    }
    json += '\n';
    json.append(static_cast<std::size_t>(indent - 2), ' ');
    return json + "]";
}

// A figure, to the digits it holds where it is an estimate with a
// standard error (its frequency to as many).
std::string estimateJson(const std::optional<double>& value, const std::optional<double>& standardError,
                         bool reciprocal = false) {
    // The digits are worked out from the proportion and its error even when the frequency is
    // shown, because the error belongs to the proportion, and a reciprocal has nearly the same
    // relative error. Dereferencing `value` at the end is sound: `shown` is empty whenever `value`
    // is.
    const std::optional<double> shown = reciprocal ? frequencyOf(value) : value;
    if (!shown) return "null";
    if (!standardError) return jsonNumber(*shown);
    return jsonNumber(*shown, heldSignificantDigits(*value, *standardError));
}

// A standard error to its two significant digits.
std::string errorJson(const std::optional<double>& standardError) {
    return standardError ? jsonNumber(*standardError, 2) : "null";
}

// Writes the object at 6 spaces and its interval at 8, one step deeper each time. A missing
// interval is null here, not left out.
void addSmallAssayMembers(const SmallAssayFigures& small, JsonMembers& members) {
    const int indent = kMemberIndent + 2;
    JsonMembers inner = JsonMembers::lines(indent);
    inner.raw("biasCorrectedProportion", jsonNumber(small.biasCorrectedProportion))
        .raw("biasCorrectedFrequency", jsonNumber(frequencyOf(small.biasCorrectedProportion)))
        .raw("exactGoodnessOfFitP", estimateJson(small.exactGoodnessOfFitP, small.goodnessOfFitStandardError))
        .raw("exactGoodnessOfFitStandardError", errorJson(small.goodnessOfFitStandardError));
    if (small.exactInterval95) {
        const OrderingInterval& interval = *small.exactInterval95;
        JsonMembers ends = JsonMembers::lines(indent + 2);
        ends.raw("lowerProportion", estimateJson(interval.lowerProportion, interval.lowerStandardError))
            .raw("upperProportion", estimateJson(interval.upperProportion, interval.upperStandardError))
            .raw("lowerFrequency", estimateJson(interval.lowerProportion, interval.lowerStandardError, true))
            .raw("upperFrequency", estimateJson(interval.upperProportion, interval.upperStandardError, true))
            .flag("upperUnbounded", interval.upperUnbounded)
            .flag("inPieces", interval.inPieces)
            .flag("sampled", interval.sampled)
            .raw("lowerStandardError", errorJson(interval.lowerStandardError))
            .raw("upperStandardError", errorJson(interval.upperStandardError));
        inner.object("exactInterval95", ends);
    } else {
        inner.null("exactInterval95");
    }
    // `method` and `samples` follow the same flag, so a sample count appears only beside
    // "monte-carlo" and is null beside "exact".
    inner.number("outcomes", small.outcomes).text("method", small.sampled ? "monte-carlo" : "exact");
    if (small.sampled)
        inner.integer("samples", small.samples);
    else
        inner.null("samples");
    inner.raw("notes", textsJson(small.notes, indent + 2));
    members.object("smallAssay", inner);
}

}  // namespace

// withReport governs only the report's members; the bound, the small-assay figures and the notes
// depend on what `figures` holds.
std::string beyondReportJson(const BeyondReportStatistics& figures, bool withReport) {
    JsonMembers members = JsonMembers::lines(kMemberIndent);
    if (withReport) addReportMembers(figures, members);
    // The failure flag and the value are tested separately, so the name appears once only as long
    // as a failed computation leaves no value behind. The same goes for smallAssay below.
    if (figures.refusedFiguresFailed) members.null("oneSidedBound95");
    if (figures.oneSidedBound95) {
        // The side is that of the proportion, not of the N in 1 in N: an upper bound of 0.01 gives
        // a frequency of 100, which means 1 in 100 or rarer.
        const OneSidedBound& bound = *figures.oneSidedBound95;
        JsonMembers inner = JsonMembers::lines(kMemberIndent + 2);
        inner.text("side", bound.upper ? "upper" : "lower")
            .number("proportion", bound.proportion)
            .number("frequency", 1 / bound.proportion);
        members.object("oneSidedBound95", inner);
    }
    if (figures.smallAssayFigures) addSmallAssayMembers(*figures.smallAssayFigures, members);
    if (figures.smallAssayFailed) members.null("smallAssay");
    if (!figures.notes.empty()) members.raw("statisticsNotes", textsJson(figures.notes, kMemberIndent + 2));
    return members.members();
}

std::string ratioTestStatisticsJson(const RatioTest& test) {
    return JsonMembers::compact().number("pExact", exactTwoTailNormalP(test.z)).members();
}

// Both lists of rows are gathered as bare text first and bracketed when they are added, so an
// empty one becomes "[]".
std::string groupsJson(const ComparisonTable& table, const ComparedGroups& groups) {
    std::string included, leftOut;
    for (const int row : groups.rows) {
        if (!included.empty()) included += ',';
        included += std::to_string(row);
    }
    for (const LeftOutGroup& out : groups.leftOut) {
        // The lookup may find no entry for the row; the filename is then written empty, and the
        // row number and reason still appear.
        const ComparisonEntry* entry = tableRow(table, out.row);
        leftOut += std::string(leftOut.empty() ? "" : ",") + JsonMembers::compact()
                                                                 .integer("row", out.row)
                                                                 .text("filename", entry ? entry->filename : "")
                                                                 .text("reason", out.reason)
                                                                 .object();
    }
    JsonMembers overall = JsonMembers::compact();
    overall.raw("analyses", "[" + included + "]");
    const CommonProportionTest& test = groups.figures.overall;
    // With no test the three names stay, as null, so the object has the same shape either way.
    if (test.testable) {
        overall.number("chiSquare", test.chiSquare).integer("degreesOfFreedom", test.degreesOfFreedom);
        overall.number("p", test.p);
    } else {
        overall.null("chiSquare").null("degreesOfFreedom").null("p");
    }
    overall.raw("leftOut", "[" + leftOut + "]");

    std::string pairs = "[";
    for (std::size_t i = 0; i < groups.figures.pairs.size(); ++i) {
        const PairFigures& pair = groups.figures.pairs[i];
        JsonMembers members = JsonMembers::compact();
        // first and second of a pair are positions in groups.rows, not row numbers, and must be
        // looked up there. With rows 2, 5 and 7, the pair (0, 2) is written as 2 and 7, matching
        // the numbers listed under `analyses`.
        members.integer("first", groups.rows[pair.first]).integer("second", groups.rows[pair.second]);
        members.number("ratio", pair.ratio).number("lowerRatio95", pair.lowerRatio95);
        members.number("upperRatio95", pair.upperRatio95).number("likelihoodRatioChiSquare", pair.chiSquare);
        members.number("likelihoodRatioP", pair.p).number("holmP", pair.holmP).flag("testable", pair.tested());
        // `reason` is always present: null for a tested pair, otherwise the text for its status.
        // The ratio and the other figures are passed on in both cases, so a reader must consult
        // `testable` first.
        if (pair.tested())
            members.null("reason");
        else
            members.text("reason", pairStatusReason(pair.status));
        pairs += i > 0 ? ",\n " : "\n ";
        pairs += members.object();
    }
    // Each pair starts on a new line, so the bracket does too, except after no pairs, where the
    // array closes as "[]".
    pairs += groups.figures.pairs.empty() ? "]" : "\n]";
    return JsonMembers::compact().object("overallTest", overall).raw("pairs", pairs).members();
}

}  // namespace titrex
