#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ui/geometry.h"
#include "platform/ui/software_raster.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace carlot::ui::testing {

/* Pictures of screens drawn on the processor, and what tests read from them. */

/* The largest difference of the colour channels. */
inline float Distance(const platform::ui::Color& a, const platform::ui::Color& b) {
    return std::max({std::abs(a.x - b.x), std::abs(a.y - b.y), std::abs(a.z - b.z)});
}

/* How many pixels of a screen rectangle are close to a colour. */
inline int CountNear(const platform::ui::RgbaImage& image, const platform::ui::Rect& rect,
                     const platform::ui::Color& color) {
    int count = 0;
    for (int y = static_cast<int>(rect.y); y < static_cast<int>(rect.y + rect.height); ++y) {
        for (int x = static_cast<int>(rect.x); x < static_cast<int>(rect.x + rect.width); ++x) {
            count += Distance(image.At(x, y), color) < 0.08f ? 1 : 0;
        }
    }
    return count;
}

/* Writes the picture as a PNG into the build folder, for a look. */
inline void WritePicture(const platform::ui::RgbaImage& image, const std::string& name) {
    stbi_write_png((std::string(CARLOT_BINARY_DIR) + "/" + name).c_str(), image.width, image.height,
                   4, image.pixels.data(), image.width * 4);
}

}  // namespace carlot::ui::testing
