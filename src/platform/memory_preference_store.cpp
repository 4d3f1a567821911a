/*
 * Keeps typed preferences in a map in memory, next to a second map holding the state at the last
 * save. Getters fall back to the caller's default when a key is missing or holds another type,
 * while setters replace value and type together. Saving copies the live map over the second one,
 * so later edits stay out of it until the next save. The JSON form stores a type name beside each
 * value, so an int 1 and a float 1 stay distinct when read back.
 */
#include "platform/memory_preference_store.h"

#include <climits>
#include <cmath>
#include <limits>

namespace carlot::platform {
namespace {

constexpr const char* kIntType = "int";
constexpr const char* kFloatType = "float";
constexpr const char* kStringType = "string";

// Does not convert between types: a key stored as int 3 and read as float yields the default, not
// 3.0.
template <class T>
T GetAs(const std::map<std::string, PreferenceValue>& values, const std::string& key,
        const T& defaultValue) {
    auto it = values.find(key);
    if (it == values.end()) {
        return defaultValue;
    }
    const T* value = std::get_if<T>(&it->second);
    return value != nullptr ? *value : defaultValue;
}

// JSON has no literal for NaN or the infinities, so these become strings that `FloatFromJson`
// recognises. Finite values widen to double exactly, so narrowing them on reading restores the
// same float.
Json FloatToJson(float value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    return static_cast<double>(value);
}

// Whole numbers are accepted too, so a float entry written as 2 reads as 2.0. The three special
// names must match exactly, including case.
std::optional<float> FloatFromJson(const Json& value) {
    if (value.is_number()) {
        return static_cast<float>(value.get<double>());
    }
    if (value == "NaN") {
        return std::numeric_limits<float>::quiet_NaN();
    }
    if (value == "Infinity") {
        return std::numeric_limits<float>::infinity();
    }
    if (value == "-Infinity") {
        return -std::numeric_limits<float>::infinity();
    }
    return std::nullopt;
}

std::optional<int> IntFromJson(const Json& value) {
    // Unsigned comes first because nlohmann also reports such numbers as integers, and reading
    // 18446744073709551615 as int64 would turn it into -1. Reals are refused, even 2.0.
    if (value.is_number_unsigned()) {
        auto number = value.get<uint64_t>();
        return number <= static_cast<uint64_t>(INT_MAX)
                   ? std::optional<int>(static_cast<int>(number))
                   : std::nullopt;
    }
    if (value.is_number_integer()) {
        auto number = value.get<int64_t>();
        return number >= INT_MIN && number <= INT_MAX ? std::optional<int>(static_cast<int>(number))
                                                      : std::nullopt;
    }
    return std::nullopt;
}

std::optional<PreferenceValue> ValueFromJson(const Json& entry) {
    // Both keys must be checked before the lookups below, since `operator[]` on a const object
    // requires the key to exist.
    if (!entry.is_object() || !entry.contains("type") || !entry.contains("value")) {
        return std::nullopt;
    }
    const Json& type = entry["type"];
    const Json& value = entry["value"];
    if (type == kIntType) {
        if (auto number = IntFromJson(value)) {
            return PreferenceValue(*number);
        }
    } else if (type == kFloatType) {
        if (auto number = FloatFromJson(value)) {
            return PreferenceValue(*number);
        }
    } else if (type == kStringType) {
        if (value.is_string()) {
            return PreferenceValue(value.get<std::string>());
        }
    }
    return std::nullopt;
}

}  // namespace

// The case numbers follow the order of the alternatives in `PreferenceValue`; reordering those
// would mislabel values in the JSON form.
const char* PreferenceTypeName(const PreferenceValue& value) {
    switch (value.index()) {
        case 0:
            return kIntType;
        case 1:
            return kFloatType;
        default:
            return kStringType;
    }
}

int MemoryPreferenceStore::GetInt(const std::string& key, int defaultValue) const {
    return GetAs(_values, key, defaultValue);
}

float MemoryPreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
    return GetAs(_values, key, defaultValue);
}

std::string MemoryPreferenceStore::GetString(const std::string& key,
                                             const std::string& defaultValue) const {
    return GetAs(_values, key, defaultValue);
}

void MemoryPreferenceStore::SetInt(const std::string& key, int value) {
    Set(key, value);
}

void MemoryPreferenceStore::SetFloat(const std::string& key, float value) {
    Set(key, value);
}

void MemoryPreferenceStore::SetString(const std::string& key, const std::string& value) {
    Set(key, value);
}

bool MemoryPreferenceStore::HasKey(const std::string& key) const {
    return _values.count(key) != 0;
}

void MemoryPreferenceStore::DeleteKey(const std::string& key) {
    _values.erase(key);
}

void MemoryPreferenceStore::DeleteAll() {
    _values.clear();
}

bool MemoryPreferenceStore::Save() {
    ++_saveCount;
    _saved = _values;
    return true;
}

// Keys come out in ascending string order, whatever order they were set in.
std::vector<std::string> MemoryPreferenceStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(_values.size());
    for (const auto& [key, value] : _values) {
        keys.push_back(key);
    }
    return keys;
}

// Returns a copy with its type, so a caller can tell a missing key from one that holds a
// default-like value.
std::optional<PreferenceValue> MemoryPreferenceStore::Find(const std::string& key) const {
    auto it = _values.find(key);
    if (it == _values.end()) {
        return std::nullopt;
    }
    return it->second;
}

void MemoryPreferenceStore::Set(const std::string& key, PreferenceValue value) {
    _values.insert_or_assign(key, std::move(value));
}

// Fills both maps, so the result itself counts as saved. After setting a key to 1, saving, then
// setting it to 2, the returned store holds 1.
MemoryPreferenceStore MemoryPreferenceStore::LastSaved() const {
    MemoryPreferenceStore saved;
    saved._values = _saved;
    saved._saved = _saved;
    return saved;
}

Json MemoryPreferenceStore::ToJson() const {
    Json document = Json::object();
    for (const auto& [key, value] : _values) {
        Json entry = Json::object();
        entry["type"] = PreferenceTypeName(value);
        std::visit(
            [&entry](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, float>) {
                    entry["value"] = FloatToJson(v);
                } else {
                    entry["value"] = v;
                }
            },
            value);
        document[key] = std::move(entry);
    }
    return document;
}

// Accepts all entries or none: the first bad one discards the store built so far. `error` is
// written only on failure.
std::optional<MemoryPreferenceStore> MemoryPreferenceStore::FromJson(const Json& document,
                                                                     std::string* error) {
    if (!document.is_object()) {
        if (error != nullptr) {
            *error = "a preference document must be a JSON object";
        }
        return std::nullopt;
    }
    MemoryPreferenceStore store;
    for (const auto& [key, entry] : document.items()) {
        auto value = ValueFromJson(entry);
        if (!value) {
            if (error != nullptr) {
                *error = "preference \"" + key + "\" is not {\"type\": int|float|string, " +
                         "\"value\": <value of that type>}: " + entry.dump();
            }
            return std::nullopt;
        }
        store.Set(key, std::move(*value));
    }
    // A handed-over document is what the other side had saved.
    store._saved = store._values;
    return store;
}

}  // namespace carlot::platform
