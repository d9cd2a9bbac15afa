#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace titrex {

// The layers from the bottom up; a file may include headers of its own
// layer and the layers below it. gui/ and tests/gui/ alone may include Qt.
//   engine < statistics < files < platform < analysis < plot < planning < comparison < shell < gui < app
// Tests in tests/<layer>/ belong to that layer; bench/, fuzz/ and folders
// outside the layers stand above them all; other folders of tests/ (the
// shared test helpers) include no layer at all.
struct IncludeViolation {
    std::string file;  // relative to the source tree
    int line = 0;
    std::string include;  // the included name as written
    std::string reason;
};

// Every include in the source tree at `root` that reaches a higher layer
// or Qt where Qt is not allowed. Build folders (build*), hidden folders and
// tests/data are not read.
std::vector<IncludeViolation> includeViolations(const std::filesystem::path& root);

}  // namespace titrex
