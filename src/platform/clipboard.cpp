/*
 * Stores copied text and counts every SetText call, repeats included.
 */
#include "platform/clipboard.h"

namespace carlot::platform {

void MemoryClipboard::SetText(const std::string& text) {
    _text = text;
    ++_setCount;
}

}  // namespace carlot::platform
