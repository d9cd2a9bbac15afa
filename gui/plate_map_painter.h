#pragma once

#include <QColor>
#include <QRectF>

#include "planning/plate_map.h"

class QPainter;

namespace titrex {

// Draws the plate map into `area`: the 96 wells with row letters and
// column numbers, each well in its dose's colour (empty ones white), and
// the legend of doses below; for the window and the printer alike.
void paintPlateMap(QPainter& painter, const QRectF& area, const PlateMap& map);

// The colour of the i-th dose (from the highest).
QColor doseColour(int dose);

}  // namespace titrex
