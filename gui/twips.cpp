/*
 * Converts between twips and pixels at a widget's logical dpi, else the primary screen's, else 96.
 */
#include "gui/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace titrex {

double logicalDpi(const QWidget* widget) {
    if (widget != nullptr) return widget->logicalDpiX();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->logicalDotsPerInchX() : 96.0;
}

int twipsToPixels(double twips, const QWidget* widget) {
    // Rounds to the nearest pixel: 8 twips at 96 dpi, 0.53 pixel, become 1.
    return static_cast<int>(std::lround(twips * logicalDpi(widget) / 1440.0));
}

double pixelsToTwips(double pixels, const QWidget* widget) { return pixels * 1440.0 / logicalDpi(widget); }

}  // namespace titrex
