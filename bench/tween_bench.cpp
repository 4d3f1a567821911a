/*
 * Times a TweenManager update under two loads: 1000 separate tweens and 200 sequences. Each
 * benchmark creates its targets, hands the manager getters and setters that hold raw pointers to
 * them, and makes one zero-length update before the timed loop. The loop then advances a fixed
 * 1/60 s per iteration, so the simulated time depends on the iteration count, not the clock.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/object.h"
#include "platform/tween.h"

namespace carlot::platform {
namespace {

// What the tweens animate: one owner per tween, as scene objects would be.
struct Target : Object {
    float alpha = 0.0f;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    int updates = 0;
};

// 1000 endless tweens of the kinds the game runs: fades, moves, turns, some with an update
// callback, all linked to their owner and with different eases and loop types.
void BM_TweenUpdate1000(benchmark::State& state) {
    TweenManager tweens(1);
    // Held by pointer because the tween lambdas keep each Target's address: growing the vector
    // moves the pointers, not the objects.
    std::vector<std::unique_ptr<Target>> targets;
    const Ease eases[] = {Ease::Linear,   Ease::OutQuad, Ease::InOutSine,
                          Ease::OutCubic, Ease::OutBack, Ease::OutBounce};
    for (int i = 0; i < 1000; ++i) {
        targets.push_back(std::make_unique<Target>());
        Target* t = targets.back().get();
        TweenHandle tween;
        // The kind repeats every 4 tweens and the ease every 6, so a kind meets only three eases:
        // i = 0, 4, 8 gives Linear, OutBack, InOutSine for the first.
        switch (i % 4) {
            case 0:
                tween = tweens.To<float>([t] { return t->alpha; }, [t](float a) { t->alpha = a; },
                                         1.0f, 0.3f + 0.001f * static_cast<float>(i));
                break;
            case 1:
                tween = tweens.To<glm::vec3>([t] { return t->position; },
                                             [t](glm::vec3 p) { t->position = p; },
                                             glm::vec3(1.0f, 2.0f, 3.0f), 1.15f);
                break;
            case 2:
                tween = tweens.To<glm::quat>(
                    [t] { return t->rotation; }, [t](glm::quat q) { t->rotation = q; },
                    glm::angleAxis(1.0f, glm::vec3(0.0f, 1.0f, 0.0f)), 0.8f);
                break;
            default:
                tween = tweens.To<float>([t] { return t->alpha; }, [t](float a) { t->alpha = a; },
                                         0.0f, 0.5f);
                tween.OnUpdate([t] { ++t->updates; });
                break;
        }
        // Endless loops keep the load constant; with a single pass the 0.5 s tweens would end
        // after about 30 iterations and later ones would measure less.
        tween.SetEase(eases[i % 6])
            .SetLoops(-1, i % 3 == 0 ? LoopType::Restart : LoopType::Yoyo)
            .SetLink(t->Life());
    }
    // Zero time passes here, so work done only on a first update stays out of the measurement.
    tweens.Update(0.0f, 0.0f);
    for (auto _ : state) {
        tweens.Update(1.0f / 60.0f, 1.0f / 60.0f);
    }
    benchmark::DoNotOptimize(targets.front()->alpha);
    state.SetLabel("one update of 1000 live tweens");
}
BENCHMARK(BM_TweenUpdate1000);

// 200 looping sequences of four tweens and a callback each (the idle and walking bobs).
void BM_SequenceUpdate200(benchmark::State& state) {
    TweenManager tweens(1);
    std::vector<std::unique_ptr<Target>> targets;
    int callbacks = 0;
    for (int i = 0; i < 200; ++i) {
        targets.push_back(std::make_unique<Target>());
        Target* t = targets.back().get();
        // Captures the pointer by value, since the tweens call it long after this loop pass has
        // ended.
        const auto get = [t] { return t->position; };
        const auto set = [t](glm::vec3 p) { t->position = p; };
        Sequence sequence = tweens.CreateSequence();
        // The appended parts add up to 0.2 + 0.1 + 0.05 + 0.2 = 0.55 s, or 33 updates of 1/60 s.
        sequence.Append(tweens.To<glm::vec3>(get, set, glm::vec3(0.0f, 0.95f, 0.0f), 0.2f))
            .Append(tweens.To<glm::vec3>(get, set, glm::vec3(0.0f, 1.0f, 0.0f), 0.1f))
            .Join(tweens.ToValue(0.0f, 1.0f, 0.1f, [t](float a) { t->alpha = a; }))
            .AppendInterval(0.05f)
            .AppendCallback([&callbacks] { ++callbacks; })
            .Append(tweens.To<glm::vec3>(get, set, glm::vec3(0.0f, 0.9f, 0.0f), 0.2f));
        sequence.SetEase(Ease::InOutSine).SetLoops(-1).SetLink(t->Life());
    }
    tweens.Update(0.0f, 0.0f);
    for (auto _ : state) {
        tweens.Update(1.0f / 60.0f, 1.0f / 60.0f);
    }
    benchmark::DoNotOptimize(callbacks);
    state.SetLabel("one update of 200 looping sequences");
}
BENCHMARK(BM_SequenceUpdate200);

}  // namespace
}  // namespace carlot::platform
