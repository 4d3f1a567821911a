#pragma once

#include <utility>

#include "platform/json.h"

namespace carlot::foundation {

/* A plain key and value, used by the lists of the game data and the progress record. Stored as
   {"Key": ..., "Value": ...}; enumerations as their integer values. */
template <class K, class V>
struct Pair {
    K Key{};
    V Value{};

    Pair() = default;
    Pair(K key, V value) : Key(std::move(key)), Value(std::move(value)) {}

    bool operator==(const Pair&) const = default;
};

template <class K, class V>
void to_json(platform::Json& json, const Pair<K, V>& pair) {
    json = platform::Json::object();
    json["Key"] = pair.Key;
    json["Value"] = pair.Value;
}

template <class K, class V>
void from_json(const platform::Json& json, Pair<K, V>& pair) {
    const Pair<K, V> defaults{};
    pair.Key = json.value("Key", defaults.Key);
    pair.Value = json.value("Value", defaults.Value);
}

}  // namespace carlot::foundation
