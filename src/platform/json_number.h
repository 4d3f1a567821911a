#pragma once

#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/json.h"

namespace carlot::platform {

/* The whole number `json` holds when it is one within the int range (an integral real number
   such as 2.0 too); nothing for any other value. nlohmann's own get<int>() casts a number
   beyond the range, which is undefined, and reads 2.5 as 2. */
inline std::optional<int> JsonToInt(const Json& json) {
    if (json.is_number_unsigned()) {
        const uint64_t value = json.get<uint64_t>();
        return value <= uint64_t{INT_MAX} ? std::optional<int>(static_cast<int>(value))
                                          : std::nullopt;
    }
    if (json.is_number_integer()) {
        const int64_t value = json.get<int64_t>();
        return value >= INT_MIN && value <= INT_MAX ? std::optional<int>(static_cast<int>(value))
                                                    : std::nullopt;
    }
    if (json.is_number_float()) {
        const double value = json.get<double>();
        if (value >= INT_MIN && value <= INT_MAX && std::trunc(value) == value) {
            return static_cast<int>(value);
        }
    }
    return std::nullopt;
}

/* The number `json` holds when it is one whose magnitude is at most `bound` (so finite, and a
   float without overflow); nothing for any other value. A plain get<float>() of 1e308 is an
   out-of-range conversion. */
inline std::optional<float> JsonToBoundedFloat(const Json& json, float bound) {
    if (!json.is_number()) {
        return std::nullopt;
    }
    const double value = json.get<double>();
    if (!(std::fabs(value) <= static_cast<double>(bound))) {
        return std::nullopt;
    }
    return static_cast<float>(value);
}

/* Reads an enumeration written as its number (how Json writes enumerations): the whole number
   of `JsonToInt`, else a JSON type error naming the value. */
template <class E>
void ReadEnumNumber(const Json& json, E& out) {
    const std::optional<int> number = JsonToInt(json);
    if (!number) {
        throw Json::type_error::create(
            302, "expected a whole number within the int range, got " + json.dump(), &json);
    }
    out = static_cast<E>(*number);
}

}  // namespace carlot::platform
