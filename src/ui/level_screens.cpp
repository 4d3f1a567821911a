/*
 * Runs the screens around a change of level. The letter screen starts the journey: `Travel` opens
 * the charge screen, which fills a bar, hands the completed run over on a timer and then opens the
 * level start screen; the map can be opened from the letter or from level start and leads back
 * there. The canvas screens keep the callback given to `Show`, and their own `Hide` runs it before
 * closing. Calls written `CanvasController::Show` or `CanvasController::Hide` go round that on
 * purpose, so that a screen can step aside without ending.
 */
#include "ui/level_screens.h"

#include "economy/currency_manager.h"
#include "foundation/event_system_manager.h"
#include "gameplay/game_manager.h"
#include "gameplay/gameplay_data.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/run.h"
#include "gameplay/run_asset_data.h"
#include "platform/analytics.h"
#include "platform/log.h"
#include "platform/ui/rect_transform.h"
#include "services/halyard_event_manager.h"
#include "ui/game_colors.h"
#include "ui/run_hand_over.h"
#include "ui/screen_elements.h"
#include "ui/station_popup_ui_controller.h"
#include "ui/task_ui_controller.h"
#include "ui/ui_manager.h"

namespace carlot::ui {

namespace {

// The letter screen adds and removes its two event listeners under these tags; both sides must use
// the same one, or the removal misses its listener.
constexpr int kLevelStartedTag = 21;
constexpr int kLevelCompletedTag = 22;

void ButtonColor(const platform::Handle<MeroButton>& button, const platform::ui::Color& color) {
    if (MeroButton* b = button.Get()) {
        Tint(b->GetGameObject().GetComponent<platform::ui::Image>(), color);
    }
}

// An unbound button is passed over, so a screen whose layout lacks one of its buttons can still be
// shown.
void OnPress(const platform::Handle<MeroButton>& button, std::function<void()> action) {
    if (MeroButton* b = button.Get()) {
        b->AddListener(std::move(action), true);
    }
}

void ClearPresses(const platform::Handle<MeroButton>& button) {
    if (MeroButton* b = button.Get()) {
        b->RemoveAllListeners();
    }
}

// An empty sprite name keeps the picture that is already there.
void ShowPicture(const platform::Handle<platform::ui::Image>& image, const std::string& sprite) {
    if (platform::ui::Image* i = image.Get(); i != nullptr && !sprite.empty()) {
        i->SetSprite(sprite);
    }
}

/* The screen's base `Hide`, then the map, whose completion shows the screen again (base
   `Show` with the callback it keeps). */
void OpenMapFrom(CanvasController& screen, const std::function<void()>* keptCallback) {
    MapUiController* map = UiManager::Get<MapUiController>(screen.GetScene());
    // Checked before the screen is hidden: without a map the screen simply stays open.
    if (map == nullptr) {
        return;
    }
    // The base `Hide` is named outright because the screen's own one would run its kept callback,
    // as if the player had finished with it.
    screen.CanvasController::Hide();
    // `keptCallback` points into the screen, so it may be read only after the handle has shown
    // that the screen still exists.
    map->Show([back = platform::Handle<CanvasController>(&screen), keptCallback] {
        if (CanvasController* s = back.Get()) {
            s->CanvasController::Show(keptCallback != nullptr ? *keptCallback
                                                              : std::function<void()>());
        }
    });
}

// Calling an empty `std::function` throws, and a screen may well be shown without a callback.
void Invoke(const std::function<void()>& action) {
    if (action) {
        action();
    }
}

}  // namespace

// ---- InventoryUiController ----

void InventoryUiController::Awake() {
    CanvasController::Awake();
    BindElement(m_closeButton, GetGameObject(), "m_closeButton");
}

void InventoryUiController::Show(std::function<void()> onComplete) {
    _completeAction = onComplete;
    OnPress(m_closeButton, [this] { Hide(); });
    CanvasController::Show(std::move(onComplete));
}

void InventoryUiController::Hide() {
    // The action runs while the inventory is still open; the canvas closes after it.
    Invoke(_completeAction);
    CanvasController::Hide();
}

// ---- MapComponent and MapUiController ----

void MapComponent::Awake() {
    const platform::GameObject& root = GetGameObject();
    BindElement(m_mapName, root, "m_mapName");
    BindElement(m_mapImage, root, "m_mapImage");
    if (platform::ui::Image* image = m_mapImage.Get()) {
        // The picture from the layout serves as the locked one. It has to be saved here, since
        // `Init` overwrites the image's sprite.
        _passiveSprite = image->Sprite();
    }
}

// May be called again at each opening of the map: picture and size are set for both states, so an
// entry can change from passive to active.
void MapComponent::Init(const std::string& name, const std::string& sprite, bool active) {
    _active = active;
    SetLabel(m_mapName, name);
    if (platform::ui::Image* image = m_mapImage.Get()) {
        image->SetSprite(active ? sprite : _passiveSprite);
        if (auto* rect = image->GetGameObject().GetComponent<platform::ui::RectTransform>()) {
            rect->SetSizeDelta(active ? m_activeSize : m_passiveSize);
        }
    }
}

void MapUiController::Awake() {
    CanvasController::Awake();
    const platform::GameObject& root = GetGameObject();
    BindElement(m_closeButton, root, "m_closeButton");
    BindElement(m_scrollRect, root, "m_scrollRect");
    // The entries are named "MapComponent0", "MapComponent1", ... in level order.
    for (size_t i = m_mapComponents.size();; ++i) {
        platform::GameObject* element = FindElement(root, "MapComponent" + std::to_string(i));
        if (element == nullptr) {
            break;
        }
        MapComponent* entry = element->GetComponent<MapComponent>();
        m_mapComponents.emplace_back(entry != nullptr ? entry
                                                      : element->AddComponent<MapComponent>());
    }
}

void MapUiController::Show(std::function<void()> onComplete) {
    _completeAction = onComplete;
    OnPress(m_closeButton, [this] { Hide(); });
    const int level = gameplay::MeroGameManager::GetLevelIndex();
    const gameplay::RunBaseSo* runs = gameplay::RunBaseSo::Instance(GetScene());
    for (size_t i = 0; i < m_mapComponents.size(); ++i) {
        MapComponent* entry = m_mapComponents[i].Get();
        const gameplay::RunAssetData* data =
            runs != nullptr ? runs->GetLevel(static_cast<int>(i)) : nullptr;
        // An entry with no level data behind it keeps the look it has.
        if (entry != nullptr && data != nullptr) {
            // Levels up to and including the current one are active: at index 2, entries 0, 1 and
            // 2 show their own icon and entry 3 the passive picture.
            entry->Init(data->title, data->icon, level >= static_cast<int>(i));
        }
    }
    if (platform::ui::ScrollRect* scroll = m_scrollRect.Get()) {
        scroll->SetVerticalNormalizedPosition(0.0f);
    }
    CanvasController::Show(std::move(onComplete));
}

void MapUiController::Hide() {
    // When another screen opened the map, this action is what shows that screen again, just before
    // the map closes.
    Invoke(_completeAction);
    CanvasController::Hide();
}

// ---- LevelStartUiController ----

void LevelStartUiController::Awake() {
    CanvasController::Awake();
    const platform::GameObject& root = GetGameObject();
    BindElement(m_chargeButton, root, "m_chargeButton");
    BindElement(m_mapButton, root, "m_mapButton");
    BindElement(m_levelImage, root, "m_levelImage");
    BindElement(m_title, root, "m_title");
}

// Fills in the level's picture and title and reports the start of the level. With null `data` the
// picture and title stay as they are, and the rest still happens.
void LevelStartUiController::Show(const gameplay::RunAssetData* data,
                                  std::function<void()> onComplete) {
    _completeAction = onComplete;
    // Passes the member's address, not a copy, so coming back from the map uses the callback kept
    // at that moment.
    OnPress(m_mapButton, [this] { OpenMapFrom(*this, &_completeAction); });
    if (data != nullptr) {
        ShowPicture(m_levelImage, data->illustration);
        SetLabel(m_title, data->title);
    }
    if (MeroButton* charge = m_chargeButton.Get()) {
        charge->AddListener([this] { Hide(); }, true);
        // The button's own switch: the screen's group is not interactable before it shows.
        const bool live = charge->Button() != nullptr && charge->Button()->Interactable();
        ButtonColor(m_chargeButton, live ? GameColors::ButtonActive : GameColors::ButtonPassive);
    }
    CanvasController::Show(std::move(onComplete));
    // Reported from this `Show` only. A return from the map goes through the base `Show`, so the
    // same start is not counted twice.
    services::HalyardEventManager::Event(services::EventKey::LevelStart);
    if (platform::IAnalyticsService* analytics = services::HalyardEventManager::Service()) {
        analytics->LevelStarted(gameplay::MeroGameManager::GetLevel(),
                                gameplay::MeroGameManager::GetLevelString(),
                                GetScene().GetTime().unscaledTime);
    }
}

void LevelStartUiController::Hide() {
    Invoke(_completeAction);
    CanvasController::Hide();
}

// ---- ChargeUiController ----

void ChargeUiController::Awake() {
    CanvasController::Awake();
    BindElement(m_progressImage, GetGameObject(), "m_progressImage");
}

// Starts two independent timers, the bar's fill and the hand-over of the run, and then shows the
// screen. The fill's end moves on to level start, so the tween runs even when there is no image to
// fill.
void ChargeUiController::Show(std::function<void()> onComplete) {
    _completeAction = onComplete;
    platform::Handle<platform::ui::Image> fill = m_progressImage;
    if (platform::ui::Image* image = fill.Get()) {
        image->SetFillAmount(0.0f);
    }
    platform::Scene& scene = GetScene();
    // Ends the fill of an earlier `Show`, whose completion would otherwise open level start a
    // second time.
    _fill.Kill();
    _fill = scene.Tweens()
                .To(
                    [fill](float amount) {
                        if (platform::ui::Image* image = fill.Get()) {
                            image->SetFillAmount(amount);
                        }
                    },
                    0.0f, 1.0f, kFillSeconds)
                .SetEase(platform::Ease::Linear)
                .SetLink(Life())
                .OnComplete([this] {
                    // The run data is asked for now and not when the charge began, so a run handed
                    // over in the meantime is the one shown. Level start opens first and this
                    // screen closes behind it.
                    if (auto* levelStart = UiManager::Get<LevelStartUiController>(GetScene())) {
                        gameplay::GameplayManager* gameplay =
                            gameplay::GameplayManager::TryInstance(GetScene());
                        levelStart->Show(
                            gameplay != nullptr ? gameplay->GetCurrentRunAssetData() : nullptr, {});
                    }
                    Hide();
                });
    // The hand-over waits `kSwitchDelay` seconds from the opening and does not depend on the bar's
    // progress.
    scene.Tweens()
        .DelayedCall(kSwitchDelay, [&scene] { ui::HandOverCompletedRun(scene); })
        .SetLink(Life());
    CanvasController::Show(std::move(onComplete));
    services::HalyardEventManager::Event(services::EventKey::LevelComplete);
    // Station popups are closed as well, so that none stays up over the charge screen.
    if (StationPopupUiController* popups = UiManager::Get<StationPopupUiController>(scene)) {
        popups->HidePopups();
    }
}

void ChargeUiController::Hide() {
    // After `Travel`, the kept action is the one that finishes the letter screen and plays the
    // confetti.
    Invoke(_completeAction);
    CanvasController::Hide();
}

// ---- LetterUiController ----

void LetterUiController::Awake() {
    CanvasController::Awake();
    const platform::GameObject& root = GetGameObject();
    BindElement(m_closeButton, root, "m_closeButton");
    BindElement(m_bgClose, root, "m_bgClose");
    BindElement(m_travelButton, root, "m_travelButton");
    BindElement(m_mapButton, root, "m_mapButton");
    BindElement(m_letterText, root, "m_letterText");
    BindElement(m_runImage, root, "m_runImage");
    BindElement(m_runTitle, root, "m_runTitle");
    BindElement(m_nextRunImage, root, "m_nextRunImage");
    BindElement(m_nextRunTitle, root, "m_nextRunTitle");
    BindElement(m_travelCost, root, "m_travelCost");
    BindElement(m_renovateNotification, root, "m_renovateNotification");
}

// Keeps the notification current while the screen's object is enabled: currency changes and a
// started level ask again whether travel is possible, and a completed level hides the mark without
// asking.
void LetterUiController::OnEnable() {
    using foundation::EventId;
    using foundation::EventSystemManager;
    if (economy::CurrencyManager* currency = economy::CurrencyManager::TryInstance(GetScene())) {
        currency->AddListener(
            this, [this](const economy::ResourceData&) { UpdateRenovateNotification(); });
    }
    // Removing first means that enabling twice leaves one listener, not two.
    EventSystemManager::Of(GetScene())
        .RemoveListener(EventId::LevelStarted, this, kLevelStartedTag);
    EventSystemManager::Of(GetScene())
        .ListenEvent(
            EventId::LevelStarted, this,
            [this](const foundation::EventArguments&) { UpdateRenovateNotification(); },
            kLevelStartedTag);
    EventSystemManager::Of(GetScene())
        .RemoveListener(EventId::LevelCompleted, this, kLevelCompletedTag);
    EventSystemManager::Of(GetScene())
        .ListenEvent(
            EventId::LevelCompleted, this,
            [this](const foundation::EventArguments&) { SetShown(m_renovateNotification, false); },
            kLevelCompletedTag);
}

// Takes back what `OnEnable` added, since those listeners hold `this`. The currency manager is
// looked up again and may be gone by now.
void LetterUiController::OnDisable() {
    using foundation::EventId;
    using foundation::EventSystemManager;
    if (economy::CurrencyManager* currency = economy::CurrencyManager::TryInstance(GetScene())) {
        currency->RemoveListener(this);
    }
    EventSystemManager::Of(GetScene())
        .RemoveListener(EventId::LevelStarted, this, kLevelStartedTag);
    EventSystemManager::Of(GetScene())
        .RemoveListener(EventId::LevelCompleted, this, kLevelCompletedTag);
}

void LetterUiController::UpdateRenovateNotification() {
    SetShown(m_renovateNotification, ui::CanTravelToNextRun(GetScene()));
}

// Prepares the whole letter before it becomes visible: presses, both runs' pictures and titles,
// then the travel button. `onComplete` is only kept for `Hide` and is not passed to the base,
// which gets an empty callback.
void LetterUiController::Show(std::function<void()> onComplete) {
    _completeAction = std::move(onComplete);
    OnPress(m_closeButton, [this] { Hide(); });
    OnPress(m_bgClose, [this] { Hide(); });
    OnPress(m_mapButton, [this] { OpenMapFrom(*this, &_completeAction); });
    const int level = gameplay::MeroGameManager::GetLevelIndex();
    if (const gameplay::RunBaseSo* runs = gameplay::RunBaseSo::Instance(GetScene())) {
        _runData = runs->GetLevel(level);
        // The saturating sum stops at the largest int instead of overflowing. At index 3 the
        // letter shows run 3 and next run 4.
        _nextRunData = runs->GetLevel(foundation::SaturatingAdd(level, 1));
    }
    if (_runData != nullptr) {
        ShowPicture(m_runImage, _runData->illustration);
        SetLabel(m_runTitle, _runData->title);
    }
    if (_nextRunData != nullptr) {
        ShowPicture(m_nextRunImage, _nextRunData->illustration);
        SetLabel(m_nextRunTitle, _nextRunData->title);
    }
    SetTravelButton();
    // An open task screen is closed first, so the two are not up together.
    if (TaskUiController* tasks = UiManager::Get<TaskUiController>(GetScene());
        tasks != nullptr && tasks->IsShown()) {
        tasks->Hide();
    }
    CanvasController::Show({});
}

// Settles text, colour and press together for three cases: run not completed (upgrade text, no
// press), completed but travel not possible (cost shown, no press), and travel possible (cost
// shown, press travels). A new case must set or clear the press too, or the one from an earlier
// opening remains.
void LetterUiController::SetTravelButton() {
    gameplay::GameplayManager* gameplay = gameplay::GameplayManager::TryInstance(GetScene());
    gameplay::Run* run = gameplay != nullptr ? gameplay->CurrentRunInstance() : nullptr;
    // Without a gameplay manager the run counts as not completed, and without a run the text gives
    // 0 stations. Past this block `gameplay` is known not to be null.
    if (gameplay == nullptr || !gameplay->IsRunCompleted()) {
        SetLabel(m_travelCost, kUpgradeText);
        ClearPresses(m_travelButton);
        SetLabel(m_letterText, platform::FormatText(
                                   kNotCompletedText,
                                   {std::to_string(run != nullptr ? run->MaxStationCount() : 0)}));
        ButtonColor(m_travelButton, GameColors::ButtonPassive);
        return;
    }
    SetLabel(m_letterText, kCompletedText);
    const gameplay::RunData* data = gameplay->GetCurrentRunData();
    // Without run data only the coin tag is shown, with no number after it.
    SetLabel(m_travelCost,
             kCoinSpriteTag + (data != nullptr ? data->completeCost.ToString() : std::string()));
    if (ui::CanTravelToNextRun(GetScene())) {
        ButtonColor(m_travelButton, GameColors::ButtonActive);
        OnPress(m_travelButton, [this] { Travel(); });
    } else {
        ButtonColor(m_travelButton, GameColors::ButtonPassive);
        ClearPresses(m_travelButton);
    }
}

// Swaps the letter for the charge screen. Without a charge screen nothing happens and the letter
// stays open.
void LetterUiController::Travel() {
    ChargeUiController* charge = UiManager::Get<ChargeUiController>(GetScene());
    if (charge == nullptr) {
        return;
    }
    // The base `Hide` leaves the letter's own callback waiting; it runs later, through
    // `self->Hide()` below.
    CanvasController::Hide();
    // A handle is captured because the letter may be destroyed before the charge screen calls
    // back.
    charge->Show([letter = platform::Handle<LetterUiController>(this)] {
        LetterUiController* self = letter.Get();
        if (self == nullptr) {
            return;
        }
        self->Hide();
        platform::Scene& scene = self->GetScene();
        if (ConfettiUiController* confetti = scene.FindObjectOfType<ConfettiUiController>()) {
            confetti->Play();
        }
        if (auto* levelStart = UiManager::Get<LevelStartUiController>(scene)) {
            // The base `Show` only brings the screen up. Its own `Show` would set the presses
            // again and report another level start.
            levelStart->CanvasController::Show({});
        }
    });
}

// The two closing buttons lose their presses before the action runs, so a further press during the
// closing cannot run it again.
void LetterUiController::Hide() {
    ClearPresses(m_closeButton);
    ClearPresses(m_bgClose);
    Invoke(_completeAction);
    CanvasController::Hide();
}

// ---- ConfettiUiController ----

void ConfettiUiController::Start() {
    // Effects assigned beforehand are kept; the search through the children is only for an empty
    // list.
    if (Confetti.empty()) {
        for (platform::ParticleEmitter* effect :
             GetGameObject().GetComponentsInChildren<platform::ParticleEmitter>(true)) {
            Confetti.emplace_back(effect);
        }
    }
    // Silences effects that began by themselves, so the confetti waits for `Play`.
    Stop();
}

void ConfettiUiController::Play() {
    // Counts the calls, whether or not an effect is there to play.
    ++_plays;
    for (const platform::Handle<platform::ParticleEmitter>& effect : Confetti) {
        if (platform::ParticleEmitter* e = effect.Get()) {
            // Stopping first makes an effect that is still running start again.
            e->Stop();
            e->Play();
        }
    }
}

void ConfettiUiController::Stop() {
    for (const platform::Handle<platform::ParticleEmitter>& effect : Confetti) {
        if (platform::ParticleEmitter* e = effect.Get()) {
            e->Stop();
        }
    }
}

}  // namespace carlot::ui
