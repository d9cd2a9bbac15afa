/*
 * Builds the font from families in order of preference, with a style hint for the fallback.
 */
#include "gui/dialog_font.h"

#include <QStringList>

namespace titrex {

QFont dialogFont() {
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    return font;
}

}  // namespace titrex
