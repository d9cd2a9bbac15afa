#include "statistics/unit_slope.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "statistics/cloglog_terms.h"
#include "statistics/exact_tail_probabilities.h"
#include "statistics/single_hit_maximum.h"

namespace titrex {

namespace {

// Newton on a concave likelihood converges in a handful of steps from the
// start; the limits only bound a run that rounding could keep going.
constexpr int kStepLimit = 100;
constexpr int kHalvingLimit = 200;
constexpr int kStartHalvingLimit = 8;
constexpr double kStepTolerance = 1e-11;
constexpr double kNearMaximum = 1e-5;
// A step that loses less than this part of the likelihood loses only to
// rounding (the terms all have one sign, so |value| is their scale).
constexpr double kValueTolerance = 1e-12;

// The model eta = c + b x, x = ln dose - xRef for a fixed reference that
// keeps the numbers small. Its information is taken about the weighted mean
// of x under each weight, where it is diagonal: sums of squares then keep
// their digits even when one dose carries almost all the weight, which the
// determinant of the raw 2 x 2 matrix does not.
struct SlopePoint {
    double c = 0, b = 0;
    double value = 0;
    double scoreC = 0, scoreB = 0;        // scoreB about observedMean
    double observedC = 0, observedB = 0;  // the diagonal of the observed information
    double observedMean = 0;
    double fisherB = 0;  // the expected information for b about its own mean: 1 / Var(b)
};

SlopePoint evaluate(std::span<const WeightedRow> doses, std::span<const double> x, double c, double b,
                    std::vector<CloglogTerms>& terms) {
    SlopePoint at;
    at.c = c;
    at.b = b;
    double observedX = 0, fisher = 0, fisherX = 0;
    for (std::size_t i = 0; i < doses.size(); ++i) {
        const CloglogTerms& t = terms[i] = cloglogTerms(std::exp(c + b * x[i]), doses[i].responses, doses[i].tested);
        at.value += t.value;
        at.scoreC += t.score;
        at.observedC += t.observed;
        observedX += t.observed * x[i];
        fisher += t.fisher;
        fisherX += t.fisher * x[i];
    }
    at.observedMean = at.observedC > 0 ? observedX / at.observedC : 0;
    const double fisherMean = fisher > 0 ? fisherX / fisher : 0;
    for (std::size_t i = 0; i < doses.size(); ++i) {
        const double fromObserved = x[i] - at.observedMean, fromFisher = x[i] - fisherMean;
        at.scoreB += terms[i].score * fromObserved;
        at.observedB += terms[i].observed * fromObserved * fromObserved;
        at.fisherB += terms[i].fisher * fromFisher * fromFisher;
    }
    return at;
}

// The responses and the failures overlap in dose both ways: some wells
// respond below a dose where others fail, and some fail below a dose where
// others respond. Otherwise the likelihood has no finite maximum (it rises
// toward its supremum as b grows), as for the logistic model.
bool overlapInDose(std::span<const WeightedRow> doses) {
    const double inf = std::numeric_limits<double>::infinity();
    double lowestResponding = inf, highestResponding = -inf, lowestFailing = inf, highestFailing = -inf;
    for (const WeightedRow& d : doses) {
        if (d.responses > 0) {
            lowestResponding = std::min(lowestResponding, d.dose);
            highestResponding = std::max(highestResponding, d.dose);
        }
        if (d.tested > d.responses) {
            lowestFailing = std::min(lowestFailing, d.dose);
            highestFailing = std::max(highestFailing, d.dose);
        }
    }
    return lowestResponding < highestFailing && lowestFailing < highestResponding;
}

// A start near the maximum where the single-hit one is far from it: the
// empirical complementary log-log values, with the fit's 0.5 corrections for
// rows of no or only responses, fitted by least squares weighted by T.
std::pair<double, double> leastSquaresStart(std::span<const WeightedRow> doses, std::span<const double> x) {
    double sw = 0, sx = 0, sy = 0;
    std::vector<double> y;
    for (std::size_t i = 0; i < doses.size(); ++i) {
        const double r = doses[i].responses, t = doses[i].tested;
        const double q = r == 0 ? 0.5 / t : r == t ? (r - 0.5) / t : r / t;
        y.push_back(std::log(-std::log1p(-q)));
        sw += t;
        sx += t * x[i];
        sy += t * y.back();
    }
    const double xMean = sx / sw, yMean = sy / sw;
    double sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < doses.size(); ++i) {
        sxx += doses[i].tested * (x[i] - xMean) * (x[i] - xMean);
        sxy += doses[i].tested * (x[i] - xMean) * (y[i] - yMean);
    }
    const double b = sxy / sxx;
    return {yMean - b * xMean, b};
}

// Newton's steps with halving from `at` to the maximum; nothing where a step
// needs more than `halvingLimit` halvings or the steps stop short of it.
std::optional<SlopePoint> newtonMaximum(std::span<const WeightedRow> doses, std::span<const double> x, SlopePoint at,
                                        int halvingLimit, std::vector<CloglogTerms>& terms) {
    for (int step = 0; step < kStepLimit; ++step) {
        // About the observed mean the information is diagonal, so Newton's
        // step splits into two divisions; c moves back to the reference.
        if (!(at.observedC > 0) || !(at.observedB > 0)) break;
        const double db = at.scoreB / at.observedB;
        const double dc = at.scoreC / at.observedC - at.observedMean * db;
        if (!std::isfinite(dc) || !std::isfinite(db)) break;
        // Newton converges quadratically: a step this short leaves the
        // point within rounding of the maximum, where a step may only seem
        // to lose.
        if (std::fabs(dc) < kStepTolerance && std::fabs(db) < kStepTolerance) return at;
        SlopePoint next = evaluate(doses, x, at.c + dc, at.b + db, terms);
        // Near the maximum a full step gains less than the likelihood's
        // rounding and may seem to lose it; Newton is trusted there.
        const bool near = std::fabs(dc) < kNearMaximum && std::fabs(db) < kNearMaximum;
        if (near && next.value >= at.value - kValueTolerance * std::fabs(at.value)) {
            at = next;
            continue;
        }
        double scale = 1;
        for (int halving = 0; !(next.value >= at.value); ++halving) {
            if (halving == halvingLimit) return std::nullopt;
            scale /= 2;
            next = evaluate(doses, x, at.c + scale * dc, at.b + scale * db, terms);
        }
        at = next;
    }
    // Short of the stop, the maximum still stands where a Newton step would
    // change the likelihood by less than its rounding.
    const double gain = at.scoreC * at.scoreC / at.observedC + at.scoreB * at.scoreB / at.observedB;
    if (gain <= 1e-12 * (1 + std::fabs(at.value))) return at;
    return std::nullopt;
}

UnitSlopeTest notTestable(UnitSlopeTest::Status status) {
    UnitSlopeTest test;
    test.status = status;
    test.testable = false;
    switch (status) {
    case UnitSlopeTest::Status::kOneDistinctDose:
        test.reason = "one distinct dose: there is no slope to estimate";
        break;
    case UnitSlopeTest::Status::kNoFiniteSlope:
        test.reason =
            "no finite slope: the responses are separated by dose, so the likelihood rises toward its supremum as the "
            "slope grows and has no maximum";
        break;
    case UnitSlopeTest::Status::kNotFinite:
        test.reason =
            "the slope or its standard error is not finite: the doses lie too far apart for the fit in double "
            "precision";
        break;
    case UnitSlopeTest::Status::kNoConvergence:
    case UnitSlopeTest::Status::kTested: test.reason = "the fit with a slope did not converge"; break;
    }
    return test;
}

}  // namespace

UnitSlopeTest testUnitSlope(std::span<const WeightedRow> doses, const Likelihood& boundedSingleHit) {
    if (doses.size() < 2) return notTestable(UnitSlopeTest::Status::kOneDistinctDose);
    if (!overlapInDose(doses)) return notTestable(UnitSlopeTest::Status::kNoFiniteSlope);
    double tested = 0, weightedX = 0;
    for (const WeightedRow& d : doses) {
        tested += d.tested;
        weightedX += d.tested * d.logDose;
    }
    const double xRef = weightedX / tested;
    std::vector<double> x;
    x.reserve(doses.size());
    for (const WeightedRow& d : doses) x.push_back(d.logDose - xRef);
    std::vector<CloglogTerms> terms(doses.size());
    const Likelihood singleHit = unboundedSingleHitMaximum(doses, boundedSingleHit);

    // The single-hit maximum is b = 1, where Newton starts. A start from
    // which a step needs many halvings lies far out in a flat direction (a
    // dose that carries almost no weight); the least-squares line then
    // starts again.
    const SlopePoint unitSlope = evaluate(doses, x, singleHit.a + xRef, 1, terms);
    std::optional<SlopePoint> maximum = newtonMaximum(doses, x, unitSlope, kStartHalvingLimit, terms);
    if (!maximum) {
        const auto [c0, b0] = leastSquaresStart(doses, x);
        maximum = newtonMaximum(doses, x, evaluate(doses, x, c0, b0, terms), kHalvingLimit, terms);
    }
    if (!maximum) return notTestable(UnitSlopeTest::Status::kNoConvergence);
    const SlopePoint& at = *maximum;

    UnitSlopeTest test;
    test.slope = at.b;
    test.intercept = at.c - at.b * xRef;
    test.seSlope = 1 / std::sqrt(at.fisherB);
    test.likelihoodRatio = std::max(0.0, 2 * (at.value - unitSlope.value));
    test.likelihoodRatioP = exactChiSquareP(test.likelihoodRatio, 1);
    test.waldZ = (test.slope - 1) / test.seSlope;
    test.waldP = exactTwoTailNormalP(test.waldZ);
    // Doses so far apart that a dose's expected responding cells leave the
    // doubles (e^(a + b x) is 0 or infinite there) give a likelihood of no
    // value and no information for the slope: nothing to report.
    const bool finite = std::isfinite(at.value) && std::isfinite(unitSlope.value) && std::isfinite(test.slope) &&
                        std::isfinite(test.seSlope) && test.seSlope > 0 && std::isfinite(test.waldZ);
    if (!finite) return notTestable(UnitSlopeTest::Status::kNotFinite);
    return test;
}

}  // namespace titrex
