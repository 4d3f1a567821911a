/*
 * Loads a JSON object into a map and hands its values out as strings, ints, bools or floats.
 * FromFile turns each failure to load into an empty provider, so its callers get an object either
 * way. The getters share one pattern: a missing or null entry gives the default, a convertible one
 * is converted, and the rest ends in Refuse, which throws.
 */
#include "platform/remote_settings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "platform/log.h"
#include "platform/resources.h"

namespace carlot::platform {

namespace {

std::string Trimmed(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    // The cast matters: isspace on a negative char is undefined, and bytes of UTF-8 text can be
    // negative.
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])) != 0) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])) != 0) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// Being noreturn, it can end a function that returns a value without a return after it.
[[noreturn]] void Refuse(const std::string& key, const Json& value, const char* type) {
    throw std::runtime_error("remote value " + value.dump() + " of key " + key + " is not " + type);
}

// Accepts a JSON number or a string that is a number from end to end. " +12 " gives 12, because
// from_chars takes no leading plus and it is skipped here; "12px" stops before the end and is
// refused, as is a blank string.
double NumberOf(const std::string& key, const Json& value, const char* type) {
    if (value.is_number()) {
        return value.get<double>();
    }
    if (value.is_string()) {
        const std::string text = Trimmed(value.get<std::string>());
        const char* first = text.data();
        const char* last = text.data() + text.size();
        if (first != last && *first == '+') {
            ++first;
        }
        double number = 0.0;
        auto [end, ec] = std::from_chars(first, last, number);
        // from_chars also reads "nan" and "inf": no value a setting can mean.
        if (ec == std::errc() && end == last && first != last && std::isfinite(number)) {
            return number;
        }
    }
    Refuse(key, value, type);
}

}  // namespace

JsonRemoteSettings::JsonRemoteSettings(const Json& values) {
    if (!values.is_object()) {
        return;
    }
    for (const auto& [key, value] : values.items()) {
        _values[key] = value;
    }
}

std::unique_ptr<JsonRemoteSettings> JsonRemoteSettings::FromFile(const std::string& path) {
    if (Trimmed(path).empty()) {
        return std::make_unique<JsonRemoteSettings>();
    }
    // Binary mode keeps the bytes as they are in the file, with no newline translation before
    // parsing.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::make_unique<JsonRemoteSettings>();
    }
    std::ostringstream text;
    text << in.rdbuf();
    const std::string content = text.str();
    JsonFault fault;
    const std::optional<Json> values = ParseJson(content, &fault);
    if (!values) {
        Log::Error("Remote settings " + path + ":" + std::to_string(fault.line) + ":" +
                   std::to_string(fault.column) + " do not parse (" + fault.what +
                   "); none are used.");
        return std::make_unique<JsonRemoteSettings>();
    }
    if (!values->is_object()) {
        Log::Error("Remote settings " + path + " are not a JSON object; none are used.");
        return std::make_unique<JsonRemoteSettings>();
    }
    return std::make_unique<JsonRemoteSettings>(*values);
}

std::vector<std::string> JsonRemoteSettings::GetKeys() const {
    std::vector<std::string> keys;
    keys.reserve(_values.size());
    // The map is ordered, so the keys come out sorted.
    for (const auto& entry : _values) {
        keys.push_back(entry.first);
    }
    return keys;
}

bool JsonRemoteSettings::HasKey(const std::string& key) const {
    // A key stored with null counts as present here, though the getters return the default for it.
    return _values.count(key) != 0;
}

std::string JsonRemoteSettings::GetString(const std::string& key,
                                          const std::string& defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end() || it->second.is_null()) {
        return defaultValue;
    }
    // Strings are returned untrimmed; other values come as their JSON text, so 12 gives "12" and
    // true gives "true".
    return it->second.is_string() ? it->second.get<std::string>() : it->second.dump();
}

int JsonRemoteSettings::GetInt(const std::string& key, int defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end() || it->second.is_null()) {
        return defaultValue;
    }
    const double number = NumberOf(key, it->second, "an int");
    // Checked before the cast, which is undefined for a double outside int. 3.0 passes as 3, 2.5
    // is refused, and a double holds both int limits exactly.
    if (number != std::floor(number) || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max()) {
        Refuse(key, it->second, "an int");
    }
    return static_cast<int>(number);
}

bool JsonRemoteSettings::GetBool(const std::string& key, bool defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end() || it->second.is_null()) {
        return defaultValue;
    }
    if (it->second.is_boolean()) {
        return it->second.get<bool>();
    }
    // " TRUE " is read as true. Numbers are not taken as bools, so 1 is refused like any other
    // text.
    if (it->second.is_string()) {
        std::string text = Trimmed(it->second.get<std::string>());
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (text == "true") {
            return true;
        }
        if (text == "false") {
            return false;
        }
    }
    Refuse(key, it->second, "a bool");
}

float JsonRemoteSettings::GetFloat(const std::string& key, float defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end() || it->second.is_null()) {
        return defaultValue;
    }
    const double number = NumberOf(key, it->second, "a float");
    // A double such as 1e39 is finite but beyond float, so it is refused before narrowing.
    if (std::abs(number) > std::numeric_limits<float>::max()) {
        Refuse(key, it->second, "a finite float");
    }
    return static_cast<float>(number);
}

}  // namespace carlot::platform
