#include "platform/resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace carlot::platform {
namespace fs = std::filesystem;

namespace {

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
    try {
        return Json::parse(*text);
    } catch (const Json::parse_error& e) {
        if (error != nullptr) {
            int line = 0;
            int column = 0;
            LineAndColumn(*text, e.byte == 0 ? 0 : e.byte - 1, line, column);
            std::string message = e.what();
            if (auto pos = message.find("] "); pos != std::string::npos) {
                message = message.substr(pos + 2);
            }
            *error =
                name + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
        }
        return std::nullopt;
    }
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

void LineAndColumn(const std::string& text, size_t offset, int& line, int& column) {
    line = 1;
    column = 1;
    const size_t end = offset < text.size() ? offset : text.size();
    for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

}  // namespace carlot::platform
