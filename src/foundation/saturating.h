#pragma once

#include <climits>
#include <cmath>

namespace carlot::foundation {

/* a + b held at the ends of the int range instead of overflowing: counters read from the store
   (play sessions, seconds, the level index) can hold any int a save was edited to. */
constexpr int SaturatingAdd(int a, int b) {
    int sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? INT_MAX : INT_MIN;
    }
    return sum;
}

/* The whole part of `value` held at the ends of the int range (NaN reads 0): a table's number
   may be any finite value, and a plain cast of one beyond the range is undefined. */
inline int SaturatingToInt(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 2147483648.0) {
        return INT_MAX;
    }
    if (value <= -2147483649.0) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

}  // namespace carlot::foundation
