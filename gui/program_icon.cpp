/*
 * Loads the SVG resource on first use and returns copies.
 */
#include "gui/program_icon.h"

namespace titrex {

QIcon programIcon() {
    static const QIcon icon(QStringLiteral(":/icons/titrex.svg"));
    return icon;
}

}  // namespace titrex
