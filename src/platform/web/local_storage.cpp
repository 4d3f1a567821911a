#include "platform/web/local_storage.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>

namespace {

/* The text under `name` as a malloc'ed UTF-8 string, or null when there is none or the storage
   cannot be read. */
EM_JS(char*, carlot_storage_read, (const char* name), {
    try {
        const text = window.localStorage.getItem(UTF8ToString(name));
        return text == null ? 0 : allocateUTF8(text);
    } catch (e) {
        return 0;
    }
});

/* Stores the text; null on success, else the browser's reason as a malloc'ed string. */
EM_JS(char*, carlot_storage_write, (const char* name, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(name), UTF8ToString(text));
        return 0;
    } catch (e) {
        return allocateUTF8(String((e && e.name) || e) + ": " + String((e && e.message) || ""));
    }
});

struct FreeDeleter {
    void operator()(char* text) const { std::free(text); }
};

}  // namespace

namespace carlot::platform {

std::optional<std::string> BrowserLocalStorage::Read(const std::string& name) {
    std::unique_ptr<char, FreeDeleter> text(carlot_storage_read(name.c_str()));
    if (!text) {
        return std::nullopt;
    }
    return std::string(text.get());
}

bool BrowserLocalStorage::Write(const std::string& name, const std::string& text,
                                std::string& error) {
    std::unique_ptr<char, FreeDeleter> failure(carlot_storage_write(name.c_str(), text.c_str()));
    if (failure) {
        error = failure.get();
        return false;
    }
    return true;
}

}  // namespace carlot::platform
