/*
 * Exercises IdleNumber, a mantissa and a power-of-ten exponent, through construction, arithmetic,
 * comparison, hashing, conversion to float, parsing and JSON. Fixed cases sit in tables that a
 * loop walks, while seeded random runs compare results with an independent source: the slow
 * formulas in by_definition, strtod, or plain integers. Expected values meet actual ones mainly in
 * SameNumber, which tolerates no rounding difference, so a change in the order of floating-point
 * steps can fail a test even when the amount looks the same. The one-argument constructor
 * normalises and the two-argument one stores what it gets, and many cases rely on that to build
 * operands that are not in normal form.
 */
#include "foundation/idle_number.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/log.h"
#include "platform/random.h"

namespace carlot::foundation {
namespace {

// NaN compares unequal even to itself, so expectations built from it go through std::isnan,
// IsValid or CompareTo rather than a plain equality check.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

/* The arithmetic written out the slow way, straight from its definition (log10 and pow on every
   call), to check the table-driven implementation against bit for bit. */
namespace by_definition {

// Worth m times ten to the power e. It holds no invariant, so the formulas below can pass
// unnormalised intermediate results straight to Normalize without any of IdleNumber's own logic
// touching them.
struct Raw {
    double m;
    int e;
};

// Mantissas of 10 or more drop by whole decades in one step; those below 1 climb one decade at a
// time until they reach 1 or the exponent reaches 0. So {250, 0} has log10 of about 2.4, k is 2,
// and it becomes {2.5, 2}, while {0.05, 3} goes through {0.5, 2} to {5, 1}. A negative mantissa
// cannot reach 1 and runs down to exponent 0: {-5, 2} becomes {-500, 0}.
Raw Normalize(Raw n) {
    if (std::isnan(n.m)) {
        return n;
    }
    if (n.m >= 10.0) {
        double log = std::log10(n.m);
        // An infinite mantissa has an infinite log10, and converting that to int would be
        // undefined behaviour. With INT_MIN instead, the power below is 0 and infinity divided by
        // 0 stays infinite.
        int k = std::isinf(log) ? INT_MIN : static_cast<int>(std::trunc(log));
        // One division by the whole power rounds once. Dividing by ten k times would round k times
        // and could end on different last bits.
        n.m = n.m / std::pow(10.0, k);
        n.e += k;
    }
    // The exponent must start at 1 or more because the loop stops on reaching exactly 0; from a
    // negative exponent it would count away from its end. That is why {0.5, -3} is left as it is.
    if (n.m < 1.0 && n.e >= 1) {
        do {
            n.m *= 10.0;
            n.e -= 1;
        } while (!(n.m >= 1.0) && n.e != 0);
    }
    return n;
}

// Scales b to a's exponent, even when b is the larger. For {5, 0} + {1, 3} the factor is 1 / 10^-3
// = 1000, the sum is {1005, 0} and Normalize turns it into {1.005, 3}. Multiplying by the
// reciprocal, rather than dividing by the power, is part of the definition because the two can
// round differently.
Raw Add(Raw a, Raw b) {
    if (a.e == b.e) {
        return Normalize({a.m + b.m, a.e});
    }
    return Normalize({a.m + b.m * (1.0 / std::pow(10.0, a.e - b.e)), a.e});
}

// Unlike Add, this scales the left operand to the right one's exponent. For {6, 0} - {2.5, 1} it
// computes 6 * 0.1 - 2.5 = -1.9 with exponent 1, and Normalize moves the negative result to {-19,
// 0}.
Raw Sub(Raw a, Raw b) {
    if (a.e == b.e) {
        return Normalize({a.m - b.m, a.e});
    }
    return Normalize({a.m * (1.0 / std::pow(10.0, b.e - a.e)) - b.m, b.e});
}

// {2, 3} times {5, 2} is {10, 5} before Normalize and {1, 6} after it. The exponents are added as
// plain ints, so callers must keep them well inside the int range.
Raw Mul(Raw a, Raw b) {
    return Normalize({a.m * b.m, a.e + b.e});
}

// A quotient below 1 is lifted only while its exponent is positive: {1, 3} / {4, 0} gives {0.25,
// 3} and then {2.5, 2}, but {1, 0} / {2, 3} stays at {0.5, -3}.
Raw Div(Raw a, Raw b) {
    return Normalize({a.m / b.m, a.e - b.e});
}

}  // namespace by_definition

// Copies the stored fields without normalising, so the definition starts from exactly the operands
// the operators saw.
by_definition::Raw ToRaw(const IdleNumber& n) {
    return {n.Value(), n.Exponent()};
}

/* Same mantissa bits (zero of either sign counts as zero) and same exponent. */
::testing::AssertionResult SameNumber(const IdleNumber& actual, double m, int e) {
    // The mantissas are compared without tolerance, and NaN needs its own branch because == is
    // false for it.
    bool same = actual.Exponent() == e &&
                (actual.Value() == m || (std::isnan(m) && std::isnan(actual.Value())));
    if (same) {
        return ::testing::AssertionSuccess();
    }
    char expected[64];
    // Seventeen significant digits tell any two doubles apart, so a mismatch in the last bit is
    // visible in the message.
    std::snprintf(expected, sizeof expected, "%.17gE%d", m, e);
    return ::testing::AssertionFailure()
           << "got " << ToDebugText(actual) << ", expected " << expected;
}

// Gives a mantissa from 1 up to 9.999999 in steps of a millionth, which is normal at any exponent.
// Range leaves out its upper bound, hence the + 1 that lets maxExponent itself occur. The mantissa
// is drawn in a statement of its own, which fixes the order of the two draws for a given seed.
IdleNumber RandomUnitNumber(platform::Random& random, int minExponent, int maxExponent) {
    double mantissa = random.Range(1000000, 10000000) / 1000000.0;
    return IdleNumber(mantissa, random.Range(minExponent, maxExponent + 1));
}

// --- Construction and normalisation -------------------------------------------------------------

TEST(IdleNumberTest, ConstructionFromAValueNormalisesFromAMantissaAndExponentKeeps) {
    struct Case {
        IdleNumber number;
        double m;
        int e;
    };
    // The match is exact, so the mantissa for 99.99 is written as the division that normalising
    // performs; the literal 9.999 might differ from it in the last bit.
    const Case cases[] = {
        {IdleNumber(1234), 1.234, 3},
        {IdleNumber(0.5), 0.5, 0},
        {IdleNumber(0), 0.0, 0},
        {IdleNumber(6), 6.0, 0},
        {IdleNumber(1e12), 1.0, 12},
        {IdleNumber(-1000), -1000.0, 0},  // a negative value keeps exponent 0
        {IdleNumber(10), 1.0, 1},
        {IdleNumber(99.99), 99.99 / 10.0, 1},
        {IdleNumber(5, 3), 5.0, 3},
        {IdleNumber(250, 0), 250.0, 0},  // not normal, kept
        {IdleNumber(0.05, 3), 0.05, 3},
        {IdleNumber(), 0.0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(SameNumber(c.number, c.m, c.e));
    }
    // The largest double in normal form. Dividing it by 10^308 may round, which is why its
    // mantissa is checked within a few units in the last place.
    EXPECT_EQ(IdleNumber::MaxDouble().Exponent(), 308);
    EXPECT_DOUBLE_EQ(IdleNumber::MaxDouble().Value(), 1.7976931348623157);
    // The mantissa is the last double before 10 and the exponent the last int, so no normal number
    // can be larger. Saturating results end here.
    EXPECT_EQ(IdleNumber::MaxValue().Value(), std::nextafter(10.0, 0.0));
    EXPECT_EQ(IdleNumber::MaxValue().Exponent(), INT_MAX);
}

TEST(IdleNumberTest, NormalizeBringsMantissasIntoNormalForm) {
    struct Case {
        IdleNumber input;
        double m;
        int e;
    };
    // The row {0.001, 2} shows the exponent running out first: 0.01 with exponent 1, then 0.1 with
    // exponent 0, where it stops short of 1. The last row would need an exponent of INT_MAX + 2
    // and is capped instead of wrapping to a negative one.
    const Case cases[] = {
        {IdleNumber(250, 0), 2.5, 2},    // as parsed from "250"
        {IdleNumber(150, 1), 1.5, 3},    // as parsed from "150E1"
        {IdleNumber(0.05, 3), 5.0, 1},   // below 1 with an exponent moves up
        {IdleNumber(0.5, 0), 0.5, 0},    // below 1 with exponent 0 is normal
        {IdleNumber(-5, 2), -500.0, 0},  // a negative value moves down to exponent 0
        {IdleNumber(0.001, 2), 0.1, 0},  // the exponent reaches 0 first
        {IdleNumber(0, 7), 0.0, 0},      // zero is 0 with exponent 0
        {IdleNumber(-0.0, 3), 0.0, 0},   // whatever its sign
        {IdleNumber(0.5, -3), 0.5, -3},  // negative exponents are only moved up from >= 10
        {IdleNumber(3, -5), 3.0, -5},    // normal already
        {IdleNumber(2.5, 4), 2.5, 4},    // normal already
        {IdleNumber(150, INT_MAX), IdleNumber::MaxValue().Value(), INT_MAX},  // saturates
    };
    for (const Case& c : cases) {
        // The order matters: Normalized is tried first and the copy checked for being untouched,
        // because Normalize afterwards overwrites it.
        IdleNumber copy = c.input;
        EXPECT_TRUE(SameNumber(copy.Normalized(), c.m, c.e));
        EXPECT_TRUE(SameNumber(copy, c.input.Value(), c.input.Exponent()))
            << "Normalized changed the number itself";
        EXPECT_TRUE(SameNumber(copy.Normalize(), c.m, c.e));
        EXPECT_TRUE(SameNumber(copy, c.m, c.e)) << "Normalize works in place";
    }
    // A mantissa that is no number is left as it is.
    EXPECT_TRUE(std::isnan(IdleNumber(kNaN, 4).Normalized().Value()));
    EXPECT_EQ(IdleNumber(kNaN, 4).Normalized().Exponent(), 4);
    // Only the mantissa is pinned for infinity; the exponent that comes with it is left open.
    EXPECT_EQ(IdleNumber(kInf, 4).Normalized().Value(), kInf);
}

TEST(IdleNumberTest, NormalisationMatchesTheLog10DefinitionAtEveryPowerOfTen) {
    // Around each power of ten the decade is decided the way log10 decides it.
    int mismatches = 0;
    // 10^308 is the largest power of ten a double can hold. Just below a power, log10 can round up
    // to the whole number k. The definition then divides too far, gets a mantissa slightly under
    // 1, and its climbing loop brings it back to just under 10 with exponent k - 1. That detour
    // can leave other last bits than a direct division by 10^(k - 1), so a faster implementation
    // has to reproduce it.
    for (int k = 1; k <= 308; ++k) {
        double power = std::pow(10.0, k);
        double probes[] = {power,
                           std::nextafter(power, 0.0),
                           std::nextafter(power, kInf),
                           std::nextafter(std::nextafter(power, 0.0), 0.0),
                           power * (1.0 - 1e-13),
                           power * (1.0 + 1e-13),
                           power * (1.0 - 2e-12),
                           power * (1.0 + 2e-12),
                           power * 3.7};
        for (double probe : probes) {
            // At k = 308 the probe of 3.7 times the power overflows to infinity, which has no
            // decade to compare.
            if (!(probe <= DBL_MAX)) {
                continue;
            }
            by_definition::Raw expected = by_definition::Normalize({probe, 0});
            if (!SameNumber(IdleNumber(probe), expected.m, expected.e)) {
                ADD_FAILURE() << "IdleNumber(" << probe << ") "
                              << SameNumber(IdleNumber(probe), expected.m, expected.e).message();
                ++mismatches;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// --- Arithmetic ---------------------------------------------------------------------------------

TEST(IdleNumberTest, ArithmeticCases) {
    enum class Op { Add, Sub, Mul, Div };
    struct Case {
        IdleNumber a;
        Op op;
        IdleNumber b;
        double m;
        int e;
    };
    // The expected forms follow the normal form: 9E2 + 2E2 is 11E2 and becomes 1.1E3, while 5E3 -
    // 6E3 is -1E3 and, being negative, is stored as -1000 with exponent 0.
    const Case cases[] = {
        {IdleNumber(5, 3), Op::Sub, IdleNumber(5, 3), 0.0, 0},
        {IdleNumber(5, 3), Op::Sub, IdleNumber(6, 3), -1000.0, 0},
        {IdleNumber(1, 3), Op::Add, IdleNumber(5, 0), 1.005, 3},
        {IdleNumber(5, 0), Op::Add, IdleNumber(1, 3), 1.005, 3},
        {IdleNumber(2, 3), Op::Mul, IdleNumber(5, 2), 1.0, 6},
        {IdleNumber(1, 3), Op::Div, IdleNumber(4, 0), 2.5, 2},
        // Income against a balance.
        {IdleNumber(1.5, 2), Op::Add, IdleNumber(2.5, 2), 4.0, 2},
        {IdleNumber(9, 2), Op::Add, IdleNumber(2, 2), 1.1, 3},
        {IdleNumber(2.5, 6), Op::Sub, IdleNumber(5, 5), 2.0, 6},
        {IdleNumber(1, 6), Op::Sub, IdleNumber(1, 0), 9.99999, 5},
        {IdleNumber(6), Op::Sub, IdleNumber(2.5, 1), -19.0, 0},
        {IdleNumber(4, 3), Op::Mul, IdleNumber(2.5, 0), 1.0, 4},
        {IdleNumber(3, 0), Op::Div, IdleNumber(4, 0), 0.75, 0},
        {IdleNumber(1, 0), Op::Div, IdleNumber(2, 3), 0.5, -3},  // left as the division gives it
        {IdleNumber(5, 0), Op::Div, IdleNumber(1, 1), 5.0, -1},
        // Operands that are not normal give normal results.
        {IdleNumber(250, 0), Op::Add, IdleNumber(0, 0), 2.5, 2},
        {IdleNumber(150, 1), Op::Mul, IdleNumber(1, 0), 1.5, 3},
    };
    for (const Case& c : cases) {
        IdleNumber viaOperator;
        IdleNumber viaName;
        // A compound operator changes its left operand, so it works on a copy and the table row
        // stays usable for the other two spellings.
        IdleNumber compound = c.a;
        switch (c.op) {
            case Op::Add:
                viaOperator = c.a + c.b;
                viaName = IdleNumber::Add(c.a, c.b);
                compound += c.b;
                break;
            case Op::Sub:
                viaOperator = c.a - c.b;
                viaName = IdleNumber::Sub(c.a, c.b);
                compound -= c.b;
                break;
            case Op::Mul:
                viaOperator = c.a * c.b;
                viaName = IdleNumber::Mul(c.a, c.b);
                compound *= c.b;
                break;
            case Op::Div:
                viaOperator = c.a / c.b;
                viaName = IdleNumber::Div(c.a, c.b);
                compound /= c.b;
                break;
        }
        // The operation appears in the trace as its position in the enum: 0 for Add, 1 for Sub, 2
        // for Mul and 3 for Div.
        SCOPED_TRACE(ToDebugText(c.a) + " op " + std::to_string(static_cast<int>(c.op)) + " " +
                     ToDebugText(c.b));
        EXPECT_EQ(viaOperator.Exponent(), c.e);
        // Decimal literals such as 1.005 need not equal the rounded result, so the operator's
        // mantissa gets a few units of tolerance. The named function and the compound operator
        // must then match the operator exactly.
        EXPECT_DOUBLE_EQ(viaOperator.Value(), c.m);
        EXPECT_TRUE(SameNumber(viaName, viaOperator.Value(), viaOperator.Exponent()));
        EXPECT_TRUE(SameNumber(compound, viaOperator.Value(), viaOperator.Exponent()));
    }
}

TEST(IdleNumberTest, ArithmeticMatchesItsDefinitionBitForBit) {
    platform::Random random(0x1d1e);
    int checked = 0;
    int mismatches = 0;
    // Counts each comparison but reports only the first ten mismatches in full, so a systematic
    // error does not flood the log; the total is checked once after the loop.
    auto check = [&](const char* name, const IdleNumber& a, const IdleNumber& b,
                     const IdleNumber& actual, by_definition::Raw expected) {
        ++checked;
        // The definition's loop does not run for negative exponents, so it would leave a zero such
        // as {0, -3} as it is, where IdleNumber gives exponent 0.
        if (expected.m == 0.0) {
            expected = {0.0, 0};  // zero always comes out as 0 with exponent 0
        }
        ::testing::AssertionResult same = SameNumber(actual, expected.m, expected.e);
        if (!same && ++mismatches <= 10) {
            ADD_FAILURE() << ToDebugText(a) << " " << name << " " << ToDebugText(b) << ": "
                          << same.message();
        }
    };
    for (int i = 0; i < 40000; ++i) {
        IdleNumber a = RandomUnitNumber(random, 0, 40);
        // Keeping b within 14 decades of a lets both operands reach the digits of a sum, as a
        // double carries between 15 and 17 of them. Much further apart, the smaller one would
        // vanish in rounding and the check would prove little.
        IdleNumber b = RandomUnitNumber(random, std::max(0, a.Exponent() - 14), a.Exponent() + 14);
        switch (random.Range(0, 4)) {
            case 0:  // not normal: an integer mantissa as design tables give it
                a = IdleNumber(random.Range(1, 100000), random.Range(0, 6));
                break;
            case 1:  // a fraction
                b = IdleNumber(random.Range(1, 1000) / 1000.0, b.Exponent());
                break;
            case 2:  // negative exponents from earlier divisions
                b = RandomUnitNumber(random, -12, 12);
                break;
            default:
                break;
        }
        check("+", a, b, a + b, by_definition::Add(ToRaw(a), ToRaw(b)));
        check("-", a, b, a - b, by_definition::Sub(ToRaw(a), ToRaw(b)));
        // This is not just the previous check with its sign flipped: subtraction works at the
        // right operand's exponent, so swapping the operands changes which one is scaled and
        // rounded.
        check("-", b, a, b - a, by_definition::Sub(ToRaw(b), ToRaw(a)));
        check("*", a, b, a * b, by_definition::Mul(ToRaw(a), ToRaw(b)));
        check("/", a, b, a / b, by_definition::Div(ToRaw(a), ToRaw(b)));
        double plain = a.Value() * std::pow(10.0, random.Range(0, 30));
        // Tests the one-argument constructor on its own, with values spread over 30 decades. The
        // first two IdleNumbers only supply text for the failure message.
        check("from", IdleNumber(plain, 0), IdleNumber(), IdleNumber(plain),
              by_definition::Normalize({plain, 0}));
    }
    EXPECT_EQ(mismatches, 0) << "of " << checked;
}

// Results beyond the double or int range, division by zero and numbers that are no numbers.
TEST(IdleNumberTest, ResultsStayFiniteAtTheEdges) {
    enum class Op { Add, Sub, Mul, Div };
    struct Case {
        const char* what;
        IdleNumber a;
        Op op;
        IdleNumber b;
        double m;
        int e;
    };
    const IdleNumber max = IdleNumber::MaxValue();
    // A positive result too large for the exponent becomes MaxValue, and a quotient whose exponent
    // would fall below INT_MIN becomes zero. Negative results are limited sooner: their normal
    // form has exponent 0, so 1 - 1E400 would need a mantissa of -1e400 and stops at -DBL_MAX. In
    // the sum of two 1.5e308 the plain mantissa sum leaves the double range, yet the result must
    // be 3E308.
    const Case cases[] = {
        {"division by zero gives zero", IdleNumber(5, 0), Op::Div, IdleNumber(0, 0), 0.0, 0},
        {"zero by zero", IdleNumber(0, 0), Op::Div, IdleNumber(0, 0), 0.0, 0},
        {"negative by zero", IdleNumber(-5, 0), Op::Div, IdleNumber(0, 9), 0.0, 0},
        {"by negative zero", IdleNumber(5, 7), Op::Div, IdleNumber(-0.0, 0), 0.0, 0},
        {"product past the exponent range", max, Op::Mul, IdleNumber(2, 0), max.Value(), INT_MAX},
        {"sum past the exponent range", max, Op::Add, max, max.Value(), INT_MAX},
        {"exponents that overflow an int", IdleNumber(5, INT_MAX), Op::Mul, IdleNumber(5, 10),
         max.Value(), INT_MAX},
        {"quotient below the exponent range", IdleNumber(1, INT_MIN), Op::Div, IdleNumber(1, 10),
         0.0, 0},
        {"mantissas past the double range", IdleNumber(1.5e308, 0), Op::Add, IdleNumber(1.5e308, 0),
         3.0, 308},
        {"product of large mantissas", IdleNumber(1e200, 0), Op::Mul, IdleNumber(1e200, 0), 1.0,
         400},
        {"quotient of extreme mantissas", IdleNumber(1e300, 0), Op::Div, IdleNumber(1e-10, 0), 1.0,
         310},
        {"adding something far larger", IdleNumber(1, 0), Op::Add, IdleNumber(1, 400), 1.0, 400},
        {"adding something far smaller", IdleNumber(1, 400), Op::Add, IdleNumber(1, 0), 1.0, 400},
        {"subtracting something far larger saturates negative", IdleNumber(1, 0), Op::Sub,
         IdleNumber(1, 400), -DBL_MAX, 0},
        {"a zero with a far exponent does not swallow the other operand", IdleNumber(0, 400),
         Op::Add, IdleNumber(5, 0), 5.0, 0},
        {"subtracting such a zero", IdleNumber(5, 0), Op::Sub, IdleNumber(0, 400), 5.0, 0},
        {"exponents far apart across the int range", IdleNumber(1, INT_MAX), Op::Sub,
         IdleNumber(1, INT_MIN), 1.0, INT_MAX},
    };
    for (const Case& c : cases) {
        IdleNumber result;
        switch (c.op) {
            case Op::Add:
                result = c.a + c.b;
                break;
            case Op::Sub:
                result = c.a - c.b;
                break;
            case Op::Mul:
                result = c.a * c.b;
                break;
            case Op::Div:
                result = c.a / c.b;
                break;
        }
        EXPECT_TRUE(result.IsValid()) << c.what;
        EXPECT_EQ(result.Exponent(), c.e) << c.what;
        EXPECT_DOUBLE_EQ(result.Value(), c.m) << c.what;
    }
}

TEST(IdleNumberTest, InvalidOperandsGiveInvalidResults) {
    const IdleNumber invalid[] = {IdleNumber(kNaN, 0), IdleNumber(kInf, 3), IdleNumber(-kInf, 0)};
    const IdleNumber valid = IdleNumber(2.5, 3);
    for (const IdleNumber& bad : invalid) {
        EXPECT_FALSE(bad.IsValid());
        // Being invalid wins over the other rules. A valid number divided by infinity would be 0
        // in plain doubles, and division by zero gives 0 for valid operands, but here both must
        // come out invalid.
        for (const IdleNumber& result :
             {bad + valid, valid + bad, bad - valid, valid - bad, bad * valid, valid * bad,
              bad / valid, valid / bad, bad * IdleNumber(), bad / IdleNumber()}) {
            EXPECT_FALSE(result.IsValid()) << ToDebugText(bad) << " gave " << ToDebugText(result);
        }
    }
    EXPECT_TRUE(valid.IsValid());
    EXPECT_TRUE(IdleNumber::MaxValue().IsValid());
    EXPECT_TRUE(IdleNumber(-3).IsNegative());
    // The sign bit alone does not make a number negative, and the exponent has no say in whether
    // it is zero.
    EXPECT_FALSE(IdleNumber(-0.0, 0).IsNegative());
    EXPECT_TRUE(IdleNumber(0, 5).IsZero());
}

// --- Comparison ---------------------------------------------------------------------------------

TEST(IdleNumberTest, CompareOrdersByValueWhateverTheForm) {
    struct Case {
        IdleNumber a;
        IdleNumber b;
        int order;
    };
    // Neither field can decide alone when a form is not normal. 1e-300 with exponent 400 is worth
    // 1e100, so it is above 1E99 but below 2E100 although its exponent is the larger both times.
    // NaN gets a fixed place below the other numbers and level with itself, which keeps the order
    // usable for sorting.
    const Case cases[] = {
        {IdleNumber(9.99, 2), IdleNumber(1, 3), -1},  // the exponent decides
        {IdleNumber(1.5, 3), IdleNumber(1.2, 3), 1},
        {IdleNumber(0.5, 0), IdleNumber(1, 0), -1},
        {IdleNumber(-1000, 0), IdleNumber(0.5, 0), -1},
        {IdleNumber(250, 0), IdleNumber(1.5, 2), 1},  // "250" parsed against 150
        {IdleNumber(250, 0), IdleNumber(2.5, 2), 0},
        {IdleNumber(250, 0), IdleNumber(3, 2), -1},
        {IdleNumber(std::nextafter(250.0, 0.0), 0), IdleNumber(2.5, 2), -1},  // exact, no rounding
        {IdleNumber(123, 0), IdleNumber(1.23, 2), 1},  // the double 1.23 is a hair below 1.23
        {IdleNumber(0.05, 3), IdleNumber(4, 1), 1},    // 50 against 40
        {IdleNumber(150, 1), IdleNumber(1.5, 3), 0},
        {IdleNumber(-5, 0), IdleNumber(3, -1), -1},
        {IdleNumber(0, 0), IdleNumber(2.5, -3), -1},
        {IdleNumber(0, 5), IdleNumber(0, 0), 0},
        {IdleNumber(-1000, 0), IdleNumber(-1, 2), -1},
        {IdleNumber(-50, 1), IdleNumber(-500, 0), 0},
        {IdleNumber(1e-300, 400), IdleNumber(1, 99), 1},  // 1e100 against 1e99, far exponents
        {IdleNumber(1e-300, 400), IdleNumber(2, 100), -1},
        {IdleNumber(kNaN, 0), IdleNumber(-1000, 0), -1},
        {IdleNumber(kNaN, 0), IdleNumber(kNaN, 3), 0},
        {IdleNumber(kInf, 0), IdleNumber::MaxValue(), 1},
        {IdleNumber(-kInf, 0), IdleNumber(-DBL_MAX, 0), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToDebugText(c.a) + " against " + ToDebugText(c.b));
        EXPECT_EQ(c.a.CompareTo(c.b), c.order);
        // Swapping the operands must flip the sign. The four relational operators follow CompareTo
        // for NaN as well, so they differ from the same operators on doubles, where NaN makes each
        // of them false.
        EXPECT_EQ(c.b.CompareTo(c.a), -c.order);
        EXPECT_EQ(c.a < c.b, c.order < 0);
        EXPECT_EQ(c.a <= c.b, c.order <= 0);
        EXPECT_EQ(c.a > c.b, c.order > 0);
        EXPECT_EQ(c.a >= c.b, c.order >= 0);
    }
}

TEST(IdleNumberTest, NormalNumbersCompareByExponentFirst) {
    platform::Random random(77);
    auto randomNormal = [&random]() {
        switch (random.Range(0, 4)) {
            case 0:
                // Values from -100 to 0.999 at exponent 0, which is the normal form of negative
                // numbers and fractions. Because they share that lowest exponent here, comparing
                // exponents first still orders them below larger amounts.
                return IdleNumber(random.Range(-100000, 1000) / 1000.0, 0);  // below 1
            default:
                return RandomUnitNumber(random, 0, 30);
        }
    };
    for (int i = 0; i < 20000; ++i) {
        IdleNumber a = randomNormal();
        // One pair in eight is the same number twice, since two independent draws would seldom be
        // equal.
        IdleNumber b = random.Range(0, 8) == 0 ? a : randomNormal();
        // Valid for normal numbers only: 250E0 against 1.5E2 would come out as smaller by this
        // rule, though it is worth more.
        int byRule = a.Exponent() != b.Exponent()
                         ? (a.Exponent() < b.Exponent() ? -1 : 1)
                         : (a.Value() < b.Value() ? -1 : (a.Value() > b.Value() ? 1 : 0));
        ASSERT_EQ(a.CompareTo(b), byRule) << ToDebugText(a) << " against " << ToDebugText(b);
    }
}

TEST(IdleNumberTest, AnyFormOfAnAmountSortsByWhatItIsWorth) {
    // Whole amounts written raw ("250"), normalised, with a shifted exponent or negative.
    platform::Random random(1234);
    // Writes 250, for example, as 250E0, 2.5E2, 0.25E3 or 25000E-2, picked at random.
    auto form = [&random](long long amount) {
        double value = static_cast<double>(amount);
        switch (random.Range(0, 4)) {
            case 0:
                return IdleNumber(value, 0);
            case 1:
                return IdleNumber(value);
            case 2:
                return IdleNumber(value / 1000.0, 3);
            default:
                return IdleNumber(value * 100.0, -2);
        }
    };
    for (int i = 0; i < 20000; ++i) {
        long long x = random.Range(-2000000, 2000000);
        // A quarter of the pairs lie at most 2 apart, where a sloppy comparison would slip. The
        // rounding in the divided forms is far smaller than the gap of 1 between different
        // amounts, so their order is still certain.
        long long y =
            random.Range(0, 4) == 0 ? x + random.Range(-2, 3) : random.Range(-2000000, 2000000);
        IdleNumber a = form(x);
        IdleNumber b = form(y);
        int expected = x < y ? -1 : (x > y ? 1 : 0);
        if (expected == 0) {
            continue;  // different forms of one amount may differ in the last bit
        }
        ASSERT_EQ(a.CompareTo(b), expected) << ToDebugText(a) << " against " << ToDebugText(b);
    }
}

TEST(IdleNumberTest, ABalanceIsNeverOverdrawnByAPriceFromATable) {
    IdleNumber balance(1.5, 2);  // 150
    const IdleNumber price = IdleNumber::Parse("250");
    ASSERT_EQ(price.Value(), 250.0);  // parsing keeps the table's form
    // The balance is stored as 1.5E2 and the price as 250E0. Looking at exponents first would call
    // 150 the larger and let the subtraction push the balance to -100.
    if (balance >= price) {
        balance -= price;
    }
    EXPECT_TRUE(SameNumber(balance, 1.5, 2));
    balance += IdleNumber(1.2, 2);  // 270
    ASSERT_TRUE(balance >= price);
    // 270 - 250 is 20, stored as 2E1.
    balance -= price;
    EXPECT_FALSE(balance.IsNegative());
    EXPECT_DOUBLE_EQ(balance.Value(), 2.0);
    EXPECT_EQ(balance.Exponent(), 1);
}

// --- Equality and hashing -----------------------------------------------------------------------

TEST(IdleNumberTest, EqualityIsExactOnBothFields) {
    struct Case {
        IdleNumber a;
        IdleNumber b;
        bool equal;
    };
    // Equality is stricter than CompareTo: 250E0 and 2.5E2 compare as 0 but are not equal, so they
    // also count as separate keys in a hashed container.
    const Case cases[] = {
        {IdleNumber(1.5, 3), IdleNumber(1.5, 3), true},
        {IdleNumber(1.5, 3), IdleNumber(1.5, 4), false},
        {IdleNumber(1.5, 3), IdleNumber(std::nextafter(1.5, 2.0), 3), false},
        {IdleNumber(250, 0), IdleNumber(2.5, 2), false},  // worth the same, stored differently
        {IdleNumber(0.0, 0), IdleNumber(-0.0, 0), true},
        {IdleNumber(kNaN, 0), IdleNumber(kNaN, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToDebugText(c.a) + " and " + ToDebugText(c.b));
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
        EXPECT_EQ(c.a.Equals(c.b), c.equal);
        if (c.equal) {
            // Containers need equal numbers to hash alike. The pair 0.0 and -0.0 is the delicate
            // one, as the two are equal but differ in their bits.
            EXPECT_EQ(std::hash<IdleNumber>{}(c.a), std::hash<IdleNumber>{}(c.b));
        }
    }
    // Unequal numbers may share a hash in general; these two checks show that both the exponent
    // and the mantissa feed into it.
    EXPECT_NE(IdleNumber(1.5, 3).GetHashCode(), IdleNumber(1.5, 4).GetHashCode());
    EXPECT_NE(IdleNumber(1.5, 3).GetHashCode(), IdleNumber(1.6, 3).GetHashCode());

    std::unordered_set<IdleNumber> prices{IdleNumber(1.5, 3), IdleNumber(1.5, 3),
                                          IdleNumber(1.5, 4), IdleNumber(0.0, 0),
                                          IdleNumber(-0.0, 0)};
    // Five entries leave three: the repeated 1.5E3 and the second zero are dropped.
    EXPECT_EQ(prices.size(), 3u);
}

// --- Conversion ---------------------------------------------------------------------------------

TEST(IdleNumberTest, ToFloat) {
    struct Case {
        IdleNumber number;
        float expected;
    };
    // 2e38 still fits a float, whose limit is about 3.4e38, and 1e39 does not. For 0E50 the
    // single-precision power is already infinite, and infinity times 0 would be NaN, so zero must
    // be handled apart from the multiplication.
    const Case cases[] = {
        {IdleNumber(1.5, 3), 1500.0f}, {IdleNumber(0.5, 0), 0.5f},
        {IdleNumber(5, -1), 0.5f},     {IdleNumber(-1000, 0), -1000.0f},
        {IdleNumber(2, 38), 2e38f},    {IdleNumber(1, 39), std::numeric_limits<float>::infinity()},
        {IdleNumber(0, 50), 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.number.ToFloat(), c.expected) << ToDebugText(c.number);
    }
    // Single-precision power first, exactly as a float pipeline would compute it.
    const float power = std::pow(10.0f, 11.0f);
    // 10^11 is the first power of ten a float cannot hold exactly, since 5^11 = 48828125 needs
    // more than 24 bits. A power taken in double precision could therefore give a different float.
    EXPECT_EQ(IdleNumber(3.3, 11).ToFloat(), static_cast<float>(static_cast<double>(power) * 3.3));
}

// --- Parsing ------------------------------------------------------------------------------------

TEST(IdleNumberTest, ParseReadsTableTextWithoutNormalising) {
    struct Case {
        const char* text;
        double m;
        int e;
    };
    // The capital E separates mantissa from exponent, so "2.5e-1E4" is 0.25 with exponent 4. A
    // mantissa too small for a double, as in "1e-400", is accepted as 0. Both ends of the int
    // range are valid exponents.
    const Case cases[] = {
        {"1.5E3", 1.5, 3},
        {"250", 250.0, 0},
        {"150E1", 150.0, 1},
        {"-3.25", -3.25, 0},
        {"+7", 7.0, 0},
        {" 7E2 ", 7.0, 2},
        {"7 E 2\r", 7.0, 2},  // blanks around either part, a line end from a table
        {"2e3", 2000.0, 0},   // a lower-case e belongs to the mantissa
        {"2.5e-1E4", 0.25, 4},
        {"1E-5", 1.0, -5},
        {"1E+5", 1.0, 5},
        {".5", 0.5, 0},
        {"5.", 5.0, 0},
        {"0", 0.0, 0},
        {"-0", 0.0, 0},
        {"0E12", 0.0, 12},
        {"0.000001", 1e-6, 0},
        {"000123.4500", 123.45, 0},
        {"12345678901234567890", 12345678901234567890.0, 0},
        {"0.1000000000000000055511151231257827", 0.1, 0},
        {"9007199254740993", 9007199254740992.0, 0},  // 2^53 + 1 rounds to even
        {"1e-400", 0.0, 0},
        {"1.7976931348623157e308", DBL_MAX, 0},
        {"1E2147483647", 1.0, INT_MAX},
        {"1E-2147483648", 1.0, INT_MIN},
    };
    for (const Case& c : cases) {
        IdleNumber parsed;
        EXPECT_TRUE(IdleNumber::TryParse(c.text, parsed)) << c.text;
        EXPECT_TRUE(SameNumber(parsed, c.m, c.e)) << c.text;
        EXPECT_TRUE(SameNumber(IdleNumber::Parse(c.text), c.m, c.e)) << c.text;
    }
}

TEST(IdleNumberTest, TextThatIsNoNumberReadsAsZeroWithAWarning) {
    // Overflow is refused where underflow is not: "1e400" has no finite mantissa, and
    // "1E2147483648" lies one past INT_MAX.
    const char* texts[] = {"",      "   ", "abc", "1.5E", "E3",    "1,5",           "1.2.3",
                           "1E2E3", "1e",  "NaN", "inf",  "1E3.5", "1E99999999999", "1e400",
                           "--1",   "1 2", "-",   ".",    "0x10",  "1E2147483648",  "1 000"};
    for (const char* text : texts) {
        // Starts at a value other than zero to show that a failed TryParse overwrites its output
        // instead of leaving it alone.
        IdleNumber out(7, 7);
        EXPECT_FALSE(IdleNumber::TryParse(text, out)) << '"' << text << '"';
        EXPECT_TRUE(SameNumber(out, 0.0, 0)) << '"' << text << '"';

        // Capturing starts after the TryParse call, so the single warning counted, which must
        // quote the text, belongs to Parse.
        platform::LogCapture log(platform::LogLevel::Warning);
        EXPECT_TRUE(SameNumber(IdleNumber::Parse(text), 0.0, 0)) << '"' << text << '"';
        EXPECT_EQ(log.Count(platform::LogLevel::Warning), 1) << '"' << text << '"';
        EXPECT_TRUE(log.Contains(std::string("\"") + text + "\"")) << '"' << text << '"';
    }
}

TEST(IdleNumberTest, ParsedMantissasAreTheNearestDouble) {
    // Random decimal texts against the C library's correctly rounded reading.
    platform::Random random(99);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        int integerDigits = random.Range(0, 22);
        int fractionDigits = random.Range(0, 22);
        for (int d = 0; d < integerDigits; ++d) {
            text.push_back(static_cast<char>('0' + random.Range(0, 10)));
        }
        // Guarantees at least one digit: with no integer digits drawn, a point and one or more
        // decimals follow, because empty text and a lone point are refused.
        if (fractionDigits > 0 || integerDigits == 0) {
            text.push_back('.');
            for (int d = 0; d < std::max(fractionDigits, 1); ++d) {
                text.push_back(static_cast<char>('0' + random.Range(0, 10)));
            }
        }
        if (random.Range(0, 3) == 0) {
            // The lower-case e keeps this power inside the mantissa, so strtod can read the same
            // text and its result compares directly with Value().
            text += "e" + std::to_string(random.Range(-30, 31));
        }
        IdleNumber parsed;
        ASSERT_TRUE(IdleNumber::TryParse(text, parsed)) << text;
        ASSERT_EQ(parsed.Value(), std::strtod(text.c_str(), nullptr)) << text;
    }
}

// --- Stored form --------------------------------------------------------------------------------

TEST(IdleNumberTest, JsonFormHasBothFieldsInOrder) {
    platform::Json json = IdleNumber(1.5, 3);
    EXPECT_EQ(json.dump(), R"({"m_value":1.5,"m_exponent":3})");

    platform::Random random(5);
    for (int i = 0; i < 1000; ++i) {
        // Unless 7 divides the number evenly, the quotient fills the mantissa's bits, so the round
        // trip passes only if the text carries full precision. Large mantissas must also come back
        // without being normalised.
        IdleNumber original(random.Range(1, 1 << 30) / 7.0, random.Range(-400, 3000));
        IdleNumber read = platform::Json::parse(platform::Json(original).dump()).get<IdleNumber>();
        ASSERT_TRUE(SameNumber(read, original.Value(), original.Exponent()));
    }
}

TEST(IdleNumberTest, JsonReadingToleratesMissingKeysAndWideExponents) {
    struct Case {
        const char* json;
        double m;
        int e;
    };
    // Missing keys read as 0, and a whole exponent written as 3.0 is accepted. Exponents outside
    // the int range are clamped to its nearer end: the last one is 2^64 - 1, which would turn into
    // -1 if it were merely cast to a signed type.
    const Case cases[] = {
        {R"({"m_value":2.5,"m_exponent":7})", 2.5, 7},
        {R"({"m_exponent":7,"m_value":2.5})", 2.5, 7},
        {R"({})", 0.0, 0},
        {R"({"m_value":4})", 4.0, 0},
        {R"({"m_value":4,"m_exponent":3.0})", 4.0, 3},
        {R"({"m_value":4,"m_exponent":1e20})", 4.0, INT_MAX},
        {R"({"m_value":4,"m_exponent":-1e20})", 4.0, INT_MIN},
        {R"({"m_value":4,"m_exponent":99999999999})", 4.0, INT_MAX},
        {R"({"m_value":4,"m_exponent":18446744073709551615})", 4.0, INT_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(SameNumber(platform::Json::parse(c.json).get<IdleNumber>(), c.m, c.e))
            << c.json;
    }
    // A mantissa that was no number is written as null and read back as no number.
    const IdleNumber broken(std::numeric_limits<double>::quiet_NaN(), 2);
    IdleNumber reread = platform::Json::parse(platform::Json(broken).dump()).get<IdleNumber>();
    // The exponent survives although the mantissa does not, so the number stays recognisable as
    // invalid instead of turning into a plausible zero.
    EXPECT_FALSE(reread.IsValid());
    EXPECT_EQ(reread.Exponent(), 2);
    // A field of the wrong type is an error like in every other record.
    EXPECT_THROW(platform::Json::parse(R"({"m_value":"many"})").get<IdleNumber>(),
                 platform::Json::type_error);
}

struct Wallet {
    IdleNumber cash;
    int level = 0;
};
// Supplies the conversions between Wallet and Json that the test below uses; a field left off this
// list would not be part of the record.
CARLOT_JSON_RECORD(Wallet, cash, level)

TEST(IdleNumberTest, NestsInRecords) {
    Wallet wallet{IdleNumber(4.5, 6), 3};
    platform::Json json = wallet;
    EXPECT_EQ(json.dump(), R"({"cash":{"m_value":4.5,"m_exponent":6},"level":3})");
    // The text has no cash key, so the nested number must keep its default of 0 with exponent 0
    // rather than make the read fail.
    Wallet read = platform::Json::parse(R"({"level":2})").get<Wallet>();
    EXPECT_TRUE(SameNumber(read.cash, 0.0, 0));
    EXPECT_EQ(json.get<Wallet>().cash, wallet.cash);
}

}  // namespace
}  // namespace carlot::foundation
