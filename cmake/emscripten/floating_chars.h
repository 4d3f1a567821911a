// Floating-point number texts as std::from_chars and std::to_chars read and write them, on the C
// library's strtod and snprintf (in the "C" locale): for C++ libraries that convert only
// integers (Emscripten 3.1.6's). Parsing follows from_chars: no leading blanks, no '+', no
// hexadecimal; "inf" and "nan" are read. Writing gives the shortest text that reads back to the
// same value, fixed or scientific, whichever is shorter (fixed on a tie).
#pragma once

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace carlot::floating_chars {

/* The C library's reading of a number of type T (to float directly, not through a double). */
template <class T>
T Read(const char* text, char** end) {
    if constexpr (sizeof(T) == sizeof(float)) {
        return std::strtof(text, end);
    } else {
        return static_cast<T>(std::strtod(text, end));
    }
}

/* std::from_chars of a float or double in the general format. */
template <class T>
std::from_chars_result Parse(const char* first, const char* last, T& value) {
    const char* digits = first;
    if (digits != last && *digits == '-') {
        ++digits;
    }
    if (digits == last || !(std::isdigit(static_cast<unsigned char>(*digits)) || *digits == '.' ||
                            std::tolower(static_cast<unsigned char>(*digits)) == 'i' ||
                            std::tolower(static_cast<unsigned char>(*digits)) == 'n')) {
        return {first, std::errc::invalid_argument};
    }
    std::string text(first, last);
    // "0x1p3" is the number 0 followed by other text, as from_chars reads it.
    if (digits + 1 < last && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        text.resize(static_cast<size_t>(digits - first) + 1);
    }
    errno = 0;
    char* end = nullptr;
    const T number = Read<T>(text.c_str(), &end);
    if (end == text.c_str()) {
        return {first, std::errc::invalid_argument};
    }
    const char* stop = first + (end - text.c_str());
    // ERANGE also comes with a tiny number that is still held (a denormal): only a number that
    // became zero or infinite is out of range.
    if (errno == ERANGE && (number == T(0) || number - number != T(0))) {
        return {stop, std::errc::result_out_of_range};
    }
    value = number;
    return {stop, std::errc()};
}

/* std::to_chars of a float or double, shortest form. */
template <class T>
std::to_chars_result Write(char* first, char* last, T value) {
    char best[64];
    int bestLength = std::snprintf(best, sizeof(best), "%.*g", 17, static_cast<double>(value));
    for (int precision = 1; precision <= 17; ++precision) {
        char scientific[64];
        std::snprintf(scientific, sizeof(scientific), "%.*e", precision - 1,
                      static_cast<double>(value));
        if (Read<T>(scientific, nullptr) != value && value == value) {
            continue;
        }
        // The same digits written fixed: as many decimals as the digits reach below the point.
        const char* exponent = std::strchr(scientific, 'e');
        const int power = exponent != nullptr ? std::atoi(exponent + 1) : 0;
        const int decimals = precision - 1 - power > 0 ? precision - 1 - power : 0;
        char fixed[400];
        std::snprintf(fixed, sizeof(fixed), "%.*f", decimals, static_cast<double>(value));
        const bool fixedReadsBack = Read<T>(fixed, nullptr) == value;
        const int scientificLength = static_cast<int>(std::strlen(scientific));
        const int fixedLength = static_cast<int>(std::strlen(fixed));
        if (fixedReadsBack && fixedLength <= scientificLength && fixedLength < 64) {
            std::memcpy(best, fixed, static_cast<size_t>(fixedLength) + 1);
            bestLength = fixedLength;
        } else {
            std::memcpy(best, scientific, static_cast<size_t>(scientificLength) + 1);
            bestLength = scientificLength;
        }
        break;
    }
    if (bestLength > last - first) {
        return {last, std::errc::value_too_large};
    }
    std::memcpy(first, best, static_cast<size_t>(bestLength));
    return {first + bestLength, std::errc()};
}

}  // namespace carlot::floating_chars
