#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/particles.h"
#include "platform/tween.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "ui/canvas_controller.h"
#include "ui/mero_button.h"
#include "ui/mero_tmp.h"

namespace carlot::gameplay {
struct RunAssetData;
}

namespace carlot::ui {

/* The screens between two lots: home → letter → travel → charging (the run switches after
   0.25 s) → the letter closes, confetti, the level-start screen → its charge button closes it.
   The map opens from the letter and the level-start screen and returns to where it came from.

   Screens that keep their own completion callback call it in their `Hide` and, having passed
   it to the base `Show` too, once more from the base `Hide`: closing runs it twice. Switching
   to the map or the charging screen uses the base `Hide`, which runs it once. */

/* The shop: only a close button for now. */
class InventoryUiController : public CanvasController {
public:
    platform::Handle<MeroButton> m_closeButton;

    void Show(std::function<void()> onComplete) override;
    void Hide() override;

protected:
    void Awake() override;

private:
    std::function<void()> _completeAction;
};

/* One lot on the map: its name, and its picture and size when it has been reached. */
class MapComponent : public platform::Component {
public:
    platform::Handle<MeroTMP> m_mapName;
    platform::Handle<platform::ui::Image> m_mapImage;
    glm::vec2 m_activeSize{300.0f, 300.0f};
    glm::vec2 m_passiveSize{220.0f, 220.0f};

    void Init(const std::string& name, const std::string& sprite, bool active);
    bool IsActive() const { return _active; }

protected:
    void Awake() override;

private:
    std::string _passiveSprite;
    bool _active = false;
};

/* The map of the lots, the reached ones lit. */
class MapUiController : public CanvasController {
public:
    platform::Handle<MeroButton> m_closeButton;
    std::vector<platform::Handle<MapComponent>> m_mapComponents;
    platform::Handle<platform::ui::ScrollRect> m_scrollRect;

    void Show(std::function<void()> onComplete) override;
    void Hide() override;

protected:
    void Awake() override;

private:
    std::function<void()> _completeAction;
};

/* The lot that begins: its picture and title, a charge button that closes the screen and a
   map button. */
class LevelStartUiController : public CanvasController {
public:
    enum class LevelUiMode { Info = 0, Action = 1 };

    platform::Handle<MeroButton> m_chargeButton;
    platform::Handle<MeroButton> m_mapButton;
    platform::Handle<platform::ui::Image> m_levelImage;
    platform::Handle<MeroTMP> m_title;

    using CanvasController::Show;
    void Show(const gameplay::RunAssetData* data, std::function<void()> onComplete);
    void Hide() override;

protected:
    void Awake() override;

private:
    std::function<void()> _completeAction;
};

/* The transition between two lots: a bar that fills in 4 s; the run switches after 0.25 s. */
class ChargeUiController : public CanvasController {
public:
    static constexpr float kFillSeconds = 4.0f;
    static constexpr float kSwitchDelay = 0.25f;

    platform::Handle<platform::ui::Image> m_progressImage;

    void Show(std::function<void()> onComplete) override;
    void Hide() override;

protected:
    void Awake() override;

private:
    std::function<void()> _completeAction;
    platform::TweenHandle _fill;
};

/* The letter that leads to the next lot: this lot and the next, and the travel button, which
   is live once every station is at its last level and the cash covers the lot's completion
   cost. Its renovate marker (on the home screen's letter button) shows exactly then. */
class LetterUiController : public CanvasController {
public:
    static constexpr const char* kUpgradeText = "UPGRADE";
    static constexpr const char* kNotCompletedText = "Upgrade all stations to {0} first!";
    static constexpr const char* kCompletedText = "Make your next investment!";

    platform::Handle<MeroButton> m_closeButton;
    platform::Handle<MeroButton> m_bgClose;
    platform::Handle<MeroButton> m_travelButton;
    platform::Handle<MeroButton> m_mapButton;
    platform::Handle<MeroTMP> m_letterText;
    platform::Handle<platform::ui::Image> m_runImage;
    platform::Handle<MeroTMP> m_runTitle;
    platform::Handle<platform::ui::Image> m_nextRunImage;
    platform::Handle<MeroTMP> m_nextRunTitle;
    platform::Handle<MeroTMP> m_travelCost;
    platform::Handle<platform::GameObject> m_renovateNotification;

    void Show(std::function<void()> onComplete) override;
    void Hide() override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetTravelButton();
    void Travel();
    void UpdateRenovateNotification();

    std::function<void()> _completeAction;
    const gameplay::RunAssetData* _runData = nullptr;
    const gameplay::RunAssetData* _nextRunData = nullptr;
};

/* The confetti over a finished lot. */
class ConfettiUiController : public platform::Component {
public:
    std::vector<platform::Handle<platform::ParticleEmitter>> Confetti;

    /* Every effect from its start. */
    void Play();
    void Stop();
    /* Times `Play` was called (what a headless run can see of it). */
    int PlayCount() const { return _plays; }

protected:
    void Start() override;

private:
    int _plays = 0;
};

}  // namespace carlot::ui
