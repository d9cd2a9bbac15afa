#pragma once

#include <QIcon>

namespace titrex {

// The program's icon, drawn by the project, for every window.
QIcon programIcon();

}  // namespace titrex
