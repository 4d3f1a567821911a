#pragma once

#include <climits>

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

}  // namespace carlot::foundation
