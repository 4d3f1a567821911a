/*
 * Trims, compares, parses and formats text for settings. Both parsers share one path: NumberPart
 * strips what std::from_chars would refuse, then the whole remainder must be consumed. On failure
 * they return false and leave the caller's output untouched, so a preset default survives.
 */
#include "remote/invariant_text.h"

#include <locale>
#include <sstream>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace carlot::remote {

namespace {

bool IsSpace(char c) {
    // The cast matters: a negative char passed to std::isspace or std::tolower is undefined
    // behaviour.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}
char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

/* The number's characters without blanks and without a leading plus sign. */
std::string_view NumberPart(std::string_view text) {
    text = TrimBlanks(text);
    if (!text.empty() && text.front() == '+') {
        // std::from_chars accepts a leading minus but not a plus.
        text.remove_prefix(1);
    }
    return text;
}

}  // namespace

// The result is a view into the caller's characters, so it must not outlive them.
std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool IsBlank(std::string_view text) {
    return TrimBlanks(text).empty();
}

std::string ToLowerInvariant(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
    return lower;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // Sizes are compared first because this form of std::equal reads as many characters from b as
    // a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

bool ParseInvariantFloat(std::string_view text, float& out) {
    const std::string_view number = NumberPart(text);
    if (number.empty()) {
        return false;
    }
    float value = 0.0f;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The end check refuses "1.5x", and the finite check refuses "inf" and "nan", which
    // std::from_chars parses.
    if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) {
        return false;
    }
    out = value;
    return true;
}

bool ParseInvariantInt(std::string_view text, int& out) {
    const std::string_view number = NumberPart(text);
    if (number.empty()) {
        return false;
    }
    int value = 0;
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    // "3.5" stops at the point and fails here; a number too large for int fails through ec.
    if (ec != std::errc() || end != number.data() + number.size()) {
        return false;
    }
    out = value;
    return true;
}

std::string FormatInvariantFloat(float value) {
    std::ostringstream text;
    // A new stream takes the global locale, which could write a decimal comma or group digits.
    text.imbue(std::locale::classic());
    text << value;
    return text.str();
}

}  // namespace carlot::remote
