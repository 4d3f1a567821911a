/*
 * Loads fonts, icons and text styles from a JSON description and packs the glyphs they need into
 * one signed-distance atlas. Load works in two stages: it first parses each font, measures its
 * glyphs and collects their bitmaps, then places the bitmaps of all fonts together and writes the
 * texture coordinates back into the glyphs. Errors in the first stage are thrown and turned into a
 * null result with a message, so callers get either a complete library or none. The lookups only
 * read what Load has stored, and they hand out pointers into the library, which must outlive them.
 */
#include "platform/ui/font_library.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#ifndef __EMSCRIPTEN__
#include <thread>
#endif

#include "platform/json.h"
#include "platform/resources.h"
#include "platform/ui/utf8.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace carlot::platform::ui {

namespace {

// Codes 32 to 127 get a dense kerning table, 96 x 96 = 9216 entries per font; pairs outside that
// range go to a map.
constexpr uint32_t kAsciiFirst = 32;
constexpr uint32_t kAsciiCount = 96;

// One rasterised glyph waiting for its place in the atlas.
struct Bitmap {
    // Leads back to the glyph that needs the texture coordinates. It is an index and not a pointer
    // because the font's glyph vector may move its elements while it grows.
    Font* font = nullptr;
    size_t glyph = 0;
    int width = 0;
    int height = 0;
    // Offset in pixels from the glyph's origin on the baseline to the bitmap's upper-left corner,
    // with y pointing down.
    int xoff = 0;
    int yoff = 0;
    std::vector<uint8_t> pixels;
    // Upper-left corner in the atlas, set by the packing at the end of Load.
    int x = 0;
    int y = 0;
    bool drawn = false;  // false: nothing to draw (a space)
};

/* The signed-distance bitmaps of a font's glyphs, in the order given. stb_truetype measures every
   pixel against every edge, which is most of the start-up time, so the glyphs are shared out over
   a few threads where the platform has them; each bitmap depends only on its glyph, so the atlas
   is the same either way. */
std::vector<Bitmap> DistanceBitmaps(const stbtt_fontinfo& info, float pixelScale, int spread,
                                    const std::vector<int>& glyphIndices) {
    // Sized in advance, so each thread writes only its own elements and needs no lock.
    std::vector<Bitmap> out(glyphIndices.size());
    // Handles every stride-th glyph from `first`: with 4 threads, the first one takes 0, 4, 8 and
    // so on. Together the shares cover each glyph exactly once.
    auto render = [&](size_t first, size_t stride) {
        for (size_t i = first; i < glyphIndices.size(); i += stride) {
            Bitmap& bitmap = out[i];
            // The outline is stored as 128 and the value falls by 128 / spread per pixel outwards.
            // With a spread of 6 that is about 21.3 per pixel, reaching 0 six pixels outside the
            // glyph.
            unsigned char* sdf =
                stbtt_GetGlyphSDF(&info, pixelScale, glyphIndices[i], spread, 128,
                                  128.0f / static_cast<float>(spread), &bitmap.width,
                                  &bitmap.height, &bitmap.xoff, &bitmap.yoff);
            // No bitmap comes back for a glyph without an outline, such as a space; its entry
            // keeps `drawn` false.
            if (sdf != nullptr) {
                bitmap.pixels.assign(sdf, sdf + bitmap.width * bitmap.height);
                bitmap.drawn = true;
                stbtt_FreeSDF(sdf, nullptr);
            }
        }
    };
#ifdef __EMSCRIPTEN__
    render(0, 1);
#else
    // hardware_concurrency may return 0 when the number is unknown; the clamp makes that 1 and
    // stops at 4.
    const size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
    std::vector<std::thread> helpers;
    for (size_t t = 1; t < threads; ++t) {
        helpers.emplace_back(render, t, threads);
    }
    // The calling thread does share 0 itself, so only threads - 1 helpers are started. With one
    // thread this call renders everything.
    render(0, threads);
    // The helpers hold references to locals of this function, so they must finish before it
    // returns; destroying a thread that has not been joined would also end the program.
    for (std::thread& helper : helpers) {
        helper.join();
    }
#endif
    return out;
}

// Thrown for problems Load finds itself, with the complete message. It is not a std::exception, so
// Load can tell it from library errors, which still need the config's name in front.
struct LoadError {
    std::string text;
};

// Pads to at least four digits: 65 gives U+0041, while a longer code keeps its five or six.
std::string Hex(uint32_t code) {
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "U+%04X", code);
    return buffer;
}

// Reads a required text field. A missing field and one of another type fail alike, with `where`
// telling the reader which entry is meant.
std::string Text(const Json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) {
        throw LoadError{where + ": '" + key + "' must be a text"};
    }
    return it->get<std::string>();
}

Color ColorField(const Json& object, const char* key, const std::string& where) {
    const std::string text = Text(object, key, where);
    auto color = ParseHexColor(text);
    if (!color) {
        throw LoadError{where + ": '" + key + "' is not a colour (#RRGGBB or #RRGGBBAA): " + text};
    }
    return *color;
}

// The font file, parsed by stb_truetype; the bytes must outlive the info.
struct FontFile {
    std::string bytes;
    stbtt_fontinfo info{};
};

}  // namespace

// ASCII slots hold the glyph's index plus one, so that 0 can mean no glyph: the first glyph is
// stored as 1. The map needs no such shift, as a missing key already says so.
const Glyph* Font::Find(uint32_t codepoint) const {
    if (codepoint < 128) {
        const uint16_t slot = _ascii[codepoint];
        return slot == 0 ? nullptr : &_glyphs[slot - 1];
    }
    auto it = _others.find(codepoint);
    return it == _others.end() ? nullptr : &_glyphs[it->second];
}

float Font::Kerning(uint32_t left, uint32_t right) const {
    // The subtraction is unsigned, so a code below 32 wraps round to a huge number and a single
    // comparison checks both ends of the range.
    if (left - kAsciiFirst < kAsciiCount && right - kAsciiFirst < kAsciiCount) {
        // Rows are the left character: A (65) before V (86) is entry 33 * 96 + 54 = 3222. The
        // table is empty when the font has no kerning for its characters.
        return _asciiKerning.empty()
                   ? 0.0f
                   : _asciiKerning[(left - kAsciiFirst) * kAsciiCount + (right - kAsciiFirst)];
    }
    if (_otherKerning.empty()) {
        return 0.0f;
    }
    // The left code fills the upper 32 bits of the key and the right one the lower, so the order
    // of the pair matters.
    auto it = _otherKerning.find((static_cast<uint64_t>(left) << 32) | right);
    return it == _otherKerning.end() ? 0.0f : it->second;
}

const Font* FontLibrary::FindFont(std::string_view name) const {
    for (const auto& font : _fonts) {
        if (font->Name() == name) {
            return font.get();
        }
    }
    return nullptr;
}

const Icon* FontLibrary::FindIcon(std::string_view name) const {
    auto it = _icons.find(std::string(name));
    return it == _icons.end() ? nullptr : &it->second;
}

const TextStyle* FontLibrary::FindStyle(std::string_view name) const {
    auto it = _styles.find(std::string(name));
    return it == _styles.end() ? nullptr : &it->second;
}

// Returns null on failure and, if `error` is given, puts the reason there. The library is filled
// in while still private to this function, and a failed one is dropped with its pointer.
std::shared_ptr<const FontLibrary> FontLibrary::Load(const Resources& resources, std::string* error,
                                                     const std::string& config) {
    auto library = std::make_shared<FontLibrary>();
    // Keeps the font bytes in memory until loading ends, as stb_truetype reads from them on each
    // call.
    std::vector<std::unique_ptr<FontFile>> files;
    // Collects the glyphs of all fonts, which are packed together once the last font is read.
    std::vector<Bitmap> bitmaps;
    try {
        std::string jsonError;
        std::optional<Json> doc = resources.LoadJson(config, &jsonError);
        if (!doc) {
            throw LoadError{jsonError};
        }
        const Json& atlas = doc->value("atlas", Json::object());
        const int glyphPixels = atlas.value("glyphPixels", 40);
        const int spread = atlas.value("spreadPixels", 6);
        // The lower limits also keep the divisions by glyphPixels and spread below away from zero.
        if (glyphPixels < 8 || glyphPixels > 256 || spread < 1 || spread > 32) {
            throw LoadError{config + ": atlas: glyphPixels 8..256 and spreadPixels 1..32"};
        }
        const std::string iconFontName = doc->value("iconFont", std::string());
        const std::string defaultName = doc->value("defaultFont", std::string());

        // Which characters each font needs: its own set, the icons for the icon font.
        auto fontsJson = doc->find("fonts");
        if (fontsJson == doc->end() || !fontsJson->is_array() || fontsJson->empty()) {
            throw LoadError{config + ": 'fonts' must list at least one font"};
        }
        const Json& icons = doc->value("icons", Json::array());
        for (const Json& entry : *fontsJson) {
            const std::string name = Text(entry, "name", config + ": font");
            const std::string where = config + ": font '" + name + "'";
            const std::string fileName = Text(entry, "file", where);
            // Held on the heap, so the bytes and the info pointing into them stay put when the
            // owning pointer moves into `files`.
            auto file = std::make_unique<FontFile>();
            std::optional<std::string> bytes = resources.LoadText(fileName);
            if (!bytes) {
                throw LoadError{where + ": file '" + fileName + "' not found"};
            }
            file->bytes = std::move(*bytes);
            const auto* data = reinterpret_cast<const unsigned char*>(file->bytes.data());
            // Index 0 is the first font of a collection, or the only one of a plain file; a
            // negative offset means the data is not a font.
            const int offset = stbtt_GetFontOffsetForIndex(data, 0);
            if (offset < 0 || !stbtt_InitFont(&file->info, data, offset)) {
                throw LoadError{where + ": '" + fileName + "' is not a TrueType font"};
            }
            auto font = std::make_unique<Font>();
            font->_name = name;
            const stbtt_fontinfo& info = file->info;
            // Scale from font units to ems, so metrics do not depend on a pixel size. In a font
            // with 2048 units per em, an ascent of 1536 becomes 0.75.
            const float unitsToEm = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
            int ascent = 0;
            int descent = 0;
            int lineGap = 0;
            stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
            font->_ascent = static_cast<float>(ascent) * unitsToEm;
            font->_descent = static_cast<float>(descent) * unitsToEm;
            font->_lineGap = static_cast<float>(lineGap) * unitsToEm;
            // Distance in ems covered by a full step of the atlas sample from 0 to 1. The stored
            // byte changes by 128 / spread per pixel, so its 255 steps span 255 * spread / 128
            // pixels. The defaults 6 and 40 give 1530 / 5120, about 0.3 em.
            font->_sdfEm =
                255.0f * static_cast<float>(spread) / (128.0f * static_cast<float>(glyphPixels));

            // A set drops repeated characters and keeps a fixed order; the loops below rely on
            // that order to match codes with glyph indices by position.
            std::set<uint32_t> codes;
            if (entry.contains("characters")) {
                const std::string chars = Text(entry, "characters", where);
                // There is no increment here: NextCodepoint moves `i` past the bytes it has read.
                for (size_t i = 0; i < chars.size();) {
                    codes.insert(NextCodepoint(chars, i));
                }
            }
            std::string fallback = entry.value("fallback", std::string());
            // 0 stands for no fallback. Only the first character of the text is used, and it joins
            // the set so that it is rendered too.
            uint32_t fallbackCode = 0;
            if (!fallback.empty()) {
                size_t i = 0;
                fallbackCode = NextCodepoint(fallback, i);
                codes.insert(fallbackCode);
            }
            if (name == iconFontName) {
                for (const Json& icon : icons) {
                    const std::string iconName = Text(icon, "name", config + ": icon");
                    // The code point is written in hexadecimal, so "E001" is 0xE001. Text that
                    // does not start with a number makes stoul throw, which the second catch
                    // reports.
                    codes.insert(static_cast<uint32_t>(
                        std::stoul(Text(icon, "codepoint", config + ": icon '" + iconName + "'"),
                                   nullptr, 16)));
                }
            }

            const float pixelScale = unitsToEm * static_cast<float>(glyphPixels);
            std::vector<int> glyphIndices;
            for (uint32_t code : codes) {
                const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(code));
                // Index 0 is the font's glyph for missing characters. Loading stops here, so a
                // wrong character list shows up at once and not as boxes on screen.
                if (index == 0) {
                    throw LoadError{where + ": the font has no " + Hex(code)};
                }
                glyphIndices.push_back(index);
            }
            std::vector<Bitmap> distances = DistanceBitmaps(info, pixelScale, spread, glyphIndices);
            size_t next = 0;
            for (uint32_t code : codes) {
                const int index = glyphIndices[next];
                Bitmap bitmap = std::move(distances[next]);
                ++next;
                Glyph glyph;
                glyph.codepoint = code;
                int advance = 0;
                int bearing = 0;
                // The advance is read for blank glyphs as well: a space draws nothing but still
                // moves the pen.
                stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
                glyph.advance = static_cast<float>(advance) * unitsToEm;
                const size_t glyphIndex = font->_glyphs.size();
                if (bitmap.drawn) {
                    bitmap.font = font.get();
                    bitmap.glyph = glyphIndex;
                    glyph.empty = false;
                    const float g = static_cast<float>(glyphPixels);
                    // The bitmap's y points down and the glyph box's up, so the signs flip and the
                    // bottom edge gives the minimum. At 40 pixels per em, yoff -30 and height 32
                    // give a box from -0.05 to 0.75 em.
                    glyph.boxMin = {static_cast<float>(bitmap.xoff) / g,
                                    -static_cast<float>(bitmap.yoff + bitmap.height) / g};
                    glyph.boxMax = {static_cast<float>(bitmap.xoff + bitmap.width) / g,
                                    -static_cast<float>(bitmap.yoff) / g};
                    bitmaps.push_back(std::move(bitmap));
                }
                if (code < 128) {
                    font->_ascii[code] = static_cast<uint16_t>(glyphIndex + 1);
                } else {
                    font->_others[code] = static_cast<uint32_t>(glyphIndex);
                }
                font->_glyphs.push_back(glyph);
            }
            if (fallbackCode != 0) {
                // Stored as an index, taken after the last glyph is added. Find cannot return null
                // here, because the fallback's code was put into the set above.
                font->_fallback = font->Find(fallbackCode) - font->_glyphs.data();
            }

            // Kerning between the characters of the set, where the font has it.
            if (info.kern != 0 || info.gpos != 0) {
                std::vector<std::pair<uint32_t, int>> indices;
                for (uint32_t code : codes) {
                    indices.emplace_back(code, stbtt_FindGlyphIndex(&info, static_cast<int>(code)));
                }
                // Every ordered pair is looked up, so 200 characters mean 40,000 queries; the
                // dense table is filled first and thrown away if no pair has a value.
                font->_asciiKerning.assign(kAsciiCount * kAsciiCount, 0.0f);
                bool any = false;
                for (const auto& [left, leftIndex] : indices) {
                    for (const auto& [right, rightIndex] : indices) {
                        const int kern = stbtt_GetGlyphKernAdvance(&info, leftIndex, rightIndex);
                        if (kern == 0) {
                            continue;
                        }
                        any = true;
                        const float em = static_cast<float>(kern) * unitsToEm;
                        if (left - kAsciiFirst < kAsciiCount && right - kAsciiFirst < kAsciiCount) {
                            font->_asciiKerning[(left - kAsciiFirst) * kAsciiCount +
                                                (right - kAsciiFirst)] = em;
                        } else {
                            font->_otherKerning[(static_cast<uint64_t>(left) << 32) | right] = em;
                        }
                    }
                }
                if (!any) {
                    font->_asciiKerning.clear();
                }
            }
            // Only the owning pointer moves, so the font addresses kept in the bitmaps stay valid.
            library->_fonts.push_back(std::move(font));
            files.push_back(std::move(file));
        }
        for (size_t i = 0; i < library->_fonts.size(); ++i) {
            // A default name that matches no font leaves the index at its initial value.
            if (library->_fonts[i]->Name() == defaultName) {
                library->_defaultFont = i;
            }
        }

        // Icons and their aliases.
        const Font* iconFont = library->FindFont(iconFontName);
        for (const Json& icon : icons) {
            const std::string name = Text(icon, "name", config + ": icon");
            const std::string where = config + ": icon '" + name + "'";
            // Checked inside the loop, so a config without icons needs no icon font.
            if (iconFont == nullptr) {
                throw LoadError{where + ": no icon font '" + iconFontName + "'"};
            }
            Icon entry;
            entry.name = name;
            entry.font = iconFont;
            entry.codepoint =
                static_cast<uint32_t>(std::stoul(Text(icon, "codepoint", where), nullptr, 16));
            if (icon.contains("color")) {
                entry.color = ColorField(icon, "color", where);
            }
            // A later icon of the same name replaces an earlier one.
            library->_icons[name] = entry;
        }
        for (const Json& alias : doc->value("iconAliases", Json::array())) {
            const std::string name = Text(alias, "name", config + ": icon alias");
            const std::string same = Text(alias, "same", config + ": icon alias '" + name + "'");
            // Aliases are added in order and looked up among all names so far, so one may refer to
            // an earlier alias but not to a later one.
            const Icon* target = library->FindIcon(same);
            if (target == nullptr) {
                throw LoadError{config + ": icon alias '" + name + "': no icon '" + same + "'"};
            }
            Icon copy = *target;
            copy.name = name;
            library->_icons[name] = copy;
        }
        const Json styles = doc->value("styles", Json::object());
        for (const auto& [name, style] : styles.items()) {
            const std::string where = config + ": style '" + name + "'";
            TextStyle entry;
            if (style.contains("color")) {
                entry.color = ColorField(style, "color", where);
            }
            entry.weight = style.value("weight", 0.0f);
            library->_styles[name] = entry;
        }
    } catch (const LoadError& e) {
        if (error != nullptr) {
            *error = e.text;
        }
        return nullptr;
    } catch (const std::exception& e) {
        // Reached by the JSON library's type errors and by stoul, whose messages do not name the
        // config.
        if (error != nullptr) {
            *error = config + ": " + e.what();
        }
        return nullptr;
    }

    // Shelves of glyphs, tallest first, into one atlas as narrow as keeps it roughly square.
    std::stable_sort(bitmaps.begin(), bitmaps.end(),
                     [](const Bitmap& a, const Bitmap& b) { return a.height > b.height; });
    size_t area = 0;
    for (const Bitmap& b : bitmaps) {
        // Each glyph counts with one empty pixel to its right and below, the gap that keeps
        // neighbours from blending when the atlas is sampled with filtering.
        area += static_cast<size_t>((b.width + 1) * (b.height + 1));
    }
    int width = 256;
    // The side doubles until a square would hold the area: 100,000 pixels exceed 256 x 256 =
    // 65,536, so the width becomes 512.
    while (static_cast<size_t>(width) * static_cast<size_t>(width) < area) {
        width *= 2;
    }
    int x = 0;
    int y = 0;
    int shelf = 0;
    for (Bitmap& b : bitmaps) {
        // Starts a new shelf when the glyph would cross the right edge: at x 230 a width of 30
        // ends at 260, too far for 256. The gap is not counted, so a glyph may end exactly at the
        // edge.
        if (x + b.width > width) {
            x = 0;
            y += shelf + 1;
            shelf = 0;
        }
        b.x = x;
        b.y = y;
        x += b.width + 1;
        // As the glyphs come tallest first, the first on a shelf sets its height.
        shelf = std::max(shelf, b.height);
    }
    // The height is its own power of two, taken from the shelves actually used: 300 rows give 512.
    // With no bitmaps at all the atlas is 256 x 1.
    int height = 1;
    while (height < y + shelf) {
        height *= 2;
    }
    GlyphAtlas& atlas = library->_atlas;
    atlas.width = width;
    atlas.height = height;
    // Zero means far outside a glyph, so the gaps and unused space draw nothing.
    atlas.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (const Bitmap& b : bitmaps) {
        // Copied row by row, because a bitmap's rows are shorter than the atlas's.
        for (int row = 0; row < b.height; ++row) {
            std::memcpy(&atlas.pixels[static_cast<size_t>((b.y + row) * width + b.x)],
                        &b.pixels[static_cast<size_t>(row * b.width)],
                        static_cast<size_t>(b.width));
        }
        Glyph& glyph = b.font->_glyphs[b.glyph];
        const float w = static_cast<float>(width);
        const float h = static_cast<float>(height);
        // Atlas rows run downwards while uvMin belongs to the lower-left corner, so it takes the
        // larger v. A 32-pixel glyph at the top of a 512-pixel atlas gets v 0.0625 in uvMin and 0
        // in uvMax.
        glyph.uvMin = {static_cast<float>(b.x) / w, static_cast<float>(b.y + b.height) / h};
        glyph.uvMax = {static_cast<float>(b.x + b.width) / w, static_cast<float>(b.y) / h};
    }
    return library;
}

}  // namespace carlot::platform::ui
