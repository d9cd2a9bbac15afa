#pragma once

#include <array>
#include <string>

namespace titrex {

// The settings of the whole program: its defaults, then what "titrex.ini"
// holds, read once at start-up and never written. Only DataDirectory
// changes while the program runs, after each confirmed file dialog.
// Lengths are in twips (1/1440 inch).
struct AppSettings {
    static constexpr int kColumnCount = 5;

    int windowState = 0;  // 0 normal, 1 minimized, 2 maximized
    int windowTop = 0;
    int windowLeft = 0;
    int windowHeight = 7200;
    int windowWidth = 9600;
    std::array<std::string, kColumnCount> columnCaptions = {"Row", "Dose", "Responses", "Tested", "Comments"};
    // Element 0 is the row-label column; elements 1 to 3 fix the data
    // columns' widths only when element 1 is not 0; element 4 is unused.
    std::array<int, kColumnCount> columnWidths = {500, 0, 0, 0, 0};
    int gridHeight = 2205;
    bool confirmInsert = true;
    bool confirmDelete = true;
    std::string dataDirectory;
};

}  // namespace titrex
