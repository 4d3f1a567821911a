/*
 * Checks the small parts that screens are assembled from, in a scene built by hand: buttons and
 * their press animation, labels with counting and typing, images, text helpers and font lookup.
 * The fixture places one button and one label under a canvas and is built anew for each test.
 * Tests send touches to the button's place or call a component directly, then step frames
 * themselves, so animated values can be compared at known times. The sounds recorded by the scene
 * serve as evidence of which clicks went through a wrapped listener. The font test needs no scene
 * and works from JSON and the test fonts alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/rect_transform.h"
#include "ui/button_animator.h"
#include "ui/font_links.h"
#include "ui/interface_fixture.h"
#include "ui/mero_button.h"
#include "ui/mero_image.h"
#include "ui/mero_tmp.h"
#include "ui/text_tools.h"

namespace carlot::ui {
namespace {

using platform::GameObject;
using platform::ui::Button;
using platform::ui::Canvas;
using testing::InterfaceScene;

// A canvas with one button (image, engine button, MeroButton, ButtonAnimator) in the middle of
// the screen and a label.
class Components : public ::testing::Test {
protected:
    // The image and the engine button are added before MeroButton and ButtonAnimator, so both are
    // present when the parts that work with them arrive. The closing frames let the components
    // start before a test touches them.
    Components() {
        GameObject* root = ui.scene.CreateObject("Hud");
        root->AddComponent<Canvas>();
        GameObject* object = ui.scene.CreateObject("m_unlockButton", root);
        auto& rect = platform::ui::EnsureRectTransform(*object);
        rect.SetSizeDelta({300, 120});
        object->AddComponent<platform::ui::Image>();
        button = object->AddComponent<Button>();
        mero = object->AddComponent<MeroButton>();
        animator = object->AddComponent<ButtonAnimator>();
        GameObject* text = ui.scene.CreateObject("m_levelText", root);
        platform::ui::EnsureRectTransform(*text).SetSizeDelta({600, 100});
        label = text->AddComponent<MeroTMP>();
        ui.Frames();
    }
    void Tap() {
        // This is the middle of a 1080 by 1920 screen, where the button lies because it was given
        // a size but no offset.
        ui.system->Input().InjectTap({540, 960});
        ui.Frames(2);
    }

    // The pointers below refer to components of objects in this scene, so they are usable only as
    // long as it lives.
    InterfaceScene ui;
    Button* button = nullptr;
    MeroButton* mero = nullptr;
    ButtonAnimator* animator = nullptr;
    MeroTMP* label = nullptr;
};

TEST_F(Components, ButtonThatDeactivatesAfterClickWorksOnceUntilTheNextAddListener) {
    int runs = 0;
    // Disabled first, so the next check shows that adding a listener makes the button usable
    // again.
    button->SetInteractable(false);
    mero->AddListener([&] { ++runs; }, true, true);
    EXPECT_TRUE(mero->IsInteractable());
    Tap();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ui.sound.played, std::vector<int>{static_cast<int>(services::AudioType::Button)});
    EXPECT_FALSE(mero->IsInteractable());
    // Greyed: the button's image takes the disabled tint.
    EXPECT_LT(mero->TargetImage->Tint().w, 1.0f);
    Tap();
    Tap();
    EXPECT_EQ(runs, 1);
    // The two taps on the disabled button made no sound either.
    EXPECT_EQ(ui.sound.played.size(), 1u);
    mero->AddListener([&] { runs += 10; }, true, true);
    Tap();
    // The first listener gave 1 and the new one adds 10. Had the old listener stayed beside it,
    // the sum would be 12.
    EXPECT_EQ(runs, 11);
}

TEST_F(Components, ListenersAreReplacedOrAddedAndWrappedOnesAreNotRemovedByKey) {
    std::vector<std::string> calls;
    mero->AddListener([&] { calls.push_back("first"); });
    // Without the replace flag the second listener joins the first, and they run in the order they
    // were added.
    mero->AddListener([&] { calls.push_back("second"); });
    // This listener goes onto the engine button itself under a key of its own, past the wrapper
    // that plays the sound. That is why three calls come with only two sounds.
    const platform::ListenerKey direct{&calls, 7};
    button->onClick.Add(direct, [&] { calls.push_back("direct"); });
    Tap();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "direct"}));
    // The sound plays before each wrapped action.
    EXPECT_EQ(ui.sound.played.size(), 2u);
    calls.clear();
    // The key was registered on the engine button, yet MeroButton can remove it, so both work on
    // the same list of listeners.
    mero->RemoveListener(direct);
    mero->RemoveListener(platform::ListenerKey{mero, -1});  // a wrapper: not matched
    Tap();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    // The flag clears the earlier listeners before this one is added.
    mero->AddListener([&] { calls.push_back("only"); }, true);
    Tap();
    EXPECT_EQ(calls, (std::vector<std::string>{"only"}));
    mero->RemoveAllListeners();
    calls.clear();
    Tap();
    EXPECT_TRUE(calls.empty());
}

TEST_F(Components, ButtonAnimatorShrinksWhilePressedAndBouncesBackOnRelease) {
    GameObject& object = button->GetGameObject();
    ui.system->Input().InjectDown({540, 960});
    ui.Frames(15);  // 0.25 s: the 0.2 s press animation is over
    EXPECT_TRUE(animator->Activated());
    // Pressed, the button goes to 0.96 of its own size, which is 1 here.
    EXPECT_NEAR(object.GetLocalScale().x, 0.96f, 1e-4f);
    ui.system->Input().InjectUp({540, 960});
    ui.Frames(7);  // about 0.1 s: at the top of the bounce
    // The tolerance is wider than elsewhere because a whole number of frames need not land exactly
    // on the peak.
    EXPECT_NEAR(object.GetLocalScale().x, 1.02f, 0.01f);
    ui.Frames(10);
    EXPECT_NEAR(object.GetLocalScale().x, 1.0f, 1e-4f);
    EXPECT_FALSE(animator->Activated());

    // A new press during the bounce takes over and is not undone by the bounce's end.
    ui.system->Input().InjectDown({540, 960});
    ui.Frames();
    ui.system->Input().InjectUp({540, 960});
    ui.Frames(3);
    ui.system->Input().InjectDown({540, 960});
    // Half a second is longer than the rest of the interrupted bounce. If the bounce's end still
    // ran, the scale would be back at 1 and the animator no longer activated.
    ui.Frames(30);
    EXPECT_TRUE(animator->Activated());
    EXPECT_NEAR(object.GetLocalScale().x, 0.96f, 1e-4f);
    ui.system->Input().InjectUp({540, 960});
    ui.Frames(30);
    EXPECT_NEAR(object.GetLocalScale().x, 1.0f, 1e-4f);

    // Switched off mid-animation: its tweens stop.
    ui.system->Input().InjectDown({540, 960});
    ui.Frames(3);
    // Three frames are about 0.05 s of the 0.2 s press, so the scale is caught partway between 1
    // and 0.96.
    const float frozen = object.GetLocalScale().x;
    animator->SetEnabled(false);
    // 20 frames would be enough to finish the press, so an unchanged scale shows that the tween
    // has stopped and is not merely slow.
    ui.Frames(20);
    EXPECT_FLOAT_EQ(object.GetLocalScale().x, frozen);
}

TEST_F(Components, CustomScaleScalesAroundTheObjectsOwnSize) {
    // Set up before it wakes, as a layout does.
    GameObject* other = ui.scene.CreateObject("other", &button->GetGameObject());
    other->SetLocalScale({2, 2, 1});
    // The batch holds back waking until EndBatch, so CustomScale is already set when the component
    // takes its base scale from the object.
    ui.scene.BeginBatch();
    auto* scaled = other->AddComponent<ButtonAnimator>();
    scaled->CustomScale = true;
    ui.scene.EndBatch();
    EXPECT_FLOAT_EQ(scaled->BaseScale(), 2.0f);
    // The factors apply to the object's own scale of 2: 2 x 0.96 = 1.92 when pressed and 2 x 1.02
    // = 2.04 at the top of the bounce.
    EXPECT_FLOAT_EQ(scaled->DownScale(), 1.92f);
    EXPECT_FLOAT_EQ(scaled->UpScale(), 2.04f);
}

TEST_F(Components, WriteNumbersCountsFromTheCurrentWholeNumberOrFromZero) {
    struct Case {
        const char* before;
        int from;
    };
    // The label's whole text must be one integer, with spaces around it and a minus sign allowed.
    // Words, an empty label and a decimal fraction count from 0.
    const Case cases[] = {{"Level 3", 0}, {"", 0}, {"1.5", 0}, {" 40 ", 40}, {"-7", -7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        label->SetText(c.before);
        label->WriteNumbers(100, 1.0f);
        ui.Frames(1);
        const int first = std::stoi(label->Text());
        EXPECT_GE(first, c.from);
        // One frame is about a sixtieth of the one-second count. From 0 to 100 an even count would
        // have reached about 2, so 20 leaves room for easing but still exposes a wrong start.
        EXPECT_LT(first, c.from + 20);
        ui.Frames(60);
        EXPECT_EQ(label->Text(), "100");
    }
    // 2147483648 is one more than the largest 32-bit integer and is refused, while the smallest
    // one, -2147483648, still parses.
    EXPECT_EQ(ParseWholeNumber("2147483648"), std::nullopt);
    EXPECT_EQ(ParseWholeNumber("-2147483648"), -2147483648);
}

TEST_F(Components, TypingWaitsLongerAfterPunctuationAndEndsOnTheWholeText) {
    ui.Frames();
    std::vector<std::pair<double, std::string>> shown;
    int finished = 0;
    const double start = ui.scene.GetTime().unscaledTime;
    label->TypeText("Hi, you.", [&] { ++finished; });
    shown.emplace_back(0.0, label->Text());
    // The one-second limit ends the loop even if typing never reports that it is finished.
    while (finished == 0 && ui.scene.GetTime().unscaledTime - start < 1.0) {
        // Steps of one millisecond let each change be timed closely. The tolerance of 0.0015 used
        // below is one and a half steps.
        ui.scene.RunFrame(0.001f);
        if (label->Text() != shown.back().second) {
            shown.emplace_back(ui.scene.GetTime().unscaledTime - start, label->Text());
        }
    }
    // A letter follows the previous one after 0.015 s, but after the comma the wait is 0.075 s,
    // from 0.030 to 0.105. The untyped rest stays in the text behind a zero-alpha tag, and the
    // final text no longer has that tag.
    const std::vector<std::pair<double, std::string>> expected = {
        {0.000, "H<alpha=#00>i, you."}, {0.015, "Hi<alpha=#00>, you."},
        {0.030, "Hi,<alpha=#00> you."}, {0.105, "Hi, <alpha=#00>you."},
        {0.120, "Hi, y<alpha=#00>ou."}, {0.135, "Hi, yo<alpha=#00>u."},
        {0.150, "Hi, you<alpha=#00>."}, {0.165, "Hi, you."},
    };
    // Must stop the test on a mismatch, because the loop indexes both lists by the same number.
    ASSERT_EQ(shown.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].second);
        EXPECT_EQ(shown[i].second, expected[i].second);
        EXPECT_NEAR(shown[i].first, expected[i].first, 0.0015);
    }
    EXPECT_EQ(finished, 1);
}

TEST_F(Components, StyledTextsAreTypedLetterByLetterWithoutTheTagsAhead) {
    label->TypeText("a<style=\"Color\">bc</style>d", [] {});
    // Element 1 is the opening tag: hidden from there on, and the tags ahead dropped.
    EXPECT_EQ(label->Text(), "a<alpha=#00>bcd");
    // A 16 ms frame is just longer than the 15 ms letter delay, so each frame moves on by one
    // element. A tag takes a step of its own, which is why no new letter appears here.
    ui.scene.RunFrame(0.016f);
    EXPECT_EQ(label->Text(), "a<style=\"Color\"><alpha=#00>bcd");
    ui.scene.RunFrame(0.016f);
    EXPECT_EQ(label->Text(), "a<style=\"Color\">b<alpha=#00>cd");
    // Skipping ahead restores the source text, including the closing tag that was dropped while
    // typing.
    label->FinishTypeText();
    EXPECT_EQ(label->Text(), "a<style=\"Color\">bc</style>d");
    EXPECT_FALSE(label->IsTyping());
    // The elements are x, the opening tag, é and the closing tag. The é takes two bytes in UTF-8
    // but counts as one element.
    EXPECT_EQ(MeroTMP::Elements("x<b>é</b>").size(), 4u);
}

TEST_F(Components, LabelsNeverCatchTouches) {
    EXPECT_FALSE(label->RaycastTarget());
    label->SetRaycastTarget(true);
    // Switching the label off and on clears the flag again, so a value set by hand does not
    // survive enabling.
    label->SetEnabled(false);
    label->SetEnabled(true);
    EXPECT_FALSE(label->RaycastTarget());
}

TEST_F(Components, RadialImageGetsEvenlyTurnedSeparators) {
    // Separators are created from a template looked up by name, so the name has to be registered
    // before InitSeparators uses it.
    ui.scene.Templates().Register("separator", [](GameObject& root, const platform::Json&) {
        platform::ui::EnsureRectTransform(root).SetSizeDelta({4, 60});
    });
    GameObject* object = ui.scene.CreateObject("m_progress", &button->GetGameObject());
    auto* image = object->AddComponent<MeroImage>();
    EXPECT_TRUE(image->InitSeparators("separator", 4).empty());  // not a radial fill
    image->SetFillMethod(platform::ui::FillMethod::Radial360);
    const std::vector<GameObject*> separators = image->InitSeparators("separator", 4);
    ASSERT_EQ(separators.size(), 4u);
    for (size_t i = 0; i < separators.size(); ++i) {
        SCOPED_TRACE(i);
        auto* rect = separators[i]->GetComponent<platform::ui::RectTransform>();
        EXPECT_EQ(separators[i]->GetParent(), object);
        // Turned by -90 degrees times its index (the same angle, whichever way it reads).
        EXPECT_NEAR(
            std::remainder(rect->LocalRotationDegrees() + 90.0f * static_cast<float>(i), 360.0f),
            0.0f, 1e-3f);
        // At the image's pivot.
        EXPECT_NEAR(glm::distance(rect->GetPosition(), image->GetRectTransform().GetPosition()),
                    0.0f, 1e-3f);
    }
}

TEST_F(Components, FillBarGrowsItsRectangleWithItsFill) {
    GameObject* object = ui.scene.CreateObject("bar", &button->GetGameObject());
    auto* bar = object->AddComponent<MeroImageSizeDeltaFillBar>();
    bar->Min = {0, 20};
    bar->Max = {400, 40};
    // The size is interpolated between Min and Max: at 0.25 the width is 0.25 x 400 = 100 and the
    // height 20 + 0.25 x 20 = 25. Fills outside 0 to 1 stop at the nearer end.
    const std::pair<float, glm::vec2> cases[] = {
        {0.5f, {200, 30}}, {1.5f, {400, 40}}, {-1.0f, {0, 20}}, {0.25f, {100, 25}}};
    for (const auto& [fill, size] : cases) {
        SCOPED_TRACE(fill);
        bar->SetFillAmount(fill);
        EXPECT_EQ(bar->GetRectTransform().SizeDelta(), size);
        EXPECT_FLOAT_EQ(bar->FillAmount(), std::clamp(fill, 0.0f, 1.0f));
    }
}

TEST_F(Components, TextToolsWriteTheSameTextToTheirLabels) {
    GameObject* second = ui.scene.CreateObject("second", &button->GetGameObject());
    auto* other = second->AddComponent<MeroTMP>();
    MeroTMPList list;
    // The list may hold an empty entry, and the labels beside it still get their text.
    list._tmps = {label, other, nullptr};
    list.SetText("x2");
    EXPECT_EQ(label->Text(), "x2");
    EXPECT_EQ(other->Text(), "x2");

    auto* shadow = second->AddComponent<ShadowTextComponent>();
    shadow->NormalText = label;
    shadow->ShadowText = other;
    shadow->SetText("AD IS NOT READY");
    EXPECT_EQ(other->Text(), "AD IS NOT READY");
    label->SetText("changed");
    // Called without a text, it brings the normal label back to the text set last, undoing the
    // direct change above.
    shadow->SetText();
    EXPECT_EQ(label->Text(), "AD IS NOT READY");

    auto* outline = second->AddComponent<OutlineComponent>();
    outline->m_color = {1, 0, 0, 1};
    // Colour and label are set before the next frame, because Start reads them then.
    outline->m_outLineText = label;
    ui.Frames();  // Start applies the colour
    EXPECT_EQ(label->OutlineColor(), platform::ui::Color(1, 0, 0, 1));
    outline->SetOutlineColor({0, 0, 1, 1});
    EXPECT_EQ(label->OutlineColor(), platform::ui::Color(0, 0, 1, 1));
    // The setter also updates the component's own field, so field and label stay in agreement.
    EXPECT_EQ(outline->m_color, platform::ui::Color(0, 0, 1, 1));
    outline->SetText("Level 2");
    EXPECT_EQ(label->Text(), "Level 2");
}

TEST(FontLinks, FindsTheFirstPairByNameAndAddsMissingNames) {
    auto fonts = platform::ui::testing::GameFonts();
    // The data holds a name that occurs twice and a font that does not exist, to show how a lookup
    // treats each.
    const platform::Json json = platform::Json::parse(R"({"Fonts": [
        {"Name": "Title", "Font": "Quicksand-Bold",
         "ShadowMaterial": {"color": "#00000080", "offset": [0, -6]}},
        {"Name": "Title", "Font": "Icons"},
        {"Name": "Plain", "Font": "NoSuchFont"}]})");
    FontLinks links = FontLinks::FromJson(json, *fonts);
    EXPECT_EQ(links.Get("Title"), fonts->FindFont("Quicksand-Bold"));
    ASSERT_NE(links.GetShadowMaterial("Title"), nullptr);
    EXPECT_EQ(links.GetShadowMaterial("Title")->offset, glm::vec2(0, -6));
    // An unknown font leaves the entry in the list with a null font, and the load goes on.
    EXPECT_EQ(links.Get("Plain"), nullptr);
    EXPECT_EQ(links.GetShadowMaterial("Plain"), nullptr);
    EXPECT_EQ(links.Get("Missing"), nullptr);
    links.AddName("Title");
    links.AddName("Body");
    // Three entries come from the JSON, including the repeated "Title". Adding "Title" again
    // changes nothing and "Body" makes the fourth.
    EXPECT_EQ(links.Fonts->size(), 4u);
    EXPECT_EQ(links.Fonts->back().Name, "Body");
    EXPECT_EQ(links.Fonts->back().Font, nullptr);

    // Without a "Fonts" key the list itself is absent, which differs from an empty list: AddName
    // does not create it, and a lookup gives null.
    FontLinks empty = FontLinks::FromJson(platform::Json::object(), *fonts);
    empty.AddName("Body");
    EXPECT_FALSE(empty.Fonts.has_value());
    EXPECT_EQ(empty.Get("Body"), nullptr);
}

}  // namespace
}  // namespace carlot::ui
