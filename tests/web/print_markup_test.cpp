/*
 * Checks two texts made for the page: the HTML of a print job, searched for fragments that carry
 * its layout, fonts and escaped lines, and the list of buttons with their answers for each message
 * style.
 */
#include "web/print_markup.h"

#include <gtest/gtest.h>

#include "analysis/analysis_output.h"
#include "web/message_buttons.h"

namespace titrex {
namespace {

// A twip is a twentieth of a point, so the margin of 700 twips becomes 35 points and the tab stop
// of 960 becomes 48. Tabs stay in the text for that tab size to act on.
TEST(PrintMarkup, PrintsEveryLineInItsFontFromTheMargin) {
    const PrintJob job = analysisPrintJob("Analysis Name: <A & B>\r\nRow\t\tDose", {2026, 3, 5});
    const std::string html = printMarkup(job);
    EXPECT_NE(html.find("margin-left:35.00pt"), std::string::npos);  // 700 twips
    EXPECT_NE(html.find("tab-size:48.00pt"), std::string::npos);     // 960 twips
    EXPECT_NE(html.find("font-size:16.0pt;font-weight:bold\">Titrex</div>"), std::string::npos);
    EXPECT_NE(html.find(">March 05, 2026</div>"), std::string::npos);
    EXPECT_NE(html.find("'Courier New'"), std::string::npos);
    EXPECT_NE(html.find(">Analysis Name: &lt;A &amp; B&gt;</div>"), std::string::npos);
    EXPECT_NE(html.find(">Row\t\tDose</div>"), std::string::npos);
    EXPECT_EQ(html.find("<A"), std::string::npos);
}

TEST(MessageButtons, GivesEachButtonSetsButtonsAndAnswers) {
    const std::pair<int, const char*> cases[] = {
        {kButtonsOk, "OK=1"},
        {1, "OK=1|Cancel=2"},
        {kButtonsYesNoCancel, "Yes=6|No=7|Cancel=2"},
        {kButtonsYesNo, "Yes=6|No=7"},
        {kButtonsRetryCancel, "Retry=4|Cancel=2"},
    };
    // The set is streamed into the message so that a failure shows which case it was.
    for (const auto& [set, text] : cases) EXPECT_EQ(messageButtonsText(set), text) << set;
}

}  // namespace
}  // namespace titrex
