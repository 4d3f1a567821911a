// The floating-point text conversions the browser build adds to its C++ library, checked against
// the native library's std::from_chars and std::to_chars.

#include "../../cmake/emscripten/floating_chars.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace carlot {
namespace {

template <class T>
void ExpectParsesLikeTheNativeLibrary(const std::string& text) {
    SCOPED_TRACE("\"" + text + "\" as " + (sizeof(T) == sizeof(float) ? "float" : "double"));
    const char* first = text.data();
    const char* last = text.data() + text.size();
    T expected = T(-7);
    T actual = T(-7);
    const std::from_chars_result native = std::from_chars(first, last, expected);
    const std::from_chars_result ours = floating_chars::Parse(first, last, actual);
    EXPECT_EQ(static_cast<int>(ours.ec), static_cast<int>(native.ec));
    EXPECT_EQ(ours.ptr - first, native.ptr - first);
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual));
    } else {
        EXPECT_EQ(std::memcmp(&actual, &expected, sizeof(T)), 0) << actual << " vs " << expected;
    }
}

TEST(FloatingCharsTest, ReadsEveryTextAsTheNativeFromChars) {
    const std::vector<std::string> texts = {
        "0",
        "-0",
        "1.5",
        "-2",
        "0.1",
        "3.4028235e38",
        "1e39",
        "1e400",
        "-1e400",
        "1e-50",
        "1e-400",
        "1.4e-45",
        "4.9e-324",
        ".5",
        "5.",
        "1e5",
        "1E-3",
        "1e",
        "1e+",
        "12abc",
        "1e5x",
        "inf",
        "-infinity",
        "INF",
        "nan",
        "NaN",
        "+1",
        " 1",
        "-",
        "",
        ".",
        "e5",
        "0x10",
        "-0x1p3",
        "00012.5000",
        "123456789012345678901234567890",
        "0.333333333333333333333333333333",
        "1.00000005960464477539",
        "16777217",
    };
    for (const std::string& text : texts) {
        ExpectParsesLikeTheNativeLibrary<float>(text);
        ExpectParsesLikeTheNativeLibrary<double>(text);
    }
}

template <class T>
void ExpectWritesLikeTheNativeLibrary(T value) {
    char expected[64];
    char actual[64];
    const std::to_chars_result native = std::to_chars(expected, expected + sizeof(expected), value);
    const std::to_chars_result ours = floating_chars::Write(actual, actual + sizeof(actual), value);
    ASSERT_EQ(ours.ec, std::errc());
    EXPECT_EQ(std::string(actual, ours.ptr), std::string(expected, native.ptr));
}

TEST(FloatingCharsTest, WritesTheShortestTextAsTheNativeToChars) {
    const std::vector<float> floats = {
        0.0f,
        -0.0f,
        1.0f,
        -2.5f,
        0.1f,
        0.3f,
        1.0f / 3.0f,
        100.0f,
        1e5f,
        123456.0f,
        1e10f,
        1234567.0f,
        0.0001f,
        0.00012f,
        1e-5f,
        FLT_MAX,
        -FLT_MAX,
        FLT_MIN,
        std::numeric_limits<float>::denorm_min(),
        16777216.0f,
        3.14159265f,
        2.5e-8f,
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
    };
    for (float value : floats) {
        SCOPED_TRACE(value);
        ExpectWritesLikeTheNativeLibrary(value);
    }
    const std::vector<double> doubles = {0.1,     1.0 / 3.0,          1e22, 1e23, 5e-324, DBL_MAX,
                                         123.456, 9007199254740993.0, 1e-7};
    for (double value : doubles) {
        SCOPED_TRACE(value);
        ExpectWritesLikeTheNativeLibrary(value);
    }
}

TEST(FloatingCharsTest, WrittenTextsReadBackToTheSameValue) {
    // Every 9973rd float bit pattern, denormals and all, through text and back.
    for (uint32_t bits = 0; bits < 0x7f800000u; bits += 9973u) {
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof(value));
        char text[64];
        const std::to_chars_result written =
            floating_chars::Write(text, text + sizeof(text), value);
        ASSERT_EQ(written.ec, std::errc());
        float back = -1.0f;
        const std::from_chars_result read = floating_chars::Parse(text, written.ptr, back);
        ASSERT_EQ(read.ec, std::errc()) << std::string(text, written.ptr);
        ASSERT_EQ(std::memcmp(&back, &value, sizeof(float)), 0) << std::string(text, written.ptr);
    }
}

TEST(FloatingCharsTest, TooSmallABufferIsRefused) {
    char text[4];
    const std::to_chars_result written = floating_chars::Write(text, text + sizeof(text), 0.123f);
    EXPECT_EQ(written.ec, std::errc::value_too_large);
}

}  // namespace
}  // namespace carlot
