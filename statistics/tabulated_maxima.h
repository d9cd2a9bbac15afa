#pragma once

#include <memory>
#include <span>
#include <vector>

#include "statistics/figure_budget.h"
#include "statistics/pooled_assay.h"

namespace titrex {

// Outcome maxima over f <= 1 (as outcomeMaximum's) without a logarithm or
// an exponential of each dose per step. The log-likelihood is
// sum y_i c_i(a) - f sum (T_i - y_i) d_i with c_i(a) = ln(1 - e^-u_i),
// u_i = e^a d_i: the c_i and their first four derivatives in a, the same
// for every outcome, are tabulated at grid points a_k spaced h = 1/1024 apart,
// each found when first needed. Newton's steps on the tabulated score find
// a grid point within a step of the maximum; from there the maximum of
// c's Taylor polynomial of degree 4 (the f term exact) up to two steps
// away is within sum y_i |c_i^(5)| (2h)^5 / 120 of the true one
// (|c^(5)| < 2.5, so below 1e-15 per responding well).
class TabulatedMaxima {
public:
    // Where a budget is given, the points are paid from it as they are
    // made (their memory and their exponentials) and so are the searches.
    explicit TabulatedMaxima(const PooledAssay& assay, FigureBudget* budget = nullptr);

    // Whether the grid reaches every outcome's maximum (false only for
    // doses whose total has no logarithm); find must not be used otherwise.
    bool usable() const { return m_usable; }

    // y in the assay's order; `start` where the search begins (a neighbour's
    // maximum). -inf and 0 where no well responds.
    OutcomeMaximum find(std::span<const double> y, double start);

    // ln(e^u - 1) of a dose at a <= 0 (the log-likelihood's slope in its
    // y), to about 1e-10 relative.
    double logOdds(std::size_t dose, double a);

private:
    // The grid point's values: e^a (times m_scale), then for each derivative of c (from
    // the 0th) its values by dose.
    const double* point(std::ptrdiff_t k);

    // Points in blocks made when first needed: most are never needed.
    struct Block {
        std::unique_ptr<double[]> values;
        std::vector<char> filled;
    };

    const PooledAssay& m_assay;
    FigureBudget* m_budget;
    // Far more than the doubles need: ln of the largest double over the step.
    static constexpr std::ptrdiff_t kMostPoints = 1 << 21;

    bool m_usable = false;
    double m_scale = 1;        // of the doses in the likelihood's f term
    std::ptrdiff_t m_top = 0;  // the point at a = 0; point 0 lies below every outcome's maximum
    std::size_t m_stride = 0;  // values per point
    std::vector<Block> m_blocks;
};

}  // namespace titrex
