#pragma once

#include <nlohmann/json.hpp>

namespace carlot::platform {

/* JSON value with keys kept in insertion order, so records serialise their fields in declaration
   order. Enumerations serialise as integers. */
using Json = nlohmann::ordered_json;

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
