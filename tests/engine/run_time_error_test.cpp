/*
 * Checks which error number is reported for a caught exception, whether it is a RunTimeError, a
 * standard exception or a plain int.
 */
#include "engine/run_time_error.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

namespace titrex {
namespace {

// The number a message quotes for what was thrown.
int numberOf(const std::function<void()>& raise) {
    try {
        raise();
    } catch (...) {
        // Must run inside the handler, since it takes no argument and relies on the exception
        // being handled.
        return currentErrorNumber();
    }
    return -1;
}

TEST(CurrentErrorNumber, IsTheRunTimeErrorsOwnSevenForMemoryAndFiftyOneForAnythingElse) {
    EXPECT_EQ(numberOf([] { throw RunTimeError(kErrOverflow); }), 6);
    EXPECT_EQ(numberOf([] { checkedDivide(1, 0); }), 11);
    EXPECT_EQ(numberOf([] { throw std::bad_alloc(); }), 7);
    EXPECT_EQ(numberOf([] { throw std::length_error("vector"); }), 51);
    EXPECT_EQ(numberOf([] { throw 3; }), 51);
}

}  // namespace
}  // namespace titrex
