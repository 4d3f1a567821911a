#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "clientsystem/handler_factory.h"
#include "clientsystem/lot_services.h"
#include "game/game_scene.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/run.h"
#include "gameplay/screens.h"
#include "platform/headless_driver.h"
#include "platform/preference_store.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "tutorial/tutorial_base_so.h"
#include "ui/mero_button.h"
#include "ui/tutorial_arrow.h"
#include "ui/tutorial_screens.h"

namespace carlot::tutorial::testing {

/* An arrow object with its graphic child, as the screens' layouts hold them. */
inline ui::TutorialArrow* MakeArrow(platform::Scene& scene, const std::string& name,
                                    platform::GameObject* parent, float restingY = 40.0f) {
    platform::GameObject* object = scene.CreateObject(name, parent);
    platform::GameObject* graphic = scene.CreateObject("Graphic", object);
    graphic->AddComponent<platform::ui::RectTransform>()->SetAnchoredPosition({0.0f, restingY});
    graphic->SetActive(false);
    return object->AddComponent<ui::TutorialArrow>();
}

inline ui::MeroButton* MakeButton(platform::Scene& scene, const std::string& name,
                                  platform::GameObject* parent) {
    platform::GameObject* object = scene.CreateObject(name, parent);
    object->AddComponent<platform::ui::Button>();
    return object->AddComponent<ui::MeroButton>();
}

/* Stand-ins of the home screen, the task list and the level-start screen with real buttons and
 * arrows, recording what the tutorial asks of them. */
class RecordingScreens final : public platform::Component,
                               public gameplay::IHomeScreen,
                               public ui::ITutorialHomeScreen,
                               public ui::ITutorialTaskScreen,
                               public ui::ILevelStartScreen {
public:
    /* Without `levelStart` the scene has no level-start screen. */
    explicit RecordingScreens(bool levelStart = true) : _levelStart(levelStart) {}

    // gameplay::IHomeScreen
    void Init(tasks::TaskManager*) override {}
    void SetAllButtons(bool enabled) override {
        buttonsSwitchedOff += enabled ? 0 : 1;
        taskButton->GetGameObject().SetActive(enabled);
        letterButton->GetGameObject().SetActive(enabled);
    }
    void Show(std::function<void()>) override {}

    // ui::ITutorialHomeScreen
    void DarkMode(bool on) override {
        dark = on;
        darkened += on ? 1 : 0;
    }
    void SetProfitRewardedButton(bool shown) override { boosterShown = shown; }
    ui::MeroButton* TaskButton() override { return taskButton; }
    ui::MeroButton* LetterButton() override { return letterButton; }
    ui::TutorialArrow* TaskArrow() override { return taskArrow; }
    ui::TutorialArrow* RenovateArrow() override { return renovateArrow; }

    // ui::ITutorialTaskScreen
    platform::Notification<>& OnHide() override { return onHide; }
    ui::TutorialArrow* Arrow() override { return listArrow; }

    // ui::ILevelStartScreen
    void Show(const gameplay::RunAssetData* run, std::function<void()> onComplete) override {
        levelStartRun = run;
        levelStartCallbacks.push_back(std::move(onComplete));
    }

    /* Closes the level-start screen the way its charge button does when `twice` (the base
       close and the button's own call), else once. */
    void CloseLevelStart(bool twice = false) {
        ASSERT_FALSE(levelStartCallbacks.empty());
        std::function<void()> callback = levelStartCallbacks.back();
        callback();
        if (twice) {
            callback();
        }
    }
    void Press(ui::MeroButton* button) { button->Button()->onClick.Raise(); }

    ui::MeroButton* taskButton = nullptr;
    ui::MeroButton* letterButton = nullptr;
    ui::TutorialArrow* taskArrow = nullptr;
    ui::TutorialArrow* renovateArrow = nullptr;
    ui::TutorialArrow* listArrow = nullptr;
    platform::Notification<> onHide;

    int buttonsSwitchedOff = 0;
    bool dark = false;
    int darkened = 0;
    bool boosterShown = false;
    const gameplay::RunAssetData* levelStartRun = nullptr;
    std::vector<std::function<void()>> levelStartCallbacks;

protected:
    void Awake() override {
        platform::Scene& scene = GetScene();
        platform::GameObject* self = &GetGameObject();
        taskButton = MakeButton(scene, "m_taskButton", self);
        letterButton = MakeButton(scene, "m_letterButton", self);
        taskArrow = MakeArrow(scene, "taskArrow", self);
        renovateArrow = MakeArrow(scene, "renovateArrow", self);
        listArrow = MakeArrow(scene, "arrow", self);
        platform::ServiceRegistry& services = scene.Services();
        services.Set<gameplay::IHomeScreen>(this);
        services.Set<ui::ITutorialHomeScreen>(this);
        services.Set<ui::ITutorialTaskScreen>(this);
        if (_levelStart) {
            services.Set<ui::ILevelStartScreen>(this);
        }
    }

private:
    bool _levelStart;
};

/* The shipped game, headless, with the tutorial and the recording screens; the store may be
   filled before `Start` to play a later launch. */
class TutorialGame {
public:
    TutorialGame() : driver({7, 1.0f / 30.0f}) {
        headless = game::InstallHeadlessServices(driver.GetScene(), {});
    }

    void Start() {
        driver.Load([this](platform::Scene& scene) {
            game::BuildGameScene(scene);
            screens =
                scene.CreateObject("Screens")->AddComponent<RecordingScreens>(levelStartScreen);
            tutorial = InstallTutorial(scene);
        });
        driver.RunFrames(2);
    }

    platform::Scene& Scene() { return driver.GetScene(); }
    platform::IPreferenceStore& Store() { return *headless.store; }
    int Stored(const std::string& key) { return Store().GetInt(key, 0); }
    gameplay::Run* CurrentRun() {
        auto* gameplay = Scene().FindObjectOfType<gameplay::GameplayManager>();
        return gameplay != nullptr ? gameplay->CurrentRunInstance() : nullptr;
    }
    clientsystem::IWallet& Wallet() { return clientsystem::WalletOf(Scene()); }
    void Seconds(double seconds) { driver.RunSeconds(seconds); }

    /* Makes the cash exactly `amount`. */
    void SetCash(const foundation::IdleNumber& amount) {
        clientsystem::IWallet& wallet = Wallet();
        wallet.ConsumeResource(wallet.GetAmount(CurrencyType::Cash), CurrencyType::Cash,
                               SourceType::Default);
        wallet.AddResource(amount, CurrencyType::Cash, SourceType::Default);
    }

    /* Unlocks the first station and brings it to level 2 with plenty of cash, then pays the
       upgrade to level 3 with exactly its price, so nothing is left for the first task. */
    void ReachLevelThreeWithNothingLeft() {
        clientsystem::HandlerFactory* station = CurrentRun()->GetFirstFactory();
        ASSERT_NE(station, nullptr);
        SetCash(foundation::IdleNumber(1.0, 9));
        ASSERT_TRUE(station->Unlock());
        ASSERT_TRUE(station->Upgrade());  // level 1 -> 2
        SetCash(station->GetRuntimeUpgradableData()->GetCurrentCost());
        ASSERT_TRUE(station->Upgrade());  // level 2 -> 3
    }

    /* Whether the scene has a level-start screen (set before `Start`). */
    bool levelStartScreen = true;
    platform::HeadlessDriver driver;
    game::HeadlessServices headless;
    RecordingScreens* screens = nullptr;
    TutorialBaseSo* tutorial = nullptr;
};

}  // namespace carlot::tutorial::testing
