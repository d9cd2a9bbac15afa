/*
 * Checks that absolutePath works on the text of a name: the current folder goes in front, while
 * "-" and the empty name stay as they are.
 */
#include "app/absolute_path.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace titrex {
namespace {

TEST(AbsolutePath, JoinsTheCurrentFolderWithoutResolvingLinks) {
    const std::string here = absolutePath("x");
    ASSERT_TRUE(here.starts_with('/') && here.ends_with("/x")) << here;
    // Takes off "/x" to get the current folder, so the expected paths hold wherever the test is
    // started.
    const std::string folder = here.substr(0, here.size() - 2);
    const std::pair<std::string, std::string> cases[] = {
        {"UP/Spleen.TXT", folder + "/UP/Spleen.TXT"},
        {"./a//b/./c.txt", folder + "/a/b/c.txt"},
        {"../up.txt", folder + "/../up.txt"},  // ".." stays: a link may stand before it
        {"/abs//x.txa", "/abs/x.txa"},
        {"dir/", folder + "/dir/"},
        {"-", "-"},
        {"", ""},
    };
    for (const auto& [given, absolute] : cases) EXPECT_EQ(absolutePath(given), absolute) << given;
}

}  // namespace
}  // namespace titrex
