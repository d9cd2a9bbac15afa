/*
 * Lays a design's doses out on 96-well plates and writes one plate as text. plateMap numbers the
 * wells of the whole design in one run, highest dose first, and keeps those of the plate asked
 * for; plateMapText then draws that plate with its legend. Wells are stored row by row, whichever
 * way they were filled.
 */
#include "planning/plate_map.h"

#include <algorithm>

#include "planning/plan_text.h"

namespace titrex {

PlateMap plateMap(const std::vector<PlannedDose>& design, int rowWells, int plate) {
    PlateMap map;
    map.dose.fill(-1);
    map.byColumns = rowWells == kPlateRows;
    std::vector<PlannedDose> doses = design;
    std::sort(doses.begin(), doses.end(), [](const PlannedDose& x, const PlannedDose& y) { return x.dose > y.dose; });
    long long wells = 0;
    for (const PlannedDose& dose : doses) wells += dose.wells;
    // Rounds up: 96 wells give 191 / 96 = 1 plate, 100 give 195 / 96 = 2.
    map.plates = static_cast<int>((wells + kPlateWells - 1) / kPlateWells);
    // A plate out of range becomes the nearest one there is. The inner max keeps the upper bound
    // at 0 for an empty design, as clamp needs.
    map.plate = std::clamp(plate, 0, std::max(0, map.plates - 1));
    long long next = 0;
    for (std::size_t i = 0; i < doses.size(); ++i) {
        map.doses.push_back(doses[i].dose);
        for (int well = 0; well < doses[i].wells; ++well, ++next) {
            if (next / kPlateWells != map.plate) continue;
            // Down the columns, the tenth well (9) lands at 1 * 12 + 1 = 13, which is B2.
            const int within = static_cast<int>(next % kPlateWells);
            // Down the columns, or along the rows.
            const int at = map.byColumns ? (within % kPlateRows) * kPlateColumns + within / kPlateRows : within;
            map.dose[static_cast<std::size_t>(at)] = static_cast<int>(i);
        }
    }
    return map;
}

std::string wellName(int well) {
    std::string name(1, static_cast<char>('A' + well / kPlateColumns));
    name += std::to_string(well % kPlateColumns + 1);
    return name;
}

std::string plateMapText(const PlateMap& map) {
    // Appended piece by piece, as wellName: g++ 12 warns falsely of
    // overlapping copies where a temporary string is added to (GCC bug
    // 105329).
    std::string text = "Plate ";
    text += std::to_string(map.plate + 1);
    text += " of ";
    text += std::to_string(map.plates);
    text += "\n   ";
    // Right-aligns a mark in three characters; the min keeps the unsigned difference from wrapping
    // for a longer one.
    const auto cell = [&](const std::string& mark) {
        text.append(3 - std::min<std::size_t>(3, mark.size()), ' ');
        text += mark;
    };
    for (int column = 1; column <= kPlateColumns; ++column) cell(std::to_string(column));
    text += '\n';
    for (int row = 0; row < kPlateRows; ++row) {
        text += "  ";
        text += static_cast<char>('A' + row);
        for (int column = 0; column < kPlateColumns; ++column) {
            const int dose = map.dose[static_cast<std::size_t>(row * kPlateColumns + column)];
            // Counted from 1, to match the legend's numbers below.
            cell(dose < 0 ? std::string(".") : std::to_string(dose + 1));
        }
        text += '\n';
    }
    for (std::size_t i = 0; i < map.doses.size(); ++i) {
        text += "  ";
        text += std::to_string(i + 1);
        text += ": ";
        text += doseText(map.doses[i]);
        text += " cells a well\n";
    }
    return text;
}

}  // namespace titrex
