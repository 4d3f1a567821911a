/*
 * Turns relative resource names into text or parsed JSON, looking first in an in-memory override
 * table and then under the root folder. JSON loading goes through the text loader, so overrides
 * and the name check apply to it too. A parse cache kept per name is filled even by const calls,
 * so threads sharing one object need their own locking.
 */
#include "platform/resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace carlot::platform {
namespace fs = std::filesystem;

namespace {

// Works on whole path parts: "a/../b" is refused although it would stay inside, while "a..b"
// passes.
bool SafeName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos) {
        return false;
    }
    for (const auto& part : fs::path(name)) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

}  // namespace

Resources::Resources(std::string root) : _root(root.empty() ? DefaultRoot() : std::move(root)) {}

std::string Resources::DefaultRoot() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path beside = exe.parent_path() / "data";
        // The folder counts only when it holds design data; an unrelated "data" folder falls
        // through to the compiled-in path.
        if (fs::is_directory(beside / "game", ec) || fs::exists(beside / "game_data.json", ec)) {
            return beside.string();
        }
    }
    return CARLOT_SOURCE_DATA_DIR;
}

std::optional<std::string> Resources::LoadText(const std::string& name) const {
    if (!SafeName(name)) {
        return std::nullopt;
    }
    if (auto it = _overrides.find(name); it != _overrides.end()) {
        return it->second;
    }
    std::ifstream in(fs::path(_root) / name, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<Json> Resources::LoadJson(const std::string& name, std::string* error) const {
    auto text = LoadText(name);
    if (!text) {
        if (error != nullptr) {
            *error = name + ": not found in " + _root;
        }
        return std::nullopt;
    }
    auto parsed = _parsed.find(name);
    // Comparing the whole text lets an override or an edited file take effect without clearing the
    // cache.
    if (parsed != _parsed.end() && parsed->second.text == *text) {
        return parsed->second.json;
    }
    JsonFault fault;
    std::optional<Json> json = ParseJson(*text, &fault);
    if (!json) {
        if (error != nullptr) {
            *error = name + ":" + std::to_string(fault.line) + ":" + std::to_string(fault.column) +
                     ": " + fault.what;
        }
        return json;
    }
    // Reached only after a good parse, so a failed one keeps the earlier entry.
    _parsed[name] = Parsed{std::move(*text), *json};
    return json;
}

bool Resources::Exists(const std::string& name) const {
    if (!SafeName(name)) {
        return false;
    }
    if (_overrides.count(name) != 0) {
        return true;
    }
    std::error_code ec;
    return fs::is_regular_file(fs::path(_root) / name, ec);
}

void Resources::Override(const std::string& name, std::string text) {
    _overrides[name] = std::move(text);
}

}  // namespace carlot::platform
