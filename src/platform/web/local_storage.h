#pragma once

#include <optional>
#include <string>

#include "platform/document_preference_store.h"

namespace carlot::platform {

/* The page's `localStorage` as a document storage (browser builds only). Writes are synchronous:
   once `Write` returns true the text survives a reload or a closed tab. A storage that throws
   (private mode, quota exceeded, switched off) makes `Write` return false with the browser's
   reason. */
class BrowserLocalStorage final : public IDocumentStorage {
public:
    std::optional<std::string> Read(const std::string& name) override;
    bool Write(const std::string& name, const std::string& text, std::string& error) override;
};

}  // namespace carlot::platform
