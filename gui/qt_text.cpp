/*
 * Converts between UTF-8 and QString; toQt() goes by length and needs no closing zero.
 */
#include "gui/qt_text.h"

namespace titrex {

QString toQt(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::string fromQt(const QString& text) { return text.toStdString(); }

}  // namespace titrex
