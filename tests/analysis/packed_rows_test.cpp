#include "analysis/packed_rows.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "support/gcc12_restrict.h"

namespace titrex {
namespace {

TEST(PackedRows, AnEmptyRowTakesNoRoomAndLongTextsKeepTheirLengths) {
    PackedRows rows;
    rows.resize(3);
    EXPECT_EQ(rows.recordBytes(1), 0u);
    const std::string long1(200, 'a'), long2(20000, 'b');
    rows.setRow(1, {"1", long1, "", long2, "x"});
    // five lengths, two of them two and three bytes long, then the texts
    EXPECT_EQ(rows.recordBytes(1), 1 + 2 + 1 + 3 + 1 + 1 + long1.size() + long2.size() + 1);
    EXPECT_EQ(rows.row(1), (RowTexts{"1", long1, "", long2, "x"}));
    rows.setRow(1, {});
    EXPECT_EQ(rows.recordBytes(1), 0u);
    EXPECT_EQ(rows.row(1), RowTexts{});
    EXPECT_EQ(rows.row(2), RowTexts{});
}

TITREX_GCC12_FALSE_RESTRICT_BEGIN
// A plain table of strings, edited alike, must read the same after every
// step: rows written (also from views of the rows' own texts, which move
// when the buffer grows or is compacted), inserted, erased, the table grown
// and shrunk. Texts of 128 bytes or more take lengths of two bytes, and
// long ones make the buffer compact itself time and again.
TEST(PackedRows, ReadAsAPlainTableUnderRandomEdits) {
    using Row = std::array<std::string, 5>;
    std::mt19937 random(20261219);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    auto someText = [&] {
        const int length = pick(0, 3) == 0 ? 0 : pick(0, 2) == 0 ? pick(128, 3000) : pick(1, 12);
        std::string text;
        for (int i = 0; i < length; ++i) text += static_cast<char>('a' + pick(0, 25));
        return text;
    };
    const auto index = [](int i) { return static_cast<std::size_t>(i); };

    PackedRows rows;
    std::vector<Row> model(50);
    rows.resize(model.size());
    for (int step = 0; step < 4000; ++step) {
        const int last = static_cast<int>(model.size()) - 1;
        const int action = pick(0, 9);
        if (action <= 4 && last >= 0) {
            const int at = pick(0, last);
            Row texts;
            for (std::string& text : texts) text = someText();
            rows.setRow(index(at), {texts[0], texts[1], texts[2], texts[3], texts[4]});
            model[index(at)] = texts;
        } else if (action == 5 && last >= 0) {
            // a row's own texts, shuffled, or another row's
            const int from = pick(0, last), at = pick(0, 1) == 0 ? from : pick(0, last);
            const RowTexts texts = rows.row(index(from));
            rows.setRow(index(at), {texts[4], texts[2], texts[0], texts[1], texts[3]});
            const Row copied = model[index(from)];
            model[index(at)] = {copied[4], copied[2], copied[0], copied[1], copied[3]};
        } else if (action == 6) {
            const int at = pick(0, last + 1), count = pick(1, 20);
            rows.insertEmpty(index(at), index(count));
            model.insert(model.begin() + at, index(count), Row{});
        } else if (action == 7 && last >= 0) {
            const int first = pick(0, last), end = std::min(last, first + pick(0, 20));
            rows.erase(index(first), index(end));
            model.erase(model.begin() + first, model.begin() + end + 1);
        } else if (action == 8) {
            const int count = pick(0, 300);
            rows.resize(index(count));
            model.resize(index(count));
        } else {
            rows.finishBulkChange();
        }

        ASSERT_EQ(rows.size(), model.size()) << "step " << step;
        for (std::size_t r = 0; r < model.size(); ++r) {
            const RowTexts texts = rows.row(r);
            for (std::size_t c = 0; c < 5; ++c)
                ASSERT_EQ(texts[c], model[r][c]) << "step " << step << ", row " << r << ", text " << c;
        }
    }
}
TITREX_GCC12_FALSE_RESTRICT_END

}  // namespace
}  // namespace titrex
