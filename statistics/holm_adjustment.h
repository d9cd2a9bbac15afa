#pragma once

#include <span>
#include <vector>

namespace titrex {

// Holm's step-down adjustment (Holm 1979, "A simple sequentially rejective
// multiple test procedure"), as R's p.adjust(p, "holm"): with the m
// p-values in increasing order p(1) <= ... <= p(m), the adjusted p(i) is
// the largest of min(1, (m - j + 1) p(j)) over j <= i. A NaN (a test that
// could not be made) stays NaN and is not counted in m, as p.adjust leaves
// out NA. The result is in the order of `p`.
std::vector<double> holmAdjusted(std::span<const double> p);

}  // namespace titrex
