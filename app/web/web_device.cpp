/*
 * Opens an address in a new browser tab, passing the string through a small JavaScript function.
 */
#include "web_device.h"

#include <emscripten.h>

namespace {

EM_JS(void, carlot_open_url, (const char* url),
      { window.open(UTF8ToString(url), "_blank", "noopener"); });

}  // namespace

namespace carlot::web {

void WebDevice::OpenUrl(const std::string& url) {
    carlot_open_url(url.c_str());
}

}  // namespace carlot::web
