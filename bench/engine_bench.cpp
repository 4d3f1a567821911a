/*
 * Measures what a scene frame costs under two loads: fixed-step updates on 200 objects, and 1000
 * tweens beside 1000 waiting routines. Both benchmarks build their scene and run a zero-length
 * frame before the timed loop, so setup stays out of the figures.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/scene.h"
#include "platform/tween.h"

namespace carlot::platform {
namespace {

// A component that only moves its object on each fixed step.
class Mover : public Component {
protected:
    void FixedUpdate() override {
        GameObject& go = GetGameObject();
        go.SetLocalPosition(go.GetLocalPosition() + glm::vec3(0.01f, 0.0f, 0.0f));
    }
};

// Waits a long time: the routine stays in the scheduler, checked once per frame.
class Waiter : public Component {
public:
    Routine Wait() {
        // The loop starts another wait whenever one ends, so the routine never finishes; at 60
        // frames a second one wait lasts 216,000 frames.
        while (true) {
            co_await WaitForSeconds{3600.0f};
        }
    }
};

void BM_FixedStep200(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < 200; ++i) {
        scene.CreateObject("mover")->AddComponent<Mover>();
    }
    scene.RunFrame(0.0f);  // Start
    for (auto _ : state) {
        scene.RunFrame(0.02f);  // exactly one fixed step
    }
    state.SetLabel("one frame with one fixed step over 200 objects");
}
BENCHMARK(BM_FixedStep200);

void BM_Frame1000TweensAndRoutines(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < 1000; ++i) {
        GameObject* go = scene.CreateObject("obj");
        auto* waiter = go->AddComponent<Waiter>();
        waiter->StartRoutine(waiter->Wait());
        // Endless yoyo loops keep all 1000 tweens active however many iterations run; otherwise
        // they would end after 5 seconds, or 300 frames.
        scene.Tweens()
            .To([go] { return go->GetLocalPosition().x; },
                [go](float x) {
                    glm::vec3 p = go->GetLocalPosition();
                    p.x = x;
                    go->SetLocalPosition(p);
                },
                10.0f, 5.0f)
            .SetLoops(-1, LoopType::Yoyo)
            .SetLink(go->Life());
    }
    scene.RunFrame(0.0f);
    for (auto _ : state) {
        scene.RunFrame(1.0f / 60.0f);
    }
    state.SetLabel("1000 tweens + 1000 waiting routines on 1000 objects");
}
BENCHMARK(BM_Frame1000TweensAndRoutines);

}  // namespace
}  // namespace carlot::platform
