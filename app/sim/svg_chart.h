#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace carlot::sim {

/* Text made safe inside XML elements and quoted attributes. */
std::string XmlEscaped(std::string_view text);

/* About `count` round values (1, 2 or 5 times a power of ten apart) from `from` to `to`. */
std::vector<double> NiceTicks(double from, double to, int count);

/* Maps values from [from, to] onto pixels [px0, px1] (px1 may be below px0). */
struct Scale {
    double from = 0.0;
    double to = 1.0;
    double px0 = 0.0;
    double px1 = 1.0;
    double operator()(double value) const {
        return to == from ? px0 : px0 + (value - from) / (to - from) * (px1 - px0);
    }
};

/* A tick with its label. */
struct Tick {
    double value = 0.0;
    std::string label;
};

/* An inline SVG picture built element by element; coordinates in pixels, origin top-left.
   Shapes take their colours as CSS colour texts and optional further attributes. */
class Svg {
public:
    using Points = std::vector<std::pair<double, double>>;

    /* `title` names the picture for screen readers. */
    Svg(int width, int height, std::string_view title);

    void Rect(double x, double y, double w, double h, std::string_view fill,
              std::string_view extra = {});
    void Line(double x1, double y1, double x2, double y2, std::string_view stroke,
              double width = 1.0, std::string_view extra = {});
    /* An open line through the points. */
    void Polyline(const Points& points, std::string_view stroke, double width,
                  std::string_view extra = {});
    void Circle(double x, double y, double r, std::string_view fill, std::string_view extra = {});
    /* Text with its baseline at y; `anchor` is start, middle or end. */
    void Text(double x, double y, std::string_view text, std::string_view cssClass = {},
              std::string_view anchor = "start", std::string_view extra = {});
    /* Raw markup, for definitions such as patterns. */
    void Raw(std::string_view markup) { _body += markup; }

    /* The finished element. */
    std::string Markup() const;

private:
    int _width;
    int _height;
    std::string _title;
    std::string _body;
};

/* The plot area of an x-y chart inside its picture, and its two scales. */
struct Plot {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    Scale x;
    Scale y;
};

/* A plot area inside a `width` x `height` picture with room for tick labels and axis
   titles, for the value ranges given. */
Plot MakePlot(int width, int height, double xFrom, double xTo, double yFrom, double yTo,
              double leftRoom = 70.0);

/* Grid lines, tick labels and axis titles of a plot. */
void DrawAxes(Svg& svg, const Plot& plot, const std::vector<Tick>& xTicks,
              const std::vector<Tick>& yTicks, std::string_view xTitle, std::string_view yTitle);

/* Colour number `index` of the chart palette (it repeats after ten). */
std::string_view PaletteColour(size_t index);

/* A short number text: at most `decimals` decimals, trailing zeros dropped. */
std::string ShortNumber(double value, int decimals = 1);

}  // namespace carlot::sim
