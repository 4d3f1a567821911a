/* The design data assets read as JSON: the game data tree, the run and station tables, the
   templates, the investor offers and the task pictures. The first byte picks which asset the
   rest replaces. */

#include <array>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLogs();
    static const std::array<const char*, 6> kAssets{
        gameplay::LocalGameplayData::kAssetName, gameplay::RunBaseSo::kAssetName,
        parking::StationBaseSo::kAssetName,      parking::TemplateBaseSo::kAssetName,
        economy::OfferBaseSo::kAssetName,        tasks::TaskSpriteBaseSo::kAssetName};
    fuzz::InputParts input(data, size);
    const char* name = kAssets[input.TakeInRange<size_t>(0, kAssets.size() - 1)];

    platform::Scene scene;
    platform::Scene::SetCurrent(&scene);
    platform::Resources resources;
    resources.Override(name, input.TakeRest());
    scene.Services().Set<platform::Resources>(&resources);

    if (const auto* tree = LoadAgain<gameplay::LocalGameplayData>()) {
        CheckRunOrder(tree->GetGameplay());
    }
    LoadAgain<gameplay::RunBaseSo>();
    LoadAgain<parking::StationBaseSo>();
    LoadAgain<parking::TemplateBaseSo>();
    LoadAgain<economy::OfferBaseSo>();
    LoadAgain<tasks::TaskSpriteBaseSo>();

    foundation::AssetSingleton<gameplay::LocalGameplayData>::ResetInstance();
    foundation::AssetSingleton<gameplay::RunBaseSo>::ResetInstance();
    foundation::AssetSingleton<parking::StationBaseSo>::ResetInstance();
    foundation::AssetSingleton<parking::TemplateBaseSo>::ResetInstance();
    foundation::AssetSingleton<economy::OfferBaseSo>::ResetInstance();
    foundation::AssetSingleton<tasks::TaskSpriteBaseSo>::ResetInstance();
    platform::Scene::SetCurrent(nullptr);
    return 0;
}
