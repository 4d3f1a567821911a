/*
 * Turns hex colour text into channels of 0..1: the length is checked first, the characters are
 * decoded into a digit buffer, and the channels are built from that.
 */
#include "platform/ui/geometry.h"

namespace carlot::platform::ui {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::optional<Color> ParseHexColor(std::string_view text) {
    if (!text.empty() && text.front() == '#') {
        text.remove_prefix(1);
    }
    int digits[8];
    // Only lengths that fit the eight slots get past here.
    if (text.size() != 3 && text.size() != 6 && text.size() != 8) {
        return std::nullopt;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        digits[i] = HexDigit(text[i]);
        if (digits[i] < 0) {
            return std::nullopt;
        }
    }
    // Starting at one leaves alpha opaque when the text has none.
    Color color(1.0f);
    if (text.size() == 3) {
        for (int i = 0; i < 3; ++i) {
            // Times 17 doubles the digit: 8 becomes 0x88 = 136.
            color[i] = static_cast<float>(digits[i] * 17) / 255.0f;
        }
        return color;
    }
    for (size_t i = 0; i < text.size() / 2; ++i) {
        color[static_cast<int>(i)] =
            static_cast<float>(digits[2 * i] * 16 + digits[2 * i + 1]) / 255.0f;
    }
    return color;
}

}  // namespace carlot::platform::ui
