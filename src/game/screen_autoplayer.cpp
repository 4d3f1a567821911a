#include "game/screen_autoplayer.h"

#include <algorithm>
#include <cmath>

#include "economy/tip_coin.h"
#include "parking/click_listener.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/ui/ui_query.h"
#include "platform/ui/ui_system.h"
#include "ui/entry_points.h"
#include "ui/lot_view.h"
#include "ui/task_ui_controller.h"

namespace carlot::game {

namespace {

using platform::ui::ElementInfo;
using platform::ui::UiQuery;
using platform::ui::UiSystem;

/* The screens and popups whose opening is counted. */
constexpr const char* kCountedScreens[] = {"TaskUiController",
                                           "LetterUiController",
                                           "ChargeUiController",
                                           "LevelStartUiController",
                                           "MapUiController",
                                           "InventoryUiController",
                                           "RewardedOfferUiController",
                                           "StationPopupUiController/m_upgradePopUp",
                                           "StationPopupUiController/m_unlockPopup"};

/* The most rows of the task list looked at. */
constexpr int kMostTaskRows = 20;

/* Dragging the lot: steps of one drag and the part of the screen height one drag covers. */
constexpr int kDragSteps = 6;
constexpr float kDragShare = 0.3f;

bool Shown(const UiQuery& query, const std::string& path) {
    return query.IsVisible(path);
}

glm::vec2 Middle(const platform::ui::Rect& rect) {
    return {rect.x + 0.5f * rect.width, rect.y + 0.5f * rect.height};
}

/* Seconds left as the booster's time label reads them ("1h 2m 5s"); 0 for an empty label. */
int SecondsOfTimeText(const std::string& text) {
    int total = 0;
    int number = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            number = number * 10 + (c - '0');
        } else if (c == 'h' || c == 'm' || c == 's') {
            total += number * (c == 'h' ? 3600 : c == 'm' ? 60 : 1);
            number = 0;
        }
    }
    return total;
}

/* Where a world object's tap box is: its collider's middle, else its position. */
glm::vec3 TapCentre(const platform::GameObject& object) {
    if (const auto* box = object.GetComponent<platform::BoxCollider>()) {
        return object.TransformPoint(box->center);
    }
    return object.GetPosition();
}

}  // namespace

void ScreenAutoplayer::Frame(platform::Scene& scene) {
    UiSystem* ui = scene.GetService<UiSystem>();
    if (ui == nullptr || ui->Input().Pending() > 0) {
        return;
    }
    const UiQuery query(*ui);
    if (_hold.active) {
        ContinueHold(scene, *ui, query);
        return;
    }
    if (_drag.stepsLeft > 0) {
        ContinueDrag(*ui);
        return;
    }
    const double now = scene.GetTime().time;
    if (now < _nextThink) {
        return;
    }
    _nextThink = now + kThinkSeconds;
    CountOpenedScreens(query);
    Think(scene, *ui, query);
}

void ScreenAutoplayer::CountOpenedScreens(const UiQuery& query) {
    _wasOpen.resize(std::size(kCountedScreens), false);
    for (size_t i = 0; i < std::size(kCountedScreens); ++i) {
        const bool open = Shown(query, kCountedScreens[i]);
        if (open && !_wasOpen[i]) {
            ++_screenStats.screensOpened;
            // The next lot's screen after the charging one ends a trip; the first lot's own
            // (a fresh install's tutorial) is none.
            const std::string_view screen = kCountedScreens[i];
            if (screen == "ChargeUiController") {
                _travelling = true;
            } else if (screen == "LevelStartUiController" && _travelling) {
                ++_stats.runSwitches;
                _travelling = false;
            }
        }
        _wasOpen[i] = open;
    }
}

void ScreenAutoplayer::Think(platform::Scene& scene, UiSystem& ui, const UiQuery& query) {
    const bool greedy = _policy == Policy::Greedy;
    // 1. Screens that cover the lot, topmost first.
    if (Shown(query, "LevelStartUiController")) {
        TapIfLive(ui, query, "LevelStartUiController/m_chargeButton");
        return;
    }
    if (Shown(query, "RewardedOfferUiController")) {
        if (!TapIfLive(ui, query, "RewardedOfferUiController/m_claimButton")) {
            TapIfLive(ui, query, "RewardedOfferUiController/m_closeButton");
        }
        return;
    }
    if (Shown(query, "ChargeUiController")) {
        return;
    }
    if (Shown(query, "LetterUiController")) {
        if (!(greedy && TapIfLive(ui, query, "LetterUiController/m_travelButton"))) {
            TapIfLive(ui, query, "LetterUiController/m_closeButton");
        }
        return;
    }
    for (const char* screen : {"MapUiController", "InventoryUiController"}) {
        if (Shown(query, screen)) {
            TapIfLive(ui, query, std::string(screen) + "/m_closeButton");
            return;
        }
    }
    if (Shown(query, "TaskUiController")) {
        for (int i = 0; i < kMostTaskRows; ++i) {
            const std::string row =
                "TaskUiController/" + ui::RegularTaskHolder::RowName(static_cast<size_t>(i));
            if (query.Find(row) == nullptr) {
                break;
            }
            if (TapIfLive(ui, query, row + "/Button")) {
                ++_stats.tasksCompleted;
                return;
            }
        }
        TapIfLive(ui, query, "TaskUiController/m_btnClose");
        return;
    }
    // The tutorial's darkened home screen swallows every tap but on the button it lights up.
    if (Shown(query, "HomeUiController/m_darkBg")) {
        if (TapIfLive(ui, query, "HomeUiController/m_taskButton")) {
            ++_screenStats.tutorialTaps;
        }
        return;
    }
    // 2. The open station popup: hold its live button, else go on to the next station.
    if (greedy && Shown(query, "StationPopupUiController/m_upgradePopUp")) {
        const ElementInfo button = query.Inspect("StationPopupUiController/m_upgradeButton");
        if (button.visible && button.interactable && button.alpha >= kLiveAlpha) {
            _hold = {true, scene.GetTime().time, Middle(button.screenRect),
                     query.Inspect("StationPopupUiController/m_levelText").text};
            ui.Input().InjectDown(_hold.point);
            ++_stats.taps;
            ++_screenStats.gestures;
            _stationsSinceLastBuy = 0;
            return;
        }
    }
    if (greedy && Shown(query, "StationPopupUiController/m_unlockPopup") &&
        TapIfLive(ui, query, "StationPopupUiController/m_unlockButton")) {
        ++_stats.unlocks;
        _stationsSinceLastBuy = 0;
        return;
    }
    // 3. What lies on the lot.
    if (TapLotPickup(scene, ui)) {
        return;
    }
    if (!greedy) {
        return;
    }
    // 4. The home screen's markers and the booster.
    if (Shown(query, "HomeUiController/m_renovateNotification") &&
        TapIfLive(ui, query, "HomeUiController/m_letterButton")) {
        return;
    }
    if (Shown(query, "HomeUiController/m_taskNotification") &&
        TapIfLive(ui, query, "HomeUiController/m_taskButton")) {
        return;
    }
    if (BoosterWanted(query) &&
        TapIfLive(ui, query, "HomeUiController/m_profitRewardedButton/m_button")) {
        ++_stats.boostersClaimed;
        return;
    }
    // 5. The stations in turn; after a whole round without a purchase, a tap on the ground
    // closes the popup.
    VisitNextStation(scene, ui, query);
}

bool ScreenAutoplayer::BoosterWanted(const UiQuery& query) const {
    // One more reward is on sale while at most 45 minutes are left.
    const ElementInfo time = query.Inspect("HomeUiController/m_rewardTimeText");
    return time.found && SecondsOfTimeText(time.text) <= 45 * 60;
}

bool ScreenAutoplayer::TapIfLive(UiSystem& ui, const UiQuery& query, const std::string& path) {
    const ElementInfo info = query.Inspect(path);
    if (!info.visible || !info.interactable || info.alpha < kLiveAlpha) {
        return false;
    }
    TapAt(ui, Middle(info.screenRect));
    return true;
}

void ScreenAutoplayer::TapAt(UiSystem& ui, glm::vec2 point) {
    ui.Input().InjectTap(point);
    ++_stats.taps;
    ++_screenStats.gestures;
}

void ScreenAutoplayer::ContinueHold(platform::Scene& scene, UiSystem& ui, const UiQuery& query) {
    const ElementInfo button = query.Inspect("StationPopupUiController/m_upgradeButton");
    const std::string level = query.Inspect("StationPopupUiController/m_levelText").text;
    if (level != _hold.levelText) {
        ++_stats.upgrades;
        _hold.levelText = level;
    }
    const bool live = button.visible && button.interactable && button.alpha >= kLiveAlpha;
    if (!live || scene.GetTime().time - _hold.start >= kLongestHold) {
        ui.Input().InjectUp(_hold.point);
        _hold.active = false;
    }
}

void ScreenAutoplayer::ContinueDrag(UiSystem& ui) {
    _drag.point += _drag.step;
    if (--_drag.stepsLeft > 0) {
        ui.Input().InjectMove(_drag.point);
    } else {
        ui.Input().InjectUp(_drag.point);
    }
}

std::optional<glm::vec2> ScreenAutoplayer::TapPoint(platform::Scene& scene, UiSystem& ui,
                                                    const platform::GameObject& object) const {
    const std::optional<glm::vec3> screen = ui::WorldToScreenPoint(scene, TapCentre(object));
    if (!screen || screen->z <= 0.0f) {
        return std::nullopt;
    }
    const glm::vec2 point(*screen);
    const float width = static_cast<float>(ui.Screen().width);
    const float height = static_cast<float>(ui.Screen().height);
    if (point.x < 0.0f || point.y < 0.0f || point.x >= width || point.y >= height ||
        ui.Raycast(point)) {
        return std::nullopt;
    }
    return point;
}

bool ScreenAutoplayer::TapLotPickup(platform::Scene& scene, UiSystem& ui) {
    for (economy::TipCoin* coin : scene.FindObjectsOfType<economy::TipCoin>(false)) {
        if (coin->IsCollected()) {
            continue;
        }
        if (const std::optional<glm::vec2> point = TapPoint(scene, ui, coin->GetGameObject())) {
            TapAt(ui, *point);
            return true;
        }
    }
    const platform::GameObject* outOfView = nullptr;
    for (parking::ClickListener* listener :
         scene.FindObjectsOfType<parking::ClickListener>(false)) {
        if (!listener->IsActive()) {
            continue;
        }
        if (const std::optional<glm::vec2> point = TapPoint(scene, ui, listener->GetGameObject())) {
            TapAt(ui, *point);
            return true;
        }
        outOfView = outOfView != nullptr ? outOfView : &listener->GetGameObject();
    }
    // A gift box (or the investor) out of view or covered: bring it in, it waits.
    return outOfView != nullptr && BringIntoView(scene, ui, *outOfView);
}

bool ScreenAutoplayer::BringIntoView(platform::Scene& scene, UiSystem& ui,
                                     const platform::GameObject& object) {
    const std::optional<glm::vec3> screen = ui::WorldToScreenPoint(scene, TapCentre(object));
    if (!screen) {
        return false;
    }
    if (_drag.target.Get() == &object && std::abs(screen->y - _drag.targetY) < 1.0f) {
        return false;
    }
    _drag.target = &object;
    _drag.targetY = screen->y;
    const float height = static_cast<float>(ui.Screen().height);
    const float width = static_cast<float>(ui.Screen().width);
    // The lot follows the pointer the other way up: a pointer moving up the screen (growing y)
    // moves what is drawn down.
    const float towards = screen->y > 0.5f * height ? 1.0f : -1.0f;
    _drag.point = glm::vec2(0.5f * width, 0.5f * height - towards * 0.5f * kDragShare * height);
    _drag.step = glm::vec2(0.0f, towards * kDragShare * height / kDragSteps);
    if (ui.Raycast(_drag.point)) {
        return false;
    }
    _drag.stepsLeft = kDragSteps;
    ui.Input().InjectDown(_drag.point);
    ++_screenStats.gestures;
    return true;
}

void ScreenAutoplayer::VisitNextStation(platform::Scene& scene, UiSystem& ui,
                                        const UiQuery& query) {
    std::vector<ui::EntryPoint*> stations;
    for (ui::EntryPoint* entry : scene.FindObjectsOfType<ui::EntryPoint>(false)) {
        if (entry->GetGameObject().IsActiveInHierarchy()) {
            stations.push_back(entry);
        }
    }
    if (stations.empty()) {
        return;
    }
    if (_stationsSinceLastBuy >= static_cast<int>(stations.size())) {
        // A whole round found nothing to buy: close the popup on the bare ground and wait.
        _stationsSinceLastBuy = 0;
        if (const std::optional<glm::vec2> ground = ui::BareGroundPoint(scene)) {
            TapAt(ui, *ground);
        }
        _nextThink = scene.GetTime().time + 1.0;
        return;
    }
    ++_stationsSinceLastBuy;
    ui::EntryPoint* station = stations[_nextStation++ % stations.size()];
    if (const std::optional<glm::vec2> point = TapPoint(scene, ui, station->GetGameObject())) {
        TapAt(ui, *point);
        return;
    }
    // Covered by the open popup: a tap on the bare ground closes it. Out of view, or under a
    // button that stays on screen (the booster's, say): drag the lot so that the station comes
    // towards the screen's middle.
    const std::optional<glm::vec3> screen =
        ui::WorldToScreenPoint(scene, TapCentre(station->GetGameObject()));
    const bool onScreen = screen && screen->x >= 0.0f && screen->y >= 0.0f &&
                          screen->x < static_cast<float>(ui.Screen().width) &&
                          screen->y < static_cast<float>(ui.Screen().height);
    const bool popupOpen = Shown(query, "StationPopupUiController/m_upgradePopUp") ||
                           Shown(query, "StationPopupUiController/m_unlockPopup");
    if (onScreen && popupOpen) {
        if (const std::optional<glm::vec2> ground = ui::BareGroundPoint(scene)) {
            TapAt(ui, *ground);
            // The same station again next time, now that it shows.
            --_nextStation;
            --_stationsSinceLastBuy;
        }
        return;
    }
    BringIntoView(scene, ui, station->GetGameObject());
}

}  // namespace carlot::game
