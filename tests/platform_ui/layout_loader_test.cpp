/*
 * Checks that JSON layouts become working scene objects, and that faulty ones are refused with a
 * message and leave nothing behind. Most tests hand JSON text to Build, where a LayoutLoader
 * creates the tree in the fixture's scene; a UiQuery then finds, inspects or taps elements by
 * slash-separated path. The last test goes through Load instead, with file contents taken from
 * Resources. A tap shows its click only after the scene has run frames.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/resources.h"
#include "platform/ui/button.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_query.h"
#include "platform_ui/font_fixture.h"
#include "platform_ui/ui_fixture.h"

namespace carlot::platform::ui {
namespace {

using testing::UiScene;

// A small screen: a canvas, a button with a caption, a hidden panel and a list.
constexpr const char* kScreen = R"({
  "name": "Screen",
  "components": [{"type": "Canvas", "sortOrder": 4}, {"type": "CanvasScaler"},
                 {"type": "CanvasGroup"}],
  "children": [
    {"name": "m_taskButton", "rect": {"anchor": "bottomRight", "size": [200, 100], "position": [-20, 30]},
     "components": [{"type": "Image", "shape": "roundedRect", "radius": 20, "color": "#577DFF"},
                    {"type": "Button", "target": "."}],
     "children": [{"name": "Caption", "rect": {"anchor": "stretch"},
                   "components": [{"type": "TextLabel", "text": "Tasks", "fontSize": 40,
                                   "raycastTarget": false}]}]},
    {"name": "m_darkBg", "active": false, "rect": {"anchor": "stretch"},
     "components": [{"type": "Image", "color": "#00000080"}]},
    {"name": "m_scrollRect", "rect": {"anchor": "center", "size": [800, 600]},
     "components": [{"type": "ScrollRect", "content": "Viewport/Content", "viewport": "Viewport"}],
     "children": [{"name": "Viewport", "rect": {"anchor": "stretch"},
                   "components": [{"type": "RectMask"}, {"type": "Image", "color": "#FFFFFF00"}],
                   "children": [{"name": "Content", "rect": {"anchor": "stretchTop"},
                                 "components": [{"type": "VerticalLayout", "fitHeight": true}]}]}]}
  ]
})";

class Layouts : public ::testing::Test {
protected:
    Layouts() { ui.system->SetFonts(testing::GameFonts()); }
    // Returns the root of the built tree, or null with `error` filled when the layout is refused.
    // The path is only the name given in error messages; the layout itself comes from the
    // argument. The loader is a temporary, so the tree has to stand without it.
    GameObject* Build(const std::string& json, std::string* error) {
        return LayoutLoader(resources, components)
            .Build(ui.scene, Json::parse(json), "ui/screen.json", nullptr, error);
    }

    UiScene ui;
    Resources resources;
    LayoutComponents components;
};

TEST_F(Layouts, BuildsTheTreeWithItsComponentsAndLinks) {
    std::string error;
    GameObject* root = Build(kScreen, &error);
    ASSERT_NE(root, nullptr) << error;
    UiQuery query(*ui.system);
    EXPECT_EQ(query.Find("Screen"), root);
    EXPECT_EQ(root->GetComponent<Canvas>()->SortOrder(), 4);

    GameObject* button = query.Find("Screen/m_taskButton");
    ASSERT_NE(button, nullptr);
    EXPECT_NE(button->GetComponent<Button>(), nullptr);
    // The target "." in the layout means the button's own element, so the link leads to the Image
    // beside it.
    EXPECT_EQ(button->GetComponent<Button>()->TargetGraphic(), button->GetComponent<Image>());
    // Corner anchor preset: pinned to the lower-right corner by its own lower-right corner.
    const ElementInfo info = query.Inspect("Screen/m_taskButton");
    EXPECT_TRUE(info.visible);
    EXPECT_TRUE(info.interactable);
    // The button has no label of its own; the text comes from its Caption child.
    EXPECT_EQ(info.text, "Tasks");
    // The negative x position moves the button in from the right edge: 1080 - 20 - 200 = 860 is
    // its left side. Screen y grows upwards, so 30 is its lower edge.
    EXPECT_FLOAT_EQ(info.screenRect.x, 1080.0f - 20.0f - 200.0f);
    EXPECT_FLOAT_EQ(info.screenRect.y, 30.0f);
    // Deeper names are found below at any depth.
    EXPECT_EQ(query.Find("Screen/Content"), query.Find("Screen/m_scrollRect/Viewport/Content"));
    EXPECT_EQ(query.Find("Screen/Nothing"), nullptr);
    EXPECT_EQ(query.Find("Elsewhere/m_taskButton"), nullptr);

    EXPECT_FALSE(query.Inspect("Screen/m_darkBg").visible);
    // ScrollRect names its content and viewport relative to its own element, and the layout states
    // them before the children they point to, so the links can only be made once those children
    // exist.
    auto* scroll = query.Find("Screen/m_scrollRect")->GetComponent<ScrollRect>();
    EXPECT_EQ(&scroll->Content()->GetGameObject(), query.Find("Screen/Content"));
    EXPECT_EQ(&scroll->Viewport()->GetGameObject(), query.Find("Screen/Viewport"));

    // The tree as JSON: names, paths and states for the browser tests.
    const Json tree = query.DumpTree();
    ASSERT_EQ(tree.at("canvases").size(), 1u);
    const Json& screen = tree.at("canvases")[0];
    EXPECT_EQ(screen.at("name"), "Screen");
    EXPECT_EQ(screen.at("children")[0].at("path"), "Screen/m_taskButton");
    // RectTransform is listed first although the layout does not name it as a component; the
    // others follow in the order written there.
    EXPECT_EQ(screen.at("children")[0].at("components"),
              Json({"RectTransform", "Image", "Button"}));
    EXPECT_EQ(screen.at("children")[1].at("visible"), false);
}

// The quick visibility look says what the full inspection says, screen state by screen state.
TEST_F(Layouts, VisibilityAloneAgreesWithTheFullInspection) {
    struct Case {
        const char* name;
        std::function<void(UiQuery&)> change;
        bool buttonVisible;
    };
    // The changes touch the button, its canvas and a neighbour. The last one shows that being
    // covered does not count: m_darkBg comes after the button and stretches over the screen, yet
    // the button stays visible.
    const Case cases[] = {
        {"as built", [](UiQuery&) {}, true},
        {"screen faded out",
         [](UiQuery& q) { q.Find("Screen")->GetComponent<CanvasGroup>()->SetAlpha(0.0f); }, false},
        {"canvas switched off",
         [](UiQuery& q) { q.Find("Screen")->GetComponent<Canvas>()->SetEnabled(false); }, false},
        {"button colour transparent",
         [](UiQuery& q) {
             q.Find("Screen/m_taskButton")->GetComponent<Image>()->SetColor({1, 1, 1, 0});
         },
         false},
        {"button switched off", [](UiQuery& q) { q.Find("Screen/m_taskButton")->SetActive(false); },
         false},
        {"dark background shown", [](UiQuery& q) { q.Find("Screen/m_darkBg")->SetActive(true); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        GameObject* root = Build(kScreen, &error);
        ASSERT_NE(root, nullptr) << error;
        UiQuery query(*ui.system);
        c.change(query);
        EXPECT_EQ(query.IsVisible("Screen/m_taskButton"), c.buttonVisible);
        // The paths include an element without a graphic (Content), a hidden one and a name that
        // does not exist, for which both calls must still answer alike.
        for (const char* path : {"Screen", "Screen/m_taskButton", "Screen/Caption",
                                 "Screen/m_darkBg", "Screen/Content", "Screen/nothing"}) {
            EXPECT_EQ(query.IsVisible(path), query.Inspect(path).visible) << path;
        }
        // The rounds share one scene. The old screen must be gone before the next is built, or the
        // path "Screen" could lead to the tree changed in the round before.
        ui.scene.Destroy(root);
        ui.scene.RunFrame(1.0f / 60.0f);
    }
}

TEST_F(Layouts, TapThroughTheQueryClicksTheRealButton) {
    std::string error;
    ASSERT_NE(Build(kScreen, &error), nullptr) << error;
    UiQuery query(*ui.system);
    int clicks = 0;
    query.Find("Screen/m_taskButton")
        ->GetComponent<Button>()
        ->onClick.Add(ListenerKey{&clicks, 0}, [&] { ++clicks; });
    // Tap reports whether the path could be tapped; the click itself is counted only after two
    // frames, which give the tap its press and its release.
    EXPECT_TRUE(query.Tap("Screen/m_taskButton"));
    EXPECT_FALSE(query.Tap("Screen/m_darkBg"));  // hidden
    EXPECT_FALSE(query.Tap("Screen/nothing"));
    ui.scene.RunFrame(1.0f / 60.0f);
    ui.scene.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Layouts, ABadLayoutIsRefusedNamingFileElementAndFieldAndBuildsNothing) {
    struct Case {
        const char* what;
        std::string json;
        const char* expected;
    };
    // Wraps the element in an otherwise valid screen, so that the element holds the one thing
    // wrong. Two elements joined by a comma also fit, which the case with the repeated name uses.
    const auto with = [](const std::string& element) {
        return R"({"name": "Screen", "components": [{"type": "Canvas"}], "children": [)" + element +
               "]}";
    };
    // The expected text is only a part of the message, so some entries stop early. Component
    // fields carry their type in front, as in 'Image.color'. The sort order 4294967296 is 2^32:
    // cut down to 32 bits it would pass as 0, so it has to be checked at its full value.
    const Case cases[] = {
        {"misspelt rect field", with(R"({"name": "m_taskButton", "rect": {"sise": [1, 2]}})"),
         "ui/screen.json: element 'Screen/m_taskButton': field 'rect.sise': unknown field"},
        {"size of one number", with(R"({"name": "m_taskButton", "rect": {"size": [1]}})"),
         "element 'Screen/m_taskButton': field 'rect.size': expected two numbers"},
        {"unknown anchor", with(R"({"name": "m_taskButton", "rect": {"anchor": "middle"}})"),
         "field 'rect.anchor': expected one of center, top"},
        {"unknown component",
         with(R"({"name": "m_taskButton", "components": [{"type": "Imagee"}]})"),
         "element 'Screen/m_taskButton': field 'components': unknown component 'Imagee'"},
        {"bad colour",
         with(R"({"name": "m_cashText", "components": [{"type": "Image", "color": "blue"}]})"),
         "element 'Screen/m_cashText': field 'Image.color': expected a colour"},
        {"unknown shape",
         with(R"({"name": "icon", "components": [{"type": "Image", "shape": "hexagon"}]})"),
         "field 'Image.shape': expected one of rect, roundedRect, circle, ring, pill"},
        {"misspelt label field",
         with(R"({"name": "m_cashText", "components": [{"type": "TextLabel", "fontsize": 3}]})"),
         "field 'TextLabel.fontsize': unknown field"},
        {"size below zero",
         with(R"({"name": "m_cashText", "components": [{"type": "TextLabel", "fontSize": -3}]})"),
         "field 'TextLabel.fontSize': must be above 0"},
        {"list without content",
         with(
             R"({"name": "m_scrollRect", "components": [{"type": "ScrollRect", "content": "Viewport/Nope"}]})"),
         "element 'Screen/m_scrollRect': field 'ScrollRect.content': no element 'Viewport/Nope'"},
        {"same name twice", with(R"({"name": "a"}, {"name": "a"})"),
         "element 'Screen/a': two elements have this path"},
        {"element without a name", with(R"({"rect": {}})"),
         "element under 'Screen': field 'name': expected a name"},
        {"children not a list", with(R"({"name": "a", "children": {"name": "b"}})"),
         "element 'Screen/a': field 'children': expected a list of elements"},
        {"active not a flag", with(R"({"name": "a", "active": "no"})"),
         "element 'Screen/a': field 'active': expected true or false"},
        {"sort order beyond int",
         with(R"({"name": "a", "components": [{"type": "Canvas", "sortOrder": 4294967296}]})"),
         "element 'Screen/a': field 'Canvas.sortOrder': expected a whole number within the int"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The root canvas is valid and only what lies below it is refused, so an unchanged object
        // count shows that no half-built screen stays in the scene.
        const size_t before = ui.scene.ObjectCount();
        std::string error;
        EXPECT_EQ(Build(c.json, &error), nullptr);
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(ui.scene.ObjectCount(), before);
    }
}

TEST_F(Layouts, AFileThatIsNotJsonOrIsMissingIsRefused) {
    resources.Override("ui/broken.json", "{\n  \"name\": \"Screen\",\n  \"children\": [\n}");
    std::string error;
    LayoutLoader loader(resources, components);
    EXPECT_EQ(loader.Load(ui.scene, "ui/broken.json", nullptr, &error), nullptr);
    // rfind with start 0 can match only at the very beginning, so the message must open with the
    // file and line.
    EXPECT_EQ(error.rfind("ui/broken.json:4:", 0), 0u) << error;
    EXPECT_EQ(loader.Load(ui.scene, "ui/missing.json", nullptr, &error), nullptr);
    EXPECT_NE(error.find("ui/missing.json: not found"), std::string::npos) << error;
}

}  // namespace
}  // namespace carlot::platform::ui
