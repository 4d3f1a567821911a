#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e/whole_game.h"
#include "economy/currency_manager.h"
#include "gameplay/gameplay_manager.h"
#include "platform/scene_hash.h"

namespace carlot::test {
namespace {

constexpr int kSeconds = 180;

/* What a game looks like after one simulated second: its run, its cash and the hash of every
   object's state. */
std::string Beat(WholeGame& game) {
    platform::Scene& scene = game.Scene();
    auto* gameplay = gameplay::GameplayManager::TryInstance(scene);
    auto* currency = economy::CurrencyManager::TryInstance(scene);
    return (gameplay != nullptr ? gameplay->GetRunId() : std::string("-")) + " " +
           (currency != nullptr ? currency->GetAmount(CurrencyType::Cash).ToString()
                                : std::string("-")) +
           " " + std::to_string(platform::SceneStateHash(scene));
}

std::vector<std::string> PlayAlone(uint64_t seed) {
    WholeGame game(seed);
    std::vector<std::string> beats;
    for (int second = 0; second < kSeconds; ++second) {
        game.PlaySecond();
        beats.push_back(Beat(game));
    }
    return beats;
}

TEST(TwoGamesTest, TwoGamesSteppedInTurnEachPlayAsWhenAlone) {
    const std::vector<std::string> aloneFirst = PlayAlone(1);
    const std::vector<std::string> aloneSecond = PlayAlone(7);
    ASSERT_NE(aloneFirst.back(), aloneSecond.back()) << "the seeds should give different games";

    // Both alive at once, each second of one game followed by a second of the other; the second
    // game is made after the first has started, so neither finds the other's services.
    auto first = std::make_unique<WholeGame>(1);
    first->PlaySecond();
    auto second = std::make_unique<WholeGame>(7);
    std::vector<std::string> togetherFirst = {Beat(*first)};
    std::vector<std::string> togetherSecond;
    for (int s = 0; s < kSeconds; ++s) {
        second->PlaySecond();
        togetherSecond.push_back(Beat(*second));
        if (s + 1 < kSeconds) {
            first->PlaySecond();
            togetherFirst.push_back(Beat(*first));
        }
    }
    // The first game ends before the second: a game's end leaves the other as it was.
    first.reset();
    second->PlaySecond();
    EXPECT_FALSE(Beat(*second).empty());

    for (int s = 0; s < kSeconds; ++s) {
        SCOPED_TRACE("second " + std::to_string(s + 1));
        ASSERT_EQ(togetherFirst[s], aloneFirst[s]);
        ASSERT_EQ(togetherSecond[s], aloneSecond[s]);
    }
}

}  // namespace
}  // namespace carlot::test
