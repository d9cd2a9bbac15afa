/*
 * Gathers the statistics that accompany one analysis, choosing the blocks by whether the analysis
 * gave a result. With a result come the exact tails, the profile interval and the slope test.
 * Without one, only rows with no or only responses get a one-sided bound. The small-assay figures
 * may follow in either case. The blocks share nothing but the figures they fill, and each runs
 * inside attempt, so a failure in one empties its own fields and leaves the others standing.
 */
#include "statistics/beyond_report.h"

#include <cmath>
#include <exception>
#include <new>
#include <span>
#include <vector>

#include "statistics/dose_totals.h"
#include "statistics/estimate_at_bound.h"
#include "statistics/exact_tail_probabilities.h"
#include "statistics/one_sided_bound.h"
#include "statistics/profile_interval.h"
#include "statistics/single_hit_maximum.h"

namespace titrex {

// Empty rows are not small, although their 0 wells lie under the limit; computeBeyondReport
// applies the same rule to the counts it already holds.
bool isSmallAssay(const DilutionSet& rows) { return !rows.rows.empty() && wellCounts(rows).tested < kSmallAssayWells; }

WellCounts wellCounts(const DilutionSet& rows) {
    WellCounts wells;
    for (const DilutionRow& row : rows.rows) {
        wells.responding += row.responses;
        wells.tested += row.tested;
    }
    return wells;
}

namespace {

// Fills the fields one after another, so an exception part way leaves the earlier ones set; the
// caller's clear step has to undo them all.
void addReportFigures(const DilutionSet& rows, const AnalysisResult& result, BeyondReportStatistics& figures) {
    if (result.hasFitTests && result.hasPearsonP)
        figures.exactPearsonP = exactChiSquareP(result.pearsonChiSquare, result.degreesOfFreedom);
    if (result.hasFitTests && result.hasDevianceP)
        figures.exactDevianceP = exactChiSquareP(result.devianceChiSquare, result.degreesOfFreedom);

    const std::vector<WeightedRow> doses = totalsByDose(rows);
    // The report's own estimate serves as the single starting point of the search.
    const Likelihood maximum = singleHitMaximum(doses, std::span(&result.logProportion, 1));
    // Without a finite maximum the interval stays empty, but the slope test below still runs,
    // since its result carries its own verdict on whether it could be made.
    if (std::isfinite(maximum.value)) {
        const ProfileInterval interval = profileLikelihoodInterval(doses, maximum);
        figures.profileLikelihood95 = ProportionInterval{std::exp(interval.lowerLogProportion),
                                                         std::exp(interval.upperLogProportion),
                                                         interval.upperAtProportionOne};
    }
    figures.unitSlope = testUnitSlope(doses, maximum);
}

// Rows where no well or every well responded, which the analysis refuses
// but which can still be bounded.
void addRefusedFigures(const DilutionSet& rows, bool none, BeyondReportStatistics& figures) {
    const std::vector<WeightedRow> doses = totalsByDose(rows);
    figures.oneSidedBound95 =
        OneSidedBound{none, none ? upperProportionWithoutResponses(doses) : lowerProportionAllResponding(doses)};
}

// A note of a block that failed; with no memory left even for it, none.
void noteFailure(BeyondReportStatistics& figures, const char* what, const char* why) noexcept {
    // Building the text allocates and may itself throw, which would end the program in a noexcept
    // function; the note is given up instead.
    try {
        figures.notes.push_back(std::string(what) + " could not be made: " + why + ".");
    } catch (...) {
    }
}

// Runs one block of the figures; where it fails, `clear` undoes what it
// made, and the note names the block and why.
template <class Block, class Clear>
bool attempt(const char* what, BeyondReportStatistics& figures, Block&& block, Clear&& clear) noexcept {
    try {
        block();
        return true;
    } catch (const std::bad_alloc&) {
        // Clearing comes before the note, so memory held by the half-made figures can be released
        // before the note asks for some. This handler must also stand before the one for
        // std::exception, from which bad_alloc derives.
        clear();
        noteFailure(figures, what, "out of memory");
    } catch (const std::exception& error) {
        clear();
        noteFailure(figures, what, error.what());
    } catch (...) {
        clear();
        noteFailure(figures, what, "an unknown error");
    }
    return false;
}

}  // namespace

BeyondReportStatistics computeBeyondReport(const DilutionSet& checkedRows, const AnalysisResult* result,
                                           bool withSmallAssay, StopToken stop) {
    BeyondReportStatistics figures;
    const WellCounts wells = wellCounts(checkedRows);
    const bool anyRows = !checkedRows.rows.empty();
    figures.smallAssay = anyRows && wells.tested < kSmallAssayWells;
    // Empty rows have 0 responding of 0 tested and would pass both comparisons, hence the test for
    // rows first.
    const bool noOrOnlyResponses = anyRows && (wells.responding == 0 || wells.responding == wells.tested);
    if (result) {
        figures.reportFiguresFailed = !attempt(
            "The exact p-values, the profile-likelihood interval and the unit-slope test", figures,
            [&] { addReportFigures(checkedRows, *result, figures); },
            [&] {
                // A new field set in addReportFigures needs its reset here too, or a failed block
                // would leave it behind.
                figures.exactPearsonP.reset();
                figures.exactDevianceP.reset();
                figures.profileLikelihood95.reset();
                figures.unitSlope.reset();
            });
    } else if (noOrOnlyResponses) {
        figures.refusedFiguresFailed = !attempt(
            "The exact one-sided bound", figures,
            [&] { addRefusedFigures(checkedRows, wells.responding == 0, figures); },
            [&] { figures.oneSidedBound95.reset(); });
    }
    if (withSmallAssay && (result || noOrOnlyResponses)) {
        figures.smallAssayFailed = !attempt(
            "The small-assay figures", figures,
            [&] { figures.smallAssayFigures = computeSmallAssayFigures(checkedRows, stop); },
            [&] { figures.smallAssayFigures.reset(); });
        // A block that failed has no figures, so it counts as failed and not as stopped.
        figures.stopped = figures.smallAssayFigures && figures.smallAssayFigures->stopped;
        // Said where every analysis's notes are read, whatever its size.
        if (result && figures.smallAssayFigures && estimateAtProportionOne(*result))
            figures.smallAssayFigures->notes.push_back(kEstimateAtProportionOneNote);
    }
    return figures;
}

}  // namespace titrex
