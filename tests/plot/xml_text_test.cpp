/*
 * Checks that text bound for XML has each character XML cannot hold replaced by U+FFFD, first on
 * single strings through a table of cases, then on a whole chart whose labels each carry a control
 * character.
 */
#include "plot/xml_text.h"

#include <gtest/gtest.h>

#include "support/test_name.h"

namespace titrex {
namespace {

struct XmlCase {
    const char* name;
    std::string text, expected;
};

class XmlCharacters : public ::testing::TestWithParam<XmlCase> {};

TEST_P(XmlCharacters, ReplacesWhatXmlCannotHoldAndKeepsTheRest) {
    EXPECT_EQ(xmlCharacters(GetParam().text), GetParam().expected);
}

const std::string kFffd = "\xEF\xBF\xBD";

// Malformed bytes are replaced one by one, so the three-byte surrogate gives three marks, while
// U+FFFE, well-formed UTF-8, gives one. The C0 input is joined from pieces because "\x01b" would
// read as the single escape 0x1B, and a NUL inside a literal would end the string early.
INSTANTIATE_TEST_SUITE_P(
    Cases, XmlCharacters,
    ::testing::Values(XmlCase{"plain text", "Spleen day 7 \xE2\x80\x93 \xC3\xBF", "Spleen day 7 \xE2\x80\x93 \xC3\xBF"},
                      XmlCase{"tab line feed and return", "a\tb\nc\rd", "a\tb\nc\rd"},
                      XmlCase{"C0 controls", std::string("a\x01") + "b\x1b" + std::string(1, '\0') + "c",
                              "a" + kFffd + "b" + kFffd + kFffd + "c"},
                      XmlCase{"U+FFFE and U+FFFF", "x\xEF\xBF\xBEy\xEF\xBF\xBFz", "x" + kFffd + "y" + kFffd + "z"},
                      XmlCase{"a lone surrogate as UTF-8", "a\xED\xA0\x80z", "a" + kFffd + kFffd + kFffd + "z"},
                      XmlCase{"a byte that is no UTF-8", "caf\xE9", "caf" + kFffd},
                      XmlCase{"delete and C1 controls, which XML holds", "\x7F\xC2\x85", "\x7F\xC2\x85"},
                      XmlCase{"beyond the basic plane", "\xF0\x9F\x90\x81", "\xF0\x9F\x90\x81"}),
    [](const auto& testInfo) { return testing::testNameFromText(testInfo.param.name); });

// Each text has its own expectation, so a field that is passed over fails by itself; a new text
// field needs a line in both halves.
TEST(XmlCharacters, ReachEveryTextOfAChart) {
    Chart chart;
    chart.title = "t\x01";
    chart.x.caption = "x\x02";
    chart.y.ticks.push_back({0, "\x03"});
    chart.legend.push_back({LegendSymbol::kSeries, 0, "l\x04"});
    chart.panel.push_back({"p\x05", true});
    chart.series.emplace_back();
    chart.series.back().label = "s\x06";
    const Chart safe = withXmlCharacters(chart);
    EXPECT_EQ(safe.title, "t" + kFffd);
    EXPECT_EQ(safe.x.caption, "x" + kFffd);
    EXPECT_EQ(safe.y.ticks[0].label, kFffd);
    EXPECT_EQ(safe.legend[0].text, "l" + kFffd);
    EXPECT_EQ(safe.panel[0].text, "p" + kFffd);
    EXPECT_EQ(safe.series[0].label, "s" + kFffd);
}

}  // namespace
}  // namespace titrex
