/*
 * Paints a plate map from one length, the pitch, which sizes the wells, labels, font and legend,
 * so that the picture scales to the rectangle given. A well and its legend entry take their colour
 * from the same dose index, which ties them together. The painter's state is saved first and
 * restored last, so the caller keeps its pen, brush and font.
 */
#include "gui/plate_map_painter.h"

#include <QPainter>
#include <algorithm>
#include <array>

#include "gui/qt_text.h"
#include "planning/plan_text.h"

namespace titrex {

namespace {

// Colours told apart in print and by most colour-blind eyes (Okabe and
// Ito's palette), then lighter ones.
constexpr std::array<QRgb, 12> kColours = {0xE69F00, 0x56B4E9, 0x009E73, 0xF0E442, 0x0072B2, 0xD55E00,
                                           0xCC79A7, 0x999999, 0xF5C26B, 0xA6D4F2, 0x66C2A5, 0xFC8D62};

}  // namespace

// The palette repeats after 12 doses: dose 12 has the colour of dose 0. A negative index means an
// empty well and is sorted out before the call.
QColor doseColour(int dose) { return QColor(kColours[static_cast<std::size_t>(dose) % kColours.size()]); }

void paintPlateMap(QPainter& painter, const QRectF& area, const PlateMap& map) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Two doses a line, rounded up, and one more line for the plate number: 5 doses give 3 + 1 =
    // 4. That last line is reserved even when there is only one plate.
    const int legendLines = static_cast<int>((map.doses.size() + 1) / 2) + 1;
    // A well's pitch: the grid with a label row and column, and the legend.
    const double pitch = std::min(area.width() / (kPlateColumns + 1.5),
                                  area.height() / (kPlateRows + 1.5 + 0.9 * legendLines));
    QFont font = painter.font();
    // A pitch of 40 gives 15 pixels; small areas stop at 6, so the text may then outgrow its well.
    font.setPixelSize(std::max(6, static_cast<int>(pitch * 0.38)));
    painter.setFont(font);
    const QPointF origin = area.topLeft() + QPointF(pitch, pitch);
    painter.setPen(Qt::black);
    for (int column = 0; column < kPlateColumns; ++column)
        painter.drawText(QRectF(origin.x() + column * pitch, area.top(), pitch, pitch), Qt::AlignCenter,
                         QString::number(column + 1));
    for (int row = 0; row < kPlateRows; ++row)
        painter.drawText(QRectF(area.left(), origin.y() + row * pitch, pitch, pitch), Qt::AlignCenter,
                         QString(QChar('A' + row)));
    painter.setPen(QPen(QColor(0x55, 0x55, 0x55), std::max(1.0, pitch / 30)));
    // Wells are numbered along the rows: with 12 columns, well 14 is row 1, column 2, labelled B3.
    for (int well = 0; well < kPlateWells; ++well) {
        const int dose = map.dose[static_cast<std::size_t>(well)];
        painter.setBrush(dose < 0 ? QBrush(Qt::white) : QBrush(doseColour(dose)));
        const QPointF centre =
            origin + QPointF((well % kPlateColumns + 0.5) * pitch, (well / kPlateColumns + 0.5) * pitch);
        painter.drawEllipse(centre, pitch * 0.4, pitch * 0.4);
    }
    // The legend, two doses a line.
    const double top = origin.y() + kPlateRows * pitch + pitch * 0.4;
    const double half = (kPlateColumns * pitch) / 2;
    painter.setPen(Qt::black);
    for (std::size_t i = 0; i < map.doses.size(); ++i) {
        // Entries run left to right, then down: entry 3 is on the right of the second line. The
        // 0.9 step matches the height reserved in the pitch.
        const double x = origin.x() + static_cast<double>(i % 2) * half, y = top + static_cast<double>(i / 2) * pitch * 0.9;
        painter.setBrush(doseColour(static_cast<int>(i)));
        painter.drawEllipse(QPointF(x + pitch * 0.3, y + pitch * 0.35), pitch * 0.25, pitch * 0.25);
        painter.drawText(QRectF(x + pitch * 0.7, y, half - pitch, pitch * 0.7), Qt::AlignLeft | Qt::AlignVCenter,
                         toQt(doseText(map.doses[i]) + " cells a well"));
    }
    if (map.plates > 1) {
        const double y = top + static_cast<double>(legendLines - 1) * pitch * 0.9;
        painter.drawText(QRectF(origin.x(), y, kPlateColumns * pitch, pitch * 0.7), Qt::AlignLeft | Qt::AlignVCenter,
                         toQt("Plate " + std::to_string(map.plate + 1) + " of " + std::to_string(map.plates)));
    }
    painter.restore();
}

}  // namespace titrex
