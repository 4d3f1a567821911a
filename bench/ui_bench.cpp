#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/ui/font_library.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_label.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui_query.h"
#include "platform/ui/ui_system.h"
#include "ui/interface_components.h"

namespace carlot {
namespace {

using platform::GameObject;
namespace pui = platform::ui;

std::shared_ptr<const pui::FontLibrary> Fonts() {
    static const std::shared_ptr<const pui::FontLibrary> fonts =
        pui::FontLibrary::Load(platform::Resources());
    return fonts;
}

// The home screen with the top bar, the task list open with 13 rows, and 10 money texts
// floating over the lot, on a 1080 x 2340 phone at its render size.
struct FullHome {
    FullHome() {
        system = scene.CreateObject("UiSystem")->AddComponent<pui::UiSystem>();
        system->SetScreen(pui::RenderSizeFor(1080, 2340));
        system->SetFonts(Fonts());
        ui::RegisterInterfaceComponents(components);
        pui::LayoutLoader loader(resources, components);
        std::string error;
        for (const char* screen : {"ui/home.json", "ui/top_bar.json", "ui/task_list.json"}) {
            loader.Load(scene, screen, nullptr, &error);
        }
        GameObject* numbers = loader.Load(scene, "ui/number_text.json", nullptr, &error);
        pui::UiQuery query(*system);
        GameObject* holder = query.Find("TaskUiController/m_taskHolder");
        for (int i = 0; i < 13; ++i) {
            loader.Load(scene, "ui/task_row.json", holder, &error);
        }
        for (int i = 0; i < 10; ++i) {
            GameObject* text = loader.Load(scene, "ui/money_text.json", numbers, &error);
            text->GetComponent<pui::RectTransform>()->SetPosition(glm::vec2(
                100.0f + 60.0f * static_cast<float>(i), 600.0f + 40.0f * static_cast<float>(i)));
            moneyTexts.push_back(text->GetComponent<pui::RectTransform>());
        }
        labels = scene.FindObjectsOfType<pui::TextLabel>();
        scene.RunFrame(1.0f / 60.0f);
        system->BuildDrawList();
    }

    platform::Scene scene;
    platform::Resources resources;
    pui::LayoutComponents components;
    pui::UiSystem* system = nullptr;
    std::vector<pui::TextLabel*> labels;
    std::vector<pui::RectTransform*> moneyTexts;
};

void Report(benchmark::State& state, const FullHome& home) {
    const pui::DrawList& list = home.system->BuildDrawList();
    state.counters["quads"] = static_cast<double>(list.quads.size());
    state.counters["labels"] = static_cast<double>(home.labels.size());
}

// A frame in which nothing on the interface changed: layout checked, draw list kept.
void BM_UiFullHomeUnchanged(benchmark::State& state) {
    FullHome home;
    for (auto _ : state) {
        home.system->Refresh();
        benchmark::DoNotOptimize(home.system->BuildDrawList().quads.data());
    }
    Report(state, home);
}
BENCHMARK(BM_UiFullHomeUnchanged)->Unit(benchmark::kMicrosecond);

// A frame in which the 10 money texts rise: their canvas is laid out again and the draw list
// rebuilt.
void BM_UiFullHomeMoneyTextsRising(benchmark::State& state) {
    FullHome home;
    float y = 0.0f;
    for (auto _ : state) {
        y = y > 200.0f ? 0.0f : y + 2.0f;
        for (pui::RectTransform* text : home.moneyTexts) {
            text->SetAnchoredPosition({text->AnchoredPosition().x, 600.0f + y});
        }
        benchmark::DoNotOptimize(home.system->BuildDrawList().quads.data());
    }
    Report(state, home);
}
BENCHMARK(BM_UiFullHomeMoneyTextsRising)->Unit(benchmark::kMicrosecond);

// A frame in which every label got a new text: every label laid out again.
void BM_UiFullHomeEveryLabelChanged(benchmark::State& state) {
    FullHome home;
    int n = 0;
    for (auto _ : state) {
        ++n;
        // As long as a task description, with the coin icon: auto-sized labels search again.
        const std::string amount =
            "<sprite=\"ic_coin\" index=0>" + std::to_string(n % 1000) + ".5K for faster service";
        for (pui::TextLabel* label : home.labels) {
            label->SetText(amount);
        }
        benchmark::DoNotOptimize(home.system->BuildDrawList().quads.data());
    }
    Report(state, home);
}
BENCHMARK(BM_UiFullHomeEveryLabelChanged)->Unit(benchmark::kMicrosecond);

// One 40-character rich-text label: an icon, a styled span and words to wrap.
void BM_UiRichTextLabel40(benchmark::State& state) {
    const std::string text =
        "<sprite=\"ic_coin\" index=0>1.25M <style=\"Booster\">x2</style> profit boost for every "
        "station";
    pui::TextSettings settings;
    settings.fontSize = 48.0f;
    const pui::Rect rect{-300, -80, 600, 160};
    pui::TextLayout layout;
    for (auto _ : state) {
        pui::LayoutText(text, settings, rect, *Fonts(), layout);
        benchmark::DoNotOptimize(layout.glyphs.data());
    }
    state.counters["glyphs"] = static_cast<double>(layout.glyphs.size());
}
BENCHMARK(BM_UiRichTextLabel40)->Unit(benchmark::kMicrosecond);

// The same label set to fit its rectangle (auto-size searches the size).
void BM_UiRichTextLabel40AutoSize(benchmark::State& state) {
    const std::string text =
        "<sprite=\"ic_coin\" index=0>1.25M <style=\"Booster\">x2</style> profit boost for every "
        "station";
    pui::TextSettings settings;
    settings.autoSize = true;
    settings.minSize = 20.0f;
    settings.maxSize = 72.0f;
    const pui::Rect rect{-300, -80, 600, 160};
    pui::TextLayout layout;
    for (auto _ : state) {
        pui::LayoutText(text, settings, rect, *Fonts(), layout);
        benchmark::DoNotOptimize(layout.glyphs.data());
    }
    state.counters["size"] = layout.fontSize;
}
BENCHMARK(BM_UiRichTextLabel40AutoSize)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace carlot
