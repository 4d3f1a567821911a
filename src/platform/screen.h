#pragma once

namespace carlot::platform {

/* The display the game is drawn on: its size in pixels and its density. The front-end keeps it
   up to date; headless games see a 1080 x 1920 phone. */
class Screen {
public:
    Screen() = default;
    Screen(int width, int height, float dpi = 420.0f) : _width(width), _height(height), _dpi(dpi) {}

    int Width() const { return _width; }
    int Height() const { return _height; }
    float Dpi() const { return _dpi; }
    float Aspect() const { return _height > 0 ? static_cast<float>(_width) / _height : 1.0f; }
    void SetSize(int width, int height) {
        _width = width > 0 ? width : 1;
        _height = height > 0 ? height : 1;
    }
    void SetDpi(float dpi) { _dpi = dpi; }

private:
    int _width = 1080;
    int _height = 1920;
    float _dpi = 420.0f;
};

}  // namespace carlot::platform
