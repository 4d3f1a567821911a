/*
 * Checks the currency balances, which live as JSON text in the preference store, and the
 * listeners, icons, tips and lot wallet built on them. An addition or a spend reads the balance
 * from the store, refuses amounts that would make it invalid, writes the new one and tells the
 * listeners. A read that finds no entry gives the currency's start amount; one that finds an
 * unusable entry moves it to a second key first and then does the same. The tests therefore work
 * from both ends, through the manager's calls and by writing the store directly.
 */
#include "economy/currency_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "clientsystem/lot_services.h"
#include "economy/currency_wallet.h"
#include "economy/economy_scene.h"
#include "economy/tip_coin.h"
#include "platform/log.h"

namespace carlot::economy {
namespace {

using foundation::IdleNumber;
using foundation::MeroPrefAdapter;
using platform::LogCapture;
using platform::LogLevel;

class CurrencyManagerTest : public test::EconomySceneTest {
protected:
    CurrencyManagerTest() { currency = Add<CurrencyManager>("economy"); }

    /* Collects every notice. */
    void Listen() {
        // Notices are copied into the list, so they can be read after the call that sent them.
        // Tests call this only when their preparation is done, so earlier changes are not
        // recorded.
        currency->AddListener(listenerOwner,
                              [this](const ResourceData& data) { notices.push_back(data); });
    }

    CurrencyManager* currency = nullptr;
    // Initialisers run before the constructor body, so this object is in the scene before the
    // manager is added. It serves as the key under which listeners are registered and removed.
    platform::GameObject* listenerOwner = scene.CreateObject("listener");
    std::vector<ResourceData> notices;
};

// While a key is missing, each read supplies the start amount afresh. The first change then stores
// the full balance, start amount included.
TEST_F(CurrencyManagerTest, AFreshInstallHoldsTheStartAmounts) {
    const struct {
        CurrencyType type;
        double amount;
        const char* key;
    } cases[] = {
        {CurrencyType::Cash, 6, "resource_amount_Cash"},
        {CurrencyType::Gem, 100, "resource_amount_Gem"},
        {CurrencyType::Gold, 6, "resource_amount_Gold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(currency->GetAmount(c.type), IdleNumber(c.amount));
        EXPECT_EQ(CurrencyManager::ResourceKey(c.type), c.key);
        EXPECT_FALSE(MeroPrefAdapter::HasKey(c.key));  // reading stores nothing
    }
}

TEST_F(CurrencyManagerTest, BalancesLiveOnlyInTheStore) {
    // The start amount 6 plus 4 is 10, stored as 1.0 with exponent 1, that is 1.0 * 10^1. Both
    // sides are compared as parsed JSON, so spacing and field order do not matter.
    currency->AddResource(IdleNumber(4.0), CurrencyType::Cash, SourceType::Service);
    EXPECT_EQ(platform::Json::parse(store.GetString("resource_amount_Cash")),
              platform::Json::parse(R"({"m_value":1.0,"m_exponent":1})"));

    // Someone else writes the store (the debug console's import): the next read sees it.
    store.SetString("resource_amount_Cash", R"({"m_value":2.5,"m_exponent":7})");
    EXPECT_EQ(currency->GetAmount(CurrencyType::Cash), IdleNumber(2.5, 7));
}

// Guards against a read that reuses an earlier result. Swapping the texts between two currencies
// would expose a result kept under the wrong currency, and going back to an earlier text after a
// damaged one would expose a stale one.
TEST_F(CurrencyManagerTest, EveryReadFollowsTheStoreAsItStandsForEachCurrency) {
    const std::string a = R"({"m_value":2.5,"m_exponent":7})";
    const std::string b = R"({"m_value":1.25,"m_exponent":3})";
    const struct {
        const char* what;
        std::string cash;
        std::string gem;
        IdleNumber cashRead;
        IdleNumber gemRead;
    } steps[] = {
        {"first reads", a, b, IdleNumber(2.5, 7), IdleNumber(1.25, 3)},
        {"the texts swapped between the currencies", b, a, IdleNumber(1.25, 3), IdleNumber(2.5, 7)},
        {"the same texts again", b, a, IdleNumber(1.25, 3), IdleNumber(2.5, 7)},
        {"one damaged", "{}", a, IdleNumber(6.0), IdleNumber(2.5, 7)},
        {"the damaged one back to an earlier text", b, a, IdleNumber(1.25, 3), IdleNumber(2.5, 7)},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        store.SetString("resource_amount_Cash", step.cash);
        store.SetString("resource_amount_Gem", step.gem);
        EXPECT_EQ(currency->GetAmount(CurrencyType::Cash), step.cashRead);
        EXPECT_EQ(currency->GetAmount(CurrencyType::Gem), step.gemRead);
    }
    // The damaged text is still kept although the last step has written a good balance under the
    // original key.
    EXPECT_EQ(store.GetString("resource_amount_Cash_damaged"), "{}");
}

TEST_F(CurrencyManagerTest, AddingNotifiesWithBothAmountsAndTheSource) {
    Listen();
    currency->AddResource(IdleNumber(4.0), CurrencyType::Gold, SourceType::Task);

    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].CurrencyType, CurrencyType::Gold);
    EXPECT_EQ(notices[0].SourceType, SourceType::Task);
    EXPECT_EQ(notices[0].PreviousAmount, IdleNumber(6.0));
    EXPECT_EQ(notices[0].CurrentAmount, IdleNumber(10.0));
    // The notice comes after the store holds the new balance.
    EXPECT_EQ(currency->GetAmount(CurrencyType::Gold), IdleNumber(10.0));
}

// The comparison includes equality: 6 covers a price of 6. The zero that remains is a real
// balance, so the next read gives 0 and does not fall back to the start amount.
TEST_F(CurrencyManagerTest, SpendingExactlyTheBalanceLeavesZero) {
    Listen();
    EXPECT_TRUE(currency->IsEnough(IdleNumber(6.0), CurrencyType::Cash));
    EXPECT_TRUE(
        currency->ConsumeResource(IdleNumber(6.0), CurrencyType::Cash, SourceType::Upgrade));
    EXPECT_TRUE(currency->GetAmount(CurrencyType::Cash).IsZero());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].SourceType, SourceType::Upgrade);
    EXPECT_TRUE(notices[0].CurrentAmount.IsZero());
    EXPECT_EQ(notices[0].PreviousAmount, IdleNumber(6.0));
}

// A price of 6.01 lies just above the balance of 6. The stored text is compared as well as the
// amount, so a refused spend that wrote the same balance again would also be noticed.
TEST_F(CurrencyManagerTest, ARefusedSpendChangesNothingAndTellsNobody) {
    Listen();
    const std::string before = store.GetString("resource_amount_Cash");
    EXPECT_FALSE(currency->IsEnough(IdleNumber(6.01), CurrencyType::Cash));
    EXPECT_FALSE(
        currency->ConsumeResource(IdleNumber(6.01), CurrencyType::Cash, SourceType::Unlock));
    EXPECT_EQ(currency->GetAmount(CurrencyType::Cash), IdleNumber(6.0));
    EXPECT_EQ(store.GetString("resource_amount_Cash"), before);
    EXPECT_TRUE(notices.empty());
}

TEST_F(CurrencyManagerTest, ResettingNotifiesTheOldBalanceAndZero) {
    currency->AddResource(IdleNumber(2.0, 9), CurrencyType::Cash, SourceType::Lunar);
    // The old balance is read back and not calculated here, so the later comparison uses exactly
    // what the manager holds after adding 2 * 10^9 to 6.
    const IdleNumber old = currency->GetAmount(CurrencyType::Cash);
    // Listening starts after the addition, so the reset is the only notice in the list.
    Listen();

    currency->ResetResource(CurrencyType::Cash);

    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].CurrencyType, CurrencyType::Cash);
    EXPECT_EQ(notices[0].SourceType, SourceType::Reset);
    EXPECT_TRUE(notices[0].CurrentAmount.IsZero());
    EXPECT_EQ(notices[0].PreviousAmount, old);
    EXPECT_TRUE(currency->GetAmount(CurrencyType::Cash).IsZero());
}

TEST_F(CurrencyManagerTest, NoArithmeticPathStoresANegativeOrNotANumberBalance) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Listen();
    LogCapture log(LogLevel::Error);

    currency->AddResource(IdleNumber(nan, 0), CurrencyType::Cash, SourceType::Tip);
    currency->AddResource(IdleNumber(inf, 0), CurrencyType::Cash, SourceType::Tip);
    // 6 - 7 would be below zero, so this addition is refused as a whole and not cut off at zero.
    currency->AddResource(IdleNumber(-7.0), CurrencyType::Cash, SourceType::Lunar);
    EXPECT_FALSE(
        currency->ConsumeResource(IdleNumber(nan, 0), CurrencyType::Cash, SourceType::Upgrade));
    // A negative price is refused too, as spending -1 would raise the balance.
    EXPECT_FALSE(
        currency->ConsumeResource(IdleNumber(-1.0), CurrencyType::Cash, SourceType::Upgrade));
    EXPECT_FALSE(currency->IsEnough(IdleNumber(nan, 0), CurrencyType::Cash));

    EXPECT_EQ(currency->GetAmount(CurrencyType::Cash), IdleNumber(6.0));
    // The refused changes did not even write the start amount to the store.
    EXPECT_FALSE(MeroPrefAdapter::HasKey("resource_amount_Cash"));
    EXPECT_TRUE(notices.empty());
    // Three additions and two spends were refused, one error for each; the question put to
    // IsEnough adds none.
    EXPECT_EQ(log.Count(LogLevel::Error), 5);

    // A negative addition the balance covers is still an addition.
    currency->AddResource(IdleNumber(-2.0), CurrencyType::Cash, SourceType::Lunar);
    EXPECT_EQ(currency->GetAmount(CurrencyType::Cash), IdleNumber(4.0));
}

// The first addition already brings 6 to the maximum, and the second must stay there. A sum that
// ran over to infinity would make the balance invalid, and the next read would then treat it as
// damaged.
TEST_F(CurrencyManagerTest, HugeBalancesSaturateInsteadOfOverflowing) {
    currency->AddResource(IdleNumber::MaxValue(), CurrencyType::Cash, SourceType::Lunar);
    currency->AddResource(IdleNumber::MaxValue(), CurrencyType::Cash, SourceType::Lunar);
    const IdleNumber balance = currency->GetAmount(CurrencyType::Cash);
    EXPECT_TRUE(balance.IsValid());
    EXPECT_EQ(balance, IdleNumber::MaxValue());
}

TEST_F(CurrencyManagerTest, ADamagedStoredBalanceIsKeptAsideAndTheStartAmountUsed) {
    // The texts go from no JSON at all, through JSON that is not an object, to objects with a
    // missing field, a field of the wrong type, a fractional exponent, a negative value or a
    // number too large for a double.
    const std::vector<std::string> damaged{
        "not json",
        "null",
        "[1, 3]",
        "12",
        "{}",
        R"({"m_value":1.5})",
        R"({"m_value":null,"m_exponent":0})",
        R"({"m_exponent":3})",
        R"({"m_value":"1.5","m_exponent":3})",
        R"({"m_value":1.5,"m_exponent":"3"})",
        R"({"m_value":1.5,"m_exponent":3.5})",
        R"({"m_value":-4,"m_exponent":2})",
        R"({"m_value":1e999,"m_exponent":0})",
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        // Clearing the store frees the key for damaged text. Otherwise the second text would find
        // it taken and be kept under another key.
        store.DeleteAll();
        store.SetString("resource_amount_Gem", text);
        // A new capture for each text starts the count at zero, so exactly one error per damaged
        // balance can be checked.
        LogCapture log(LogLevel::Error);

        const IdleNumber amount = currency->GetAmount(CurrencyType::Gem);

        EXPECT_TRUE(amount.IsValid());
        EXPECT_EQ(amount, IdleNumber(100.0));
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains("resource_amount_Gem", LogLevel::Error));
        EXPECT_EQ(store.GetString("resource_amount_Gem_damaged"), text);
        // Moved aside: the next read neither logs again nor loses the start amount.
        EXPECT_FALSE(store.HasKey("resource_amount_Gem"));
        EXPECT_EQ(currency->GetAmount(CurrencyType::Gem), IdleNumber(100.0));
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }
}

TEST_F(CurrencyManagerTest, ABalanceStoredAsAnotherTypeIsKeptAside) {
    struct Case {
        // A function and not a value, because each row writes the balance through a different
        // typed setter of the store.
        std::function<void()> store;
        std::string kept;
    };
    const std::vector<Case> cases{
        {[&] { store.SetInt("resource_amount_Cash", 250); }, "250"},
        {[&] { store.SetFloat("resource_amount_Cash", 2.5f); }, "2.5"},
        {[&] { store.SetString("resource_amount_Cash", ""); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept);
        store.DeleteAll();
        c.store();
        LogCapture log(LogLevel::Error);

        EXPECT_EQ(currency->GetAmount(CurrencyType::Cash), IdleNumber(6.0));

        EXPECT_TRUE(log.Contains("resource_amount_Cash is not an amount", LogLevel::Error));
        ASSERT_TRUE(store.HasKey("resource_amount_Cash_damaged"));
        // The value is kept as text whatever its stored type was: the int 250 becomes "250" and
        // the float 2.5 becomes "2.5".
        EXPECT_EQ(store.GetString("resource_amount_Cash_damaged"), c.kept);
        EXPECT_FALSE(store.HasKey("resource_amount_Cash"));
    }
}

TEST_F(CurrencyManagerTest, ASecondDamagedBalanceDoesNotOverwriteTheFirst) {
    store.SetString("resource_amount_Cash", "first");
    // The read is what moves the damaged text aside. Without it, the next SetString would simply
    // overwrite "first" and nothing would be left to keep.
    currency->GetAmount(CurrencyType::Cash);
    store.SetString("resource_amount_Cash", "second");
    currency->GetAmount(CurrencyType::Cash);

    EXPECT_EQ(store.GetString("resource_amount_Cash_damaged"), "first");
    EXPECT_EQ(store.GetString("resource_amount_Cash_damaged_2"), "second");
}

// NaN is not valid JSON, so the text counts as damaged and the spend starts from 6, leaving 6 - 4
// = 2. The spend succeeds; it is not refused because of the damage.
TEST_F(CurrencyManagerTest, SpendingFromADamagedBalanceStartsFromTheStartAmount) {
    store.SetString("resource_amount_Cash", R"({"m_value":NaN,"m_exponent":0})");
    EXPECT_TRUE(currency->ConsumeResource(IdleNumber(4.0), CurrencyType::Cash, SourceType::Unlock));
    EXPECT_EQ(currency->GetAmount(CurrencyType::Cash), IdleNumber(2.0));
}

TEST_F(CurrencyManagerTest, AnUnknownCurrencyIsAnArgumentErrorNamingCurrencyType) {
    // The value 7 is outside the enum. Its key can still be built, from the number in place of a
    // name, but there is no start amount for it.
    const auto unknown = static_cast<CurrencyType>(7);
    EXPECT_EQ(CurrencyManager::ResourceKey(unknown), "resource_amount_7");
    // Caught by hand and not with EXPECT_THROW, because the message must name the argument.
    try {
        currency->GetAmount(unknown);
        FAIL() << "no argument error";
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find("currencyType"), std::string::npos);
    }
    // A stored balance of that currency needs no start amount.
    store.SetString("resource_amount_7", R"({"m_value":3,"m_exponent":0})");
    EXPECT_EQ(currency->GetAmount(unknown), IdleNumber(3.0, 0));
}

// An owner has at most one listener: registering again replaces the first, so one addition raises
// the count by 1 and not by 2.
TEST_F(CurrencyManagerTest, ListenersAreKeyedReplacedAndSkippedOnceTheirOwnerIsGone) {
    int calls = 0;
    currency->AddListener(listenerOwner, [&](const ResourceData&) { ++calls; });
    currency->AddListener(listenerOwner, [&](const ResourceData&) { ++calls; });  // replaces
    currency->AddResource(IdleNumber(1.0), CurrencyType::Cash, SourceType::Tip);
    EXPECT_EQ(calls, 1);

    currency->RemoveListener(listenerOwner);
    currency->AddResource(IdleNumber(1.0), CurrencyType::Cash, SourceType::Tip);
    EXPECT_EQ(calls, 1);

    {
        LogCapture log(LogLevel::Error);
        currency->AddListener(nullptr, [&](const ResourceData&) { ++calls; });
        EXPECT_TRUE(log.Contains("needs an owner", LogLevel::Error));
    }
    currency->AddListener(listenerOwner, [&](const ResourceData&) { ++calls; });
    scene.Destroy(listenerOwner);
    // Nobody removes this listener; once the frame has destroyed its owner it must be skipped. The
    // unchanged count also proves that the listener offered with a null owner was never kept.
    Frames(1);
    currency->AddResource(IdleNumber(1.0), CurrencyType::Cash, SourceType::Tip);
    EXPECT_EQ(calls, 1);
}

// The list is searched in order, so of the two Gem entries the first wins. A currency without an
// entry gives nullopt, not an empty name.
TEST_F(CurrencyManagerTest, IconsComeFromTheFirstPairOfTheCurrency) {
    currency->m_currencyIcons = {{CurrencyType::Gem, "ic_gem"},
                                 {CurrencyType::Cash, "ic_coin"},
                                 {CurrencyType::Gem, "ic_gem_other"}};
    EXPECT_EQ(currency->GetCurrencyIcon(CurrencyType::Gem), "ic_gem");
    EXPECT_EQ(currency->GetCurrencyIcon(CurrencyType::Cash), "ic_coin");
    EXPECT_EQ(currency->GetCurrencyIcon(CurrencyType::Gold), std::nullopt);
}

// On level index 0 no tip is given even at 100 percent. From index 1 on the remote percentage
// decides, so 100 gives a tip for each of the 200 services and 0 gives none.
TEST_F(CurrencyManagerTest, TipChanceFollowsTheLevelAndTheRemotePercentage) {
    const struct {
        int levelIndex;
        const char* chance;
        int expectedTips;  // out of 200 finished services
    } cases[] = {
        {0, "100", 0}, {0, "50", 0}, {1, "100", 200}, {1, "0", 0}, {4, "100", 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.levelIndex) + " / " + c.chance);
        runInfo->levelIndex = c.levelIndex;
        SetRemoteDefault("tip_chance", c.chance);
        int tips = 0;
        for (int i = 0; i < 200; ++i) {
            tips += currency->GetTipChance() ? 1 : 0;
        }
        EXPECT_EQ(tips, c.expectedTips);
    }

    // In between, the percentage is a draw of the game-state random numbers.
    SetRemoteDefault("tip_chance", "25");
    int tips = 0;
    for (int i = 0; i < 2000; ++i) {
        tips += currency->GetTipChance() ? 1 : 0;
    }
    // A quarter of 2000 draws is 500 on average with a standard deviation of about 19, so the
    // limits of 400 and 600 lie some five deviations away and an even generator stays well within
    // them.
    EXPECT_GT(tips, 400);
    EXPECT_LT(tips, 600);
}

TEST_F(CurrencyManagerTest, TipCoinsAreMadeFromTheTemplateWhenThereIsOne) {
    platform::GameObject* run = scene.CreateObject("run");
    // The parent stands away from the origin on purpose. If `where` were taken as relative to it,
    // the coin would end up at x = 22 and not at 12.
    run->SetPosition({10.0f, 0.0f, 0.0f});
    const glm::vec3 where{12.0f, 0.5f, -3.0f};

    // The template is not registered yet, so there is no coin and the caller has to cope with
    // null.
    EXPECT_EQ(currency->InstantiateTip(IdleNumber(1.5, 3), CurrencyType::Cash, SourceType::Tip, run,
                                       where),
              nullptr);

    TipCoin::RegisterTemplate(scene.Templates());
    TipCoin* coin = currency->InstantiateTip(IdleNumber(1.5, 3), CurrencyType::Cash,
                                             SourceType::Tip, run, where);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->GetGameObject().GetParent(), run);
    const glm::vec3 position = coin->GetGameObject().GetPosition();
    EXPECT_FLOAT_EQ(position.x, where.x);
    EXPECT_FLOAT_EQ(position.y, where.y);
    EXPECT_FLOAT_EQ(position.z, where.z);
    EXPECT_EQ(coin->Value(), IdleNumber(1.5, 3));
    EXPECT_EQ(coin->GetCurrencyType(), CurrencyType::Cash);
    EXPECT_EQ(coin->GetSourceType(), SourceType::Tip);

    // An empty template name gives no coin either, even though the template itself is registered.
    currency->m_tipCoin.clear();
    EXPECT_EQ(
        currency->InstantiateTip(IdleNumber(1.0), CurrencyType::Cash, SourceType::Tip, run, where),
        nullptr);
}

TEST_F(CurrencyManagerTest, ATemplateWithoutACoinGivesNoneAndLeavesNoObject) {
    // This template adds no component, so an object is made from it but no coin can be found on
    // it.
    scene.Templates().Register("Pebble", [](platform::GameObject&, const platform::Json&) {});
    currency->m_tipCoin = "Pebble";
    LogCapture log(LogLevel::Error);
    EXPECT_EQ(currency->InstantiateTip(IdleNumber(1.0), CurrencyType::Cash, SourceType::Tip,
                                       nullptr, glm::vec3(0.0f)),
              nullptr);
    EXPECT_TRUE(log.Contains("holds no TipCoin", LogLevel::Error));
    // The rejected object still counts right after the call, because its destruction takes effect
    // in the next frame. The number then falls by exactly one, so nothing is left behind.
    const size_t objects = scene.ObjectCount();
    Frames(1);
    EXPECT_EQ(scene.ObjectCount(), objects - 1);
}

// Follows one balance through the wallet: 6 + 4 = 10, all of it spent, then a spend of 1 refused
// at zero. The addition and the successful spend each notify once, and the refusal does not, which
// makes two changes.
TEST_F(CurrencyManagerTest, TheLotsWalletIsTheCurrencyManager) {
    clientsystem::IWallet& wallet = clientsystem::WalletOf(scene);
    ASSERT_NE(dynamic_cast<CurrencyWallet*>(&wallet), nullptr);

    int changes = 0;
    wallet.AddListener(listenerOwner, [&]() { ++changes; });
    wallet.AddResource(IdleNumber(4.0), CurrencyType::Cash, SourceType::Service);
    EXPECT_TRUE(wallet.IsEnough(IdleNumber(10.0), CurrencyType::Cash));
    EXPECT_TRUE(wallet.ConsumeResource(IdleNumber(10.0), CurrencyType::Cash, SourceType::Upgrade));
    EXPECT_FALSE(wallet.ConsumeResource(IdleNumber(1.0), CurrencyType::Cash, SourceType::Upgrade));
    EXPECT_EQ(changes, 2);
    EXPECT_FLOAT_EQ(wallet.GetActiveMultiplier(), 1.0f);
    // The amount is 1.5 * 10^3, that is 1500.
    EXPECT_EQ(wallet.GetCurrentTipAmount(), IdleNumber(1.5, 3));

    // The wallet's listener and the owner's own one are separate keys.
    int own = 0;
    currency->AddListener(listenerOwner, [&](const ResourceData&) { ++own; });
    // Both listeners were registered under the same owner. Removing the wallet's must leave the
    // other in place, so the next addition raises only `own`.
    wallet.RemoveListener(listenerOwner);
    wallet.AddResource(IdleNumber(1.0), CurrencyType::Cash, SourceType::Service);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(own, 1);

    EXPECT_EQ(wallet.GetAmount(CurrencyType::Cash), IdleNumber(1.0));

    // Once the currency manager is gone the lot runs on the null wallet again.
    scene.Destroy(&currency->GetGameObject());
    Frames(1);
    EXPECT_EQ(dynamic_cast<CurrencyWallet*>(&clientsystem::WalletOf(scene)), nullptr);
    EXPECT_TRUE(clientsystem::WalletOf(scene).GetAmount(CurrencyType::Cash).IsZero());
}

}  // namespace
}  // namespace carlot::economy
