#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analysis_document.h"

namespace titrex {

// What the page keeps in the browser's storage as the user works, so that
// a closed tab or a crash loses nothing: every analysis's file, name,
// results, changed flag and grid (rows 0 to the last holding data, labels
// and captions included), and which one is in front.
struct PageSnapshot {
    std::vector<AnalysisDocument> analyses;
    int front = 0;
};

// A text of length-prefixed fields, which any text survives unchanged.
std::string snapshotText(const std::vector<const AnalysisDocument*>& analyses, int front);

// Nothing for a text that is no snapshot, or that is cut short.
std::optional<PageSnapshot> readSnapshot(std::string_view text);

// The question the page asks when it opens on a snapshot worth restoring.
inline constexpr const char* kRestoreQuestion =
    "Titrex kept the analyses you were working on when this page was last closed.\r\n\r\nRestore them?";
inline constexpr const char* kRestoreTitle = "RESTORE ANALYSES?";

// Whether a snapshot holds anything worth offering back: a name, data or a
// report in any analysis.
bool worthRestoring(const PageSnapshot& snapshot);

}  // namespace titrex
