#pragma once

#include <optional>
#include <string_view>

namespace titrex {

// The picture files a chart is saved as.
enum class ChartFormat { kPng, kSvg, kPdf };

// "png", "svg" or "pdf", in any letter case.
std::optional<ChartFormat> chartFormatNamed(std::string_view name);

// The format a file name's extension names; nothing for another or none.
std::optional<ChartFormat> chartFormatOfPath(std::string_view path);

// "png", "svg" or "pdf".
std::string_view chartExtension(ChartFormat format);

}  // namespace titrex
