#pragma once

#include <array>
#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "platform/json.h"

namespace carlot::foundation {

/* An amount of money: mantissa × 10^exponent, so balances, prices and costs can grow far beyond
   any integer type.

   Normal form: 1 <= mantissa < 10, or exponent 0 with any mantissa below 1 (zero and negative
   amounts included). Construction from a mantissa and an exponent and parsing keep what they are
   given; construction from a plain value and every arithmetic result are normalised.

   Arithmetic on finite numbers always gives a finite number: a result beyond the largest
   exponent saturates at `MaxValue()`, a negative result beyond the double range at
   -DBL_MAX (exponent 0), a result below the smallest exponent is zero, and dividing by zero gives
   zero (never extra money). A number that is not valid (NaN or infinite mantissa, only possible
   by constructing one) makes every result it takes part in not valid, so `IsValid()` catches it
   downstream. */
class IdleNumber {
public:
    /* Zero. */
    constexpr IdleNumber() = default;
    /* The value with exponent 0, normalised: IdleNumber(1234) is 1.234 with exponent 3. */
    explicit IdleNumber(double value);
    /* Exactly the given mantissa and exponent, not normalised. */
    constexpr IdleNumber(double value, int exponent) : m_value(value), m_exponent(exponent) {}

    /* Reads design-table text: a decimal number ("250", "1.5", "-3", ".5", "2e3"), optionally
       followed by an upper-case E and an integer exponent ("1.5E3" is 1.5 with exponent 3).
       Blanks around either part are allowed. Not normalised: "150E1" is 150 with exponent 1.
       Text that is not of this form, or whose number does not fit a double or an int, is
       logged as a warning and read as zero. */
    static IdleNumber Parse(std::string_view value);
    /* As `Parse`, but reports bad text by returning false (and setting `out` to zero) instead of
       logging. */
    static bool TryParse(std::string_view text, IdleNumber& out);

    /* The largest finite double, normalised: 1.7976931348623157 with exponent 308. */
    static const IdleNumber& MaxDouble();
    /* The largest number arithmetic can produce: the mantissa just below 10 with the largest
       exponent. Overflowing results saturate here. */
    static constexpr IdleNumber MaxValue() { return IdleNumber(0x1.3ffffffffffffp+3, INT_MAX); }

    /* The mantissa. */
    double Value() const { return m_value; }
    /* The decimal exponent. */
    int Exponent() const { return m_exponent; }
    /* A normalised copy; this number is unchanged. */
    IdleNumber Normalized() const;
    /* Normalises this number in place and returns it. A NaN or infinite mantissa is left as it
       is. */
    IdleNumber& Normalize();

    /* False when the mantissa is NaN or infinite; such a number is no amount of money. */
    bool IsValid() const;
    /* True for amounts below zero (for example a balance that was overdrawn). */
    bool IsNegative() const { return m_value < 0.0; }
    /* True for zero, whatever the exponent. */
    bool IsZero() const { return m_value == 0.0; }

    static IdleNumber Add(const IdleNumber& a, const IdleNumber& b);
    static IdleNumber Sub(const IdleNumber& a, const IdleNumber& b);
    static IdleNumber Mul(const IdleNumber& a, const IdleNumber& b);
    static IdleNumber Div(const IdleNumber& a, const IdleNumber& b);

    /* Orders by value: negative, zero, positive, then by size; a NaN mantissa sorts below every
       other number. Two normal numbers with exponents of at least 0 compare by exponent first
       and mantissa second, and a number that is not normal (such as "250" as parsed, mantissa
       250 with exponent 0) still compares by what it is worth. Numbers with exponents up to 22
       apart are compared exactly. */
    int CompareTo(const IdleNumber& other) const;
    /* Same exponent and same mantissa (no tolerance); 250 with exponent 0 and 2.5 with exponent
       2 are worth the same but are not equal. */
    bool Equals(const IdleNumber& other) const {
        return m_exponent == other.m_exponent && m_value == other.m_value;
    }
    /* Combines the hashes of the mantissa and the exponent; equal numbers hash alike. */
    size_t GetHashCode() const;

    /* The value as a float: 10^exponent in single precision times the mantissa; exponents
       above 38 give infinity. */
    float ToFloat() const;
    /* The display text, as `IdleNumberFormatter::Default()` formats it. */
    std::string ToString() const;

    friend IdleNumber operator+(const IdleNumber& a, const IdleNumber& b) { return Add(a, b); }
    friend IdleNumber operator-(const IdleNumber& a, const IdleNumber& b) { return Sub(a, b); }
    friend IdleNumber operator*(const IdleNumber& a, const IdleNumber& b) { return Mul(a, b); }
    friend IdleNumber operator/(const IdleNumber& a, const IdleNumber& b) { return Div(a, b); }
    IdleNumber& operator+=(const IdleNumber& other) { return *this = Add(*this, other); }
    IdleNumber& operator-=(const IdleNumber& other) { return *this = Sub(*this, other); }
    IdleNumber& operator*=(const IdleNumber& other) { return *this = Mul(*this, other); }
    IdleNumber& operator/=(const IdleNumber& other) { return *this = Div(*this, other); }

    friend bool operator==(const IdleNumber& a, const IdleNumber& b) { return a.Equals(b); }
    friend bool operator!=(const IdleNumber& a, const IdleNumber& b) { return !a.Equals(b); }
    friend bool operator<(const IdleNumber& a, const IdleNumber& b) { return a.CompareTo(b) < 0; }
    friend bool operator<=(const IdleNumber& a, const IdleNumber& b) { return a.CompareTo(b) <= 0; }
    friend bool operator>(const IdleNumber& a, const IdleNumber& b) { return a.CompareTo(b) > 0; }
    friend bool operator>=(const IdleNumber& a, const IdleNumber& b) { return a.CompareTo(b) >= 0; }

private:
    double m_value = 0.0;
    int m_exponent = 0;
};

/* Stored form: {"m_value": mantissa, "m_exponent": exponent}, in that order. A missing key reads
   as 0; an exponent beyond the int range is clamped; a null mantissa (JSON's way of writing a NaN
   or infinite one) reads as NaN, so `IsValid()` rejects it. A key of another type throws
   platform::Json::type_error, as for every other record. */
void to_json(platform::Json& json, const IdleNumber& number);
void from_json(const platform::Json& json, IdleNumber& number);

/* Debug text for logs and test failures: the mantissa in full precision and the exponent, in the
   form `Parse` reads back ("1.5E3"). */
std::string ToDebugText(const IdleNumber& number);
void PrintTo(const IdleNumber& number, std::ostream* out);

namespace idle_number_detail {

/* 10^k as std::pow(10.0, k) computes it, from a table filled once; like pow, k far out of range
   gives infinity or zero. */
double TenPower(int64_t k);
/* For finite x > 0: the mantissa of x in [1, 10); adds x's decimal exponent to `exponent`. */
double ScaleToUnit(double x, int64_t& exponent);

// The arithmetic's common case is worked out here, in the header, so that it is compiled into
// its callers; what it does not take goes to the functions of idle_number.cpp.

/* Beyond ±kPowerLimit, pow(10, k) is infinity or zero; the table ends there. */
inline constexpr int kPowerLimit = 350;
/* Decades of a positive double: 10^0 up to 10^308, plus the infinite 10^309. */
inline constexpr int kDecades = 310;
/* Binades of the doubles from 1 up to the largest finite one: [2^b, 2^(b+1)) for b = 0..1023. */
inline constexpr int kBinades = 1024;

/* What normalisation needs to know about the numbers in [2^b, 2^(b+1)) (one binade); one cache
   line each, so a lookup is one shift and one line. */
struct alignas(64) Binade {
    /* The power of ten inside the binade, if there is one (else infinity): below it the decade
       is `decade`, from it on decade + 1. */
    double threshold;
    /* 10^decade and 10^(decade + 1), the divisors below and from the threshold on; indexed
       rather than chosen by a branch, which mantissas would make unpredictable. */
    std::array<double, 2> divisor;
    /* Mantissas in [bandLow, bandHigh] lie within a hair of a power of ten: there log10 itself
       must decide. */
    double bandLow;
    double bandHigh;
    int decade;
};

/* Powers of ten computed once with std::pow, so a table entry is exactly the power the
   arithmetic is defined with; and the decade boundaries that normalisation looks up. */
struct TenPowers {
    std::array<double, 2 * kPowerLimit + 1> power{};
    std::array<double, 2 * kPowerLimit + 1> inverse{};
    /* trunc(log10(10^k)) for the table's 10^k, which a libm may round below k. */
    std::array<int, kDecades> logOfPower{};
    std::array<Binade, kBinades> binades{};

    TenPowers();
    double Power(int64_t k) const {
        k = k < -kPowerLimit ? -kPowerLimit : (k > kPowerLimit ? kPowerLimit : k);
        return power[static_cast<size_t>(k + kPowerLimit)];
    }
    double Inverse(int64_t k) const {
        // A branch rather than clamping: exponents of amounts that meet are rarely that far
        // apart, and the clamp would lengthen every sum's chain of dependent steps.
        uint64_t index = static_cast<uint64_t>(k + kPowerLimit);
        if (index <= 2 * kPowerLimit) [[likely]] {
            return inverse[index];
        }
        return k < 0 ? inverse.front() : inverse.back();
    }
};

/* The tables, filled before any other static initialiser runs. */
extern const TenPowers kTenPowers;

/* 1 from the binade's power of ten on, else 0: the decade of m is binade.decade plus this. */
inline size_t UpperDecade(const Binade& binade, double m) {
    return m >= binade.threshold ? 1 : 0;
}

/* True when m keeps clear of every power of ten, so its decade is beyond doubt (bitwise, not
   short-circuit: neither comparison is worth a branch). */
inline bool ClearOfPowers(const Binade& binade, double m) {
    return (m < binade.bandLow) | (m > binade.bandHigh);
}

/* The normalisation of m × 10^e, quick for the common case: a mantissa of at least 1 that lies
   clear of every power of ten, so trunc(log10) is read off its binade. Within [1, 10) dividing
   by 10^0 changes nothing, so there is no branch on the size of the mantissa. False for
   everything else (zero, negative, below 1, not finite, near a power of ten, exponent out of
   range), which callers send the full way. */
[[gnu::always_inline]] inline bool NormalisedQuickly(double m, int64_t e, IdleNumber& out) {
    // Positive, at least 1 and finite: the biased binary exponent is 1023 to 2046.
    uint64_t b = (std::bit_cast<uint64_t>(m) >> 52) - 1023;
    if (b >= kBinades) [[unlikely]] {
        return false;
    }
    const Binade& binade = kTenPowers.binades[b];
    size_t upper = UpperDecade(binade, m);
    int64_t exponent = e + binade.decade + static_cast<int64_t>(upper);
    bool fits = (exponent >= INT_MIN) & (exponent <= INT_MAX);
    if (!(ClearOfPowers(binade, m) & fits)) [[unlikely]] {
        return false;
    }
    // The divisor picked by index: a branch on the mantissa would be mispredicted half of the
    // time.
    out = IdleNumber(m / binade.divisor[upper], static_cast<int>(exponent));
    return true;
}

/* A sum or difference (mantissa m with exponent e, as computed) that the quick normalisation
   does not take: a negative or small result, a result beyond the double range, an operand that
   is no number. */
[[gnu::noinline]] IdleNumber SumAtTheEdges(const IdleNumber& a, const IdleNumber& b, int bSign,
                                           double m, int e);
/* The same for products and quotients. */
[[gnu::noinline]] IdleNumber ProductAtTheEdges(const IdleNumber& a, const IdleNumber& b,
                                               bool divide, double m, int64_t e);
/* CompareTo for numbers of which at least one mantissa lies outside [1, 10). */
[[gnu::noinline]] int CompareOutsideUnits(const IdleNumber& a, const IdleNumber& b);

}  // namespace idle_number_detail

inline IdleNumber IdleNumber::Add(const IdleNumber& a, const IdleNumber& b) {
    // Equal exponents need no case of their own: 1 / 10^0 is exactly 1.
    double m = a.m_value + b.m_value * idle_number_detail::kTenPowers.Inverse(
                                           int64_t{a.m_exponent} - b.m_exponent);
    IdleNumber result;
    if (idle_number_detail::NormalisedQuickly(m, a.m_exponent, result)) [[likely]] {
        return result;
    }
    return idle_number_detail::SumAtTheEdges(a, b, 1, m, a.m_exponent);
}

inline IdleNumber IdleNumber::Sub(const IdleNumber& a, const IdleNumber& b) {
    double m =
        a.m_value * idle_number_detail::kTenPowers.Inverse(int64_t{b.m_exponent} - a.m_exponent) -
        b.m_value;
    IdleNumber result;
    if (idle_number_detail::NormalisedQuickly(m, b.m_exponent, result)) [[likely]] {
        return result;
    }
    return idle_number_detail::SumAtTheEdges(a, b, -1, m, b.m_exponent);
}

inline IdleNumber IdleNumber::Mul(const IdleNumber& a, const IdleNumber& b) {
    double m = a.m_value * b.m_value;
    int64_t e = int64_t{a.m_exponent} + b.m_exponent;
    IdleNumber result;
    if (idle_number_detail::NormalisedQuickly(m, e, result)) [[likely]] {
        return result;
    }
    return idle_number_detail::ProductAtTheEdges(a, b, false, m, e);
}

inline IdleNumber IdleNumber::Div(const IdleNumber& a, const IdleNumber& b) {
    // Division by zero and operands that are no numbers give zero, infinity or NaN here, none
    // of which the quick way takes, so they all reach the edge handling.
    double m = a.m_value / b.m_value;
    int64_t e = int64_t{a.m_exponent} - b.m_exponent;
    IdleNumber result;
    if (idle_number_detail::NormalisedQuickly(m, e, result)) [[likely]] {
        return result;
    }
    return idle_number_detail::ProductAtTheEdges(a, b, true, m, e);
}

inline int IdleNumber::CompareTo(const IdleNumber& other) const {
    auto unit = [](double m) { return m >= 1.0 && m < 10.0; };
    if (unit(m_value) && unit(other.m_value)) [[likely]] {
        // Both in [1, 10): the exponent decides, then the mantissa (selected, not branched on).
        int byExponent = (m_exponent > other.m_exponent) - (m_exponent < other.m_exponent);
        int byMantissa = (m_value > other.m_value) - (m_value < other.m_value);
        return byExponent != 0 ? byExponent : byMantissa;
    }
    return idle_number_detail::CompareOutsideUnits(*this, other);
}

}  // namespace carlot::foundation

namespace std {

template <>
struct hash<carlot::foundation::IdleNumber> {
    size_t operator()(const carlot::foundation::IdleNumber& number) const noexcept {
        return number.GetHashCode();
    }
};

}  // namespace std
