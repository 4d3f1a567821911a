#pragma once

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

}  // namespace idle_number_detail

}  // namespace carlot::foundation

namespace std {

template <>
struct hash<carlot::foundation::IdleNumber> {
    size_t operator()(const carlot::foundation::IdleNumber& number) const noexcept {
        return number.GetHashCode();
    }
};

}  // namespace std
