#include "foundation/idle_number_formatter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "foundation/exponent_character_provider.h"
#include "foundation/idle_number.h"
#include "platform/random.h"

namespace carlot::foundation {
namespace {

TEST(ExponentCharacterProviderTest, HasTheGameSuffixesForGroupsZeroTo680) {
    ExponentCharacterProvider provider;
    const std::map<int, std::string> named = {{0, ""},    {1, "K"},   {2, "M"},    {3, "B"},
                                              {4, "T"},   {5, "aa"},  {6, "ab"},   {30, "az"},
                                              {31, "ba"}, {56, "bz"}, {655, "za"}, {680, "zz"}};
    for (const auto& [group, suffix] : named) {
        ASSERT_TRUE(provider.GetCharacter(group).has_value()) << group;
        EXPECT_EQ(*provider.GetCharacter(group), suffix) << group;
    }
    for (int i = 0; i < 26; ++i) {
        for (int j = 0; j < 26; ++j) {
            const std::string expected{static_cast<char>('a' + i), static_cast<char>('a' + j)};
            EXPECT_EQ(provider.GetCharacter(5 + 26 * i + j), expected);
        }
    }
    EXPECT_FALSE(provider.GetCharacter(681).has_value());
    EXPECT_FALSE(provider.GetCharacter(-1).has_value());
    EXPECT_FALSE(provider.GetCharacter(INT_MAX).has_value());
}

std::string Format(double m, int e) {
    return IdleNumberFormatter::Default().Format(IdleNumber(m, e));
}

TEST(IdleNumberFormatterTest, FormatsMoneyTexts) {
    struct Case {
        IdleNumber number;
        const char* text;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        // The game's reference texts.
        {IdleNumber(6), "6"},
        {IdleNumber(1234), "1.23K"},
        {IdleNumber(12345), "12.3K"},
        {IdleNumber(123456), "123K"},
        {IdleNumber(1e12), "1T"},
        {IdleNumber(1e15), "1aa"},
        {IdleNumber(0.5), "0.5"},
        {IdleNumber(9.996, 5), "1000K"},  // rounding does not move to the next suffix
        // One pattern per remainder.
        {IdleNumber(1.25, 1), "12.5"},
        {IdleNumber(1.2, 4), "12K"},
        {IdleNumber(1.5, 3), "1.5K"},
        {IdleNumber(1, 3), "1K"},
        {IdleNumber(5, 2), "500"},
        {IdleNumber(0.05, 2), "005"},  // at least three digits
        {IdleNumber(1, 6), "1M"},
        {IdleNumber(4.56, 9), "4.56B"},
        {IdleNumber(7.77, 14), "777T"},
        {IdleNumber(1, 18), "1ab"},
        {IdleNumber(1, 90), "1az"},
        {IdleNumber(1, 93), "1ba"},
        {IdleNumber(1, 2040), "1zz"},
        {IdleNumber(1, 2042), "100zz"},  // the last exponent with a suffix
        // Half away from zero, on the 15 digits a double is shown with.
        {IdleNumber(0.125), "0.13"},
        {IdleNumber(-0.125), "-0.13"},
        {IdleNumber(0.025, 1), "0.3"},
        {IdleNumber(0.025, 2), "003"},
        {IdleNumber(1.005, 0), "1.01"},  // the double is a hair below 1.005
        {IdleNumber(1, 3) + IdleNumber(5, 0), "1.01K"},
        {IdleNumber(0.285, 0), "0.29"},
        {IdleNumber(9.995, 0), "10"},
        {IdleNumber(9.994, 0), "9.99"},
        {IdleNumber(1.2345, 4), "12.3K"},
        {IdleNumber(1.2355, 4), "12.4K"},
        // Forms that are not normal show what they hold, without thousands separators.
        {IdleNumber(250, 0), "250"},
        {IdleNumber(150, 1), "1500"},
        {IdleNumber(-1000, 0), "-1000"},
        {IdleNumber(1234567.891, 0), "1234567.89"},
        {IdleNumber(1e20, 0), "100000000000000000000"},
        {IdleNumber(1.2345678901234567e20, 0), "123456789012346000000"},
        {IdleNumber(0.5, 3), "0.5K"},
        // Zero and amounts that round to zero carry no sign.
        {IdleNumber(), "0"},
        {IdleNumber(-0.0, 0), "0"},
        {IdleNumber(-0.001, 0), "0"},
        {IdleNumber(1e-12, 0), "0"},
        // Fractions stored with negative exponents show their plain value.
        {IdleNumber(5, -1), "0.5"},
        {IdleNumber(2.5, -1), "0.25"},
        {IdleNumber(5, -3), "0.01"},
        {IdleNumber(4, -3), "0"},
        {IdleNumber(-7.5, -2), "-0.08"},
        {IdleNumber(3, INT_MIN), "0"},
        // Beyond the suffix table: scientific.
        {IdleNumber(1, 2043), "1e2043"},
        {IdleNumber(1.23, 2045), "1.23e2045"},
        {IdleNumber(9.999, 2043), "1e2044"},
        {IdleNumber(150, 2050), "1.5e2052"},
        {IdleNumber(-1.5, 3000), "-1.5e3000"},
        {IdleNumber(0, 3000), "0"},
        {IdleNumber::MaxValue(), "1e2147483648"},
        {IdleNumber(DBL_MAX, 2), "1.8e310"},  // the shown number would leave the double range
        // No numbers at all.
        {IdleNumber(nan, 0), "NaN"},
        {IdleNumber(inf, 3), "inf"},
        {IdleNumber(-inf, 0), "-inf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IdleNumberFormatter::Default().Format(c.number), c.text) << ToDebugText(c.number);
        EXPECT_EQ(c.number.ToString(), c.text) << ToDebugText(c.number);
    }
}

/* At most `places` decimals the long way: the C library's 15 significant digits as a decimal
   string, then rounded half up on that string. */
std::string DecimalsByText(double v, size_t places = 2) {
    char text[64];
    std::snprintf(text, sizeof text, "%.14e", std::fabs(v));
    std::string digits{text[0]};
    digits.append(text + 2, 14);
    int exponent = std::atoi(std::strchr(text, 'e') + 1);
    std::string integer;
    std::string fraction;
    if (exponent >= 0) {
        integer = digits.substr(0, std::min<size_t>(digits.size(), exponent + 1));
        integer.resize(exponent + 1, '0');
        fraction = exponent + 1 < 15 ? digits.substr(exponent + 1) : "";
    } else {
        integer = "0";
        fraction = std::string(-exponent - 1, '0') + digits;
    }
    bool up = fraction.size() > places && fraction[places] >= '5';
    fraction.resize(std::min(fraction.size(), places), '0');
    std::string kept = integer + fraction;
    for (size_t i = kept.size(); up && i-- > 0;) {
        if (kept[i] == '9') {
            kept[i] = '0';
        } else {
            ++kept[i];
            up = false;
        }
    }
    if (up) {
        kept.insert(kept.begin(), '1');
    }
    std::string whole = kept.substr(0, kept.size() - fraction.size());
    std::string decimals = kept.substr(kept.size() - fraction.size());
    while (!decimals.empty() && decimals.back() == '0') {
        decimals.pop_back();
    }
    while (whole.size() > 1 && whole.front() == '0') {
        whole.erase(whole.begin());
    }
    std::string result = decimals.empty() ? whole : whole + "." + decimals;
    return v < 0 && result != "0" ? "-" + result : result;
}

TEST(IdleNumberFormatterTest, DigitsMatchTheLibraryOverTheWholeRange) {
    platform::Random random(2024);
    for (int i = 0; i < 50000; ++i) {
        double magnitude = std::pow(10.0, random.Range(-6, 18));
        double v =
            magnitude * (1.0 + random.Range(0, 1 << 30) / static_cast<double>(1 << 30) * 9.0);
        if (random.Range(0, 4) == 0) {
            v = -v;
        }
        // Exponent 0 shows the mantissa itself as "0.##".
        ASSERT_EQ(Format(v, 0), DecimalsByText(v)) << std::scientific << v;
    }
}

/* Suffixed amounts, by remainder of the exponent: the mantissa (or ten or a hundred times it)
   with two, one or no decimals, then the group's suffix; mantissas of any digits and ones a hair
   either side of a rounding half ("1.005", "2.345", "9.995"), where the 15 digits decide. */
TEST(IdleNumberFormatterTest, SuffixedDigitsMatchTheLibraryForEveryRemainder) {
    platform::Random random(77);
    ExponentCharacterProvider suffixes;
    for (int i = 0; i < 60000; ++i) {
        double m = 1.0 + random.Range(0, 1 << 30) / static_cast<double>(1 << 30) * 9.0;
        if (i % 2 == 1) {
            // Three digits and a half: every pattern rounds there.
            m = (random.Range(100, 1000) + 0.5) / 100.0;
            for (int step = random.Range(-3, 4); step != 0; step += step < 0 ? 1 : -1) {
                m = std::nextafter(m, step < 0 ? 0.0 : 10.0);
            }
        }
        const int e = random.Range(0, 2043);
        const int remainder = e % 3;
        const double shown = remainder == 1 ? m * 10.0 : (remainder == 0 ? m : m * 100.0);
        const std::string expected = DecimalsByText(shown, static_cast<size_t>(2 - remainder)) +
                                     std::string(*suffixes.GetCharacter(e / 3));
        ASSERT_EQ(Format(m, e), expected) << std::setprecision(17) << m << " E" << e;
    }
}

TEST(IdleNumberFormatterTest, WritesIntoACallerBufferWithoutOverrunning) {
    const IdleNumberFormatter& formatter = IdleNumberFormatter::Default();
    const IdleNumber number(1234);

    IdleNumberFormatter::Buffer buffer;
    ASSERT_EQ(formatter.Format(number, buffer), 5u);
    EXPECT_STREQ(buffer.data(), "1.23K");

    std::array<char, 6> exact;
    EXPECT_EQ(formatter.Format(number, exact), 5u);
    EXPECT_STREQ(exact.data(), "1.23K");

    std::array<char, 5> shortBuffer;
    shortBuffer.fill('#');
    EXPECT_EQ(formatter.Format(number, shortBuffer), 5u);  // the full length, cut short
    EXPECT_STREQ(shortBuffer.data(), "1.23");

    std::array<char, 8> guarded;
    guarded.fill('#');
    EXPECT_EQ(formatter.Format(number, std::span<char>(guarded.data(), 3)), 5u);
    EXPECT_STREQ(guarded.data(), "1.");
    EXPECT_EQ(guarded[3], '#') << "wrote past the end of the span";

    EXPECT_EQ(formatter.Format(number, std::span<char>()), 5u);

    // The longest built-in text fits the buffer type.
    const IdleNumber longest(-DBL_MAX, 0);
    EXPECT_EQ(formatter.Format(longest, buffer), formatter.Format(longest).size());
    EXPECT_LT(formatter.Format(longest).size(), IdleNumberFormatter::kBufferSize);
    EXPECT_EQ(formatter.Format(longest).size(), 310u);
}

/* A suffix table of one's own: words for thousands, nothing beyond. */
class WordProvider final : public IExponentCharacterProvider {
public:
    explicit WordProvider(std::string thousands) : _thousands(std::move(thousands)) {}
    std::optional<std::string_view> GetCharacter(int exponent) const override {
        if (exponent == 0) {
            return std::string_view();
        }
        if (exponent == 1) {
            return std::string_view(_thousands);
        }
        return std::nullopt;
    }

private:
    std::string _thousands;
};

TEST(IdleNumberFormatterTest, UsesTheSuffixTableItIsGiven) {
    IdleNumberFormatter words(std::make_shared<WordProvider>(" thousand"));
    EXPECT_EQ(words.Format(IdleNumber(1.5, 3)), "1.5 thousand");
    EXPECT_EQ(words.Format(IdleNumber(7)), "7");
    EXPECT_EQ(words.Format(IdleNumber(1, 6)), "1e6");  // no suffix for the group

    // A text longer than the buffer type still comes out whole as a string.
    const std::string longSuffix(500, 'x');
    IdleNumberFormatter wordy(std::make_shared<WordProvider>(longSuffix));
    EXPECT_EQ(wordy.Format(IdleNumber(2, 3)), "2" + longSuffix);

    IdleNumberFormatter fallback(nullptr);
    EXPECT_EQ(fallback.Format(IdleNumber(1, 15)), "1aa");
    EXPECT_EQ(&IdleNumberFormatter::Default(), &IdleNumberFormatter::Default());
}

}  // namespace
}  // namespace carlot::foundation
