#include "statistics/unit_slope.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "statistics/cloglog_terms.h"
#include "statistics/exact_tail_probabilities.h"

namespace titrex {

namespace {

// Newton on a concave likelihood converges in a handful of steps; the
// limit only bounds a run that rounding could keep going.
constexpr int kStepLimit = 100;
constexpr int kHalvingLimit = 60;
constexpr double kStepTolerance = 1e-11;

// The model with a slope, in the centred form eta = c + b (x - xMean) that
// keeps the two parameters nearly uncorrelated.
struct SlopePoint {
    double c = 0, b = 0;
    double value = 0;
    double score[2] = {0, 0};
    double observed[3] = {0, 0, 0};  // cc, cb, bb
    double fisher[3] = {0, 0, 0};
};

SlopePoint evaluate(std::span<const WeightedRow> doses, std::span<const double> centred, double c, double b) {
    SlopePoint at;
    at.c = c;
    at.b = b;
    for (std::size_t i = 0; i < doses.size(); ++i) {
        const double x = centred[i];
        const CloglogTerms t = cloglogTerms(std::exp(c + b * x), doses[i].responses, doses[i].tested);
        at.value += t.value;
        at.score[0] += t.score;
        at.score[1] += t.score * x;
        at.observed[0] += t.observed;
        at.observed[1] += t.observed * x;
        at.observed[2] += t.observed * x * x;
        at.fisher[0] += t.fisher;
        at.fisher[1] += t.fisher * x;
        at.fisher[2] += t.fisher * x * x;
    }
    return at;
}

// The responses and the failures overlap in dose both ways: some wells
// respond below a dose where others fail, and some fail below a dose where
// others respond. Otherwise the likelihood has no finite maximum (it grows
// without bound in b), as for the logistic model.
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

}  // namespace

UnitSlopeTest testUnitSlope(std::span<const WeightedRow> doses, const Likelihood& singleHit) {
    UnitSlopeTest test;
    if (doses.size() < 2) {
        test.status = UnitSlopeTest::Status::kOneDistinctDose;
        return test;
    }
    if (!overlapInDose(doses)) {
        test.status = UnitSlopeTest::Status::kNoFiniteSlope;
        return test;
    }
    double tested = 0, weightedX = 0;
    for (const WeightedRow& d : doses) {
        tested += d.tested;
        weightedX += d.tested * d.logDose;
    }
    const double xMean = weightedX / tested;
    std::vector<double> centred;
    centred.reserve(doses.size());
    for (const WeightedRow& d : doses) centred.push_back(d.logDose - xMean);

    // From the single-hit maximum, where b = 1.
    const SlopePoint unitSlope = evaluate(doses, centred, singleHit.a + xMean, 1);
    SlopePoint at = unitSlope;
    for (int step = 0; step < kStepLimit; ++step) {
        // Newton's step solves observed * delta = score; the observed
        // information is positive definite with two doses that carry weight.
        // Where rounding leaves it singular, the expected information serves.
        const double* info = at.observed;
        double det = info[0] * info[2] - info[1] * info[1];
        if (!(det > 0) || !(info[0] > 0)) {
            info = at.fisher;
            det = info[0] * info[2] - info[1] * info[1];
        }
        if (!(det > 0)) break;
        const double dc = (info[2] * at.score[0] - info[1] * at.score[1]) / det;
        const double db = (info[0] * at.score[1] - info[1] * at.score[0]) / det;
        if (!std::isfinite(dc) || !std::isfinite(db)) break;
        double scale = 1;
        SlopePoint next = evaluate(doses, centred, at.c + dc, at.b + db);
        for (int halving = 0; halving < kHalvingLimit && !(next.value >= at.value); ++halving) {
            scale /= 2;
            next = evaluate(doses, centred, at.c + scale * dc, at.b + scale * db);
        }
        if (!(next.value >= at.value)) break;  // no step gains: at the maximum to rounding
        at = next;
        if (scale == 1 && std::fabs(dc) < kStepTolerance && std::fabs(db) < kStepTolerance) break;
    }

    test.slope = at.b;
    // The variance of b is the (b, b) element of the inverse of the expected
    // information.
    const double* f = at.fisher;
    test.seSlope = std::sqrt(f[0] / (f[0] * f[2] - f[1] * f[1]));
    test.likelihoodRatio = std::max(0.0, 2 * (at.value - unitSlope.value));
    test.likelihoodRatioP = exactChiSquareP(test.likelihoodRatio, 1);
    test.waldZ = (test.slope - 1) / test.seSlope;
    test.waldP = exactTwoTailNormalP(test.waldZ);
    return test;
}

}  // namespace titrex
