/*
 * Computes the power of a two-sided normal test on the log ratio of two groups, and inverts it by
 * bisection over whole rows of wells.
 */
#include "statistics/two_group_size.h"

#include <boost/math/distributions/normal.hpp>
#include <cmath>

namespace titrex {

double twoGroupPower(double ratio, double wellInformation1, double wellInformation2, double wells) {
    const boost::math::normal normal;
    const double z = boost::math::quantile(normal, 0.975);
    const double sigma = std::sqrt((1 / wellInformation1 + 1 / wellInformation2) / wells);
    const double shift = std::fabs(std::log(ratio)) / sigma;
    return boost::math::cdf(normal, shift - z) + boost::math::cdf(normal, -shift - z);
}

std::optional<int> wellsPerGroup(double ratio, double power, double wellInformation1, double wellInformation2,
                                 int rowWells, int mostWells) {
    // The power grows with the wells: the fewest rows by bisection.
    const auto reaches = [&](int rows) {
        return twoGroupPower(ratio, wellInformation1, wellInformation2, static_cast<double>(rows) * rowWells) >= power;
    };
    int lo = 0, hi = mostWells / rowWells;
    // The division drops a part row: 100 wells in rows of 8 give 12 rows. The upper end must pass
    // before the search can rely on it.
    if (hi < 1 || !reaches(hi)) return std::nullopt;
    // Here hi reaches the power, while lo is 0 or fell short, so hi is the fewest once they are
    // adjacent.
    while (hi - lo > 1) {
        const int middle = lo + (hi - lo) / 2;
        (reaches(middle) ? hi : lo) = middle;
    }
    return hi * rowWells;
}

}  // namespace titrex
