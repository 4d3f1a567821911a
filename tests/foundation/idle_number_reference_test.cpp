#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "foundation/idle_number.h"
#include "platform/random.h"
#include "support/reference_idle_number.h"

namespace carlot::foundation {
namespace {

/* Bit for bit: the mantissas' bits (so -0 and +0 differ, and NaNs must match) and the
   exponents. */
bool SameBits(const IdleNumber& a, const IdleNumber& b) {
    return std::bit_cast<uint64_t>(a.Value()) == std::bit_cast<uint64_t>(b.Value()) &&
           a.Exponent() == b.Exponent();
}

/* Numbers of every kind the arithmetic meets, drawn from seeded families: amounts as a lot
   makes them, exponents far apart, round prices, mantissas within a hair of a power of ten,
   numbers that are not normal, negative and small ones, the edges of the int and double ranges,
   and raw bit patterns (NaN, infinities, subnormals included). */
class Draw {
public:
    explicit Draw(uint64_t seed) : _random(seed) {}

    IdleNumber Next() {
        switch (_random.Range(0, 10)) {
            case 0:  // an amount of the game
                return IdleNumber(Unit(), _random.Range(0, 60));
            case 1:  // any normal number
                return IdleNumber(Unit(), _random.Range(-400, 400));
            case 2:  // a round price or a plain count
                return IdleNumber(static_cast<double>(_random.Range(0, 100000)) / 4.0,
                                  _random.Range(0, 30));
            case 3: {  // a few ulps from a power of ten
                double power = std::pow(10.0, _random.Range(-20, 309));
                int64_t bits = static_cast<int64_t>(std::bit_cast<uint64_t>(power));
                bits += _random.Range(-3, 4);
                return IdleNumber(std::bit_cast<double>(static_cast<uint64_t>(bits)),
                                  _random.Range(-5, 40));
            }
            case 4:  // not normal: a big or small mantissa
                return IdleNumber(Unit() * std::pow(10.0, _random.Range(-30, 30)),
                                  _random.Range(-50, 50));
            case 5:  // negative
                return IdleNumber(-Unit() * std::pow(10.0, _random.Range(-3, 3)),
                                  _random.Range(0, 320));
            case 6: {  // the edges of the ranges
                const double mantissas[] = {0.0,     -0.0,         DBL_MAX, -DBL_MAX,
                                            DBL_MIN, DBL_TRUE_MIN, 1.0,     9.999999999999998,
                                            10.0,    0.1};
                const int exponents[] = {0,           1,           -1,  INT_MAX, INT_MIN,
                                         INT_MAX - 1, INT_MIN + 1, 308, -308,    2042};
                return IdleNumber(mantissas[_random.Range(0, 10)], exponents[_random.Range(0, 10)]);
            }
            case 7: {  // raw bits
                uint64_t bits = _random.Next();
                return IdleNumber(std::bit_cast<double>(bits), static_cast<int>(_random.Next()));
            }
            case 8:  // below 1 with a positive exponent
                return IdleNumber(Unit() / 10.0 * std::pow(10.0, -_random.Range(0, 20)),
                                  _random.Range(1, 40));
            default:  // close to another amount of the game: differences cancel
                return IdleNumber(1.0 + static_cast<double>(_random.Range(0, 16)) * 0x1p-52,
                                  _random.Range(0, 14));
        }
    }

private:
    /* A mantissa in [1, 10) with all 53 bits in use. */
    double Unit() {
        double fraction = static_cast<double>(_random.Next() >> 11) * 0x1p-53;
        return 1.0 + 9.0 * fraction;
    }

    platform::Random _random;
};

TEST(IdleNumberReferenceTest, ArithmeticComparisonAndNormalisationMatchTheReferenceBitForBit) {
    constexpr int kPairs = 1000000;
    Draw draw(20261225);
    int64_t checked = 0;
    for (int i = 0; i < kPairs; ++i) {
        const IdleNumber a = draw.Next();
        const IdleNumber b = draw.Next();
        struct Result {
            const char* operation;
            IdleNumber fast;
            IdleNumber reference;
        };
        const Result results[] = {
            {"+", a + b, test::reference::Add(a, b)},
            {"-", a - b, test::reference::Sub(a, b)},
            {"*", a * b, test::reference::Mul(a, b)},
            {"/", a / b, test::reference::Div(a, b)},
            {"normalised", a.Normalized(), test::reference::Normalized(a)},
        };
        for (const Result& r : results) {
            ASSERT_TRUE(SameBits(r.fast, r.reference))
                << ToDebugText(a) << " " << r.operation << " " << ToDebugText(b) << ": "
                << ToDebugText(r.fast) << " against " << ToDebugText(r.reference);
        }
        ASSERT_EQ(a.CompareTo(b), test::reference::CompareTo(a, b))
            << ToDebugText(a) << " against " << ToDebugText(b);
        checked += 6;
    }
    EXPECT_EQ(checked, 6 * int64_t{kPairs});
}

TEST(IdleNumberReferenceTest, ParsingMatchesTheReferenceBitForBit) {
    platform::Random random(4242);
    const char* const pieces[] = {"",  "-", "+", ".",  "E", "e",  " ",
                                  "0", "1", "9", "00", "x", "E-", "\t"};
    for (int i = 0; i < 200000; ++i) {
        std::string text;
        const int form = random.Range(0, 3);
        if (form == 2) {
            // Long runs of digits either side of the point and long exponents: around 19
            // digits, 2^53, 22 decimals and the int range.
            auto run = [&random](int length) {
                std::string digits;
                for (int k = 0; k < length; ++k) {
                    digits += static_cast<char>('0' + random.Range(0, 10));
                }
                return digits;
            };
            text = (random.Range(0, 4) == 0 ? "-" : "") + run(random.Range(0, 21));
            if (random.Range(0, 2) == 0) {
                text += "." + run(random.Range(0, 25));
            }
            if (random.Range(0, 2) == 0) {
                text += (random.Range(0, 2) == 0 ? "E-" : "E") + run(random.Range(0, 12));
            }
        } else if (form == 0) {
            // A table's form: digits, a point and more digits, an exponent.
            text = std::to_string(random.Range(0, 1000000));
            if (random.Range(0, 2) == 0) {
                text += "." + std::to_string(random.Range(0, 100000));
            }
            if (random.Range(0, 2) == 0) {
                text += "E" + std::to_string(random.Range(-400, 400));
            }
        } else {
            // Anything made of number-like pieces, well formed or not.
            const int count = random.Range(1, 8);
            for (int k = 0; k < count; ++k) {
                text += pieces[random.Range(0, 14)];
            }
        }
        IdleNumber fast;
        IdleNumber reference;
        const bool fastRead = IdleNumber::TryParse(text, fast);
        const bool referenceRead = test::reference::TryParse(text, reference);
        ASSERT_EQ(fastRead, referenceRead) << '"' << text << '"';
        ASSERT_TRUE(SameBits(fast, reference)) << '"' << text << '"';
    }
}

}  // namespace
}  // namespace carlot::foundation
