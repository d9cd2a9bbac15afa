/*
 * Lays lists of doses with their well counts out on 96-well plates and checks which dose lands in
 * which well. A map holds one entry a well, row after row: the place of its dose in the list
 * sorted from the highest down, or -1 for an empty well.
 */
#include "planning/plate_map.h"

#include <gtest/gtest.h>

namespace titrex {
namespace {

TEST(PlateMap, PutsWholeRowsOfTwelveAcrossFromTheHighestDose) {
    const PlateMap map = plateMap({{100, 24}, {1000, 12}, {10000, 60}}, 12);
    EXPECT_EQ(map.plates, 1);
    EXPECT_EQ(map.doses, (std::vector<double>{10000, 1000, 100}));
    // 60 wells fill rows 0 to 4, 12 fill row 5 and 24 fill rows 6 and 7: 96 in all, just one
    // plate.
    for (int well = 0; well < kPlateWells; ++well) {
        const int row = well / kPlateColumns;
        EXPECT_EQ(map.dose[static_cast<std::size_t>(well)], row < 5 ? 0 : row < 6 ? 1 : 2) << wellName(well);
    }
}

TEST(PlateMap, PutsWholeColumnsOfEightDown) {
    const PlateMap map = plateMap({{100, 16}, {1000, 8}}, 8);
    EXPECT_TRUE(map.byColumns);
    EXPECT_EQ(map.dose[0], 0);                     // A1
    EXPECT_EQ(map.dose[7 * kPlateColumns], 0);     // H1
    EXPECT_EQ(map.dose[1], 1);                     // A2
    EXPECT_EQ(map.dose[7 * kPlateColumns + 2], 1); // H3
    EXPECT_EQ(map.dose[3], -1);                    // A4, empty
}

TEST(PlateMap, GoesOnToMorePlates) {
    const std::vector<PlannedDose> design = {{100, 100}, {1000, 100}};
    const PlateMap first = plateMap(design, 1, 0), second = plateMap(design, 1, 1), past = plateMap(design, 1, 7);
    // 200 wells need three plates, 96 + 96 + 8, so on the last one well 8 is the first empty.
    EXPECT_EQ(first.plates, 3);
    EXPECT_EQ(first.dose[95], 0);
    EXPECT_EQ(second.dose[3], 0);  // wells 97 to 100 of the first dose
    EXPECT_EQ(second.dose[4], 1);
    EXPECT_EQ(past.plate, 2);  // the last plate, for a plate beyond it
    EXPECT_EQ(past.dose[8], -1);
    EXPECT_EQ(wellName(0), "A1");
    EXPECT_EQ(wellName(95), "H12");
}

TEST(PlateMap, ReadsAsText) {
    const std::string text = plateMapText(plateMap({{4580, 90}, {32400, 6}}, 1));
    EXPECT_TRUE(text.starts_with("Plate 1 of 1\n     1  2  3  4  5  6  7  8  9 10 11 12\n"
                                 "  A  1  1  1  1  1  1  2  2  2  2  2  2\n"))
        << text;
    // The legend counts the doses from 1, the map from 0.
    EXPECT_TRUE(text.ends_with("  1: 32,400 cells a well\n  2: 4,580 cells a well\n")) << text;
}

}  // namespace
}  // namespace titrex
