#include "app/more_iterations.h"

#include <gtest/gtest.h>

namespace titrex {
namespace {

// The granted passes stop at 10,000 in all: data that never converge would
// otherwise take them for ever.
TEST(MoreIterations, GrantsPassesUpToTheLimit) {
    struct Case {
        int moreIterations, passesMade;
        int answer;
        bool limitReached;
    };
    const Case cases[] = {
        {100, 20, 100, false}, {100, 9950, 50, false}, {100, 10000, 0, true},  {2147483647, 20, 9980, false},
        {-1, 20, -1, false},   {0, 20, 0, false},      {-1, 10000, -1, false},  // a negative answer ends at once anyway
    };
    for (const Case& c : cases) {
        MoreIterations answers(c.moreIterations);
        EXPECT_EQ(answers(c.passesMade), c.answer) << c.moreIterations << " after " << c.passesMade;
        EXPECT_EQ(answers.limitReached(), c.limitReached);
        EXPECT_EQ(answers.lastPassesAsked(), c.passesMade);
    }
}

}  // namespace
}  // namespace titrex
