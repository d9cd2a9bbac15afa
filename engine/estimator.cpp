#include "engine/estimator.h"

#include <cmath>
#include <vector>

#include "engine/fit_tests.h"
#include "engine/run_time_error.h"

namespace titrex {

namespace {

struct RowTerms {
    double x;  // ln dose
    double p;  // observed response fraction
    double responses;
    double tested;
};

struct PassTotals {
    double sw = 0;   // Fisher information for a
    double swz = 0;  // sum of (z - x) w T
    double deviance = 0;
    double pearson = 0;
};

double startValue(const std::vector<RowTerms>& rows) {
    double sumY = 0, sumX = 0;
    for (const RowTerms& r : rows) {
        double q = r.p;
        if (r.responses == 0) q = 0.5 / r.tested;
        else if (r.responses == r.tested) q = (r.responses - 0.5) / r.tested;
        sumY += checkedLog(-checkedLog(1 - q));
        sumX += r.x;
    }
    return checkedFinite((sumY - sumX) / static_cast<double>(rows.size()));
}

PassTotals runPass(const std::vector<RowTerms>& rows, double a) {
    PassTotals totals;
    for (const RowTerms& r : rows) {
        const double eta = a + r.x;
        const double expEta = checkedExp(eta);
        const double mu = 1 - std::exp(-expEta);
        double z = eta;
        if (mu > 0 && mu < 1) {
            const double g = -1 / ((1 - mu) * std::log(1 - mu));  // d eta / d mu
            z = (r.p - mu) * g + eta;
        }
        double w = 0;
        if (eta > -20 && eta <= 5) w = std::exp(2 * eta) / (std::exp(expEta) - 1);
        totals.sw += w * r.tested;
        totals.swz += (z - r.x) * w * r.tested;
        totals.deviance += devianceTerm(r.responses, r.tested, r.p, mu);
        totals.pearson += pearsonTerm(r.tested, r.p, mu);
    }
    checkedFinite(totals.sw);
    checkedFinite(totals.swz);
    checkedFinite(totals.deviance);
    checkedFinite(totals.pearson);
    return totals;
}

}  // namespace

std::optional<AnalysisResult> fitSingleHit(const DilutionSet& set, const MorePassesQuestion& askForMorePasses) {
    std::vector<RowTerms> rows;
    rows.reserve(set.rows.size());
    for (const DilutionRow& row : set.rows)
        rows.push_back({checkedLog(row.dose), row.responses / row.tested, row.responses, row.tested});

    double a = startValue(rows);
    int passes = 0;
    int remaining = kDefaultPasses;
    double deviance = 0;
    bool converged = false;
    PassTotals last;
    for (;;) {
        ++passes;
        last = runPass(rows, a);
        const double previousDeviance = deviance;
        deviance = 2 * last.deviance;
        const double previousA = a;
        a = last.sw != 0 ? last.swz / last.sw : 0;
        if (a > 0) a = previousA / 2;  // a proportion above 1: step back halfway
        checkedFinite(a);
        if (std::fabs(checkedDivide(deviance - previousDeviance, deviance + 1)) < 1e-7) {
            converged = true;
            break;
        }
        if (--remaining > 0) continue;
        const int more = askForMorePasses(passes);
        if (more == 0) return std::nullopt;
        if (more < 0) break;
        remaining = more;
    }

    AnalysisResult result;
    result.passes = passes;
    result.converged = converged;
    result.rows = static_cast<int>(rows.size());
    result.logProportion = a;
    result.proportion = checkedExp(a);
    result.seLog = last.sw != 0 ? std::sqrt(checkedDivide(1, last.sw)) : 1;
    const double se = result.seLog;
    result.proportionMinus1SE = checkedExp(a - se);
    result.proportionPlus1SE = checkedExp(a + se);
    result.lowerProportion95 = checkedExp(a - 1.96 * se);
    result.upperProportion95 = checkedExp(a + 1.96 * se);
    result.pearsonChiSquare = last.pearson;
    result.devianceChiSquare = deviance;
    computeFitTests(result);
    return result;
}

}  // namespace titrex
