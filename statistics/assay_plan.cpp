/*
 * Turns a request into an assay plan: a proposed design, customary designs to hold it against, on
 * request the size of a two-group comparison, and notes that explain them. planAssay checks the
 * request first, because the steps after it divide by frequencies and wells without asking again;
 * it then builds the prior, the criterion and the doses, and last compares and describes.
 * addPlanCoverage is a separate step that can be stopped: it takes a finished plan and works out
 * the coverage of its designs on several threads. Frequencies are held as the N of 1 in N, and
 * proportions as 1 / N.
 */
#include "statistics/assay_plan.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <system_error>
#include <thread>
#include <tuple>

#include "engine/number_format.h"
#include "statistics/two_group_size.h"

namespace titrex {

namespace {

// Beyond this an alternative's wells are no longer a plan.
constexpr double kMostWellsForSamePrecision = 1e9;
// A range end where the report would give no estimate this often earns a note.
constexpr double kNoteworthyRefusal = 0.05;

std::string plain(double value, int decimals) { return formatFixed(value, decimals); }

std::string wellsText(long long wells) { return formatGrouped(static_cast<double>(wells)); }

std::string timesText(double factor) { return "\xC3\x97" + plain(factor, 2); }

// False for NaN and infinity as well, so callers need no further test before dividing or taking a
// logarithm.
bool finitePositive(double x) { return std::isfinite(x) && x > 0; }

// `frequency` is the N of 1 in N, so a value of at least 1 stands for a proportion of at most 1,
// and a larger value for a rarer one. `input` names the field the error belongs to.
std::optional<PlanInputError> checkFrequency(PlanInput input, double frequency) {
    if (std::isfinite(frequency) && frequency >= 1) return std::nullopt;
    return PlanInputError{input, "a frequency must be above 0 and at most 1 in 1"};
}

// Reports the first fault only, so the order of the checks decides which message appears. The
// highest dose is left to planAssay, since its bound depends on the prior.
std::optional<PlanInputError> checkRequest(const PlanRequest& request) {
    // Exactly one source must be present: priorOf tests for a frequency and a range, and reads the
    // pilot without a test when both are absent.
    const int given = request.frequency.has_value() + request.range.has_value() + request.pilot.has_value();
    if (given == 0)
        return PlanInputError{PlanInput::kKnowledge,
                              "give a first estimate, a range of frequencies or a pilot analysis"};
    if (given > 1)
        return PlanInputError{PlanInput::kKnowledge, "give only one of a first estimate, a range and a pilot analysis"};
    if (request.frequency)
        if (auto error = checkFrequency(PlanInput::kFrequency, *request.frequency)) return error;
    if (request.range) {
        const auto [commoner, rarer] = *request.range;
        if (auto error = checkFrequency(PlanInput::kRange, commoner)) return error;
        if (auto error = checkFrequency(PlanInput::kRange, rarer)) return error;
        // The larger N is the rarer frequency, so 1000 has to come before 100000. Equal ends pass
        // and are planned as a single frequency.
        if (commoner > rarer)
            return PlanInputError{PlanInput::kRange,
                                  "the range runs backwards: give the commoner frequency first, as 1:1000,1:100000"};
        if (rarer / commoner > kWidestRange)
            return PlanInputError{PlanInput::kRange, "a range can span at most a factor of 10^12"};
    }
    if (request.pilot) {
        const PilotAssay& pilot = *request.pilot;
        bool hasWells = false;
        for (const PlannedDose& dose : pilot.doses)
            hasWells = hasWells || (dose.wells > 0 && finitePositive(dose.dose));
        // An upper bound above 1 is let through, because priorOf caps it.
        if (!hasWells || !finitePositive(pilot.lowerProportion95) || !finitePositive(pilot.upperProportion95) ||
            !(pilot.upperProportion95 >= pilot.lowerProportion95))
            return PlanInputError{PlanInput::kPilot,
                                  "the pilot analysis has no estimate and 95% interval to plan from"};
        // The same limit as for a range, since the interval becomes the prior's range.
        if (pilot.upperProportion95 / pilot.lowerProportion95 > kWidestRange)
            return PlanInputError{PlanInput::kPilot, "the pilot's 95% interval spans more than a factor of 10^12"};
    }
    // Each of the two settles the size of the design, so together they could contradict each
    // other.
    if (request.wells && request.precision)
        return PlanInputError{PlanInput::kPrecision, "give the wells or a precision, not both"};
    if (request.wells && (*request.wells < 1 || *request.wells > kMostPlannedWells))
        return PlanInputError{PlanInput::kWells, "the wells must be a whole number from 1 to 100,000"};
    // A factor of exactly 1 would ask for an S.E. of 0, which no number of wells gives.
    if (request.precision && !(std::isfinite(*request.precision) && *request.precision > 1))
        return PlanInputError{PlanInput::kPrecision,
                              "a precision is a factor above 1 (the 95% interval within x1.5 of the estimate is 1.5)"};
    const DesignLimits& limits = request.limits;
    // The logarithm of the factor is later used as a divisor, so it must be finite and above 0.
    if (limits.dilutionFactor && !(std::isfinite(*limits.dilutionFactor) && *limits.dilutionFactor > 1))
        return PlanInputError{PlanInput::kDilution, "a dilution factor must be above 1"};
    if (limits.mostDoses && (*limits.mostDoses < 1 || *limits.mostDoses > kMostPlannedDoses))
        return PlanInputError{PlanInput::kDoses, "the number of doses must be a whole number from 1 to 100"};
    // A row of 1 stands for wells that are counted singly.
    if (limits.rowWells != 1 && limits.rowWells != 8 && limits.rowWells != 12)
        return PlanInputError{PlanInput::kRow, "a plate row holds 8 or 12 wells"};
    // With rows of 8, 100 wells are refused, as 100 % 8 = 4. The default number has to pass the
    // same test. With a precision the wells come from a search over whole rows, so there is
    // nothing to check.
    const int wells = request.wells.value_or(kDefaultPlannedWells);
    if (!request.precision && wells % limits.rowWells != 0)
        return PlanInputError{PlanInput::kWells, std::to_string(wells) + " wells do not make whole rows of " +
                                                     std::to_string(limits.rowWells)};
    // A ratio of 1 is no difference at all. Ratios below 1 are accepted, and planAssay places the
    // two groups for them as for the reciprocal.
    if (request.detectRatio && !(finitePositive(*request.detectRatio) && *request.detectRatio != 1))
        return PlanInputError{PlanInput::kDetect, "a ratio to detect must be above 0 and other than 1"};
    // A test at the 5% level rejects with a chance of 0.05 even where there is no difference, so a
    // lower power asks for nothing; a power of 1 is out of reach of any finite number of wells.
    if (!(std::isfinite(request.power) && request.power > 0.05 && request.power < 1))
        return PlanInputError{PlanInput::kPower, "the power must lie above 0.05 and below 1"};
    return std::nullopt;
}

// Expects a request that passed checkRequest. earlierStage stays empty unless there is a pilot,
// and the code below takes an empty one to mean a plan of a single stage.
DesignPrior priorOf(const PlanRequest& request) {
    DesignPrior prior;
    if (request.frequency) {
        prior.lowProportion = prior.highProportion = 1 / *request.frequency;
    } else if (request.range) {
        // Turning 1 in N into a proportion reverses the order: 1000 and 100000 become a high of
        // 0.001 and a low of 0.00001.
        prior.highProportion = 1 / request.range->first;
        prior.lowProportion = 1 / request.range->second;
    } else {
        prior.lowProportion = request.pilot->lowerProportion95;
        // A proportion is at most 1, though the report's interval can reach past it.
        prior.highProportion = std::min(1.0, request.pilot->upperProportion95);
        for (const PlannedDose& dose : request.pilot->doses)
            if (dose.wells > 0) prior.earlierStage.push_back(dose);
    }
    return prior;
}

int plannedWells(const std::vector<PlannedDose>& doses) {
    int sum = 0;
    for (const PlannedDose& dose : doses) sum += dose.wells;
    return sum;
}

// Reads plan.prior and plan.figureFrequencies, so both must be set before the first call. The
// entries of `expected` follow the order of figureFrequencies.
PlannedDesign describe(std::string name, std::vector<PlannedDose> doses, const AssayPlan& plan,
                       const DesignCriterion& criterion) {
    PlannedDesign design;
    design.name = std::move(name);
    design.doses = std::move(doses);
    design.meanLogInformation = criterion.value(design.doses);
    for (const double frequency : plan.figureFrequencies)
        design.expected.push_back(expectedFigures(design.doses, plan.prior.earlierStage, frequency));
    return design;
}

// Whole rows, as equal as they come, the odd ones to the doses nearest
// the middle.
std::vector<int> evenRows(int rows, int doses) {
    // 10 rows over 4 doses start as 2 each. The middle lies at 1.5, so the order is 1, 2, 0, 3,
    // and the two odd rows make it 2, 3, 3, 2. `doses` must be at least 1.
    std::vector<int> counts(static_cast<std::size_t>(doses), rows / doses);
    std::vector<int> order(static_cast<std::size_t>(doses));
    for (int i = 0; i < doses; ++i) order[static_cast<std::size_t>(i)] = i;
    const double middle = (doses - 1) / 2.0;
    // A stable sort puts the lower index first when two doses lie equally far from the middle, so
    // the result does not depend on the library's sort.
    std::stable_sort(order.begin(), order.end(),
                     [&](int x, int y) { return std::fabs(x - middle) < std::fabs(y - middle); });
    for (int i = 0; i < rows % doses; ++i) ++counts[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])];
    return counts;
}

// A series of `doses` doses a factor `factor` apart about the centre,
// moved down as a whole where its top would pass the highest dose; its top
// rounded to three digits.
std::vector<PlannedDose> seriesAbout(double centre, double factor, int doses, int wells, const DesignLimits& limits) {
    const int rows = wells / limits.rowWells;
    // With no more doses than rows, every dose gets at least one row.
    doses = std::max(1, std::min(doses, rows));
    // The top lies (doses - 1) / 2 steps above the centre: five doses a factor 2 apart about 100
    // run from 25 to 400, and four from 35.4 to 283.
    double top = centre * std::pow(factor, (doses - 1) / 2.0);
    if (limits.highestDose && top > *limits.highestDose) top = *limits.highestDose;
    // Only the top is capped and rounded; the other doses are divided out of it below, so the
    // factor between neighbours holds. The top is rounded down only where the nearest value would
    // pass the highest dose.
    const double rounded = roundToSignificant(top, 3);
    top = limits.highestDose && rounded > *limits.highestDose ? roundToSignificant(top, 3, true) : rounded;
    const std::vector<int> counts = evenRows(rows, doses);
    std::vector<PlannedDose> series;
    // Runs from the lowest dose up, so counts[0] goes to the lowest dose and the series comes out
    // in increasing order.
    for (int j = doses - 1; j >= 0; --j)
        series.push_back(
            {top / std::pow(factor, j), counts[static_cast<std::size_t>(doses - 1 - j)] * limits.rowWells});
    return series;
}

// The pilot's doses with its split of wells, scaled to `wells`.
std::vector<PlannedDose> pilotScaled(const std::vector<PlannedDose>& pilot, int wells, int rowWells) {
    // Largest remainders: rows in proportion to the pilot's wells.
    int pilotWells = plannedWells(pilot);
    const int rows = wells / rowWells;
    std::vector<int> counts;
    std::vector<std::pair<double, std::size_t>> remainders;
    int given = 0;
    for (std::size_t i = 0; i < pilot.size(); ++i) {
        // Pilot wells of 10, 10 and 4 scaled to 5 rows of 8 give shares of 2.08, 2.08 and 0.83,
        // cut to 2, 2 and 0. The row left over goes to the largest remainder, the third, so the
        // result is 16, 16 and 8 wells.
        const double share = static_cast<double>(rows) * pilot[i].wells / pilotWells;
        counts.push_back(static_cast<int>(std::floor(share)));
        given += counts.back();
        remainders.push_back({share - counts.back(), i});
    }
    // Cutting loses less than one row a dose, so one run through the list places all that are
    // missing. Equal remainders favour the later dose, because pairs compare by index next.
    std::sort(remainders.begin(), remainders.end(), std::greater<>());
    for (std::size_t i = 0; given < rows && i < remainders.size(); ++i, ++given) ++counts[remainders[i].second];
    std::vector<PlannedDose> scaled;
    // A dose left without a row drops out, so the result can have fewer doses than the pilot.
    for (std::size_t i = 0; i < pilot.size(); ++i)
        if (counts[i] > 0) scaled.push_back({pilot[i].dose, counts[i] * rowWells});
    return scaled;
}

// The geometric mean of the doses, weighted by their wells: 48 wells at 10 and 48 at 1000 centre
// on 100. There must be at least one well, or the result is 0 / 0.
double centreOf(const std::vector<PlannedDose>& doses) {
    double sum = 0;
    int wells = 0;
    for (const PlannedDose& dose : doses) {
        sum += dose.wells * std::log(dose.dose);
        wells += dose.wells;
    }
    return std::exp(sum / wells);
}

// The criterion with the design's wells multiplied by `scale`.
double scaledValue(const DesignCriterion& criterion, const std::vector<PlannedDose>& doses, double scale) {
    // A DesignPoint holds its wells as a real number, so the scale need not lead to whole wells.
    std::vector<DesignPoint> points;
    for (const PlannedDose& dose : doses) points.push_back({std::log(dose.dose), dose.wells * scale});
    return criterion.value(points);
}

// Gives the wells, in whole rows, at which the alternative does as well as is asked: it reaches
// the plan's precision where there is one, and otherwise the mean log information of
// plan.proposed, which must be set by then. The result can be smaller than the alternative's own
// wells. Nothing is returned where even the largest scale falls short.
std::optional<long long> wellsForSamePrecision(const AssayPlan& plan, const DesignCriterion& criterion,
                                               const PlannedDesign& alternative) {
    const int wells = alternative.wells();
    const int row = plan.limits.rowWells;
    const double most = kMostWellsForSamePrecision / wells;
    // The scale of the alternative's wells that matches, by bisection on
    // a function that grows with it.
    std::function<bool(double)> enough;
    if (plan.precision) {
        const double se = seForPrecision(*plan.precision), wanted = 1 / (se * se);
        enough = [&plan, &alternative, wanted](double scale) {
            return smallestInformation(plan.prior, alternative.doses, scale) >= wanted;
        };
    } else if (plan.prior.earlierStage.empty()) {
        // ln I grows by ln s: the match in closed form.
        const double scale = std::exp(plan.proposed.meanLogInformation - alternative.meanLogInformation);
        if (!(scale <= most)) return std::nullopt;
        // Taking off 1e-9 keeps a quotient that rounding left just above a whole number from
        // costing another row.
        return static_cast<long long>(std::ceil(scale * wells / row - 1e-9)) * row;
    } else {
        // The earlier stage's wells are not scaled, so the total does not grow by ln s and the
        // match has to be searched for.
        enough = [&](double scale) {
            return scaledValue(criterion, alternative.doses, scale) >= plan.proposed.meanLogInformation;
        };
    }
    // Tested before the search, so that hi starts at a scale known to be enough.
    if (!enough(most)) return std::nullopt;
    double lo = 0, hi = most;
    // hi stays enough throughout, which is why hi and not the middle is turned into rows. The
    // width is judged relative to hi, as the scale may be far below or far above 1.
    for (int i = 0; i < 200 && hi - lo > 1e-12 * hi; ++i) {
        const double middle = (lo + hi) / 2;
        (enough(middle) ? hi : lo) = middle;
    }
    return static_cast<long long>(std::ceil(hi * wells / row - 1e-9)) * row;
}

// Says whether a series may stand as the proposed design under the limits. The small tolerances
// absorb rounding in the factor and the doses; wells are whole numbers and need none.
bool feasible(const std::vector<PlannedDose>& doses, double factor, const DesignLimits& limits) {
    if (limits.dilutionFactor && std::fabs(*limits.dilutionFactor - factor) > 1e-12 * factor) return false;
    if (limits.mostDoses && static_cast<int>(doses.size()) > *limits.mostDoses) return false;
    for (const PlannedDose& dose : doses)
        if ((limits.highestDose && dose.dose > *limits.highestDose * (1 + 1e-12)) || dose.wells % limits.rowWells != 0)
            return false;
    return true;
}

// A whole factor such as 10 is written without decimals; others are cut to four significant
// digits, so 3.16228 becomes 3.162.
std::string factorText(double factor) {
    if (factor == std::floor(factor) && factor < 1e15) return formatGrouped(factor);
    return formatGeneral(roundToSignificant(factor, 4));
}

// Looks at the proposed design alone, from the commonest frequency to the rarest. A very small
// design can earn both notes at one frequency, since the two tests are independent.
void addRefusalNotes(AssayPlan& plan) {
    for (const ExpectedFigures& figures : plan.proposed.expected) {
        const std::string at = "At " + oneIn(figures.frequency);
        if (figures.probabilityAllRespond > kNoteworthyRefusal)
            plan.notes.push_back(at + " every well of the design responds with a chance of " +
                                 plain(figures.probabilityAllRespond, 2) +
                                 ", and the report then gives no estimate: where the frequency may be that common, "
                                 "a range reaching beyond it spreads the doses lower.");
        if (figures.probabilityNoResponse > kNoteworthyRefusal)
            plan.notes.push_back(at + " no well of the design responds with a chance of " +
                                 plain(figures.probabilityNoResponse, 2) +
                                 ", and the report then gives no estimate: where the frequency may be that rare, "
                                 "a range reaching beyond it spreads the doses higher.");
    }
}

}  // namespace

int PlannedDesign::wells() const { return plannedWells(doses); }

std::string oneIn(double frequency) { return "1 in " + formatGrouped(frequency); }

// Makes a name fit after "the" in the notes, so that every sentence about a design words it alike.
std::string designTitle(const std::string& name) {
    if (name == kTwoFoldName || name == kTenFoldName) return name + " series";
    if (name == kPilotName) return "pilot's design";
    return name + " design";
}

// Commonest first: planAssay takes front() and back() as the ends and size() / 2 as the middle.
// 1000 and 100000 give 1000, 10000 and 100000, the middle one being the geometric mean, halfway in
// ln f.
std::vector<double> figureFrequencies(const PlanRequest& request) {
    double commoner = 0, rarer = 0;
    if (request.frequency) {
        commoner = rarer = *request.frequency;
    } else if (request.range) {
        std::tie(commoner, rarer) = *request.range;
    } else if (request.pilot) {
        // An upper bound past a proportion of 1 would give a frequency below 1 in 1, so it is held
        // at 1.
        commoner = std::max(1.0, 1 / request.pilot->upperProportion95);
        rarer = 1 / request.pilot->lowerProportion95;
    }
    // Equal ends give one entry, so no figures are worked out twice.
    if (!(rarer > commoner)) return {commoner};
    return {commoner, std::sqrt(commoner * rarer), rarer};
}

// The outcome carries either an error or a plan. Every refusal returns before outcome.plan is set,
// so a caller does not get a half-built plan.
PlanOutcome planAssay(const PlanRequest& request) {
    PlanOutcome outcome;
    if (auto error = checkRequest(request)) {
        outcome.error = std::move(error);
        return outcome;
    }
    AssayPlan plan;
    plan.prior = priorOf(request);
    plan.figureFrequencies = figureFrequencies(request);
    plan.limits = request.limits;
    plan.precision = request.precision;
    const DesignLimits& limits = plan.limits;
    if (limits.highestDose) {
        // Checked here because the bound rests on the prior, and before designSpace, which takes
        // the logarithm of the dose. NaN and infinity are refused with the same message.
        const double lowest = lowestUsefulDose(plan.prior);
        if (!(finitePositive(*limits.highestDose) && *limits.highestDose >= lowest)) {
            outcome.error =
                PlanInputError{PlanInput::kHighestDose,
                               "the highest dose lies below the lowest useful dose, " +
                                   formatGeneral(roundToSignificant(lowest, 3)) +
                                   " cells a well: below it even 100,000 wells leave an S.E. of ln f above 1 at " +
                                   oneIn(plan.figureFrequencies.front())};
            return outcome;
        }
    }
    // One criterion, built from the prior with its earlier stage, values every design below, so
    // that their values can be compared directly.
    const DesignCriterion criterion(plan.prior);
    const DesignSpace space = designSpace(plan.prior, limits);
    std::vector<PlannedDose> doses;
    if (request.precision) {
        std::optional<std::vector<PlannedDose>> fewest =
            fewestWellsDesign(plan.prior, criterion, space, limits, *request.precision);
        if (!fewest) {
            outcome.error = PlanInputError{PlanInput::kPrecision,
                                           "no number of wells up to 100,000 brings the 95% interval within " +
                                               timesText(*request.precision) + " over the whole range"};
            return outcome;
        }
        doses = std::move(*fewest);
    } else {
        doses = optimalAssayDesign(criterion, space, limits, request.wells.value_or(kDefaultPlannedWells));
    }
    // Stays right for the rest of the plan: the customary series are laid out with this number of
    // wells, and improvedDesign only moves them between doses, so replacing `doses` below does not
    // change the total.
    const int wells = plannedWells(doses);

    // The designs people use, about the same centre.
    const int twoFoldDoses = limits.mostDoses.value_or(kTwoFoldDoses);
    const int tenFoldDoses = limits.mostDoses.value_or(kTenFoldDoses);
    const double centre = centreOf(doses);
    struct Habit {
        const char* name;
        double factor;
        std::vector<PlannedDose> doses;
    };
    // The series keep their own factor whatever dilution factor the limits prescribe, so feasible
    // has to be asked before one may replace the proposal.
    std::vector<Habit> habits = {
        {kTwoFoldName, 2, seriesAbout(centre, 2, twoFoldDoses, wells, limits)},
        {kTenFoldName, 10, seriesAbout(centre, 10, tenFoldDoses, wells, limits)},
    };
    // The proposed design is never worse than a habit the limits allow;
    // where rounding left it so, it starts again from the habit's wells.
    double value = criterion.value(doses);
    for (const Habit& habit : habits) {
        if (!feasible(habit.doses, habit.factor, limits)) continue;
        if (criterion.value(habit.doses) <= value) continue;
        std::vector<PlannedDose> improved = improvedDesign(criterion, space, limits, habit.doses);
        // Rounding can undo the improvement, and then the series' own doses stand. Each
        // replacement raises `value`, so the second series has to beat the better of what came
        // before it.
        if (criterion.value(improved) < criterion.value(habit.doses)) improved = habit.doses;
        doses = std::move(improved);
        value = criterion.value(doses);
    }
    plan.proposed = describe("proposed", doses, plan, criterion);
    // seriesAbout already keeps to the most doses, the highest dose and whole rows, so a series
    // fails feasible only through a prescribed dilution factor, and reading that factor in the
    // note is defined. The test must precede describe, which takes the doses by move.
    for (Habit& habit : habits) {
        if (!feasible(habit.doses, habit.factor, limits) &&
            criterion.value(habit.doses) > plan.proposed.meanLogInformation)
            plan.notes.push_back("The " + std::string(habit.name) +
                                 " series carries more information over the range than this design in steps of " +
                                 factorText(*limits.dilutionFactor) + ": a smaller dilution factor would do better.");
        plan.alternatives.push_back({describe(habit.name, std::move(habit.doses), plan, criterion), {}});
    }
    // The pilot's split is there for comparison only and, unlike the series, does not serve as a
    // start for the proposal.
    if (request.pilot)
        plan.alternatives.push_back(
            {describe(kPilotName, pilotScaled(plan.prior.earlierStage, wells, limits.rowWells), plan, criterion), {}});
    // Collected apart and added after the note that states the precision, so that a reader meets
    // the aim before the designs that reach it with fewer wells.
    std::vector<std::string> precisionNotes;
    for (PlanAlternative& alternative : plan.alternatives) {
        // Has to come after plan.proposed is described, since its mean log information is the mark
        // to match where no precision is asked.
        alternative.wellsForSamePrecision = wellsForSamePrecision(plan, criterion, alternative.design);
        // The design is the best on the whole range (its mean log
        // information), not at its worst point, which a precision over the
        // whole range asks for: where another design holds that more
        // evenly, the plan says so.
        if (plan.precision && alternative.wellsForSamePrecision && *alternative.wellsForSamePrecision < wells)
            precisionNotes.push_back("The " + designTitle(alternative.design.name) + " reaches " +
                                     timesText(*plan.precision) + " over the whole range with " +
                                     wellsText(*alternative.wellsForSamePrecision) +
                                     " wells, fewer than this "
                                     "design's " +
                                     wellsText(wells) +
                                     ": it holds its precision more evenly over the range, while this design "
                                     "tells more on the whole (its mean log information).");
    }

    if (request.detectRatio) {
        // The index is 0 for one frequency and 1 for three, so this is the middle in both cases.
        const double middle = 1 / plan.figureFrequencies[plan.figureFrequencies.size() / 2];
        // A ratio of 4 or of 0.25 gives 2 here. About 1 in 10,000 the groups then stand at
        // proportions of 0.0002 and 0.00005, equally far from the middle in ln f. The commoner one
        // is capped at 1.
        const double half = std::sqrt(std::max(*request.detectRatio, 1 / *request.detectRatio));
        const double commoner = std::min(1.0, middle * half), rarer = middle / half;
        // Information a well, from the proposed doses alone: an earlier stage does not count
        // towards the comparison.
        const double i1 = designInformation(plan.proposed.doses, commoner) / wells;
        const double i2 = designInformation(plan.proposed.doses, rarer) / wells;
        const std::optional<int> perGroup =
            wellsPerGroup(*request.detectRatio, request.power, i1, i2, limits.rowWells, kMostPlannedWells);
        // A comparison out of reach refuses the whole request, not just its two-group part.
        if (!perGroup) {
            outcome.error =
                PlanInputError{PlanInput::kDetect, "no number of wells up to 100,000 a group detects a ratio of " +
                                                       formatGeneral(roundToSignificant(*request.detectRatio, 4)) +
                                                       " with a power of " + formatGeneral(request.power) +
                                                       " with this design"};
            return outcome;
        }
        plan.twoGroups = TwoGroupPlan{*request.detectRatio, request.power, *perGroup, commoner, rarer};
    }

    // The notes, in the order a reader meets what they are about.
    if (plan.prior.lowProportion == plan.prior.highProportion && !request.pilot)
        plan.notes.push_back(
            "A first estimate alone puts the wells at the one dose that tells most if the estimate is right; a "
            "range of frequencies spreads the doses to guard against one that is off.");
    if (request.pilot)
        plan.notes.push_back("Two stages: the pilot's " + wellsText(plannedWells(plan.prior.earlierStage)) +
                             " wells and this second stage, analysed as one assay, give the S.E., the 95% interval "
                             "and the coverage; the chances that no well or every well responds are this stage's "
                             "alone.");
    if (request.precision)
        plan.notes.push_back("The fewest wells with which this design brings the 95% interval within " +
                             timesText(*request.precision) + " of the estimate at every frequency " +
                             (plan.prior.lowProportion == plan.prior.highProportion
                                  ? "of the plan."
                                  : "from " + oneIn(plan.figureFrequencies.front()) + " to " +
                                        oneIn(plan.figureFrequencies.back()) + "."));
    plan.notes.insert(plan.notes.end(), precisionNotes.begin(), precisionNotes.end());
    plan.notes.push_back(limits.dilutionFactor
                             ? "The top dose is rounded to three significant digits; the others follow by the factor."
                             : "Doses are rounded to three significant digits.");
    // Reads the expected figures that describe stored in plan.proposed, so the proposal must be
    // final by now.
    addRefusalNotes(plan);
    if (plan.twoGroups)
        plan.notes.push_back(
            "Two groups: " + wellsText(plan.twoGroups->wellsPerGroup) + " wells a group with this design's doses, at " +
            oneIn(1 / plan.twoGroups->commonerProportion) + " and " + oneIn(1 / plan.twoGroups->rarerProportion) +
            " about the middle of the range, give the Wald test of ln f1 - ln f2 at the two-sided 5% "
            "level a power of " +
            formatGeneral(request.power) + ".");
    outcome.plan = std::move(plan);
    return outcome;
}

// Returns false when stopped: coverageDone is not set here and no notes are added, though some
// figures may already be filled in. The tasks point into `plan`, so its designs must not be moved
// or changed by others during the call.
bool addPlanCoverage(AssayPlan& plan, StopToken stop) {
    std::vector<PlannedDesign*> designs = {&plan.proposed};
    for (PlanAlternative& alternative : plan.alternatives) designs.push_back(&alternative.design);
    // Every design's figures at every frequency apart: each enumeration on
    // a thread of its own, as many at once as the machine has cores.
    struct Task {
        ExpectedFigures* figures;
        const PooledAssay* assay;
        const std::string* name;
        // Starts as stopped, so that a task nobody ran could not pass for a finished one.
        CoverageOutcome outcome = CoverageOutcome::kStopped;
    };
    // Tasks hold pointers into this vector, so it is filled completely before the first task is
    // made. The tasks of one design share its assay, which they only read.
    std::vector<PooledAssay> assays;
    assays.reserve(designs.size());
    for (PlannedDesign* design : designs) assays.push_back(plannedAssay(design->doses, plan.prior.earlierStage));
    std::vector<Task> tasks;
    for (std::size_t i = 0; i < designs.size(); ++i)
        for (ExpectedFigures& figures : designs[i]->expected)
            tasks.push_back({&figures, &assays[i], &designs[i]->name});
    // Each draw of `next` hands an index to one thread alone, and only that thread writes the
    // task's outcome and figures, so no lock is needed.
    std::atomic<std::size_t> next = 0;
    const auto work = [&] {
        for (std::size_t i = next++; i < tasks.size(); i = next++)
            tasks[i].outcome = addCoverage(*tasks[i].figures, *tasks[i].assay, stop);
    };
    {
        // hardware_concurrency may report 0, which clamp raises to 1, and more threads than tasks
        // would be idle. One is taken off because this thread works too: 8 cores and 12 tasks give
        // 7 helpers. clamp needs at least one task, which the proposed design supplies.
        const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, tasks.size()) - 1;
        std::vector<std::thread> helpers;
        // Where no thread can be started (the browser build has none), this
        // one does all the work.
        try {
            // If a start fails partway, the helpers already running stay and share the tasks with
            // this thread.
            for (std::size_t i = 0; i < threads; ++i) helpers.emplace_back(work);
        } catch (const std::system_error&) {
        }
        work();
        // Joined before the outcomes are read below, and before the vector goes, since destroying
        // a thread that is still joinable ends the program.
        for (std::thread& helper : helpers) helper.join();
    }
    std::vector<std::string> beyond, tooMuch;
    for (const Task& task : tasks) {
        // One stopped task gives up the whole call, even where the others finished.
        if (task.outcome == CoverageOutcome::kStopped) return false;
        std::vector<std::string>* list = task.outcome == CoverageOutcome::kBeyondLimits  ? &beyond
                                         : task.outcome == CoverageOutcome::kTooMuchWork ? &tooMuch
                                                                                         : nullptr;
        // A design has one task a frequency, so its name is listed only once however many of them
        // failed.
        if (list && std::find(list->begin(), list->end(), *task.name) == list->end()) list->push_back(*task.name);
    }
    // Three titles A, B and C read "the A, the B and the C".
    const auto names = [](const std::vector<std::string>& list) {
        std::string text;
        for (std::size_t i = 0; i < list.size(); ++i) {
            text += i == 0 ? "the " : i + 1 == list.size() ? " and the " : ", the ";
            text += designTitle(list[i]);
        }
        return text;
    };
    const std::string both = plan.prior.earlierStage.empty() ? "" : " (both stages together)";
    if (!beyond.empty())
        plan.notes.push_back("No coverage for " + names(beyond) +
                             ": coverage is enumerated for assays of up to 2,000 wells and 10^9 outcomes" + both + ".");
    if (!tooMuch.empty())
        plan.notes.push_back("No coverage for " + names(tooMuch) +
                             ": more than 20 million of their outcomes are likely enough to count.");
    // Means that no task was stopped; a design named in the notes above still counts as done,
    // though it has no coverage at some frequency.
    plan.coverageDone = true;
    return true;
}

}  // namespace titrex
