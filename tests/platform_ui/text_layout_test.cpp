/*
 * Checks the path from font description to placed glyphs: loading the library, finding icons and
 * letters, then laying out text with tags, wrapping, alignment, automatic size and kerning. The
 * layout tests pass text and settings through one helper and inspect the resulting glyphs and
 * lines, without drawing anything. Many of them compare two layouts of nearly the same text, so
 * they do not depend on the exact measures of the font. The last test feeds broken descriptions to
 * the loader and checks its messages.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/resources.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/utf8.h"
#include "platform_ui/font_fixture.h"

namespace carlot::platform::ui {
namespace {

using testing::GameFonts;

// The codepoint that the "ic_coin" name must lead to.
constexpr uint32_t kCoinIcon = 0xF178;

// The default rectangle is centred on the origin, so left-aligned text starts at x = -500. It is
// 1000 wide, which leaves the short texts room on one line.
TextLayout Lay(const std::string& text, TextSettings settings = {},
               Rect rect = {-500, -100, 1000, 200}) {
    TextLayout layout;
    LayoutText(text, settings, rect, *GameFonts(), layout);
    return layout;
}

// A line does not hold text, only a range of indices into the layout's glyphs. Turning their
// codepoints back into UTF-8 lets a test compare lines as strings.
std::string LineText(const TextLayout& layout, const PlacedLine& line) {
    std::string text;
    for (uint32_t i = line.first; i < line.first + line.count; ++i) {
        AppendUtf8(text, layout.glyphs[i].codepoint);
    }
    return text;
}

TEST(FontLibrary, HasEveryIconTheGameNamesAndAFallbackForMissingLetters) {
    auto fonts = GameFonts();
    ASSERT_NE(fonts, nullptr);
    // Icons named by the game data: the request bubbles, the task list and the interface.
    Resources resources;
    // Names used by the interface are listed by hand; those used by the game data are read from
    // the data below, so an icon newly named there is checked too.
    std::vector<std::string> names = {"ic_coin",     "ic_settings",  "ic_tasks",  "ic_letter",
                                      "ic_map",      "ic_close",     "ic_lock",   "ic_sound_on",
                                      "ic_music_on", "ic_vibration", "ic_parking"};
    const Json templates = *resources.LoadJson("templates.json");
    for (const Json& pair : templates.at("handlerSprites")) {
        names.push_back(pair.at("Value").get<std::string>());
    }
    const Json taskSprites = *resources.LoadJson("task_sprites.json");
    for (const Json& pair : taskSprites.at("m_requestSprites")) {
        names.push_back(pair.at("Value").get<std::string>());
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const Icon* icon = fonts->FindIcon(name);
        // An assertion rather than an expectation, because the icon is dereferenced next. It ends
        // the test at the first missing name, which the trace reports.
        ASSERT_NE(icon, nullptr);
        const Glyph* glyph = icon->font->Find(icon->codepoint);
        ASSERT_NE(glyph, nullptr);
        // A glyph can be present and still have nothing to draw, which would leave an invisible
        // icon.
        EXPECT_FALSE(glyph->empty);
    }
    const Font& text = fonts->DefaultFont();
    // A plain lookup reports a missing letter with null, while the fallback lookup gives the
    // question mark instead.
    EXPECT_EQ(text.Find(0x0416), nullptr);  // a Cyrillic letter the subset left out
    EXPECT_EQ(text.GlyphOrFallback(0x0416).codepoint, static_cast<uint32_t>('?'));
    EXPECT_GT(fonts->Atlas().width, 0);
    // The atlas holds one value per pixel, not one per colour channel.
    EXPECT_EQ(fonts->Atlas().pixels.size(),
              static_cast<size_t>(fonts->Atlas().width * fonts->Atlas().height));
}

TEST(TextLayout, CoinTagPutsTheIconBeforeTheAmountOnTheLettersMiddle) {
    TextSettings settings;
    settings.fontSize = 50.0f;
    settings.horizontal = HorizontalAlign::Left;
    const TextLayout layout = Lay("<sprite=\"ic_coin\" index=0>1.5K", settings);
    // One glyph for the icon and four for "1.5K"; the tag's own characters produce none.
    ASSERT_EQ(layout.glyphs.size(), 5u);
    const PlacedGlyph& coin = layout.glyphs[0];
    EXPECT_TRUE(coin.sprite);
    EXPECT_EQ(coin.codepoint, kCoinIcon);
    EXPECT_FLOAT_EQ(coin.penX, -500.0f);
    // The amount follows the icon's advance, on the same baseline.
    EXPECT_FLOAT_EQ(layout.glyphs[1].penX, coin.penX + coin.advance);
    EXPECT_EQ(layout.glyphs[1].codepoint, static_cast<uint32_t>('1'));
    EXPECT_EQ(layout.glyphs[1].baseline, coin.baseline);
    // At font size 50 the icon must take a good part of the size in width, not a thin sliver.
    EXPECT_GT(coin.advance, 40.0f);
    // Centred on the letters' middle: the icon reaches above and below the digits' middle.
    const float digitMiddle = 0.5f * (layout.glyphs[1].min.y + layout.glyphs[1].max.y);
    EXPECT_LT(coin.min.y, digitMiddle);
    EXPECT_GT(coin.max.y, digitMiddle);
    // The tag itself takes no place: the text is as wide as the icon plus the amount.
    const TextLayout plain = Lay("1.5K", settings);
    EXPECT_NEAR(layout.lines[0].width, plain.lines[0].width + coin.advance, 0.01f);
}

TEST(TextLayout, AlphaTagHidesTheRestWhileItKeepsItsPlace) {
    TextSettings settings;
    settings.color = {0.2f, 0.4f, 0.6f, 1.0f};
    const TextLayout full = Lay("Hi, you.", settings);
    const TextLayout typed = Lay("Hi,<alpha=#00> you.", settings);
    // Equal counts show that hidden letters are still laid out, so text revealed letter by letter
    // does not shift or wrap anew.
    ASSERT_EQ(full.glyphs.size(), typed.glyphs.size());
    for (size_t i = 0; i < full.glyphs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(typed.glyphs[i].penX, full.glyphs[i].penX);
        // "H", "i" and the comma come before the tag, so glyphs 0 to 2 stay opaque and the rest
        // get alpha 0. The tag replaces alpha only; red keeps the value from the settings.
        EXPECT_FLOAT_EQ(typed.glyphs[i].color.w, i < 3 ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(typed.glyphs[i].color.x, 0.2f);
    }
    // A later alpha tag shows the text again.
    const TextLayout shown = Lay("a<alpha=#00>b<alpha=#FF>c");
    EXPECT_FLOAT_EQ(shown.glyphs[1].color.w, 0.0f);
    EXPECT_FLOAT_EQ(shown.glyphs[2].color.w, 1.0f);
}

TEST(TextLayout, StylesAndColoursApplyUntilTheirClosingTag) {
    auto fonts = GameFonts();
    TextSettings settings;
    settings.color = {1, 1, 1, 1};
    const TextLayout layout =
        Lay("<style=\"Booster\">x2</style> <color=#FF000080>!</color>?", settings);
    // The glyphs are "x", "2", a space, "!" and "?", in that order, so index 2 is the first after
    // the style closes and index 4 the first after the colour closes.
    ASSERT_EQ(layout.glyphs.size(), 5u);
    const TextStyle* booster = fonts->FindStyle("Booster");
    ASSERT_NE(booster, nullptr);
    EXPECT_EQ(layout.glyphs[0].color, *booster->color);
    // A style can change the weight as well as the colour, and both must return to the plain
    // values after its closing tag.
    EXPECT_GT(layout.glyphs[0].weight, 0.0f);
    EXPECT_EQ(layout.glyphs[2].color, Color(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(layout.glyphs[2].weight, 0.0f);
    // The last two hex digits are the alpha: 80 is 128 of 255.
    EXPECT_NEAR(layout.glyphs[3].color.w, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(layout.glyphs[4].color, Color(1, 1, 1, 1));
}

TEST(TextLayout, TagsTheGameDoesNotWriteAreShownAsTheyStand) {
    // An unknown tag loses nothing: each of its five characters becomes a glyph. In the next text
    // the spaces count as well, which makes nine.
    EXPECT_EQ(Lay("<foo>").glyphs.size(), 5u);
    EXPECT_EQ(Lay("a < b > c").glyphs.size(), 9u);
    TextSettings plain;
    plain.richText = false;
    // With rich text off even a tag in the usual form is plain text: eight characters, eight
    // glyphs.
    EXPECT_EQ(Lay("<b>x</b>", plain).glyphs.size(), 8u);
}

TEST(TextLayout, WrapsBetweenWordsInsideTheWidthAndAlignsEachLine) {
    TextSettings settings;
    settings.fontSize = 40.0f;
    const Rect rect{-200, -300, 400, 600};
    const TextLayout layout = Lay("Upgrade all stations to 25 first!", settings, rect);
    ASSERT_GT(layout.lines.size(), 1u);
    std::string joined;
    for (const PlacedLine& line : layout.lines) {
        SCOPED_TRACE(LineText(layout, line));
        EXPECT_LE(line.width, rect.width + 0.01f);
        // Centred: the same room on both sides.
        EXPECT_NEAR(line.x - rect.x, rect.x + rect.width - (line.x + line.width), 0.01f);
        // The space at a break stays at the end of the line before it. That is why no line starts
        // with a space and yet the joined lines give back the full text.
        EXPECT_NE(layout.glyphs[line.first].codepoint, static_cast<uint32_t>(' '));
        joined += LineText(layout, line);
    }
    // No word was cut: the lines hold the words whole, in order.
    EXPECT_EQ(joined, "Upgrade all stations to 25 first!");
    EXPECT_EQ(LineText(layout, layout.lines[0]).find("Upgrade"), 0u);
    // Lines go down by the font's line height.
    EXPECT_LT(layout.lines[1].baseline, layout.lines[0].baseline);

    // A line break starts a new line even without wrapping; left alignment starts at the edge.
    settings.wrap = false;
    settings.horizontal = HorizontalAlign::Left;
    const TextLayout broken = Lay("Level\n12", settings, rect);
    ASSERT_EQ(broken.lines.size(), 2u);
    EXPECT_EQ(LineText(broken, broken.lines[1]), "12");
    EXPECT_FLOAT_EQ(broken.lines[1].x, rect.x);
}

TEST(TextLayout, AutoSizePicksTheLargestSizeThatFits) {
    TextSettings settings;
    settings.autoSize = true;
    settings.minSize = 20.0f;
    settings.maxSize = 80.0f;
    settings.wrap = false;
    const Rect rect{-150, -50, 300, 100};
    const TextLayout fitted = Lay("Make your next investment!", settings, rect);
    // Strictly between the limits, so the size was found by fitting and not taken from either end.
    EXPECT_LT(fitted.fontSize, 80.0f);
    EXPECT_GT(fitted.fontSize, 20.0f);
    EXPECT_FALSE(fitted.overflow);
    EXPECT_LE(fitted.size.x, rect.width + 0.01f);
    // A little larger would not have fitted.
    settings.autoSize = false;
    // One unit more must overflow, so the chosen size may be less than one unit below the largest
    // that fits.
    settings.fontSize = fitted.fontSize + 1.0f;
    EXPECT_TRUE(Lay("Make your next investment!", settings, rect).overflow);

    settings.autoSize = true;
    // A short text stops at the maximum, although the font size set just above is still in the
    // settings: with automatic size on, that value does not decide the result.
    EXPECT_FLOAT_EQ(Lay("x2", settings, rect).fontSize, 80.0f);
    // 200 letters in a width of 300 would have only 1.5 units each. The size stops at the minimum
    // and the overflow flag tells that the text still does not fit.
    const TextLayout squeezed = Lay(std::string(200, 'W'), settings, rect);
    EXPECT_FLOAT_EQ(squeezed.fontSize, 20.0f);
    EXPECT_TRUE(squeezed.overflow);
}

TEST(TextLayout, KerningPullsPairsTogetherWhereTheFontHasIt) {
    const Font& font = GameFonts()->DefaultFont();
    // Whether the pairs are kerned depends on the font file, so the test is skipped when neither
    // is.
    if (font.Kerning('A', 'V') == 0.0f && font.Kerning('T', 'o') == 0.0f) {
        GTEST_SKIP() << "the text font has no kerning for these pairs";
    }
    TextSettings settings;
    settings.fontSize = 100.0f;
    const TextLayout pair = Lay("AV", settings);
    // Advances and kerning are stored relative to the font size, so both are multiplied by 100
    // here to compare with pen positions.
    const float apart = font.Find('A')->advance * 100.0f;
    EXPECT_NEAR(pair.glyphs[1].penX - pair.glyphs[0].penX, apart + font.Kerning('A', 'V') * 100.0f,
                0.01f);
}

TEST(FontLibrary, RefusesABrokenDescriptionNamingTheFileAndTheField) {
    struct Case {
        const char* what;
        const char* json;
        const char* expected;
    };
    // Each case breaks one thing only, so the message can be tied to it. The second names a file
    // that exists but holds JSON, which separates a wrong format from a missing file; the fourth
    // asks for "a" and U+0436, and only the latter is reported.
    const Case cases[] = {
        {"missing font file", R"({"fonts":[{"name":"Text","file":"fonts/none.ttf"}]})",
         "fonts/broken.json: font 'Text': file 'fonts/none.ttf' not found"},
        {"not a font", R"({"fonts":[{"name":"Text","file":"game_data.json"}]})",
         "is not a TrueType font"},
        {"bad colour",
         R"({"fonts":[{"name":"Text","file":"fonts/quicksand_bold_subset.ttf"}],
             "styles":{"Color":{"color":"gold"}}})",
         "fonts/broken.json: style 'Color': 'color' is not a colour"},
        {"letter the font lacks",
         R"({"fonts":[{"name":"Text","file":"fonts/quicksand_bold_subset.ttf","characters":"aж"}]})",
         "fonts/broken.json: font 'Text': the font has no U+0436"},
        {"no fonts", R"({"fonts":[]})", "fonts/broken.json: 'fonts' must list at least one font"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New resources for each case, so no override carries over to the next.
        Resources resources;
        resources.Override("fonts/broken.json", c.json);
        std::string error;
        // A failed load returns null and puts the reason in the error string. Only a part of it is
        // compared, so the text around it may vary.
        EXPECT_EQ(FontLibrary::Load(resources, &error, "fonts/broken.json"), nullptr);
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace carlot::platform::ui
