/*
 * Tests the include rules on the real source tree and on small trees written to a temporary
 * folder, one for each case. A case writes a single including file and expects either no violation
 * or exactly one, at the line of the include. Most included headers are never created, since a
 * name such as "analysis/b.h" is judged by its folder. Only includes relative to the including
 * file need a real header to be resolved.
 */
#include "include_layers.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_folder.h"
#include "support/test_name.h"

namespace titrex {
namespace {

namespace fs = std::filesystem;

// Gives one line per violation, such as "engine/a.cpp:2: #include shell/b.h: includes a header of
// a higher layer", so a failed test names the places to mend.
std::string describe(const std::vector<IncludeViolation>& violations) {
    std::string text;
    for (const IncludeViolation& v : violations)
        text += v.file + ":" + std::to_string(v.line) + ": #include " + v.include + ": " + v.reason + "\n";
    return text;
}

// The tree holds this test as well. The includes quoted in the table below are not taken for real
// ones, because their lines start with a quote or a name and not with "#".
TEST(Layering, EveryIncludeOfTheSourceTreePointsDownTheLayers) {
    const std::vector<IncludeViolation> violations = includeViolations(TITREX_SOURCE_DIR);
    EXPECT_TRUE(violations.empty()) << describe(violations);
}

// An include of a Qt header, written so that searching the sources for Qt
// includes does not take this test's cases for real ones.
std::string qtInclude(const std::string& header) { return "#include <" + header + ">"; }

// One row of the table: the file to write, the one include in it and whether that include must be
// reported. The text in `what` becomes the test's name.
struct IncludeCase {
    const char* what;
    const char* file;     // relative to the tree
    std::string include;  // the line as written
    bool violates;
};

// Carries the parameter and no state of its own; each test builds its own tree.
class IncludeRule : public ::testing::TestWithParam<IncludeCase> {};

// Creates the missing folders first, since ofstream does not. The stream is a temporary, so the
// text is flushed and the file closed when the statement ends, before the scan reads it.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Builds a tree around the case's file, scans it whole and compares the result. The extra headers
// are empty and cannot add violations of their own.
TEST_P(IncludeRule, IsJudgedByTheLayersOfBothFiles) {
    const IncludeCase& c = GetParam();
    const testing::TempFolder tree;
    // files that relative includes of the cases find
    writeFile(tree.root() / "tests/engine/helper.h", "");
    // "../comparison/fixtures.h" can be ranked only while this file exists. Without it the name
    // keeps its leading "..", has no rank and passes unjudged, so a relative case that expects a
    // violation would fail.
    writeFile(tree.root() / "tests/comparison/fixtures.h", "");
    // Gives rank 10 to the include in tests/comparison, whose rank is 7, so that case must be
    // reported.
    writeFile(tree.root() / "tests/app/commands_fixture.h", "");
    // Found from engine/a.cpp as "../shell/routing.h": rank 8 against 0.
    writeFile(tree.root() / "shell/routing.h", "");
    writeFile(tree.root() / c.file, std::string("// first line\n") + c.include + "\nint x;\n");

    const std::vector<IncludeViolation> violations = includeViolations(tree.root());
    if (!c.violates) {
        EXPECT_TRUE(violations.empty()) << describe(violations);
        return;
    }
    // Stops the test here when the count is wrong, as the next lines index the first element.
    ASSERT_EQ(violations.size(), 1u) << describe(violations);
    // Paths are reported with forward slashes on every platform, so they compare equal to the
    // table's text.
    EXPECT_EQ(violations[0].file, c.file);
    EXPECT_EQ(violations[0].line, 2);
}

// Most rows test a pair of layers, often in both directions: plot (5) including comparison (7)
// violates, shell (8) including planning (6) does not. The others cover what ranks alone do not
// settle: Qt, the browser's headers, gui against web, relative paths and the shared helpers of
// tests/. A new layer needs rows for its neighbours on both sides. The names made from `what` must
// differ, because GoogleTest refuses duplicate names in a suite.
INSTANTIATE_TEST_SUITE_P(
    Cases, IncludeRule,
    ::testing::Values(
        IncludeCase{"engine includes engine", "engine/a.cpp", "#include \"engine/b.h\"", false},
        IncludeCase{"engine includes the standard library", "engine/a.cpp", "  #  include <vector>", false},
        IncludeCase{"engine includes analysis", "engine/a.cpp", "#include \"analysis/b.h\"", true},
        IncludeCase{"engine includes platform", "engine/a.h", "#include \"platform/b.h\"", true},
        IncludeCase{"engine reaches up by a relative path", "engine/a.cpp", "#include \"../shell/routing.h\"", true},
        IncludeCase{"engine includes app by angle brackets", "engine/a.cpp", "#include <app/commands.h>", true},
        IncludeCase{"engine includes statistics", "engine/a.cpp", "#include \"statistics/b.h\"", true},
        IncludeCase{"statistics includes engine", "statistics/a.cpp", "#include \"engine/b.h\"", false},
        IncludeCase{"statistics includes platform", "statistics/a.h", "#include \"platform/b.h\"", true},
        IncludeCase{"analysis includes statistics", "analysis/a.cpp", "#include \"statistics/b.h\"", false},
        IncludeCase{"files includes engine", "files/a.cpp", "#include \"engine/b.h\"", false},
        IncludeCase{"files includes platform", "files/a.cpp", "#include \"platform/b.h\"", true},
        IncludeCase{"files includes analysis", "files/a.h", "#include \"analysis/b.h\"", true},
        IncludeCase{"statistics includes files", "statistics/a.cpp", "#include \"files/b.h\"", true},
        IncludeCase{"platform includes files", "platform/a.h", "#include \"files/b.h\"", false},
        IncludeCase{"a files test includes analysis", "tests/files/a_test.cpp", "#include \"analysis/b.h\"", true},
        IncludeCase{"platform includes engine", "platform/a.h", "#include \"engine/b.h\"", false},
        IncludeCase{"platform includes analysis", "platform/a.h", "#include \"analysis/b.h\"", true},
        IncludeCase{"analysis includes platform", "analysis/a.cpp", "#include \"platform/b.h\"", false},
        IncludeCase{"plot includes analysis", "plot/a.cpp", "#include \"analysis/b.h\"", false},
        IncludeCase{"analysis includes plot", "analysis/a.cpp", "#include \"plot/b.h\"", true},
        IncludeCase{"plot includes comparison", "plot/a.h", "#include \"comparison/b.h\"", true},
        IncludeCase{"planning includes analysis", "planning/a.cpp", "#include \"analysis/b.h\"", false},
        IncludeCase{"planning includes comparison", "planning/a.h", "#include \"comparison/b.h\"", true},
        IncludeCase{"shell includes planning", "shell/a.cpp", "#include \"planning/b.h\"", false},
        IncludeCase{"plot includes Qt", "plot/a.cpp", qtInclude("QPainter"), true},
        IncludeCase{"comparison includes shell", "comparison/a.cpp", "#include \"shell/b.h\"", true},
        IncludeCase{"shell includes comparison", "shell/a.cpp", "#include \"comparison/b.h\"", false},
        IncludeCase{"shell includes gui", "shell/a.cpp", "#include \"gui/b.h\"", true},
        IncludeCase{"gui includes shell", "gui/a.cpp", "#include \"shell/b.h\"", false},
        IncludeCase{"gui includes app", "gui/a.cpp", "#include \"app/commands.h\"", true},
        IncludeCase{"app includes gui", "app/main.cpp", "#include \"gui/main_window.h\"", false},
        IncludeCase{"gui includes Qt", "gui/a.cpp", qtInclude("QWidget"), false},
        IncludeCase{"a gui test includes Qt", "tests/gui/a_test.cpp", qtInclude("QtTest"), false},
        IncludeCase{"analysis includes Qt", "analysis/a.cpp", qtInclude("QString"), true},
        IncludeCase{"engine includes a Qt module header", "engine/a.h", qtInclude("QtCore/QString"), true},
        IncludeCase{"app includes Qt", "app/main.cpp", qtInclude("QApplication"), true},
        IncludeCase{"the fuzz target includes Qt", "fuzz/a_fuzz.cpp", "#include \"QString\"", true},
        IncludeCase{"a shell test includes Qt", "tests/shell/a_test.cpp", qtInclude("QSignalSpy"), true},
        IncludeCase{"a benchmark includes app", "bench/a_bench.cpp", "#include \"app/commands.h\"", false},
        IncludeCase{"an engine test includes its helper", "tests/engine/a_test.cpp", "#include \"helper.h\"", false},
        IncludeCase{"an engine test includes analysis", "tests/engine/a_test.cpp", "#include \"analysis/b.h\"", true},
        IncludeCase{"an app test includes comparison fixtures", "tests/app/a_test.cpp",
                    "#include \"../comparison/fixtures.h\"", false},
        IncludeCase{"a comparison test includes app fixtures", "tests/comparison/a_test.cpp",
                    "#include \"../app/commands_fixture.h\"", true},
        IncludeCase{"a gui test includes gui", "tests/gui/a_test.cpp", "#include \"gui/b.h\"", false},
        IncludeCase{"a shared test helper includes GoogleTest", "tests/support/a.h", "#include <gtest/gtest.h>", false},
        IncludeCase{"a shared test helper includes engine", "tests/support/a.h", "#include \"engine/b.h\"", true},
        IncludeCase{"web includes comparison", "web/a.cpp", "#include \"comparison/b.h\"", false},
        IncludeCase{"web includes Embind", "web/a.cpp", "#include <emscripten/bind.h>", false},
        IncludeCase{"web includes Qt", "web/a.cpp", qtInclude("QString"), true},
        IncludeCase{"web includes gui", "web/a.cpp", "#include \"gui/b.h\"", true},
        IncludeCase{"gui includes web", "gui/a.cpp", "#include \"web/b.h\"", true},
        IncludeCase{"web includes app", "web/a.cpp", "#include \"app/commands.h\"", true},
        IncludeCase{"shell includes web", "shell/a.cpp", "#include \"web/b.h\"", true},
        IncludeCase{"app includes web", "app/main.cpp", "#include \"web/b.h\"", false},
        IncludeCase{"analysis includes emscripten", "analysis/a.cpp", "#include <emscripten.h>", true},
        IncludeCase{"engine includes Embind", "engine/a.cpp", "#include <emscripten/val.h>", true},
        IncludeCase{"a web test includes web", "tests/web/a_test.cpp", "#include \"web/b.h\"", false}),
    [](const auto& testInfo) { return testing::testNameFromText(testInfo.param.what); });

TEST(Layering, BuildFoldersAndTestDataAreNotRead) {
    const testing::TempFolder tree;
    // A file under build-test/ would rank above all the layers, where no layer's header violates.
    // A Qt include is used because it would be reported if the file were read.
    writeFile(tree.root() / "build-test/engine/a.cpp", qtInclude("QString") + "\n");
    // Read as a test file, this would have no layer, and app's header would be reported.
    writeFile(tree.root() / "tests/data/engine/a.cpp", "#include \"app/x.h\"\n");
    writeFile(tree.root() / ".cache/engine/a.cpp", "#include \"app/x.h\"\n");
    // The folder is scanned and app is above engine, so the extension alone keeps this file out.
    writeFile(tree.root() / "engine/notes.txt", "#include \"app/x.h\"\n");
    EXPECT_TRUE(includeViolations(tree.root()).empty());
}

}  // namespace
}  // namespace titrex
