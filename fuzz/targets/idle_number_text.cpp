/* Idle-number text as the design tables write it ("1.5E3"), and arithmetic on what it reads. */

#include "foundation/idle_number.h"
#include "fuzz_support.h"

using carlot::foundation::IdleNumber;

namespace {

/* The number a text reads as, checked against its other readers; nothing when refused. */
std::optional<IdleNumber> Read(const std::string& text) {
    IdleNumber number;
    if (!IdleNumber::TryParse(text, number)) {
        FUZZ_CHECK(number == IdleNumber());
        FUZZ_CHECK(IdleNumber::Parse(text) == IdleNumber());
        return std::nullopt;
    }
    FUZZ_CHECK(number.IsValid());
    FUZZ_CHECK(IdleNumber::Parse(text) == number);
    // The stored form reads back exactly.
    const IdleNumber stored = carlot::platform::Json(number).get<IdleNumber>();
    FUZZ_CHECK(stored == number);
    // What the debug text shows parses back to the same number.
    IdleNumber again;
    FUZZ_CHECK(IdleNumber::TryParse(carlot::foundation::ToDebugText(number), again));
    FUZZ_CHECK(again == number);
    FUZZ_CHECK(!number.ToString().empty());
    return number;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    carlot::fuzz::QuietLogs();
    carlot::fuzz::InputParts input(data, size);
    const std::optional<IdleNumber> a = Read(input.TakeString(64));
    const std::optional<IdleNumber> b = Read(input.TakeRest());
    if (!a || !b) {
        return 0;
    }
    // Arithmetic on finite numbers gives finite, normal numbers.
    for (const IdleNumber& result : {*a + *b, *a - *b, *a * *b, *a / *b}) {
        FUZZ_CHECK(result.IsValid());
        FUZZ_CHECK(result.Normalized() == result);
        FUZZ_CHECK(!result.ToString().empty());
    }
    // The order is one: never both ways, and equal numbers neither way.
    FUZZ_CHECK(!(*a < *b && *b < *a));
    FUZZ_CHECK(!(*a < *a));
    if (*a == *b) {
        FUZZ_CHECK(!(*a < *b) && !(*b < *a));
    }
    return 0;
}
