#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/document_preference_store.h"

namespace carlot::test {

/* Named texts in memory, standing in for the browser's storage; writes can be made to fail as a
   full or switched-off storage does. */
class MemoryDocumentStorage final : public platform::IDocumentStorage {
public:
    std::optional<std::string> Read(const std::string& name) override {
        auto it = texts.find(name);
        return it == texts.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    bool Write(const std::string& name, const std::string& text, std::string& error) override {
        ++writes;
        if (refuseWrites) {
            error = "QuotaExceededError";
            return false;
        }
        texts[name] = text;
        return true;
    }

    std::map<std::string, std::string> texts;
    bool refuseWrites = false;
    int writes = 0;
};

}  // namespace carlot::test
