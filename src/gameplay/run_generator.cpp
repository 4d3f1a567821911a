/*
 * Builds the current run: it takes the asset from the progress getter, instantiates the level
 * template, adds the scenery under it and then initialises the run. Init has to come before
 * Generate, which refuses to work without a getter. The run is held as a raw pointer next to its
 * life token, and the listeners on its two initializers count their reports in completeIndex.
 */
#include "gameplay/run_generator.h"

#include "gameplay/pref_data.h"
#include "gameplay/run.h"
#include "gameplay/run_asset_data.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace carlot::gameplay {

namespace {
constexpr int kCompleteTag = 1;
}

RunGenerator::RunGenerator() : _scene(platform::Scene::Running()) {}

RunGenerator::RunGenerator(platform::Scene& scene) : _scene(&scene) {}

// The listeners capture this, so they must be gone from a run that outlives the generator.
RunGenerator::~RunGenerator() {
    StopListening();
}

void RunGenerator::Init(IPrefDataGetter* getter, IPrefDataSetter* setter) {
    _prefDataGetter = getter;
    _prefDataSetter = setter;
}

Run* RunGenerator::Instance() const {
    // The token tells whether the run still exists, so a destroyed run reads as nullptr and not as
    // a dangling pointer.
    return _instanceLife.expired() ? nullptr : _instance;
}

void RunGenerator::Generate() {
    if (_scene == nullptr || _prefDataGetter == nullptr) {
        platform::Log::Error("RunGenerator.Generate needs a scene and a progress record.");
        return;
    }
    const RunAssetData* asset = _prefDataGetter->GetCurrentRunAssetData();
    if (asset == nullptr) {
        platform::Log::Error("The current run has no run asset; no run is made.");
        return;
    }
    // Each failure returns before _instance changes, so an earlier run then stays the current one.
    platform::GameObject* root = _scene->Instantiate(asset->levelTemplate);
    Run* run = root != nullptr ? root->GetComponent<Run>() : nullptr;
    if (run == nullptr) {
        platform::Log::Error("The level template '" + asset->levelTemplate + "' makes no Run.");
        if (root != nullptr) {
            _scene->Destroy(root);
        }
        return;
    }
    // Must come before _instance is replaced, since it removes the listeners from the run
    // Instance() returns.
    StopListening();
    _instance = run;
    _instanceLife = run->Life();
    if (!asset->environmentTemplate.empty()) {
        _scene->Instantiate(asset->environmentTemplate, root);
    }
    // Both listeners are added before run->Init, so that a report raised during Init is counted
    // too.
    run->MiddlemanInitializer().OnInitialGenerationComplete().Add(
        this, [this]() { OnSingleGenerationComplete(); }, kCompleteTag);
    run->HandlerInitializer().Initializer.OnInitialGenerationComplete().Add(
        this, [this]() { OnSingleGenerationComplete(); }, kCompleteTag);
    run->Init(_prefDataGetter, _prefDataSetter);
}

void RunGenerator::StopListening() {
    if (Run* run = Instance()) {
        run->MiddlemanInitializer().OnInitialGenerationComplete().Remove(this, kCompleteTag);
        run->HandlerInitializer().Initializer.OnInitialGenerationComplete().Remove(this,
                                                                                   kCompleteTag);
    }
}

void RunGenerator::OnSingleGenerationComplete() {
    ++completeIndex;
    // Two initializers report at most once each, so during play this stays below 3 and the
    // instance is kept (the gameplay manager reads it as the current run).
    if (completeIndex < 3) {
        return;
    }
    // Needs _instance, so it runs before the reset below.
    StopListening();
    Run* run = Instance();
    _onGenerated.Raise(this, run);
    completeIndex = 0;
    _instance = nullptr;
    _instanceLife.reset();
    // Without a getter, Generate logs an error and makes nothing until Init is called again.
    _prefDataGetter = nullptr;
}

}  // namespace carlot::gameplay
