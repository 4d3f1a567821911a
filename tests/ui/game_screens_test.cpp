/*
 * Plays the game headlessly on a fresh install and checks what its screens, its lot and its cash
 * balance show afterwards. The fixture loads the game with its service settings and closes the
 * level-start screen, so clients are already on their way when a test body starts. Tests that need
 * a station wait for its area to become active or unlock it through its factory, then tap a
 * projected world point or an interface path and let frames run. Only after those frames are
 * labels, popups and balances read, because the interface catches up as frames pass. The label
 * tests go one step further and inspect the draw list or a software picture of it.
 */
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "clientsystem/handler_factory.h"
#include "clientsystem/handler_parent.h"
#include "economy/ad_utility.h"
#include "economy/currency_manager.h"
#include "economy/economy_ui.h"
#include "economy/interstitial_helper.h"
#include "game/game_scene.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/run.h"
#include "parking/click_listener.h"
#include "platform/headless_driver.h"
#include "platform/ui/software_raster.h"
#include "platform/ui/ui_query.h"
#include "platform/ui/ui_system.h"
#include "platform_ui/font_fixture.h"
#include "ui/entry_points.h"
#include "ui/game_fixture.h"
#include "ui/hovering_text_canvas_controller.h"
#include "ui/locked_price_labels.h"
#include "ui/lot_view.h"
#include "ui/picture_fixture.h"
#include "ui/rewarded_offer_ui_controller.h"
#include "ui/screen_elements.h"
#include "ui/station_popup_ui_controller.h"
#include "ui/top_bar_ui_controller.h"
#include "ui/ui_manager.h"
#include "ui/unlock_popup.h"
#include "ui/upgrade_popup.h"

namespace carlot::ui {
namespace {

using foundation::IdleNumber;

/* A fresh install, past its level-start screen. */
class GameScreensTest : public testing::GameSceneWithScreensTest {
protected:
    // The settings have to come in here, because the base constructor installs the services before
    // it loads the scene. No stored progress is passed, so the store starts as a fresh install.
    explicit GameScreensTest(const game::HeadlessServiceSettings& settings = {})
        : GameSceneWithScreensTest(settings) {
        // The base is complete at this point: the scene is loaded and has run two frames, so its
        // buttons can be tapped.
        CloseLevelStartScreen();
    }
};

TEST_F(GameScreensTest, AFreshInstallIsPlayedByTappingStationsPopupsAndTheGround) {
    TopBarUiController* topBar = UiManager::Get<TopBarUiController>(Scene());
    ASSERT_NE(topBar, nullptr);
    // The opening balance is read from the label, so this also shows that the bar was filled from
    // the currency.
    EXPECT_EQ(topBar->m_cashText->Text(), "6");

    // The area gives the place to tap and the factory gives the lock and the price. The request
    // type ties the two together.
    clientsystem::handlerParent& area = FirstArea();
    clientsystem::HandlerFactory* station = CurrentRun().GetHandlerFactory(area.m_requestType);
    ASSERT_NE(station, nullptr);
    ASSERT_TRUE(station->IsLocked());
    const glm::vec3 tapPoint = area.GetGameObject().GetPosition() + glm::vec3(0.0f, 1.5f, 0.0f);
    // The stations show once the first client queues.
    for (int i = 0; i < 60 && !area.GetGameObject().IsActiveInHierarchy(); ++i) {
        // Waits up to 60 game seconds in steps of one and stops early once the area is active. If
        // no client ever queues, the loop still ends and the check after it fails.
        driver.RunSeconds(1.0);
    }
    ASSERT_TRUE(area.m_lockedState->IsActiveInHierarchy());

    // The locked station opens its unlock popup; its button pays and opens the station.
    TapWorld(tapPoint);
    UnlockPopup& unlock = *Popups().m_unlockPopup;
    ASSERT_TRUE(unlock.GetGameObject().IsActiveSelf());
    // Kept from before the purchase, so the later checks use the price the popup displayed.
    const IdleNumber cost = station->GetUnlockCost();
    EXPECT_EQ(unlock.m_unlockCostText->Text(), UpgradePopup::CostText(cost.ToString()));
    // Depositing the full price on top of the opening cash makes the purchase affordable, whatever
    // the price is. The balance is read after the deposit, so the purchase alone explains the
    // difference checked below.
    Currency().AddResource(cost, CurrencyType::Cash, SourceType::Default);
    const IdleNumber before = Currency().GetAmount(CurrencyType::Cash);
    TapElement("StationPopupUiController/m_unlockButton");
    EXPECT_FALSE(station->IsLocked());
    EXPECT_FALSE(unlock.GetGameObject().IsActiveSelf());
    EXPECT_EQ(Currency().GetAmount(CurrencyType::Cash), before - cost);
    EXPECT_EQ(topBar->m_cashText->Text(), (before - cost).ToString());

    // The open station opens its upgrade popup; a ground tap closes it and counts for the
    // interstitial pacing.
    TapWorld(tapPoint);
    // The same point that opened the unlock popup now leads to the upgrade popup, since the choice
    // depends on the station's lock.
    UpgradePopup& upgrade = *Popups().m_upgradePopUp;
    ASSERT_TRUE(upgrade.GetGameObject().IsActiveSelf());
    EXPECT_EQ(upgrade.m_levelText->Text(), "Level 1");
    EXPECT_EQ(upgrade.m_nameText->Text(), std::string(EnumName(area.m_requestType)));
    // The amount is a mantissa and a power of ten: 1.0 and 6 make one million, ample for a first
    // upgrade.
    Currency().AddResource(IdleNumber(1.0, 6), CurrencyType::Cash, SourceType::Default);
    TapElement("StationPopupUiController/m_upgradePopUp/m_upgradeButton");
    EXPECT_EQ(upgrade.m_levelText->Text(), "Level 2");
    // Read before the ground tap, so the count has already reached 1 after one unlock and one
    // upgrade.
    EXPECT_EQ(economy::InterstitialHelper::TryInstance()->UpgradeCounter(), 1);
    const std::optional<glm::vec2> ground = BareGroundPoint(Scene());
    ASSERT_TRUE(ground.has_value());
    // The point is already in screen coordinates, so it goes straight to the input and not through
    // TapWorld, which would project it.
    Interface().Input().InjectTap(*ground);
    driver.RunFrames(3);
    EXPECT_FALSE(upgrade.GetGameObject().IsActiveSelf());
}

// Finds the label by where it is drawn, then compares the number of letters around that place
// before and after the unlock.
TEST_F(GameScreensTest, ALockedStationShowsItsUnlockPriceOverItsSignUntilItIsUnlocked) {
    clientsystem::handlerParent& area = FirstArea();
    clientsystem::HandlerFactory* station = CurrentRun().GetHandlerFactory(area.m_requestType);
    ASSERT_NE(station, nullptr);
    for (int i = 0; i < 60 && !area.GetGameObject().IsActiveInHierarchy(); ++i) {
        driver.RunSeconds(1.0);
    }
    ASSERT_TRUE(area.m_lockedState->IsActiveInHierarchy());
    // The count below needs glyph quads, so test fonts are supplied if the interface has none.
    if (Interface().Fonts() == nullptr) {
        Interface().SetFonts(platform::ui::testing::GameFonts());
    }
    auto* labels = Scene().FindObjectOfType<LockedPriceLabels>();
    ASSERT_NE(labels, nullptr);
    const std::string amount = station->GetUnlockCost().ToString();
    const std::string price = UpgradePopup::CostText(amount);

    // The sign's label: the unlock popup's cost text, drawn over the sign on screen.
    const std::optional<glm::vec3> sign =
        WorldToScreenPoint(Scene(), area.m_lockedState->GetPosition() +
                                        glm::vec3(0.0f, LockedPriceLabels::kHeightOverSign, 0.0f));
    // The point uses the label class's own height constant, so the test follows if that height
    // changes.
    ASSERT_TRUE(sign.has_value());
    // Matches by position, within one unit of the projected sign, because other locked stations
    // can have labels too. Null means that no label stands there.
    const auto labelOfSign = [&]() -> const LockedPriceLabels::Label* {
        for (const LockedPriceLabels::Label& label : labels->Labels()) {
            if (glm::length(label.screen - glm::vec2(*sign)) < 1.0f) {
                return &label;
            }
        }
        return nullptr;
    };
    const LockedPriceLabels::Label* shown = labelOfSign();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text, price);
    // Its letters are in the interface's draw list around that point.
    const auto glyphsAround = [&](glm::vec2 at) {
        // Each call builds the draw list anew, so the same function serves before and after the
        // unlock. A quad's centre is the mean of its opposite corners 0 and 2.
        int glyphs = 0;
        for (const platform::ui::UiQuad& quad : Interface().BuildDrawList().quads) {
            const glm::vec2 centre = 0.5f * (quad.corners[0] + quad.corners[2]);
            if (quad.kind == platform::ui::QuadKind::Glyph && glm::length(centre - at) < 120.0f) {
                ++glyphs;
            }
        }
        return glyphs;
    };
    // Copied out of the label, because the place is still needed when the label itself is gone.
    const glm::vec2 at = shown->screen;
    const int before = glyphsAround(at);
    // A lower bound, since the coin and neighbouring letters can also fall inside the radius. An
    // amount such as "2.4K" needs at least four glyphs.
    EXPECT_GE(before, static_cast<int>(amount.size()));

    // Unlocked, the station's label goes and its letters with it.
    Currency().AddResource(station->GetUnlockCost(), CurrencyType::Cash, SourceType::Default);
    // Unlocking through the factory opens no popup whose letters could upset the count.
    station->Unlock();
    driver.RunFrames(2);
    EXPECT_EQ(labelOfSign(), nullptr);
    // With 5 glyphs before and an amount of 4 characters, at most 1 may remain.
    EXPECT_LE(glyphsAround(at), before - static_cast<int>(amount.size()));
}

// The unlock price's coin reads on the lot's light ground as its letters do: gold on a dark
// disc of the letters' outline colour, no ground showing between its ring and its sign. The
// label's part of the picture is written to the build folder (ui_locked_price.png).
TEST_F(GameScreensTest, TheLockedPriceCoinStandsOnADarkDiscOverTheLightGround) {
    clientsystem::handlerParent& area = FirstArea();
    for (int i = 0; i < 60 && !area.GetGameObject().IsActiveInHierarchy(); ++i) {
        driver.RunSeconds(1.0);
    }
    ASSERT_TRUE(area.m_lockedState->IsActiveInHierarchy());
    if (Interface().Fonts() == nullptr) {
        Interface().SetFonts(platform::ui::testing::GameFonts());
    }
    // Runs a frame with the fonts in place before the labels are read.
    driver.RunFrames(1);
    auto* labels = Scene().FindObjectOfType<LockedPriceLabels>();
    ASSERT_NE(labels, nullptr);
    // Guards the front() call below, which needs at least one label.
    ASSERT_FALSE(labels->Labels().empty());
    const glm::vec2 at = labels->Labels().front().screen;

    // The label's quads alone, over a light ground; the coin is the glyph of the coin's colour.
    const platform::ui::Color gold = Interface().Fonts()->FindIcon("ic_coin")->color;
    platform::ui::DrawList label;
    std::optional<platform::ui::Rect> coin;
    for (const platform::ui::UiQuad& quad : Interface().BuildDrawList().quads) {
        const glm::vec2 lower = glm::min(quad.corners[0], quad.corners[2]);
        const glm::vec2 upper = glm::max(quad.corners[0], quad.corners[2]);
        // Leaves out everything farther than 200 units from the label, so other interface parts
        // cannot cover the flat ground.
        if (glm::length(0.5f * (lower + upper) - at) > 200.0f) {
            continue;
        }
        label.quads.push_back(quad);
        // The colour tells the coin from the letters, which are glyph quads as well. If several
        // quads match, the last one is kept.
        if (quad.kind == platform::ui::QuadKind::Glyph &&
            testing::Distance(quad.color, gold) < 0.01f) {
            coin = platform::ui::Rect{lower.x, lower.y, upper.x - lower.x, upper.y - lower.y};
        }
    }
    ASSERT_TRUE(coin.has_value());
    const platform::ui::Color ground{0.75f, 0.77f, 0.8f, 1.0f};
    // The picture has the full screen size, so the quads can be drawn at their own coordinates
    // without shifting them.
    platform::ui::RgbaImage image(Interface().Screen().width, Interface().Screen().height, ground);
    platform::ui::RasterizeDrawList(label, Interface().Fonts()->Atlas(), image);
    testing::WritePicture(image, "ui_locked_price.png");

    // The coin's middle (its sign and the gap around it): gold and dark, no ground.
    const platform::ui::Rect middle{coin->x + 0.3f * coin->width, coin->y + 0.3f * coin->height,
                                    0.4f * coin->width, 0.4f * coin->height};
    // The middle runs from 30 to 70 percent of the coin each way: a coin 50 wide starting at x 100
    // is examined from 115 to 135. The two counts after this one ensure that gold and dark are
    // both present, as a plain patch of either would also contain no ground.
    EXPECT_EQ(testing::CountNear(image, middle, ground), 0);
    EXPECT_GT(testing::CountNear(image, middle, gold), 10);
    EXPECT_GT(testing::CountNear(image, middle, {0.12f, 0.1f, 0.08f, 1.0f}), 10);
}

// The box lies within the station's own tap area, so the tap has to reach the box without also
// opening a station popup.
TEST_F(GameScreensTest, AGiftBoxInsideAnOpenedStationsAreaOpensItsSlotWhenTapped) {
    clientsystem::handlerParent& area = FirstArea();
    clientsystem::HandlerFactory* station = CurrentRun().GetHandlerFactory(area.m_requestType);
    // The stations show once the first client queues.
    for (int i = 0; i < 60 && !area.GetGameObject().IsActiveInHierarchy(); ++i) {
        driver.RunSeconds(1.0);
    }
    Currency().AddResource(station->GetUnlockCost(), CurrencyType::Cash, SourceType::Default);
    station->Unlock();
    driver.RunFrames(2);
    // The new slot waits in its gift box, inside the station's tap area.
    parking::ClickListener* box = nullptr;
    for (parking::ClickListener* listener :
         Scene().FindObjectsOfType<parking::ClickListener>(false)) {
        // Other objects have click listeners too, so the box is picked out by its object's name.
        if (listener->IsActive() && listener->GetGameObject().GetName() == "box") {
            box = listener;
        }
    }
    ASSERT_NE(box, nullptr);
    // An unlocked station has no handler to offer while its slot is still boxed. The payment
    // checked later therefore depends on the box being opened.
    ASSERT_EQ(station->GetAppropriateHandler(glm::vec3(0.0f)), nullptr);
    // The tap may destroy the listener or only switch it off. The handle can be tested in both
    // cases, where a raw pointer could dangle.
    const platform::Handle<parking::ClickListener> tapped(box);
    // Taken after the deposit for the unlock, so a later rise cannot come from that deposit.
    const IdleNumber before = Currency().GetAmount(CurrencyType::Cash);
    TapWorld(box->GetGameObject().GetPosition() + glm::vec3(0.0f, 0.8f, 0.0f));
    driver.RunSeconds(1.0);
    EXPECT_TRUE(!tapped || !tapped->IsActive());
    // The waiting client takes the opened slot and pays.
    driver.RunSeconds(60.0);
    EXPECT_GT(Currency().GetAmount(CurrencyType::Cash), before);
    // Both popups staying closed shows that the tap did not go through to the station around the
    // box.
    EXPECT_FALSE(Popups().m_unlockPopup->GetGameObject().IsActiveSelf());
    EXPECT_FALSE(Popups().m_upgradePopUp->GetGameObject().IsActiveSelf());
}

TEST_F(GameScreensTest, TheInvestorStandsInTheLotAndItsFreeOfferIsClaimedByATap) {
    clientsystem::HandlerFactory* station =
        CurrentRun().GetHandlerFactory(FirstArea().m_requestType);
    Currency().AddResource(station->GetUnlockCost(), CurrencyType::Cash, SourceType::Default);
    // Does the purchase by hand: the price is added and then spent as an unlock, so the balance
    // ends where it began.
    ASSERT_TRUE(Currency().ConsumeResource(station->GetUnlockCost(), CurrencyType::Cash,
                                           SourceType::Unlock));
    station->Unlock();
    // It comes after its first pause and waits.
    platform::GameObject* king = nullptr;
    // Goes through the scene's objects by name and does not ask yet whether the investor is
    // active. That is required only after the wait.
    for (platform::GameObject* object : Scene().Objects()) {
        if (object->GetName() == "Investor") {
            king = object;
        }
    }
    ASSERT_NE(king, nullptr);
    driver.RunSeconds(120.0);
    ASSERT_TRUE(king->IsActiveInHierarchy());
    // Taken after the two-minute wait, so the exact comparison at the end covers only the offer.
    const IdleNumber before = Currency().GetAmount(CurrencyType::Cash);
    TapWorld(king->GetPosition() + glm::vec3(0.0f, 1.0f, 0.0f));
    auto* offer = UiManager::Get<RewardedOfferUiController>(Scene());
    ASSERT_NE(offer, nullptr);
    ASSERT_TRUE(offer->IsShown());
    driver.RunSeconds(0.5);
    // The free offer: no close button, the free marker, the amount with the coin.
    const platform::ui::UiQuery query(Interface());
    // 2.4 with exponent 3 is 2400, which the label writes as "2.4K".
    EXPECT_EQ(offer->Offer(), IdleNumber(2.4, 3));
    EXPECT_EQ(query.Inspect("RewardedOfferUiController/m_offer").text,
              std::string(kCoinSpriteTag) + "2.4K");
    EXPECT_TRUE(query.Inspect("RewardedOfferUiController/m_freeButton").visible);
    EXPECT_FALSE(query.Inspect("RewardedOfferUiController/m_closeButton").visible);
    TapElement("RewardedOfferUiController/m_claimButton");
    driver.RunFrames(10);
    EXPECT_EQ(Currency().GetAmount(CurrencyType::Cash), before + IdleNumber(2.4, 3));
    EXPECT_FALSE(offer->IsShown());
    EXPECT_FALSE(king->IsActiveInHierarchy());
}

/* The same game where no rewarded advert is ever filled. */
class NoAdvertsGameScreensTest : public GameScreensTest {
protected:
    // Static because it runs in the constructor's initializer list, before the base object exists.
    // Settings other than the rewarded fill keep their defaults.
    static game::HeadlessServiceSettings NoFill() {
        game::HeadlessServiceSettings settings;
        settings.ads.rewardedFill = false;
        return settings;
    }
    NoAdvertsGameScreensTest() : GameScreensTest(NoFill()) {}
};

TEST_F(NoAdvertsGameScreensTest, AnAdvertThatIsNotReadyShowsTheHoveringNotice) {
    // The economy code hands out the notice through a more general type, and the cast gives access
    // to its canvas and text. It yields null if another kind of notice is registered.
    auto* notice = dynamic_cast<HoveringTextCanvasController*>(economy::HoveringNotice(Scene()));
    ASSERT_NE(notice, nullptr);
    // Starting from a hidden canvas makes its later appearance a result of the advert request.
    EXPECT_FALSE(notice->ParentCanvas->IsEnabled());
    bool rewarded = false;
    // Only the callback in the last argument sets the flag, so the flag shows whether a reward was
    // given without an advert.
    economy::AdUtility::TryInstance()->DisplayRewarded(platform::RewardedPlacement::Booster, {}, {},
                                                       [&rewarded] { rewarded = true; });
    driver.RunFrames(1);
    EXPECT_FALSE(rewarded);
    EXPECT_TRUE(notice->ParentCanvas->IsEnabled());
    EXPECT_EQ(notice->HoveringText->Text(), "AD IS NOT READY");
    // No tap is sent here: the notice has to hide by itself within three seconds.
    driver.RunSeconds(3.0);
    EXPECT_FALSE(notice->ParentCanvas->IsEnabled());
}

}  // namespace
}  // namespace carlot::ui
