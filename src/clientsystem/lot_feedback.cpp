/*
 * Gives the lot its money text and service progress bars, through the scene's screens where they
 * are registered. Without a bar screen, StartProductionProgress times the service with a delayed
 * tween and keeps its handle in a per-scene list. DeInitProgressBars clears both kinds of bar, so
 * no service completes after the run has ended.
 */
#include "clientsystem/lot_feedback.h"

#include <memory>
#include <vector>

#include "platform/log.h"
#include "platform/scene.h"
#include "platform/tween.h"

namespace carlot::clientsystem {

namespace {

/* The bars timed without a screen, so the run's end can remove them. */
struct HeadlessBars {
    // Handles of finished bars stay here until the next headless start prunes them.
    std::vector<platform::TweenHandle> live;
};

// The list is created on first use and owned by the scene's services, so each scene keeps its own
// bars.
HeadlessBars& BarsOf(platform::Scene& scene) {
    HeadlessBars* bars = scene.GetService<HeadlessBars>();
    if (bars == nullptr) {
        bars = scene.Services().Own<HeadlessBars>(std::make_unique<HeadlessBars>());
    }
    return *bars;
}

}  // namespace

std::string CoinText(const std::string& amountText) {
    return platform::FormatText("{0} {1}", {"<sprite=\"ic_coin\" index=0>", amountText});
}

void PlayCoinAnimation(platform::Scene& scene, const std::string& text, const glm::vec3& world) {
    // Without a money text screen the call does nothing; the text is not kept for later.
    if (ICoinAnimation* screen = scene.GetService<ICoinAnimation>()) {
        screen->PlayCoinAnimation(text, world);
    }
}

void StartProductionProgress(const platform::Component& owner, float duration,
                             const platform::GameObject& anchor, std::function<void()> onComplete,
                             const glm::vec3& offset) {
    if (IProductionProgress* screen = owner.GetScene().GetService<IProductionProgress>()) {
        screen->StartProductionProgress(
            duration, anchor,
            [life = owner.Life(), done = std::move(onComplete)]() {
                // The owner is checked when the bar ends, not when it starts, because it may be
                // destroyed while the bar runs. An empty callback is allowed.
                if (!life.expired() && done) {
                    done();
                }
            },
            offset);
        return;
    }
    platform::Scene& scene = owner.GetScene();
    HeadlessBars& bars = BarsOf(scene);
    // Dropping ended tweens at each start keeps the list from growing through a long headless run.
    std::erase_if(bars.live, [](const platform::TweenHandle& h) { return !h.IsActive(); });
    // A negative duration counts as zero: -2 gives a delay of 0. The link to the owner's life
    // stands in for the check the screen's callback makes above.
    platform::TweenHandle bar = scene.Tweens()
                                    .DelayedCall(duration < 0.0f ? 0.0f : duration,
                                                 [done = std::move(onComplete)]() {
                                                     if (done) {
                                                         done();
                                                     }
                                                 })
                                    .SetLink(owner.Life());
    bars.live.push_back(bar);
}

void DeInitProgressBars(platform::Scene& scene) {
    if (IProductionProgress* screen = scene.GetService<IProductionProgress>()) {
        screen->DeInit();
    }
    // The headless bars are cleared even when a screen exists, since some may have started before
    // it was registered.
    HeadlessBars& bars = BarsOf(scene);
    for (platform::TweenHandle& bar : bars.live) {
        bar.Kill(false);
    }
    bars.live.clear();
}

}  // namespace carlot::clientsystem
