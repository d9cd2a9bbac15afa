#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace titrex {

// The logic's texts are UTF-8; Qt's are QStrings. They cross here.
QString toQt(std::string_view text);
std::string fromQt(const QString& text);

}  // namespace titrex
