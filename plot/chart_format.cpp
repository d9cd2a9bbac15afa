/*
 * Turns format names and file paths into picture formats and back. The path lookup only cuts out
 * the ending and leaves the match to the name lookup, so both accept the same three names.
 */
#include "plot/chart_format.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace titrex {

std::optional<ChartFormat> chartFormatNamed(std::string_view name) {
    std::string lower(name);
    // The unsigned char matters: std::tolower is undefined for negative values other than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "png") return ChartFormat::kPng;
    if (lower == "svg") return ChartFormat::kSvg;
    if (lower == "pdf") return ChartFormat::kPdf;
    return std::nullopt;
}

std::optional<ChartFormat> chartFormatOfPath(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    // A leading dot starts a name, not an ending, so ".png" has no format; "plate." fails later on
    // its empty ending.
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    return chartFormatNamed(name.substr(dot + 1));
}

std::string_view chartExtension(ChartFormat format) {
    switch (format) {
    case ChartFormat::kPng: return "png";
    case ChartFormat::kSvg: return "svg";
    case ChartFormat::kPdf: return "pdf";
    }
    return {};
}

}  // namespace titrex
