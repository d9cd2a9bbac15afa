#pragma once

class QWidget;

namespace titrex {

// Lengths of the program's layout are twips, 1/1440 inch: 15 twips a pixel
// at 96 dpi, scaled by the screen's logical dpi.
double logicalDpi(const QWidget* widget = nullptr);
int twipsToPixels(double twips, const QWidget* widget = nullptr);
double pixelsToTwips(double pixels, const QWidget* widget = nullptr);

}  // namespace titrex
