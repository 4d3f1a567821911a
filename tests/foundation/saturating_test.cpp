/*
 * Checks two helpers that stop at the ends of the int range where plain C++ would give undefined
 * behaviour: one adds two ints, the other cuts a double down to its whole part. Each test walks a
 * table of inputs and expected results.
 */
#include "foundation/saturating.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

namespace carlot::foundation {
namespace {

TEST(SaturatingTest, SumsStopAtTheEndsOfTheIntRange) {
    const struct {
        int a;
        int b;
        int sum;
    } cases[] = {
        {2, 3, 5},
        {INT_MAX, 1, INT_MAX},
        {INT_MAX - 1, 1, INT_MAX},
        {INT_MIN, -1, INT_MIN},
        {INT_MAX, INT_MIN, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " + " << c.b);
        EXPECT_EQ(SaturatingAdd(c.a, c.b), c.sum);
    }
}

TEST(SaturatingTest, WholePartsBeyondTheIntRangeStopAtItsEnds) {
    // Fractions are cut toward zero, so -2.9 gives -2; NaN is nearer to neither end and becomes 0.
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        int whole;
    } cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {2147483647.0, INT_MAX},
        {2147483648.0, INT_MAX},
        {3.136e9, INT_MAX},
        {inf, INT_MAX},
        {-2147483648.5, INT_MIN},
        {-2147483649.0, INT_MIN},
        {-1e30, INT_MIN},
        {-inf, INT_MIN},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(SaturatingToInt(c.value), c.whole);
    }
}

}  // namespace
}  // namespace carlot::foundation
