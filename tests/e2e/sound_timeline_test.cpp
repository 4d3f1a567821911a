#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "e2e/whole_game.h"
#include "economy/currency_manager.h"
#include "platform/audio.h"
#include "platform/scene.h"
#include "services/haptic_manager.h"
#include "services/sound_manager.h"

namespace carlot::test {
namespace {

/* One line a simulated second: the cash, the number of objects and a hash of every object's
   name and place. */
std::string Moment(platform::Scene& scene) {
    uint64_t hash = 1469598103934665603ull;
    const auto mix = [&hash](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            hash = (hash ^ bytes[i]) * 1099511628211ull;
        }
    };
    for (const platform::GameObject* object : scene.Objects()) {
        mix(object->GetName().data(), object->GetName().size());
        const glm::vec3 p = object->GetPosition();
        mix(&p, sizeof p);
    }
    const foundation::IdleNumber cash =
        economy::CurrencyManager::Instance()->GetAmount(CurrencyType::Cash);
    return std::to_string(cash.Value()) + "e" + std::to_string(cash.Exponent()) + " " +
           std::to_string(scene.ObjectCount()) + " " + std::to_string(hash);
}

TEST(SoundTimelineTest, TheGamePlaysTheSameWithTheSoundServiceAsWithout) {
    constexpr double kSeconds = 4 * 60.0;
    std::vector<std::string> withSound;
    size_t players = 0;
    {
        WholeGame game(3);
        game.PlayUntil(kSeconds, [&] {
            withSound.push_back(Moment(game.Scene()));
            return false;
        });
        auto* sound = game.Scene().GetService<services::SoundManager>();
        ASSERT_NE(sound, nullptr);
        players = sound->PoolSize();
    }

    std::vector<std::string> withoutSound;
    platform::HeadlessAudioService asked;
    {
        WholeGame game(3);
        game.Scene().Services().Set<platform::IAudioService>(&asked);
        game.Scene().Services().Set<services::HapticManager>(nullptr);
        game.PlayUntil(kSeconds, [&] {
            withoutSound.push_back(Moment(game.Scene()));
            return false;
        });
    }

    // The game did ask for sounds (horns in the queue), and the sound service played them.
    EXPECT_GT(asked.played.size(), 0u);
    EXPECT_GT(players, 1u);  // the theme and at least one horn
    ASSERT_EQ(withSound.size(), withoutSound.size());
    for (size_t i = 0; i < withSound.size(); ++i) {
        ASSERT_EQ(withSound[i], withoutSound[i]) << "second " << i + 1;
    }
}

}  // namespace
}  // namespace carlot::test
