/*
 * Builds charts as SVG text. Each shape method of Svg appends one finished element to a shared
 * body, and Markup wraps that body in the outer element, so the order of calls is also the
 * stacking order. MakePlot fixes the plot area and its two scales, and DrawAxes paints background
 * and grid through them; data drawn afterwards through the same scales lines up with the grid.
 * Text content and the title are escaped here, but colours, classes, extra attributes and raw
 * markup go in as given and must already be valid.
 */
#include "svg_chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace carlot::sim {
namespace {

// Coordinates with one decimal: sharp enough on screen, short in the page.
std::string Px(double value) {
    char text[32];
    // NaN and infinity would print as words, which are no valid coordinates, so they become 0.
    std::snprintf(text, sizeof(text), "%.1f", std::isfinite(value) ? value : 0.0);
    std::string out = text;
    if (out.size() > 2 && out.compare(out.size() - 2, 2, ".0") == 0) {
        out.resize(out.size() - 2);
    }
    // A small negative such as -0.04 prints as "-0.0" and is cut to "-0", which is written as
    // plain 0.
    return out == "-0" ? "0" : out;
}

// The leading space separates the extra attributes from the one before, so this must run while the
// tag is still open.
void Extra(std::string& out, std::string_view extra) {
    if (!extra.empty()) {
        out += ' ';
        out += extra;
    }
}

}  // namespace

// Works in a single pass, so its own output is not escaped twice. Text that is already escaped is
// escaped again, though: "&amp;" becomes "&amp;amp;".
std::string XmlEscaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::vector<double> NiceTicks(double from, double to, int count) {
    std::vector<double> ticks;
    // Written as a negation so that NaN bounds also end here, with a single tick.
    if (!(to > from) || count < 1) {
        return {from};
    }
    const double raw = (to - from) / count;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    double step = magnitude;
    // Takes the first round step that is at least the raw one. For 0 to 47 with count 5, raw is
    // 9.4 and magnitude 1, so 1, 2 and 5 are too small and the step is 10, giving 0, 10, 20, 30
    // and 40.
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        step = factor * magnitude;
        if (step >= raw) {
            break;
        }
    }
    // Starts at the first multiple of the step inside the range. The tiny tolerance keeps end
    // ticks that rounding pushes just outside it.
    for (double v = std::ceil(from / step - 1e-9) * step; v <= to + step * 1e-9; v += step) {
        // Repeated adding can leave a tiny remainder where zero is meant, so such values are
        // snapped to 0.
        ticks.push_back(std::abs(v) < step * 1e-9 ? 0.0 : v);
    }
    return ticks;
}

Svg::Svg(int width, int height, std::string_view title)
    : _width(width), _height(height), _title(title) {}

void Svg::Rect(double x, double y, double w, double h, std::string_view fill,
               std::string_view extra) {
    // Negative sizes are invalid in SVG and are drawn as zero; x and y are not moved to
    // compensate.
    _body += "<rect x=\"" + Px(x) + "\" y=\"" + Px(y) + "\" width=\"" + Px(std::max(0.0, w)) +
             "\" height=\"" + Px(std::max(0.0, h)) + "\" fill=\"" + std::string(fill) + "\"";
    Extra(_body, extra);
    _body += "/>";
}

void Svg::Line(double x1, double y1, double x2, double y2, std::string_view stroke, double width,
               std::string_view extra) {
    _body += "<line x1=\"" + Px(x1) + "\" y1=\"" + Px(y1) + "\" x2=\"" + Px(x2) + "\" y2=\"" +
             Px(y2) + "\" stroke=\"" + std::string(stroke) + "\" stroke-width=\"" + Px(width) +
             "\"";
    Extra(_body, extra);
    _body += "/>";
}

void Svg::Polyline(const Points& points, std::string_view stroke, double width,
                   std::string_view extra) {
    if (points.empty()) {
        return;
    }
    _body += "<polyline fill=\"none\" stroke=\"" + std::string(stroke) + "\" stroke-width=\"" +
             Px(width) + "\" stroke-linejoin=\"round\" points=\"";
    for (size_t i = 0; i < points.size(); ++i) {
        _body += (i == 0 ? "" : " ") + Px(points[i].first) + "," + Px(points[i].second);
    }
    _body += "\"";
    Extra(_body, extra);
    _body += "/>";
}

void Svg::Circle(double x, double y, double r, std::string_view fill, std::string_view extra) {
    _body += "<circle cx=\"" + Px(x) + "\" cy=\"" + Px(y) + "\" r=\"" + Px(r) + "\" fill=\"" +
             std::string(fill) + "\"";
    Extra(_body, extra);
    _body += "/>";
}

void Svg::Text(double x, double y, std::string_view text, std::string_view cssClass,
               std::string_view anchor, std::string_view extra) {
    _body += "<text x=\"" + Px(x) + "\" y=\"" + Px(y) + "\"";
    if (!cssClass.empty()) {
        _body += " class=\"" + std::string(cssClass) + "\"";
    }
    // "start" is the SVG default, so it is left out to keep the markup short.
    if (anchor != "start") {
        _body += " text-anchor=\"" + std::string(anchor) + "\"";
    }
    Extra(_body, extra);
    _body += ">" + XmlEscaped(text) + "</text>";
}

// Leaves the body as it is, so shapes can still be added and the markup taken again. The viewBox
// matches the size, which makes one unit one pixel at natural size.
std::string Svg::Markup() const {
    const std::string w = std::to_string(_width);
    const std::string h = std::to_string(_height);
    return "<svg width=\"" + w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
           "\" role=\"img\"><title>" + XmlEscaped(_title) + "</title>" + _body + "</svg>";
}

Plot MakePlot(int width, int height, double xFrom, double xTo, double yFrom, double yTo,
              double leftRoom) {
    Plot plot;
    plot.left = leftRoom;
    plot.top = 16.0;
    plot.right = width - 20.0;
    plot.bottom = height - 46.0;
    plot.x = Scale{xFrom, xTo, plot.left, plot.right};
    // The bottom edge is given first because pixel rows grow downwards. In a picture 300 high the
    // area runs from 16 to 254, so with values 0 to 10, 5 lands on row 135.
    plot.y = Scale{yFrom, yTo, plot.bottom, plot.top};
    return plot;
}

void DrawAxes(Svg& svg, const Plot& plot, const std::vector<Tick>& xTicks,
              const std::vector<Tick>& yTicks, std::string_view xTitle, std::string_view yTitle) {
    svg.Rect(plot.left, plot.top, plot.right - plot.left, plot.bottom - plot.top, "#fbfbfd");
    for (const Tick& tick : yTicks) {
        const double y = plot.y(tick.value);
        svg.Line(plot.left, y, plot.right, y, "#dfe1e8");
        // An empty label still leaves its grid line.
        if (!tick.label.empty()) {
            svg.Text(plot.left - 8.0, y + 4.0, tick.label, "tick", "end");
        }
    }
    for (const Tick& tick : xTicks) {
        const double x = plot.x(tick.value);
        svg.Line(x, plot.top, x, plot.bottom, "#eceef3");
        svg.Text(x, plot.bottom + 17.0, tick.label, "tick", "middle");
    }
    // The axis lines come after the grid so that the paler grid lines do not cover them.
    svg.Line(plot.left, plot.bottom, plot.right, plot.bottom, "#6b7080");
    svg.Line(plot.left, plot.top, plot.left, plot.bottom, "#6b7080");
    svg.Text((plot.left + plot.right) / 2.0, plot.bottom + 38.0, xTitle, "axis", "middle");
    const double midY = (plot.top + plot.bottom) / 2.0;
    // The rotation centre must equal the text position, or the title would swing away from the
    // left edge.
    svg.Text(16.0, midY, yTitle, "axis", "middle", "transform=\"rotate(-90 16 " + Px(midY) + ")\"");
}

std::string_view PaletteColour(size_t index) {
    static constexpr std::array<std::string_view, 10> kPalette = {
        "#3b6fb6", "#e8822a", "#2f9e5b", "#d64550", "#7d5bb5",
        "#1fa5b8", "#b5892b", "#e06fb0", "#6c7a89", "#8cb84a"};
    // Wraps around, so index 10 gets the first colour again.
    return kPalette[index % kPalette.size()];
}

std::string ShortNumber(double value, int decimals) {
    char text[48];
    std::snprintf(text, sizeof(text), "%.*f", decimals, value);
    std::string out = text;
    // Zeros are dropped only after a decimal point: "2.50" becomes "2.5" and "3.0" becomes "3",
    // while "100" printed without decimals stays whole.
    if (out.find('.') != std::string::npos) {
        while (out.back() == '0') {
            out.pop_back();
        }
        if (out.back() == '.') {
            out.pop_back();
        }
    }
    return out == "-0" ? "0" : out;
}

}  // namespace carlot::sim
