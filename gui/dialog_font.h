#pragma once

#include <QFont>

namespace titrex {

// The font of the windows' labels, boxes and tables: MS Sans Serif 8.25 pt,
// or the nearest sans serif the system has.
QFont dialogFont();

}  // namespace titrex
