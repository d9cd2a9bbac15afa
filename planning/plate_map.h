#pragma once

#include <array>
#include <string>
#include <vector>

#include "statistics/well_information.h"

namespace titrex {

inline constexpr int kPlateRows = 8;      // A to H
inline constexpr int kPlateColumns = 12;  // 1 to 12
inline constexpr int kPlateWells = kPlateRows * kPlateColumns;

// Which dose goes in which well of a 96-well plate, as a lab lays a design
// out: the doses from the highest down, each in consecutive wells; with
// whole rows of 12 each dose takes rows A, B, ... across, with rows of 8
// each takes columns 1, 2, ... down, and otherwise the wells follow row by
// row. A design of more than 96 wells goes on as many plates as it needs.
struct PlateMap {
    int plate = 0;   // the plate shown, from 0
    int plates = 0;  // the design's plates
    bool byColumns = false;
    std::vector<double> doses;    // the legend, from the highest dose down
    std::array<int, kPlateWells> dose{};  // each well's dose among them, A1, A2, ..., H12; -1 for none
};

PlateMap plateMap(const std::vector<PlannedDose>& design, int rowWells, int plate = 0);

// "A1" for well 0, "H12" for well 95.
std::string wellName(int well);

// The plate as text: a line of column numbers, then a line for each row,
// each well the number of its dose in the legend (or "."), and the legend.
std::string plateMapText(const PlateMap& map);

}  // namespace titrex
