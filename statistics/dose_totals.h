#pragma once

#include <vector>

#include "engine/dilution_data.h"
#include "engine/likelihood_maximum.h"

namespace titrex {

// The rows of an analysis with equal doses added together, in increasing
// dose, each with multiplicity 1: every likelihood of a model of the dose
// alone depends on the rows only through these totals (up to a constant that
// cancels in every ratio), and replicate rows are then evaluated once.
std::vector<WeightedRow> totalsByDose(const DilutionSet& set);

// The same for rows given as (dose, responses, tested).
std::vector<WeightedRow> totalsByDose(const std::vector<WeightedRow>& rows);

}  // namespace titrex
