#include "foundation/idle_number.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <utility>

#include "foundation/idle_number_formatter.h"
#include "platform/log.h"

namespace carlot::foundation {
namespace {

/* Within this relative distance of a power of ten, log10 itself decides the decade, so results
   match the log10 definition bit for bit; elsewhere the table decides it without a call. */
constexpr double kDecadeBand = 1e-12;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

using idle_number_detail::Binade;
using idle_number_detail::kBinades;
using idle_number_detail::kDecades;
using idle_number_detail::kPowerLimit;
using idle_number_detail::TenPowers;

const TenPowers& Powers() {
    return idle_number_detail::kTenPowers;
}

/* Powers of ten that doubles hold exactly (up to 10^22). */
constexpr std::array<double, 23> kExactTenPowers = [] {
    std::array<double, 23> powers{};
    double power = 1.0;
    for (double& entry : powers) {
        entry = power;
        power *= 10.0;
    }
    return powers;
}();

/* floor(log2 x) for a positive normal double. */
int BinaryExponent(double x) {
    return static_cast<int>((std::bit_cast<uint64_t>(x) >> 52) & 0x7ff) - 1023;
}

/* floor(b × log10 2) for |b| below 1650. */
int FloorLog10OfPowerOfTwo(int b) {
    return (b * 78913) >> 18;
}

/* The binade of a finite m >= 1. */
const Binade& BinadeOf(double m) {
    return Powers().binades[static_cast<size_t>(BinaryExponent(m))];
}

using idle_number_detail::ClearOfPowers;
using idle_number_detail::UpperDecade;

/* trunc(log10(m)) for a finite m >= 1, without calling log10 unless m lies within a hair of a
   power of ten. */
int TruncatedLog10(double m) {
    const Binade& binade = BinadeOf(m);
    int k = binade.decade + static_cast<int>(UpperDecade(binade, m));
    if (ClearOfPowers(binade, m)) {
        return k;
    }
    if (m == Powers().Power(k)) {
        return Powers().logOfPower[static_cast<size_t>(k)];
    }
    return static_cast<int>(std::trunc(std::log10(m)));
}

IdleNumber NotANumber() {
    return IdleNumber(std::numeric_limits<double>::quiet_NaN(), 0);
}

/* From a magnitude of at least 1, this many multiplications by ten leave the double range
   (10^309 is beyond it, and rounding takes less than 10^-13 of the value on the way). */
constexpr int64_t kStepsPastTheDoubles = 309;
/* Steps of ten taken as one fixed chain. */
constexpr int kLastSteps = 12;
/* kLastSteps tens, then kLastSteps ones: kLastSteps consecutive entries from kLastSteps - k on
   are k tens and ones after them. */
constexpr std::array<double, 2 * kLastSteps> kTensThenOnes = [] {
    std::array<double, 2 * kLastSteps> factors{};
    for (int i = 0; i < 2 * kLastSteps; ++i) {
        factors[static_cast<size_t>(i)] = i < kLastSteps ? 10.0 : 1.0;
    }
    return factors;
}();

/* m multiplied by ten `steps` times (0 to kLastSteps), each product rounded, as a loop would;
   the chain always has kLastSteps links, those beyond `steps` multiplying by 1, which changes
   nothing (infinity stays infinity). With no branch on the count, nothing is mispredicted and
   the chains of consecutive results overlap. */
double TimesTenSteps(double m, int steps) {
    const double* factors = &kTensThenOnes[static_cast<size_t>(kLastSteps - steps)];
    for (int i = 0; i < kLastSteps; ++i) {
        m *= factors[i];
    }
    return m;
}

/* The normalisation of m × 10^e, with the exponent wide enough for any sum or difference of two
   int exponents:
   1. a mantissa of 10 or more is divided by 10^trunc(log10(mantissa));
   2. a mantissa below 1 is multiplied by 10 while the exponent is at least 1;
   then the exponent is brought into the int range by saturating. NaN and infinity pass through. */
[[gnu::noinline]] IdleNumber NormalisedInFull(double m, int64_t e) {
    if (m >= 10.0 && m <= DBL_MAX) {
        int k = TruncatedLog10(m);
        m /= Powers().power[k + kPowerLimit];
        e += k;
    }
    if (m < 1.0 && e >= 1) {
        if (m > 0.0) {
            do {
                m *= 10.0;
                --e;
            } while (m < 1.0 && e != 0);
        } else if (m < 0.0) {
            // A negative amount ends with exponent 0; past the double range it saturates.
            if (m <= -1.0 && e > kStepsPastTheDoubles) {
                return IdleNumber(-DBL_MAX, 0);
            }
            while (e > kLastSteps) {
                m *= 10.0;
                --e;
                if (m < -DBL_MAX) {
                    return IdleNumber(-DBL_MAX, 0);
                }
            }
            m = TimesTenSteps(m, static_cast<int>(e));
            e = 0;
            if (m < -DBL_MAX) {
                return IdleNumber(-DBL_MAX, 0);
            }
        }
    }
    if (m == 0.0) {
        return IdleNumber();
    }
    if (e > INT_MAX) {
        return std::isnan(m) ? NotANumber() : IdleNumber::MaxValue();
    }
    if (e < INT_MIN) {
        return std::isnan(m) ? NotANumber() : IdleNumber();
    }
    return IdleNumber(m, static_cast<int>(e));
}

using idle_number_detail::NormalisedQuickly;

IdleNumber Normalised(double m, int64_t e) {
    IdleNumber result;
    if (NormalisedQuickly(m, e, result)) {
        return result;
    }
    return NormalisedInFull(m, e);
}

/* A finite number as sign × mantissa in [1, 10) × 10^exponent, with a wide exponent. */
struct Split {
    int sign = 0;  // 0 for zero
    double mantissa = 0.0;
    int64_t exponent = 0;
};

Split SplitFinite(const IdleNumber& number) {
    Split split;
    double m = number.Value();
    if (m == 0.0) {
        return split;
    }
    split.sign = m < 0.0 ? -1 : 1;
    split.exponent = number.Exponent();
    split.mantissa = idle_number_detail::ScaleToUnit(std::fabs(m), split.exponent);
    return split;
}

/* a + bSign × b for the cases the plain computation gets wrong: it left the double range, or it
   lost a non-zero operand entirely because the other one is a zero with a far exponent. Both are
   brought into [1, 10) first, so the sum of mantissas stays below 20. */
IdleNumber WideSum(const IdleNumber& a, const IdleNumber& b, int bSign) {
    if (!a.IsValid() || !b.IsValid()) {
        return NotANumber();
    }
    Split x = SplitFinite(a);
    Split y = SplitFinite(b);
    y.sign *= bSign;
    if (x.sign == 0 || (y.sign != 0 && x.exponent < y.exponent)) {
        std::swap(x, y);
    }
    double m = x.sign * x.mantissa;
    if (y.sign != 0) {
        m += y.sign * y.mantissa * Powers().Inverse(x.exponent - y.exponent);
    }
    return Normalised(m, x.exponent);
}

[[gnu::noinline]] IdleNumber WideProduct(const IdleNumber& a, const IdleNumber& b, bool divide) {
    if (!a.IsValid() || !b.IsValid()) {
        return NotANumber();
    }
    if (divide && b.IsZero()) {
        return IdleNumber();
    }
    Split x = SplitFinite(a);
    Split y = SplitFinite(b);
    if (x.sign == 0 || y.sign == 0) {
        return IdleNumber();
    }
    double m = x.sign * y.sign * (divide ? x.mantissa / y.mantissa : x.mantissa * y.mantissa);
    return Normalised(m, divide ? x.exponent - y.exponent : x.exponent + y.exponent);
}

bool OneIsZero(const IdleNumber& a, const IdleNumber& b) {
    return a.IsZero() != b.IsZero();
}

/* A sum or difference (mantissa m with exponent e, as computed) that the quick normalisation
   does not take. A zero that only cancels two equal amounts, and any other finite result, is
   normalised the full way; a result beyond the double range, or a non-zero operand lost to a zero
   with a far exponent, is computed the wide way. */
IdleNumber SumAtTheEdgesImpl(const IdleNumber& a, const IdleNumber& b, int bSign, double m, int e) {
    if (std::isfinite(m) && !(m == 0.0 && OneIsZero(a, b))) {
        return NormalisedInFull(m, e);
    }
    return WideSum(a, b, bSign);
}

/* The same for products and quotients: division by zero, operands that are no numbers and
   results beyond the double range go the wide way. */
IdleNumber ProductAtTheEdgesImpl(const IdleNumber& a, const IdleNumber& b, bool divide, double m,
                                 int64_t e) {
    bool plain = std::isfinite(m) && (!divide || (!b.IsZero() && b.IsValid()));
    if (plain) {
        return NormalisedInFull(m, e);
    }
    return WideProduct(a, b, divide);
}

/* Doubles ordered with NaN below everything and equal to itself. */
int CompareMantissas(double a, double b) {
    if (a < b) {
        return -1;
    }
    if (a > b) {
        return 1;
    }
    if (a == b) {
        return 0;
    }
    return std::isnan(a) ? (std::isnan(b) ? 0 : -1) : 1;
}

/* x1 × 10^e1 against x2 × 10^e2 for positive x1, x2 (possibly infinite) and e1 > e2. */
int CompareMagnitudes(double x1, int64_t e1, double x2, int64_t e2) {
    if (std::isinf(x1) || std::isinf(x2)) {
        return std::isinf(x1) == std::isinf(x2) ? 0 : (std::isinf(x1) ? 1 : -1);
    }
    int64_t d = e1 - e2;
    if (d < static_cast<int64_t>(kExactTenPowers.size())) {
        // x1 × 10^d rounds monotonically, and fma recovers the rounding error exactly, so the
        // comparison is exact.
        double scale = kExactTenPowers[static_cast<size_t>(d)];
        double scaled = x1 * scale;
        if (std::isinf(scaled)) {
            return 1;
        }
        if (scaled != x2) {
            return scaled < x2 ? -1 : 1;
        }
        double error = std::fma(x1, scale, -scaled);
        return error > 0.0 ? 1 : (error < 0.0 ? -1 : 0);
    }
    Split a = SplitFinite(IdleNumber(x1, 0));
    Split b = SplitFinite(IdleNumber(x2, 0));
    a.exponent += e1;
    b.exponent += e2;
    if (a.exponent != b.exponent) {
        return a.exponent < b.exponent ? -1 : 1;
    }
    return CompareMantissas(a.mantissa, b.mantissa);
}

/* Value order of two numbers with different exponents, at least one of them not in [1, 10). */
int CompareByValue(const IdleNumber& a, const IdleNumber& b) {
    double x = a.Value();
    double y = b.Value();
    if (std::isnan(x) || std::isnan(y)) {
        return CompareMantissas(x, y);
    }
    int sx = x > 0.0 ? 1 : (x < 0.0 ? -1 : 0);
    int sy = y > 0.0 ? 1 : (y < 0.0 ? -1 : 0);
    if (sx != sy) {
        return sx < sy ? -1 : 1;
    }
    if (sx == 0) {
        return 0;
    }
    int order = a.Exponent() > b.Exponent()
                    ? CompareMagnitudes(std::fabs(x), a.Exponent(), std::fabs(y), b.Exponent())
                    : -CompareMagnitudes(std::fabs(y), b.Exponent(), std::fabs(x), a.Exponent());
    return sx * order;
}

std::string_view TrimBlanks(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

/* An optionally signed run of digits as an int64, saturating far beyond the int range. */
bool ReadInteger(std::string_view text, size_t& pos, int64_t& value) {
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    if (pos >= text.size() || !IsDigit(text[pos])) {
        return false;
    }
    constexpr int64_t kSaturation = int64_t{1} << 40;
    value = 0;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
        value = value * 10 + (text[pos] - '0');
        if (value > kSaturation) {
            value = kSaturation;
        }
    }
    value = negative ? -value : value;
    return true;
}

/* Significant digits kept for rounding: beyond 767 digits only whether any further digit is
   non-zero can change the nearest double. */
constexpr size_t kKeptDigits = 780;

/* A decimal number ("-12.5", ".5", "3.", "2e-3") read into the nearest double, independent of
   the C locale. False for anything else and for values beyond the double range. */
bool ReadDecimal(std::string_view text, double& out) {
    size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    std::array<char, kKeptDigits + 32> digits;
    size_t significant = 0;  // digits after leading zeros, all of them
    size_t kept = 0;
    bool droppedNonZero = false;
    uint64_t leading = 0;  // the first 19 significant digits
    int64_t exponent = 0;  // value = digits × 10^exponent
    bool anyDigit = false;
    bool point = false;
    for (; pos < text.size(); ++pos) {
        char c = text[pos];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (!IsDigit(c)) {
            break;
        }
        anyDigit = true;
        if (point) {
            --exponent;
        }
        if (significant == 0 && c == '0') {
            continue;
        }
        if (significant < 19) {
            leading = leading * 10 + static_cast<uint64_t>(c - '0');
        }
        ++significant;
        if (kept < kKeptDigits) {
            digits[kept++] = c;
        } else {
            ++exponent;
            droppedNonZero = droppedNonZero || c != '0';
        }
    }
    if (!anyDigit) {
        return false;
    }
    if (pos < text.size() && text[pos] == 'e') {
        ++pos;
        int64_t written = 0;
        if (!ReadInteger(text, pos, written)) {
            return false;
        }
        exponent += written;
    }
    if (pos != text.size()) {
        return false;
    }
    double value = 0.0;
    if (significant == 0) {
        value = 0.0;
    } else if (significant <= 19 && leading <= (uint64_t{1} << 53) && exponent >= -22 &&
               exponent <= 22) {
        // Both operands exact: one correctly rounded operation gives the nearest double.
        value = static_cast<double>(leading);
        value = exponent < 0 ? value / kExactTenPowers[static_cast<size_t>(-exponent)]
                             : value * kExactTenPowers[static_cast<size_t>(exponent)];
    } else {
        // strtod on digits and an exponent only: no decimal point, so no locale dependence.
        if (droppedNonZero) {
            digits[kept++] = '1';
            --exponent;
        }
        std::snprintf(digits.data() + kept, digits.size() - kept, "e%lld",
                      static_cast<long long>(exponent));
        value = std::strtod(digits.data(), nullptr);
        if (std::isinf(value)) {
            return false;
        }
    }
    out = negative && value != 0.0 ? -value : value;
    return true;
}

/* The way nearly all table text is written, read in one pass: an optionally signed decimal of
   at most 19 digits whose value is below 2^53 and that has at most 22 decimals ("250", "-3",
   "12.5", ".5"), optionally followed by E and an optionally signed exponent of at most nine
   digits, without blanks. The mantissa is then the single correctly rounded operation that
   ReadDecimal would do. False, with `out` untouched, for any other text, which goes the full
   way. */
bool ReadPlainQuickly(std::string_view text, IdleNumber& out) {
    const char* at = text.data();
    const char* const end = at + text.size();
    const bool negative = at != end && *at == '-';
    at += at != end && (*at == '-' || *at == '+') ? 1 : 0;
    const char* const first = at;
    uint64_t digits = 0;
    while (at != end && IsDigit(*at)) {
        digits = digits * 10 + static_cast<uint64_t>(*at++ - '0');
    }
    size_t count = static_cast<size_t>(at - first);
    size_t decimals = 0;
    if (at != end && *at == '.') {
        const char* const point = ++at;
        while (at != end && IsDigit(*at)) {
            digits = digits * 10 + static_cast<uint64_t>(*at++ - '0');
        }
        decimals = static_cast<size_t>(at - point);
        count += decimals;
    }
    if (count == 0 || count > 19 || decimals > 22 || digits > (uint64_t{1} << 53)) {
        return false;
    }
    int exponent = 0;
    if (at != end) {
        if (*at++ != 'E') {
            return false;
        }
        const bool below = at != end && *at == '-';
        at += at != end && (*at == '-' || *at == '+') ? 1 : 0;
        const char* const start = at;
        while (at != end && IsDigit(*at) && at - start < 9) {
            exponent = exponent * 10 + (*at++ - '0');
        }
        if (at != end || at == start) {
            return false;
        }
        exponent = below ? -exponent : exponent;
    }
    double value = static_cast<double>(digits) / kExactTenPowers[decimals];
    out = IdleNumber(negative && value != 0.0 ? -value : value, exponent);
    return true;
}

}  // namespace

namespace idle_number_detail {

IdleNumber SumAtTheEdges(const IdleNumber& a, const IdleNumber& b, int bSign, double m, int e) {
    return SumAtTheEdgesImpl(a, b, bSign, m, e);
}

IdleNumber ProductAtTheEdges(const IdleNumber& a, const IdleNumber& b, bool divide, double m,
                             int64_t e) {
    return ProductAtTheEdgesImpl(a, b, divide, m, e);
}

/* Filled before any other static initialiser runs, so even those may compute with money. */
__attribute__((init_priority(101))) const TenPowers kTenPowers;

TenPowers::TenPowers() {
    for (int k = -kPowerLimit; k <= kPowerLimit; ++k) {
        power[k + kPowerLimit] = std::pow(10.0, k);
        inverse[k + kPowerLimit] = 1.0 / power[k + kPowerLimit];
    }
    for (int k = 0; k < kDecades; ++k) {
        double low = Power(k);
        logOfPower[k] = std::isinf(low) ? k : static_cast<int>(std::trunc(std::log10(low)));
    }
    int decade = 0;
    for (int b = 0; b < kBinades; ++b) {
        double start = std::ldexp(1.0, b);
        double end = std::ldexp(1.0, b + 1);  // infinite for the last binade
        while (Power(decade + 1) <= start) {
            ++decade;
        }
        Binade& binade = binades[static_cast<size_t>(b)];
        binade.decade = decade;
        binade.divisor = {Power(decade), Power(decade + 1)};
        bool inside = binade.divisor[1] < end;
        binade.threshold = inside ? binade.divisor[1] : kInfinity;
        binade.bandLow = inside ? binade.divisor[1] * (1.0 - kDecadeBand) : kInfinity;
        binade.bandHigh = inside ? binade.divisor[1] * (1.0 + kDecadeBand) : kInfinity;
        // Powers of ten keep far from powers of two; should a neighbouring band still reach
        // into this binade, the whole binade takes the careful way. Not so for 1 = 10^0, the
        // one power of ten that starts a binade: log10 is exactly 0 there and grows from it, so
        // nothing in [1, 2) is in doubt.
        bool nearStart =
            binade.divisor[0] != start && binade.divisor[0] * (1.0 + kDecadeBand) >= start;
        bool nearEnd = Power(decade + (inside ? 2 : 1)) * (1.0 - kDecadeBand) < end;
        if (nearStart || nearEnd) {
            binade.bandLow = 0.0;
            binade.bandHigh = kInfinity;
        }
    }
}

double TenPower(int64_t k) {
    return Powers().Power(k);
}

double ScaleToUnit(double x, int64_t& exponent) {
    const TenPowers& powers = Powers();
    if (x < 1e-300) {
        // Subnormals first: 10^308 alone could not lift them.
        x *= powers.Power(300);
        exponent -= 300;
    }
    if (x >= 10.0) {
        int k = TruncatedLog10(x);
        x /= powers.Power(k);
        exponent += k;
    } else if (x < 1.0) {
        // floor(log10 x) is k or k - 1; multiplying by the exact 10^-k where it can be keeps
        // 1e-10 at exactly 1.
        int k = FloorLog10OfPowerOfTwo(BinaryExponent(x)) + 1;
        double scaled = x * powers.Power(-k);
        if (scaled < 1.0) {
            --k;
            scaled = x * powers.Power(-k);
        }
        x = scaled;
        exponent += k;
    }
    while (x >= 10.0) {
        x /= 10.0;
        ++exponent;
    }
    while (x < 1.0) {
        x *= 10.0;
        --exponent;
    }
    return x;
}

}  // namespace idle_number_detail

IdleNumber::IdleNumber(double value) : IdleNumber(Normalised(value, 0)) {}

IdleNumber IdleNumber::Parse(std::string_view value) {
    IdleNumber number;
    if (!TryParse(value, number)) {
        platform::Log::Warning(
            platform::FormatText("[IdleNumber] \"{0}\" is not a number, read as 0", {value}));
    }
    return number;
}

bool IdleNumber::TryParse(std::string_view text, IdleNumber& out) {
    if (ReadPlainQuickly(text, out)) [[likely]] {
        return true;
    }
    out = IdleNumber();
    size_t split = text.find('E');
    double mantissa = 0.0;
    if (!ReadDecimal(TrimBlanks(text.substr(0, split)), mantissa)) {
        return false;
    }
    int64_t exponent = 0;
    if (split != std::string_view::npos) {
        std::string_view piece = TrimBlanks(text.substr(split + 1));
        size_t pos = 0;
        if (!ReadInteger(piece, pos, exponent) || pos != piece.size() || exponent > INT_MAX ||
            exponent < INT_MIN) {
            return false;
        }
    }
    out = IdleNumber(mantissa, static_cast<int>(exponent));
    return true;
}

const IdleNumber& IdleNumber::MaxDouble() {
    static const IdleNumber max(DBL_MAX);
    return max;
}

IdleNumber IdleNumber::Normalized() const {
    IdleNumber copy = *this;
    return copy.Normalize();
}

IdleNumber& IdleNumber::Normalize() {
    if (IsValid()) {
        *this = Normalised(m_value, m_exponent);
    }
    return *this;
}

bool IdleNumber::IsValid() const {
    return std::isfinite(m_value);
}

int idle_number_detail::CompareOutsideUnits(const IdleNumber& a, const IdleNumber& b) {
    if (a.Exponent() == b.Exponent()) {
        return CompareMantissas(a.Value(), b.Value());
    }
    return CompareByValue(a, b);
}

size_t IdleNumber::GetHashCode() const {
    // +0 and -0 are equal, so they must hash alike.
    size_t value = std::hash<double>{}(m_value == 0.0 ? 0.0 : m_value);
    size_t exponent = std::hash<int>{}(m_exponent);
    return value ^ (exponent + 0x9e3779b97f4a7c15ull + (value << 6) + (value >> 2));
}

float IdleNumber::ToFloat() const {
    if (m_value == 0.0) {
        return 0.0f;
    }
    float power = std::pow(10.0f, static_cast<float>(m_exponent));
    return static_cast<float>(static_cast<double>(power) * m_value);
}

std::string IdleNumber::ToString() const {
    return IdleNumberFormatter::Default().Format(*this);
}

void to_json(platform::Json& json, const IdleNumber& number) {
    json = platform::Json::object();
    json["m_value"] = number.Value();
    json["m_exponent"] = number.Exponent();
}

void from_json(const platform::Json& json, IdleNumber& number) {
    double value = 0.0;
    int exponent = 0;
    if (auto it = json.find("m_value"); it != json.end()) {
        // JSON has no NaN or infinity and writes them as null: read back as NaN, which
        // IsValid() reports, rather than as an amount.
        value = it->is_null() ? std::numeric_limits<double>::quiet_NaN() : it->get<double>();
    }
    if (auto it = json.find("m_exponent"); it != json.end()) {
        if (it->is_number_float()) {
            double wide = it->get<double>();
            wide = std::isnan(wide) ? 0.0 : std::fmax(std::fmin(wide, INT_MAX), INT_MIN);
            exponent = static_cast<int>(wide);
        } else if (it->is_number_unsigned()) {
            exponent = static_cast<int>(std::min<uint64_t>(it->get<uint64_t>(), INT_MAX));
        } else {
            int64_t wide = it->get<int64_t>();
            exponent = static_cast<int>(std::clamp<int64_t>(wide, INT_MIN, INT_MAX));
        }
    }
    number = IdleNumber(value, exponent);
}

std::string ToDebugText(const IdleNumber& number) {
    std::array<char, 48> text;
    std::snprintf(text.data(), text.size(), "%.17gE%d", number.Value(), number.Exponent());
    return text.data();
}

void PrintTo(const IdleNumber& number, std::ostream* out) {
    *out << ToDebugText(number);
}

}  // namespace carlot::foundation
