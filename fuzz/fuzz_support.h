#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/json.h"

/* Helpers of the fuzz targets: one libFuzzer entry point per reader of outside input, each
   checking properties of what the reader accepted or refused, not only that it survived. */

/* A property every input must keep. A broken one aborts with its text, so the fuzzer keeps the
   input as a finding and the replay test fails on it. */
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "property broken: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

namespace carlot::fuzz {

/* The input as text. */
inline std::string_view AsText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/* The input as a JSON document given to `read(document, file, error)`, the reader of the data
   file `file`. A refusal must name the file first. Nothing when the input is not JSON or was
   refused. */
template <typename Reader>
auto ReadDataFile(const uint8_t* data, size_t size, const std::string& file, Reader read)
    -> decltype(read(std::declval<const platform::Json&>(), file, std::declval<std::string&>())) {
    const std::optional<platform::Json> document = platform::ParseJson(AsText(data, size));
    if (!document) {
        return std::nullopt;
    }
    std::string error;
    auto result = read(*document, file, error);
    if (!result) {
        FUZZ_CHECK(error.rfind(file + ": ", 0) == 0);
    }
    return result;
}

/* An input with parts: strings are taken from the front, each ended by a backslash and one more
   character (a doubled backslash stands for one), numbers and flags from the back, a byte at a
   time. A part past the end reads empty or as the lowest value, so every input is valid. Our
   own, so the replay builds with any compiler and no fuzzing library. */
class InputParts {
public:
    InputParts(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    /* A whole number from `low` to `high`, both included. */
    template <typename T>
    T TakeInRange(T low, T high) {
        static_assert(std::is_integral_v<T>);
        using U = std::make_unsigned_t<T>;
        const uint64_t range = static_cast<uint64_t>(static_cast<U>(high) - static_cast<U>(low));
        uint64_t value = 0;
        for (unsigned bits = 0; bits < sizeof(T) * 8 && (range >> bits) > 0 && size_ > 0;
             bits += 8) {
            value = (value << 8) | data_[size_ - 1];
            --size_;
        }
        if (range != std::numeric_limits<uint64_t>::max()) {
            value %= range + 1;
        }
        return static_cast<T>(static_cast<U>(static_cast<U>(low) + static_cast<U>(value)));
    }

    /* Any value of an integer type. */
    template <typename T>
    T TakeInt() {
        return TakeInRange(std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    }

    bool TakeBool() { return (TakeInt<uint8_t>() & 1) != 0; }

    /* Any float bit pattern: NaNs, infinities and subnormals included. */
    float TakeFloatBits() { return std::bit_cast<float>(TakeInt<uint32_t>()); }

    /* A string of at most `maxLength` characters from the front. */
    std::string TakeString(size_t maxLength) {
        std::string text;
        while (size_ > 0 && text.size() < maxLength) {
            const char c = static_cast<char>(data_[0]);
            ++data_;
            --size_;
            if (c == '\\' && size_ > 0) {
                const char next = static_cast<char>(data_[0]);
                ++data_;
                --size_;
                if (next != '\\') {
                    break;
                }
            }
            text.push_back(c);
        }
        return text;
    }

    /* Whether any byte is left. */
    bool Empty() const { return size_ == 0; }

    /* What is left, as text. */
    std::string TakeRest() {
        std::string text(reinterpret_cast<const char*>(data_), size_);
        data_ += size_;
        size_ = 0;
        return text;
    }

private:
    const uint8_t* data_;
    size_t size_;
};

/* Keeps the game's log lines off stderr: refused input is logged on every run, and the
   fuzzer's own output is what matters. Call once per process. */
void QuietLogs();

/* A folder of this process for files a target writes, emptied before every use. */
std::string ScratchFolder();

/* The shipped data folder's text of `name`. */
std::string ShippedText(const std::string& name);

}  // namespace carlot::fuzz
