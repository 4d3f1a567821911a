/*
 * Follows one tip coin from spawn through press and shrinking to removal, checking the cash
 * balance, the listener notices and the analytics event. The fixture hangs the coin under a run
 * object; a test then presses it, steps frames of a fixed length and looks at it through a handle,
 * which turns false once the object is destroyed.
 */
#include "economy/tip_coin.h"

#include <gtest/gtest.h>

#include "economy/currency_manager.h"
#include "economy/economy_scene.h"

namespace carlot::economy {
namespace {

using foundation::IdleNumber;

class TipCoinTest : public test::EconomySceneTest {
protected:
    TipCoinTest() {
        currency = Add<CurrencyManager>("economy");
        TipCoin::RegisterTemplate(scene.Templates());
        run = scene.CreateObject("run");
        coin = currency->InstantiateTip(IdleNumber(1.5, 3), CurrencyType::Cash, SourceType::Tip,
                                        run, glm::vec3(3.0f, 0.0f, 4.0f));
        coinObject = &coin->GetGameObject();
    }

    CurrencyManager* currency = nullptr;
    platform::GameObject* run = nullptr;
    TipCoin* coin = nullptr;
    platform::Handle<platform::GameObject> coinObject;
};

TEST_F(TipCoinTest, APressPaysTheTipAndReportsIt) {
    std::vector<ResourceData> notices;
    currency->AddListener(run, [&](const ResourceData& data) { notices.push_back(data); });

    coin->OnPointerDown();

    // 6.0 is the cash held before any press; the last test finds it unchanged when the coin ends
    // unpaid.
    EXPECT_EQ(currency->GetAmount(CurrencyType::Cash), IdleNumber(6.0) + IdleNumber(1.5, 3));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].SourceType, SourceType::Tip);
    ASSERT_EQ(analytics.Count("TipCollected"), 1);
    EXPECT_EQ(analytics.Last("TipCollected")->parameters.at("amount"),
              IdleNumber(1.5, 3).ToString());
}

TEST_F(TipCoinTest, TheCoinShrinksWithAnInBackCurveAndIsGoneAfterItsShrinkTime) {
    coin->OnPointerDown();

    Frames(1, 0.05f);
    // In-back first swells a little before it shrinks.
    ASSERT_TRUE(coinObject);
    EXPECT_GT(coinObject->GetLocalScale().x, 1.0f);
    Frames(1, 0.05f);
    ASSERT_TRUE(coinObject);
    EXPECT_LT(coinObject->GetLocalScale().x, 1.0f);

    // Brings the total to 0.20 s after the press, following samples at 0.05 s and 0.10 s.
    Frames(2, 0.05f);
    EXPECT_FALSE(coinObject);
}

TEST_F(TipCoinTest, PressesWhileItShrinksPayNothingMore) {
    coin->OnPointerDown();
    Frames(1, 0.05f);
    // One 0.05 s frame leaves the shrinking coin alive, so the raw pointer still works here.
    coin->OnPointerDown();
    coin->OnPointerDown();

    EXPECT_EQ(currency->GetAmount(CurrencyType::Cash), IdleNumber(6.0) + IdleNumber(1.5, 3));
    EXPECT_EQ(analytics.Count("TipCollected"), 1);
}

TEST_F(TipCoinTest, ACoinGoesAwayWithItsRun) {
    scene.Destroy(run);
    Frames(1);
    EXPECT_FALSE(coinObject);
    EXPECT_EQ(currency->GetAmount(CurrencyType::Cash), IdleNumber(6.0));
}

}  // namespace
}  // namespace carlot::economy
