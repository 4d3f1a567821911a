#include "platform/json.h"

namespace carlot::platform {

namespace {

/* The offset of the first bracket that opens a level beyond `kMaxJsonDepth`, or npos. Brackets
   inside strings do not count; a text that is not JSON may be miscounted, which the parser then
   reports anyway. */
size_t TooDeepAt(std::string_view text) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) {
                return i;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

}  // namespace

std::optional<Json> ParseJson(std::string_view text, JsonFault* fault) {
    auto fail = [&](size_t offset, std::string what) -> std::optional<Json> {
        if (fault != nullptr) {
            LineAndColumn(text, offset, fault->line, fault->column);
            fault->what = std::move(what);
        }
        return std::nullopt;
    };
    if (const size_t at = TooDeepAt(text); at != std::string_view::npos) {
        return fail(at, "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    }
    auto message = [](const Json::exception& e) {
        std::string what = e.what();
        const size_t pos = what.find("] ");
        return pos != std::string::npos ? what.substr(pos + 2) : what;
    };
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        return fail(e.byte == 0 ? 0 : e.byte - 1, message(e));
    } catch (const Json::exception& e) {
        // A number beyond the double range, for one.
        return fail(text.size(), message(e));
    }
}

void LineAndColumn(std::string_view text, size_t offset, int& line, int& column) {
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
