#include "statistics/exact_tail_probabilities.h"

#include <cmath>
#include <limits>

#include <boost/math/constants/constants.hpp>
#include <boost/math/policies/policy.hpp>
#include <boost/math/special_functions/erf.hpp>
#include <boost/math/special_functions/gamma.hpp>

namespace titrex {

namespace {

namespace policies = boost::math::policies;

// No exceptions: a value out of range gives NaN (or 0 on underflow), which
// the JSON shows as null.
using QuietPolicy =
    policies::policy<policies::domain_error<policies::errno_on_error>, policies::pole_error<policies::errno_on_error>,
                     policies::overflow_error<policies::errno_on_error>,
                     policies::evaluation_error<policies::errno_on_error>,
                     policies::underflow_error<policies::ignore_error>>;

}  // namespace

double exactChiSquareP(double x, double df) {
    if (std::isnan(x) || !(df > 0)) return std::numeric_limits<double>::quiet_NaN();
    if (x <= 0) return 1;
    if (std::isinf(x)) return 0;
    // x / 2 and df / 2 are exact, so only the function itself rounds.
    return boost::math::gamma_q(df / 2, x / 2, QuietPolicy());
}

double exactTwoTailNormalP(double z) {
    if (std::isnan(z)) return z;
    // The argument in long double: rounding z / sqrt 2 in double would cost
    // about 2 (z / sqrt 2)^2 ulps, 1e-13 relative at p = 1e-300.
    const long double x =
        static_cast<long double>(std::fabs(z)) * boost::math::constants::one_div_root_two<long double>();
    return static_cast<double>(boost::math::erfc(x, QuietPolicy()));
}

}  // namespace titrex
