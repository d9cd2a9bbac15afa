#pragma once

#include <functional>
#include <string>

namespace titrex {

// The text of a grid block from row 0 to `lastRow` over columns 0 to 4:
// cells joined by one TAB, lines by CR LF, no line end after the last line.
std::string gridTableText(int lastRow, const std::function<std::string(int row, int column)>& cellText);

// A table as it is written and shown: every TAB doubled, then the pairs
// after long cells narrowed, so the columns line up at 8-character stops.
std::string writtenTableText(std::string tableText);

}  // namespace titrex
