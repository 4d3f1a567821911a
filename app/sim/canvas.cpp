/*
 * Draws filled shapes, lines and text into an RGBA pixel buffer in memory and saves it as a PNG.
 * Every shape ends in Blend, which clips to the canvas and mixes one pixel: Line becomes a polygon
 * or a circle, and Text becomes one rectangle per font quad. Later shapes are mixed over earlier
 * ones, so the order of calls decides what shows on top.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb_easy_font.h>
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace carlot::sim {

Canvas::Canvas(int width, int height, Rgba background)
    : _width(width), _height(height), _pixels(static_cast<size_t>(width * height) * 4) {
    for (size_t i = 0; i < _pixels.size(); i += 4) {
        _pixels[i] = background.r;
        _pixels[i + 1] = background.g;
        _pixels[i + 2] = background.b;
        // The canvas starts opaque whatever alpha the background has, and Blend leaves this byte
        // alone, so the picture stays opaque.
        _pixels[i + 3] = 255;
    }
}

void Canvas::Blend(int x, int y, Rgba c) {
    // Callers may pass coordinates outside the canvas; FillCircle relies on this, as it does not
    // clamp its loops.
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        return;
    }
    uint8_t* p =
        &_pixels[(static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) *
                 4];
    const int a = c.a;
    // Integer mix weighted by alpha: 200 at alpha 128 over 100 gives (25600 + 12700) / 255 = 150.
    // The int arithmetic keeps the products from overflowing a byte.
    p[0] = static_cast<uint8_t>((c.r * a + p[0] * (255 - a)) / 255);
    p[1] = static_cast<uint8_t>((c.g * a + p[1] * (255 - a)) / 255);
    p[2] = static_cast<uint8_t>((c.b * a + p[2] * (255 - a)) / 255);
}

void Canvas::FillRect(glm::vec2 min, glm::vec2 max, Rgba colour) {
    // The corners may come in either order. Rounding outwards fills partly covered pixels too:
    // from 2.3 to 4.1 covers columns 2, 3 and 4.
    const int x0 = static_cast<int>(std::floor(std::min(min.x, max.x)));
    const int x1 = static_cast<int>(std::ceil(std::max(min.x, max.x)));
    const int y0 = static_cast<int>(std::floor(std::min(min.y, max.y)));
    const int y1 = static_cast<int>(std::ceil(std::max(min.y, max.y)));
    for (int y = std::max(0, y0); y < std::min(_height, y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(_width, x1); ++x) {
            Blend(x, y, colour);
        }
    }
}

// Fills by scanline with the even-odd rule, so overlapping parts of a self-crossing outline can
// stay empty. The last point joins the first by itself.
void Canvas::FillPolygon(const std::vector<glm::vec2>& points, Rgba colour) {
    if (points.size() < 3) {
        return;
    }
    float minY = points[0].y;
    float maxY = points[0].y;
    for (const auto& p : points) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    std::vector<float> xs;
    for (int y = std::max(0, static_cast<int>(minY));
         y <= std::min(_height - 1, static_cast<int>(maxY)); ++y) {
        const float sy = static_cast<float>(y) + 0.5f;
        xs.clear();
        for (size_t i = 0; i < points.size(); ++i) {
            glm::vec2 a = points[i];
            glm::vec2 b = points[(i + 1) % points.size()];
            // One end of the edge counts and the other does not, so a corner lying exactly on the
            // scanline is not counted twice where the outline passes through it. Horizontal edges
            // match neither case, which keeps the division below from dividing by zero.
            if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy)) {
                xs.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
            }
        }
        std::sort(xs.begin(), xs.end());
        // Sorted crossings pair up as entry and exit. A pair at 2.4 and 5.6 rounds to 2 and 6 and
        // fills columns 2 to 5.
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            for (int x = std::max(0, static_cast<int>(std::round(xs[i])));
                 x < std::min(_width, static_cast<int>(std::round(xs[i + 1]))); ++x) {
                Blend(x, y, colour);
            }
        }
    }
}

void Canvas::FillCircle(glm::vec2 c, float radius, Rgba colour) {
    const int x0 = static_cast<int>(std::floor(c.x - radius));
    const int x1 = static_cast<int>(std::ceil(c.x + radius));
    const int y0 = static_cast<int>(std::floor(c.y - radius));
    const int y1 = static_cast<int>(std::ceil(c.y + radius));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - c.x;
            const float dy = static_cast<float>(y) + 0.5f - c.y;
            // A pixel belongs to the circle when its centre does, compared in squares to spare a
            // root.
            if (dx * dx + dy * dy <= radius * radius) {
                Blend(x, y, colour);
            }
        }
    }
}

void Canvas::Line(glm::vec2 from, glm::vec2 to, float thickness, Rgba colour) {
    glm::vec2 d = to - from;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // A line this short has no usable direction and would divide by almost zero, so it becomes a
    // dot of the same thickness.
    if (length < 1e-4f) {
        FillCircle(from, thickness * 0.5f, colour);
        return;
    }
    // Half the thickness, at right angles to the line. From (0,0) to (10,0) with thickness 4 it is
    // (0,2), so the corners lie at y 2 and -2 and the ends are cut flat.
    glm::vec2 n(-d.y / length * thickness * 0.5f, d.x / length * thickness * 0.5f);
    FillPolygon({from + n, to + n, to - n, from - n}, colour);
}

void Canvas::Text(glm::vec2 topLeft, const std::string& text, float scale, Rgba colour) {
    // Reused by each call. A quad takes 64 bytes, so 937 fit, and stb_easy_font drops what goes
    // beyond.
    static char buffer[60000];
    const int quads =
        stb_easy_font_print(0, 0, const_cast<char*>(text.c_str()), nullptr, buffer, sizeof(buffer));
    const float* v = reinterpret_cast<const float*>(buffer);
    for (int q = 0; q < quads; ++q) {
        const float* quad = v + q * 16;  // four vertices of x, y, z, colour
        glm::vec2 a(quad[0], quad[1]);
        // The third vertex is the corner opposite the first, so these two describe the whole
        // rectangle.
        glm::vec2 b(quad[8], quad[9]);
        FillRect(topLeft + a * scale, topLeft + b * scale, colour);
    }
}

bool Canvas::WritePng(const std::string& path) const {
    return stbi_write_png(path.c_str(), _width, _height, 4, _pixels.data(), _width * 4) != 0;
}

}  // namespace carlot::sim
