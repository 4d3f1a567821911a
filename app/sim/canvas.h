#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace carlot::sim {

/* An 8-bit RGBA colour. */
struct Rgba {
    uint8_t r, g, b, a = 255;
};

/* A small software canvas for the simulator's top-down lot pictures. Coordinates are pixels,
   origin top-left; shapes are alpha-blended. */
class Canvas {
public:
    Canvas(int width, int height, Rgba background);

    int Width() const { return _width; }
    int Height() const { return _height; }
    void FillRect(glm::vec2 min, glm::vec2 max, Rgba colour);
    void FillPolygon(const std::vector<glm::vec2>& points, Rgba colour);
    void FillCircle(glm::vec2 centre, float radius, Rgba colour);
    void Line(glm::vec2 from, glm::vec2 to, float thickness, Rgba colour);
    /* Text in a small built-in font, `scale` pixels per font unit. */
    void Text(glm::vec2 topLeft, const std::string& text, float scale, Rgba colour);
    /* Writes a PNG file; false when it cannot be written. */
    bool WritePng(const std::string& path) const;

private:
    void Blend(int x, int y, Rgba colour);
    int _width;
    int _height;
    std::vector<uint8_t> _pixels;
};

}  // namespace carlot::sim
