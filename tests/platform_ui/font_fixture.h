#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/resources.h"
#include "platform/ui/font_library.h"

namespace carlot::platform::ui::testing {

/* The game's fonts, rasterised once for the whole test program (they never change). */
inline std::shared_ptr<const FontLibrary> GameFonts() {
    static const std::shared_ptr<const FontLibrary> fonts = [] {
        std::string error;
        auto loaded = FontLibrary::Load(Resources(), &error);
        EXPECT_NE(loaded, nullptr) << error;
        return loaded;
    }();
    return fonts;
}

}  // namespace carlot::platform::ui::testing
