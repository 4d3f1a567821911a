/*
 * Converts between UTF-8 bytes and code points, one code point per call: a reader loops on
 * NextCodepoint, which moves the index itself, while AppendUtf8 adds to a string the caller owns.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace carlot::platform::ui {

/* The code point starting at byte `i` of UTF-8 text; moves `i` past it. A malformed sequence
   reads as U+FFFD and skips one byte. */
inline uint32_t NextCodepoint(std::string_view text, size_t& i) {
    // The index must be below the text's size on entry, because the lead byte is read before any
    // length check.
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    // A continuation byte (0x80 to 0xBF) in lead position gets length 0 and, like a sequence cut
    // off by the end of the text, takes the malformed path.
    int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || i + static_cast<size_t>(length) > text.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the lead's payload bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
    uint32_t code = lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const uint8_t next = byte(i + static_cast<size_t>(k));
        if ((next & 0xC0) != 0x80) {
            // Skipping only the lead lets the byte that broke the sequence be read afresh: E2 41
            // 42 gives U+FFFD, then 'A', then 'B'.
            ++i;
            return 0xFFFD;
        }
        code = (code << 6) | (next & 0x3F);
    }
    i += static_cast<size_t>(length);
    return code;
}

/* Appends a code point as UTF-8. */
inline void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        // Four, six and six bits: 0x20AC becomes E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

}  // namespace carlot::platform::ui
