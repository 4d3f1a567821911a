/* The design data assets read as JSON: the game data tree, the run and station tables, the
   templates, the investor offers and the task pictures. The last byte picks which asset the
   rest replaces. */

#include <array>
#include <type_traits>

#include "economy/offer_base_so.h"
#include "fuzz_support.h"
#include "gameplay/gameplay_data.h"
#include "gameplay/run_asset_data.h"
#include "parking/station_base_so.h"
#include "parking/template_base_so.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "tasks/task_sprite_base_so.h"

using namespace carlot;

namespace {

/* Loads T's asset afresh; when it loads and has a stored form, that form reads back to itself. */
template <class T>
const T* LoadAgain() {
    foundation::AssetSingleton<T>::ResetInstance();
    const T* asset = foundation::AssetSingleton<T>::Instance();
    if constexpr (requires(platform::Json & j, const T& t) { to_json(j, t); }) {
        if (asset != nullptr) {
            const platform::Json written = *asset;
            T again;
            written.get_to(again);
            FUZZ_CHECK(platform::Json(again) == written);
        }
    }
    return asset;
}

/* The run order walks only runs of the tree, and from every run reaches the first again. */
void CheckRunOrder(const gameplay::Gameplay& tree) {
    const std::string first = tree.GetFirstRunId();
    if (first.empty()) {
        return;
    }
    std::vector<std::string> ids;
    for (const auto& outer : tree.outerRunList) {
        for (const auto& run : outer.runDataList) {
            ids.push_back(run.runId);
        }
    }
    for (const std::string& id : ids) {
        const std::string next = tree.GetNextRunId(id);
        FUZZ_CHECK(tree.FindRun(next) != nullptr);
        FUZZ_CHECK(!tree.GetOuterRunId(next).empty());
    }
    FUZZ_CHECK(tree.GetNextRunId("") == first);
    std::string id = first;
    bool back = false;
    for (size_t step = 0; step <= ids.size() && !back; ++step) {
        id = tree.GetNextRunId(id);
        back = id == first;
    }
    FUZZ_CHECK(back);
}

/* Loads T's asset from the input, checks it and lets it go. */
template <class T>
void Check() {
    const T* asset = LoadAgain<T>();
    if constexpr (std::is_same_v<T, gameplay::LocalGameplayData>) {
        if (asset != nullptr) {
            CheckRunOrder(asset->GetGameplay());
        }
    }
    foundation::AssetSingleton<T>::ResetInstance();
}

struct Asset {
    const char* name;
    void (*check)();
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLogs();
    // Only the asset the input replaces is loaded: the others read the shipped files, which
    // would only slow every run down.
    static const std::array<Asset, 6> kAssets{{
        {gameplay::LocalGameplayData::kAssetName, Check<gameplay::LocalGameplayData>},
        {gameplay::RunBaseSo::kAssetName, Check<gameplay::RunBaseSo>},
        {parking::StationBaseSo::kAssetName, Check<parking::StationBaseSo>},
        {parking::TemplateBaseSo::kAssetName, Check<parking::TemplateBaseSo>},
        {economy::OfferBaseSo::kAssetName, Check<economy::OfferBaseSo>},
        {tasks::TaskSpriteBaseSo::kAssetName, Check<tasks::TaskSpriteBaseSo>},
    }};
    fuzz::InputParts input(data, size);
    const Asset& asset = kAssets[input.TakeInRange<size_t>(0, kAssets.size() - 1)];

    platform::Scene scene;
    platform::Scene::Playing playing(scene);
    platform::Resources resources;
    resources.Override(asset.name, input.TakeRest());
    scene.Services().Set<platform::Resources>(&resources);
    asset.check();
    return 0;
}
