#pragma once

#include <string>
#include <string_view>

#include "plot/chart.h"

namespace titrex {

// The text with every character that XML 1.0 cannot hold replaced by
// U+FFFD: C0 controls other than TAB, LF and CR, U+FFFE and U+FFFF, and any
// bytes that are not UTF-8 (surrogates written as UTF-8 among them). A name
// or a file name can hold any of them; an SVG holding one is no XML at all.
std::string xmlCharacters(std::string_view text);

// The chart with xmlCharacters applied to every text it shows.
Chart withXmlCharacters(Chart chart);

}  // namespace titrex
