#include "foundation/idle_number_formatter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

namespace carlot::foundation {
namespace {

/* Writes into a caller's buffer, counting what does not fit. */
class TextWriter {
public:
    explicit TextWriter(std::span<char> out) : _out(out) {}

    void Put(char c) {
        if (_length + 1 < _out.size()) {
            _out[_length] = c;
        }
        ++_length;
    }
    void Put(std::string_view text) {
        for (char c : text) {
            Put(c);
        }
    }
    void PutDigits(uint64_t value, int minimumDigits) {
        std::array<char, 20> digits;
        int count = 0;
        do {
            digits[static_cast<size_t>(count++)] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        for (int i = count; i < minimumDigits; ++i) {
            Put('0');
        }
        while (count > 0) {
            Put(digits[static_cast<size_t>(--count)]);
        }
    }
    /* The first `length` (at most 4) of `chars`: where four more characters fit, all four are
       copied at once and the length alone says how many count, so that the copy does not
       depend on the length. */
    void PutShort(const std::array<char, 4>& chars, size_t length) {
        if (_length + chars.size() < _out.size()) {
            std::memcpy(_out.data() + _length, chars.data(), chars.size());
            _length += length;
            return;
        }
        for (size_t i = 0; i < length; ++i) {
            Put(chars[i]);
        }
    }
    /* Terminates the text and returns its full length. */
    size_t Finish() {
        if (!_out.empty()) {
            _out[std::min(_length, _out.size() - 1)] = '\0';
        }
        return _length;
    }

private:
    std::span<char> _out;
    size_t _length = 0;
};

/* A display pattern: "0.#", "0.##" or "000". */
struct Pattern {
    int minimumIntegerDigits;
    int maximumDecimals;
};
constexpr Pattern kOneDecimal{1, 1};
constexpr Pattern kTwoDecimals{1, 2};
constexpr Pattern kThreeDigits{3, 0};

constexpr int kSignificantDigits = 15;

constexpr std::array<uint64_t, 20> kTenPowers = [] {
    std::array<uint64_t, 20> powers{};
    uint64_t power = 1;
    for (uint64_t& entry : powers) {
        entry = power;
        power *= 10;
    }
    return powers;
}();

constexpr std::array<uint64_t, 24> kFivePowers = [] {
    std::array<uint64_t, 24> powers{};
    uint64_t power = 1;
    for (uint64_t& entry : powers) {
        entry = power;
        power *= 5;
    }
    return powers;
}();

/* A positive number to 15 significant digits: digits × 10^(exponent - 14), with digits in
   [10^14, 10^15). */
struct Significand {
    uint64_t digits;
    int exponent;
};

/* n / 2^shift to the nearest integer, ties to even; shift >= 1. */
uint64_t ShiftRoundingToEven(unsigned __int128 n, int shift) {
    unsigned __int128 quotient = n >> shift;
    unsigned __int128 remainder = n - (quotient << shift);
    unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    if (remainder > half || (remainder == half && (quotient & 1) != 0)) {
        ++quotient;
    }
    return static_cast<uint64_t>(quotient);
}

/* Exact for a in [1e-8, 1e14): a = M × 2^E, so a × 10^p = M × 5^p × 2^(p + E) fits 128 bits. */
Significand SignificandOfModerate(double a) {
    uint64_t bits = std::bit_cast<uint64_t>(a);
    int biased = static_cast<int>(bits >> 52);
    uint64_t mantissa = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    int binaryExponent = biased - 1075;
    // floor(log10 a) is this estimate or one more.
    int decimalExponent = ((biased - 1023) * 78913) >> 18;
    for (int attempt = 0;; ++attempt) {
        int p = kSignificantDigits - 1 - decimalExponent;
        unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * kFivePowers[p];
        int shift = p + binaryExponent;
        uint64_t digits = shift >= 0 ? static_cast<uint64_t>(scaled << shift)
                                     : ShiftRoundingToEven(scaled, -shift);
        if (digits < kTenPowers[kSignificantDigits]) {
            return {digits, decimalExponent};
        }
        if (attempt > 0) {
            // Rounded up to the next power of ten.
            return {kTenPowers[kSignificantDigits - 1], decimalExponent + 1};
        }
        ++decimalExponent;
    }
}

/* Large numbers through the C library, which rounds exactly. */
Significand SignificandOfLarge(double a) {
    std::array<char, 40> text;
    std::snprintf(text.data(), text.size(), "%.14e", a);
    Significand result{0, 0};
    size_t i = 0;
    for (; text[i] != '\0' && text[i] != 'e'; ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            result.digits = result.digits * 10 + static_cast<uint64_t>(text[i] - '0');
        }
    }
    bool negative = false;
    for (++i; text[i] != '\0'; ++i) {
        if (text[i] == '-') {
            negative = true;
        } else if (text[i] >= '0' && text[i] <= '9') {
            result.exponent = result.exponent * 10 + (text[i] - '0');
        }
    }
    result.exponent = negative ? -result.exponent : result.exponent;
    return result;
}

/* A decimal ready to print: value × 10^-decimals (a negative count of decimals appends zeros). */
struct Rounded {
    uint64_t value;
    int decimals;
};

/* The 15-digit decimal rounded half away from zero to at most `maximumDecimals` decimals. */
Rounded RoundToDecimals(const Significand& s, int maximumDecimals) {
    int fraction = kSignificantDigits - 1 - s.exponent;
    if (fraction <= maximumDecimals) {
        return {s.digits, fraction};
    }
    int drop = fraction - maximumDecimals;
    if (drop > kSignificantDigits) {
        return {0, maximumDecimals};
    }
    uint64_t kept = drop == kSignificantDigits ? 0 : s.digits / kTenPowers[drop];
    uint64_t firstDropped = (s.digits / kTenPowers[drop - 1]) % 10;
    return {kept + (firstDropped >= 5 ? 1 : 0), maximumDecimals};
}

/* |v| rounded for the pattern. */
Rounded RoundForPattern(double v, const Pattern& pattern) {
    double a = std::fabs(v);
    if (a < 1e-8) {
        // Far below the smallest decimal any pattern shows.
        return {0, 0};
    }
    Significand s = a < 1e14 ? SignificandOfModerate(a) : SignificandOfLarge(a);
    return RoundToDecimals(s, pattern.maximumDecimals);
}

void WriteRounded(TextWriter& writer, bool negative, const Rounded& rounded,
                  const Pattern& pattern) {
    if (negative && rounded.value != 0) {
        writer.Put('-');
    }
    if (rounded.decimals <= 0) {
        writer.PutDigits(rounded.value, pattern.minimumIntegerDigits + rounded.decimals);
        for (int i = 0; i < -rounded.decimals; ++i) {
            writer.Put('0');
        }
        return;
    }
    uint64_t unit = kTenPowers[rounded.decimals];
    writer.PutDigits(rounded.value / unit, pattern.minimumIntegerDigits);
    uint64_t fraction = rounded.value % unit;
    int decimals = rounded.decimals;
    while (decimals > 0 && fraction % 10 == 0) {
        fraction /= 10;
        --decimals;
    }
    if (decimals > 0) {
        writer.Put('.');
        writer.PutDigits(fraction, decimals);
    }
}

void WriteShown(TextWriter& writer, double shown, const Pattern& pattern) {
    WriteRounded(writer, shown < 0.0, RoundForPattern(shown, pattern), pattern);
}

/* By remainder: where the shown number starts (it ends ten times higher), and what brings its
   three digits before the point. */
constexpr std::array<double, 3> kShownFrom = {1.0, 10.0, 100.0};
constexpr std::array<double, 3> kToThreeDigits = {100.0, 10.0, 1.0};
/* Far more than the 6e-13 by which the shortcut's y can be off. */
constexpr double kNearAHalf = 1e-9;

/* The common case of a suffixed amount: a normal mantissa (1 to 10) shown as one of 1 to 10
   ("0.##"), 10 to 100 ("0.#") or 100 to 1000 ("000") by the remainder, which rounds to three
   significant digits "abc" shown as "a.bc", "ab.c" or "abc" with the fraction's trailing zeros
   dropped. It gives the very text of the general way (WriteShown) without its loops and
   branches on the digits; false, having written nothing, for every other shown number
   (negative, out of its range, or rounding up to the next power of ten). */
bool WriteThreeDigits(TextWriter& writer, double shown, int remainder) {
    const size_t index = static_cast<size_t>(remainder);
    if (!(shown >= kShownFrom[index] && shown < 10.0 * kShownFrom[index])) {
        return false;
    }
    // y carries the three digits before its point. The text rounds the 15 digits of `shown`
    // half away from zero there; those digits and y are both within 6e-13 of the exact value,
    // so unless y's fraction is about a half, y rounds to the same three digits. Only about a
    // half do the 15 digits themselves decide.
    const double y = shown * kToThreeDigits[index];
    uint64_t r = static_cast<uint64_t>(y);
    const double fraction = y - static_cast<double>(r);
    if (std::fabs(fraction - 0.5) > kNearAHalf) [[likely]] {
        r += fraction > 0.5 ? 1 : 0;
    } else {
        Significand s = SignificandOfModerate(shown);
        if (s.exponent != remainder) {
            return false;
        }
        constexpr uint64_t kDropped = kTenPowers[kSignificantDigits - 3];
        r = (s.digits + kDropped / 2) / kDropped;
    }
    if (r >= 1000) {
        return false;
    }
    const char a = static_cast<char>('0' + r / 100);
    const char b = static_cast<char>('0' + r / 10 % 10);
    const char c = static_cast<char>('0' + r % 10);
    std::array<char, 4> text;
    size_t length;
    if (remainder == 0) {
        text = {a, '.', b, c};
        length = c != '0' ? 4 : (b != '0' ? 3 : 1);
    } else if (remainder == 1) {
        text = {a, b, '.', c};
        length = c != '0' ? 4 : 2;
    } else {
        text = {a, b, c, '\0'};
        length = 3;
    }
    writer.PutShort(text, length);
    return true;
}

/* m × 10^e for e < 0. */
double PlainValue(double m, int e) {
    int64_t k = -int64_t{e};
    if (k > 340) {
        return 0.0;
    }
    if (k > 300) {
        return m / idle_number_detail::TenPower(300) / idle_number_detail::TenPower(k - 300);
    }
    return m / idle_number_detail::TenPower(k);
}

/* "1.23e2045": the mantissa in [1, 10) as "0.##", then the exponent. */
void WriteScientific(TextWriter& writer, const IdleNumber& number) {
    int64_t exponent = number.Exponent();
    double mantissa = idle_number_detail::ScaleToUnit(std::fabs(number.Value()), exponent);
    Rounded rounded = RoundForPattern(mantissa, kTwoDecimals);
    if (rounded.value >= 10 * kTenPowers[rounded.decimals]) {
        // 9.996 rounds to 10: show 1 with the next exponent.
        rounded = {1, 0};
        ++exponent;
    }
    WriteRounded(writer, number.IsNegative(), rounded, kTwoDecimals);
    writer.Put('e');
    if (exponent < 0) {
        writer.Put('-');
    }
    writer.PutDigits(static_cast<uint64_t>(exponent < 0 ? -exponent : exponent), 1);
}

}  // namespace

IdleNumberFormatter::IdleNumberFormatter(std::shared_ptr<const IExponentCharacterProvider> provider)
    : _provider(provider != nullptr ? std::move(provider)
                                    : std::make_shared<ExponentCharacterProvider>()) {}

const IdleNumberFormatter& IdleNumberFormatter::Default() {
    static const IdleNumberFormatter formatter(std::make_shared<ExponentCharacterProvider>());
    return formatter;
}

size_t IdleNumberFormatter::Format(const IdleNumber& number, std::span<char> out) const {
    TextWriter writer(out);
    double m = number.Value();
    int e = number.Exponent();
    if (std::isnan(m)) {
        writer.Put("NaN");
    } else if (std::isinf(m)) {
        writer.Put(m < 0.0 ? "-inf" : "inf");
    } else if (e < 0) {
        WriteShown(writer, PlainValue(m, e), kTwoDecimals);
    } else {
        std::optional<std::string_view> suffix = _provider->GetCharacter(e / 3);
        int remainder = e % 3;
        double shown = remainder == 1 ? m * 10.0 : (remainder == 0 ? m : m * 100.0);
        if (suffix.has_value() && WriteThreeDigits(writer, shown, remainder)) {
            writer.Put(*suffix);
        } else if (suffix.has_value() && std::isfinite(shown)) {
            WriteShown(
                writer, shown,
                remainder == 1 ? kOneDecimal : (remainder == 0 ? kTwoDecimals : kThreeDigits));
            writer.Put(*suffix);
        } else if (m == 0.0) {
            writer.Put('0');
        } else {
            WriteScientific(writer, number);
        }
    }
    return writer.Finish();
}

std::string IdleNumberFormatter::Format(const IdleNumber& number) const {
    Buffer buffer;
    size_t length = Format(number, buffer);
    if (length < buffer.size()) {
        return std::string(buffer.data(), length);
    }
    std::string text(length, '\0');
    Format(number, std::span<char>(text.data(), length + 1));
    return text;
}

}  // namespace carlot::foundation
