#pragma once

#include <string>
#include <string_view>

#include "engine/dilution_data.h"

namespace titrex {

// The rows of the data table at the end of an analysis file's text, put into
// a grid as opening the file would and read and checked as the analysis
// reads them; or, with no rows, why there are none that a fit can use.
struct TableRows {
    DilutionSet rows;
    std::string whyNot;
    bool ok() const { return whyNot.empty(); }
};

TableRows readTableRows(std::string_view fileText);

}  // namespace titrex
