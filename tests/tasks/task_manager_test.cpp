/*
 * Runs the task manager against a scene with a map-backed wallet and a recorder for the completed
 * ids. A test sets the table, fills the wallet and then calls Init, in that order where Init's
 * first result matters, since Init reads the table and judges affordability at once. After that it
 * changes the balance or clicks a task and looks at the states, the payment, the bonus on the run,
 * the stored ids, the analytics and the screen calls. The last test puts the real currency manager
 * in the scene.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "clientsystem/lot_services.h"
#include "economy/currency_manager.h"
#include "gameplay/game_pref.h"
#include "gameplay/pref_data.h"
#include "gameplay/run.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "remote/remote_config.h"
#include "support/game_scene.h"
#include "support/recording_seams.h"
#include "tasks/task_manager.h"

namespace carlot::tasks {
namespace {

/* Balances per currency; refuses what it cannot cover. */
class Wallet final : public clientsystem::IWallet {
public:
    // A currency missing from the map is not enough for any amount, not even zero, and its amount
    // reads as a default IdleNumber.
    std::map<CurrencyType, foundation::IdleNumber> balance;
    // Accepted payments in the order they were made; a refused one leaves no entry.
    std::vector<std::pair<CurrencyType, SourceType>> consumed;

    // A balance equal to the price is enough.
    bool IsEnough(const foundation::IdleNumber& amount, CurrencyType type) const override {
        auto it = balance.find(type);
        return it != balance.end() && it->second >= amount;
    }
    foundation::IdleNumber GetAmount(CurrencyType type) const override {
        auto it = balance.find(type);
        return it != balance.end() ? it->second : foundation::IdleNumber();
    }
    // The balance is lowered before the listeners run, so a manager that refreshes in answer to
    // the payment already sees the new amount. A refused payment changes nothing and notifies
    // nobody.
    bool ConsumeResource(const foundation::IdleNumber& cost, CurrencyType type,
                         SourceType source) override {
        if (!IsEnough(cost, type)) {
            return false;
        }
        balance[type] = balance[type] - cost;
        consumed.emplace_back(type, source);
        Changed();
        return true;
    }
    void AddResource(const foundation::IdleNumber& amount, CurrencyType type, SourceType) override {
        balance[type] = balance[type] + amount;
        Changed();
    }
    // Listeners are stored under their owner, which is what lets RemoveListener drop them without
    // the callback.
    void AddListener(const platform::Object* owner, std::function<void()> onChanged) override {
        _changed.Add(owner, [onChanged]() { onChanged(); });
    }
    void RemoveListener(const platform::Object* owner) override { _changed.Remove(owner); }
    float GetActiveMultiplier() const override { return 1.0f; }
    bool GetTipChance() override { return false; }
    foundation::IdleNumber GetCurrentTipAmount() const override { return {}; }
    platform::GameObject* InstantiateTip(const foundation::IdleNumber&, CurrencyType, SourceType,
                                         platform::GameObject*, const glm::vec3&) override {
        return nullptr;
    }
    // Lets a test see that DeInit has unsubscribed the manager.
    size_t Listeners() const { return _changed.Count(); }
    // Tests that write to the balance map directly must call this themselves, as the map cannot
    // notify anyone.
    void Changed() { _changed.Raise(); }

private:
    platform::Notification<> _changed;
};

/* Records what the task list writes to the progress record. */
class RecordingSetter final : public ICompletedTasksRecord {
public:
    // One entry per call, holding the full list it was given. No entries means that nothing was
    // stored.
    std::vector<std::vector<std::string>> taskPrefs;

    void SetCompletedTasks(std::vector<std::string> taskIds) override {
        taskPrefs.push_back(std::move(taskIds));
    }
};

class TaskManagerTest : public test::GameSceneTest {
protected:
    // The wallet and the resources belong to the fixture, and the scene is given their addresses.
    // The run is a component on a scene object.
    TaskManagerTest() {
        scene.Services().Set<platform::Resources>(&resources);
        scene.Services().Set<clientsystem::IWallet>(&wallet);
        remote::BaseRemoteConfig::ResetInstance();
        run = scene.CreateObject("run")->AddComponent<gameplay::Run>();
    }
    ~TaskManagerTest() override { remote::BaseRemoteConfig::ResetInstance(); }

    // Call this before Init, which reads the table. The instance is reset after the override so
    // that one built from the earlier text is not used again.
    void UseTable(const std::vector<std::string>& rows) {
        std::vector<std::string> lines{"Id,D,S,C,Cu,B,A,1"};
        lines.insert(lines.end(), rows.begin(), rows.end());
        const platform::Json defaults = {
            {"RemoteConfigList", {{{"Key", "task_csv"}, {"Value", lines}}}}};
        resources.Override(remote::BaseRemoteConfig::kAssetName, defaults.dump());
        remote::BaseRemoteConfig::ResetInstance();
    }
    // The run is r0 throughout, so rows whose id does not contain r0 are left out. The argument
    // stands for the ids stored in an earlier session.
    void Init(const std::vector<std::string>& completed = {}) {
        manager.Init(run, "r0", "o0", completed, &setter);
    }
    // Asks the manager for each state instead of reading the field in the task, in table order.
    std::vector<TaskState> States() {
        std::vector<TaskState> states;
        for (const TaskData& task : manager.GetTasks()) {
            states.push_back(manager.GetTaskState(task));
        }
        return states;
    }

    platform::Resources resources{"/nonexistent-carlot-data"};
    Wallet wallet;
    RecordingSetter setter;
    // Owned by the scene, so this pointer must not be used once a test has destroyed the object.
    gameplay::Run* run = nullptr;
    TaskManager manager;
};

// With 10 cash, the prices 5 and 10 are met and 11 is not. The gem task costs 1 and counts as met
// although the wallet holds no gems.
TEST_F(TaskManagerTest, StatesFollowTheCashBalance) {
    UseTable({"r0_a,A,All,5,Cash,IncreaseCustomer,1", "r0_b,B,All,10,Cash,IncreaseCustomer,1",
              "r0_c,C,All,11,Cash,IncreaseCustomer,1", "r0_d,D,All,1,Gem,IncreaseCustomer,1"});
    wallet.balance[CurrencyType::Cash] = foundation::IdleNumber(10);
    Init();
    // The gem-priced task is judged by cash too.
    EXPECT_EQ(States(), (std::vector<TaskState>{TaskState::Achieved, TaskState::Achieved,
                                                TaskState::NotAchieved, TaskState::Achieved}));
    EXPECT_TRUE(manager.IsFirstTaskAffordable());

    std::vector<TaskRefreshData> notices;
    manager.OnTaskDataRefresh().Add(platform::ListenerKey{this, 0},
                                    [&](const TaskRefreshData& n) { notices.push_back(n); });
    wallet.balance[CurrencyType::Cash] = foundation::IdleNumber(11);
    wallet.Changed();
    // One notice per task, including the three whose state has not changed by going from 10 to 11
    // cash.
    ASSERT_EQ(notices.size(), 4u);
    EXPECT_EQ(notices[2].TaskId, "r0_c");
    EXPECT_EQ(notices[2].state, TaskState::Achieved);
    EXPECT_EQ(notices[2].RequirementData.RequiredAmount, foundation::IdleNumber(11, 0));
    // The notice carries the price, while the current amount stays zero even though the wallet
    // holds 11.
    EXPECT_TRUE(notices[2].RequirementData.CurrentAmount.IsZero());

    // After DeInit the manager must have left the wallet's listeners, or a later balance change
    // would call into a manager that is no longer in use.
    manager.DeInit();
    EXPECT_EQ(wallet.Listeners(), 0u);
    EXPECT_TRUE(manager.GetTasks().empty());
}

// Follows two tasks from a refused click to a completed list. Payment, bonus, stored ids and
// analytics must all come from the one successful click.
TEST_F(TaskManagerTest, CompletingPaysAppliesTheBonusAndStoresTheIds) {
    UseTable({"r0_a,A,All,5,Cash,IncreaseCustomer,2", "r0_b,B,All,1,Gem,IncreaseCustomer,1"});
    wallet.balance[CurrencyType::Cash] = foundation::IdleNumber(12);
    Init();

    // Unknown ids and unaffordable gem tasks change nothing.
    EXPECT_FALSE(manager.OnClickWhileTaskAchieved("r0_zz"));
    // Its state would be Achieved, as 12 cash covers a price of 1, but the payment is taken in
    // gems and there are none.
    EXPECT_FALSE(manager.OnClickWhileTaskAchieved("r0_b"));
    EXPECT_TRUE(setter.taskPrefs.empty());

    ASSERT_TRUE(manager.OnClickWhileTaskAchieved("r0_a"));
    // 12 less the price of 5.
    EXPECT_EQ(wallet.balance[CurrencyType::Cash], foundation::IdleNumber(7));
    EXPECT_EQ(wallet.consumed.back(), std::make_pair(CurrencyType::Cash, SourceType::Task));
    // The amount 2 in the table row arrives as client capacity.
    EXPECT_EQ(run->ClientCapacity(), 2);
    EXPECT_EQ(setter.taskPrefs.back(), std::vector<std::string>{"r0_a"});
    EXPECT_EQ(manager.GetTasks()[0].TaskState, TaskState::Completed);
    const platform::AnalyticsEvent* upgrade = analytics.Last("Upgrade");
    ASSERT_NE(upgrade, nullptr);
    EXPECT_EQ(upgrade->parameters.value("id", ""), "r0_a");
    // r0_b is still open, so the list is not complete yet.
    EXPECT_EQ(analytics.Count("UpgradeListCompleted"), 0);

    // Only open tasks are shown.
    const auto visuals = manager.GetTaskVisuals();
    ASSERT_EQ(visuals.size(), 1u);
    EXPECT_EQ(visuals[0]->GetTaskId(), "r0_b");
    EXPECT_EQ(visuals[0]->GetPrizeVisualData().GetDefinition(), "1");
    EXPECT_EQ(visuals[0]->GetRequirementData().GetRequiredAmount(), foundation::IdleNumber(1, 0));
    EXPECT_TRUE(manager.GetNewTaskVisuals().empty());

    // The last one: the list is complete, and with no station below its top level, all is.
    wallet.balance[CurrencyType::Gem] = foundation::IdleNumber(1);
    ASSERT_TRUE(manager.OnClickWhileTaskAchieved("r0_b"));
    // The whole list is stored again with each completion, not just the new id, so the last entry
    // alone is enough to restore the progress.
    EXPECT_EQ(setter.taskPrefs.back(), (std::vector<std::string>{"r0_a", "r0_b"}));
    EXPECT_TRUE(manager.IsAllTaskCompleted());
    EXPECT_EQ(analytics.Count("UpgradeListCompleted"), 1);
    EXPECT_EQ(analytics.Count("AllCompleted"), 1);
}

// 3.136E9 is above the largest int, 2147483647, and -1e30 is far below the smallest. Reading,
// describing and applying such factors must not depend on their fitting into an int.
TEST_F(TaskManagerTest, APrizeFactorBeyondTheIntRangeIsReadAndCompleted) {
    // Prize and cost factors are not bounded like counts: a published table may hold any.
    UseTable({"r0_a,A,All,5,Cash,IncreasePrize,3.136E9", "r0_b,B,All,5,Cash,DecreaseCost,-1e30"});
    wallet.balance[CurrencyType::Cash] = foundation::IdleNumber(12);
    Init();
    ASSERT_EQ(manager.GetTasks().size(), 2u);
    ASSERT_TRUE(manager.OnClickWhileTaskAchieved("r0_a"));
    ASSERT_TRUE(manager.OnClickWhileTaskAchieved("r0_b"));
    EXPECT_EQ(manager.GetTasks()[0].TaskState, TaskState::Completed);
    EXPECT_EQ(manager.GetTasks()[1].TaskState, TaskState::Completed);
    // Both prices were taken: 12 - 5 - 5 = 2.
    EXPECT_EQ(wallet.balance[CurrencyType::Cash], foundation::IdleNumber(2));
}

// A stored id completes one task, the first that matches. The second r0_a stays open, and r0_gone,
// which matches no row, is ignored.
TEST_F(TaskManagerTest, StoredIdsCompleteTheFirstTaskOfThatIdOnly) {
    UseTable({"r0_a,A,All,5,Cash,IncreaseCustomer,1", "r0_a,Again,All,6,Cash,IncreaseCustomer,1",
              "r0_b,B,All,7,Cash,IncreaseCustomer,1"});
    Init({"r0_a", "r0_gone"});
    const auto& tasks = manager.GetTasks();
    ASSERT_EQ(tasks.size(), 3u);
    EXPECT_EQ(tasks[0].TaskState, TaskState::Completed);
    EXPECT_EQ(tasks[1].TaskState, TaskState::NotAchieved);
    EXPECT_FALSE(manager.IsAllTaskCompleted());

    // Clicking the shared id finds the first (completed) one again.
    wallet.balance[CurrencyType::Cash] = foundation::IdleNumber(100);
    // The call reports success for the task that is already completed, and the other one with the
    // same id stays open.
    EXPECT_TRUE(manager.OnClickWhileTaskAchieved("r0_a"));
    EXPECT_EQ(manager.GetTasks()[1].TaskState, TaskState::NotAchieved);
}

// The notification point follows whether a task can be completed, and the completed text comes
// when none is left.
TEST_F(TaskManagerTest, TheTaskScreenShowsWhetherATaskCanBeCompletedAndWhenAllAre) {
    test::RecordingSeams seams;
    // The recorder must be in place before Init, because Init already sets the notification point.
    seams.Install(scene);
    UseTable({"r0_a,A,All,5,Cash,IncreaseCustomer,1"});
    wallet.balance[CurrencyType::Cash] = foundation::IdleNumber(1);
    Init();
    EXPECT_EQ(seams.Take(), (std::vector<std::string>{"Tasks.SetNotificationPoint(false)"}));
    wallet.balance[CurrencyType::Cash] = foundation::IdleNumber(5);
    wallet.Changed();
    EXPECT_EQ(seams.Take(), (std::vector<std::string>{"Tasks.SetNotificationPoint(true)"}));
    ASSERT_TRUE(manager.OnClickWhileTaskAchieved("r0_a"));
    // Just the last two calls are compared, so the click may refresh the screen earlier without
    // failing the test. The point must be cleared before the completed text is shown.
    const std::vector<std::string> calls = seams.Take();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "Tasks.ShowCompletedText");
    EXPECT_EQ(calls[calls.size() - 2], "Tasks.SetNotificationPoint(false)");
}

// Init and two balance changes each give the manager a reason to look for the screen, yet the log
// may hold a single line about it.
TEST_F(TaskManagerTest, WithoutATaskScreenItIsReportedOnce) {
    platform::LogCapture log;
    UseTable({"r0_a,A,All,5,Cash,IncreaseCustomer,1"});
    Init();
    wallet.Changed();
    wallet.Changed();
    int reports = 0;
    for (const platform::LogLine& line : log.lines) {
        reports += line.text == "UI Not Exist TaskUiController" ? 1 : 0;
    }
    EXPECT_EQ(reports, 1);
}

// The one row belongs to r9, so r0 gets an empty list. Even with 100 cash there is no first task
// to afford, and completion holds because nothing is open.
TEST_F(TaskManagerTest, WithoutTasksNothingIsAffordableAndAllIsComplete) {
    UseTable({"r9_a,A,All,5,Cash,IncreaseCustomer,1"});
    wallet.balance[CurrencyType::Cash] = foundation::IdleNumber(100);
    Init();
    EXPECT_TRUE(manager.GetTasks().empty());
    EXPECT_FALSE(manager.IsFirstTaskAffordable());
    EXPECT_TRUE(manager.IsAllTaskCompleted());
}

// The manager was given the run in Init and outlives it here. The check for a living run has to
// come before the payment, or the player would lose 5 cash for a bonus that cannot be applied.
TEST_F(TaskManagerTest, ATaskOfARunThatIsGoneIsNotPaidFor) {
    UseTable({"r0_a,A,All,5,Cash,IncreaseCustomer,1"});
    wallet.balance[CurrencyType::Cash] = foundation::IdleNumber(100);
    Init();
    scene.Destroy(&run->GetGameObject());
    Frames(1);
    EXPECT_FALSE(manager.OnClickWhileTaskAchieved("r0_a"));
    EXPECT_EQ(wallet.balance[CurrencyType::Cash], foundation::IdleNumber(100));
}

// Here the balance comes from the real component: its 6 cash decides, although the map-backed
// wallet of the fixture is empty.
TEST_F(TaskManagerTest, WithTheCurrencyManagerPricesShowItsIconAndFollowItsBalance) {
    UseTable({"r0_a,A,All,5,Cash,IncreaseCustomer,1", "r0_b,B,All,7,Gold,IncreaseCustomer,1"});
    auto* currency = scene.CreateObject("currency")->AddComponent<economy::CurrencyManager>();
    // Gold has no entry, and the price of r0_b must then show an empty icon name.
    currency->m_currencyIcons = {{CurrencyType::Cash, "ic_coin"}};
    Init();
    const auto visuals = manager.GetTaskVisuals();
    ASSERT_EQ(visuals.size(), 2u);
    EXPECT_EQ(visuals[0]->GetRequirementData().GetIcon(), "ic_coin");
    EXPECT_EQ(visuals[1]->GetRequirementData().GetIcon(), "");
    // A run starts with 6 cash: the first task is affordable, the second is not.
    EXPECT_EQ(visuals[0]->GetTaskState(), TaskState::Achieved);
    // Its price of 7 is above the 6 cash.
    EXPECT_EQ(visuals[1]->GetTaskState(), TaskState::NotAchieved);
}

}  // namespace
}  // namespace carlot::tasks
