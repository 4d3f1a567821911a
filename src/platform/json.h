#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace carlot::platform {

/* JSON value with keys kept in insertion order, so records serialise their fields in declaration
   order. Enumerations serialise as integers. */
using Json = nlohmann::ordered_json;

/* The deepest nesting of arrays and objects a document we read may have. Copying, comparing or
   writing a value recurses once per level, so a deeper document (only ever made by hand or by
   damage; ours nest a few levels) could exhaust the stack. */
inline constexpr int kMaxJsonDepth = 64;

/* Why a JSON text was not read, and where (1-based; 0 when the text has no such place). */
struct JsonFault {
    int line = 0;
    int column = 0;
    std::string what;
};

/* Every JSON text the game reads (data assets, stored records, remote settings) goes through
   here: the value, or nothing with `fault` set when the text is not JSON or nests deeper than
   `kMaxJsonDepth`. */
std::optional<Json> ParseJson(std::string_view text, JsonFault* fault = nullptr);

/* Line and column (1-based) of a byte offset in a text. */
void LineAndColumn(std::string_view text, size_t offset, int& line, int& column);

}  // namespace carlot::platform

/* Declares the JSON form of a plain record: its fields as keys, in the order given (declaration
   order). Reading fills missing keys from a default-constructed record. */
#define CARLOT_JSON_RECORD(Type, ...)                                                             \
    inline void to_json(::carlot::platform::Json& nlohmann_json_j, const Type& nlohmann_json_t) { \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))                  \
    }                                                                                             \
    inline void from_json(const ::carlot::platform::Json& nlohmann_json_j,                        \
                          Type& nlohmann_json_t) {                                                \
        const Type nlohmann_json_default_obj{};                                                   \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_FROM_WITH_DEFAULT, __VA_ARGS__))   \
    }
