#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "game/autoplayer.h"
#include "platform/object.h"

namespace carlot::platform {
class Scene;
class GameObject;
}  // namespace carlot::platform
namespace carlot::platform::ui {
class UiQuery;
class UiSystem;
}  // namespace carlot::platform::ui

namespace carlot::game {

/* What the screen-playing autoplayer did, beside the counts it shares with the direct one. */
struct ScreenPlayStats {
    /* Screens and popups it saw open (each time one became visible). */
    int screensOpened = 0;
    /* Pointer gestures it made: taps, holds and drags. */
    int gestures = 0;
    /* Taps on what the tutorial's darkened screen left lit. */
    int tutorialTaps = 0;
};

/* Plays the game only as a player does: it reads the screen through the interface query API
   (texts, visibility, whether a button looks live or dimmed) and acts with injected pointer
   events: it taps stations to open their popups and holds the upgrade button while it stays
   live, taps tip coins, gift boxes and the investor where they are drawn, claims offers, opens
   the task list when its marker shows and completes the live rows, buys the profit booster,
   and travels through the letter when its marker shows. It follows the first lot's tutorial
   the same way: the level-start screen's button, then, while the home screen is darkened,
   only the button left lit. Stations out of view are brought in by
   dragging the lot. It never calls game code. Called every frame. */
class ScreenAutoplayer {
public:
    /* Seconds of game time between two decisions. */
    static constexpr double kThinkSeconds = 0.2;
    /* Longest hold of the upgrade button, seconds. */
    static constexpr double kLongestHold = 6.0;
    /* A button whose opacity is below this looks dimmed (not available). */
    static constexpr float kLiveAlpha = 0.9f;

    explicit ScreenAutoplayer(Policy policy) : _policy(policy) {}

    void Frame(platform::Scene& scene);
    const AutoplayerStats& Stats() const { return _stats; }
    const ScreenPlayStats& ScreenStats() const { return _screenStats; }

private:
    struct Hold {
        bool active = false;
        double start = 0.0;
        glm::vec2 point{0.0f};
        std::string levelText;
    };
    struct Drag {
        int stepsLeft = 0;
        glm::vec2 point{0.0f};
        glm::vec2 step{0.0f};
        // What the last drag was for and where it was drawn then: a drag that moved nothing
        // (the lot's end) is not repeated for ever.
        platform::Handle<const platform::GameObject> target;
        float targetY = 0.0f;
    };

    void Think(platform::Scene& scene, platform::ui::UiSystem& ui,
               const platform::ui::UiQuery& query);
    void CountOpenedScreens(const platform::ui::UiQuery& query);
    bool TapIfLive(platform::ui::UiSystem& ui, const platform::ui::UiQuery& query,
                   const std::string& path);
    void TapAt(platform::ui::UiSystem& ui, glm::vec2 point);
    void ContinueHold(platform::Scene& scene, platform::ui::UiSystem& ui,
                      const platform::ui::UiQuery& query);
    void ContinueDrag(platform::ui::UiSystem& ui);
    /* Taps a tip coin, gift box or the investor drawn on an uncovered spot; false when none. */
    bool TapLotPickup(platform::Scene& scene, platform::ui::UiSystem& ui);
    /* Taps the next station in turn (or drags the lot towards it). */
    void VisitNextStation(platform::Scene& scene, platform::ui::UiSystem& ui,
                          const platform::ui::UiQuery& query);
    /* Drags the lot so that the object comes towards the screen's middle; false when no drag
       could start or the last one, for the same object, did not move it. */
    bool BringIntoView(platform::Scene& scene, platform::ui::UiSystem& ui,
                       const platform::GameObject& object);
    /* Where a world object's tap area is drawn, when that spot is on the screen and no
       interface element covers it. */
    std::optional<glm::vec2> TapPoint(platform::Scene& scene, platform::ui::UiSystem& ui,
                                      const platform::GameObject& object) const;
    bool BoosterWanted(const platform::ui::UiQuery& query) const;

    Policy _policy;
    AutoplayerStats _stats;
    ScreenPlayStats _screenStats;
    double _nextThink = 0.0;
    Hold _hold;
    Drag _drag;
    size_t _nextStation = 0;
    int _stationsSinceLastBuy = 0;
    std::vector<bool> _wasOpen;
    /* The charging screen opened and the next lot's screen has not yet. */
    bool _travelling = false;
};

}  // namespace carlot::game
