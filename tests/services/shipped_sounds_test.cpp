/*
 * Checks the sound assets in the source data folder against the rules the game relies on. The
 * tests draw on one map, filled on first use by reading the sound list, then each entry's asset
 * and its decoded audio. The first test proves that the map holds the ten kinds. The later ones
 * measure the samples in it: level, length, silent edges, the seam of the looped theme, the
 * loudness of effects against the music, and how far the horns differ. Levels are fractions of
 * full scale, so limits read the same for peaks and averages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/audio_clip.h"
#include "platform/resources.h"
#include "services/sound_manager.h"

namespace carlot::services {
namespace {

// The largest magnitude a 16-bit sample can have. Dividing by it maps -32768 to 1.0 and 32767 to
// just under 1.0.
constexpr double kFullScale = 32768.0;

/* Every shipped kind with its asset and decoded clip, read once. */
struct ShippedSound {
    Sound entry;
    Sounds asset;
    platform::AudioClip clip;
};

// The static local runs the loader once per process, so the tests share the decoded clips. A list
// that cannot be read gives an empty map, which the size check in the first test reports.
const std::map<AudioType, ShippedSound>& Shipped() {
    static const std::map<AudioType, ShippedSound> sounds = [] {
        std::map<AudioType, ShippedSound> out;
        platform::Resources resources{CARLOT_SOURCE_DATA_DIR};
        auto list = resources.LoadJson(SoundList::kAssetName);
        if (!list) {
            return out;
        }
        for (const Sound& entry : list->get<SoundList>().SoundsList) {
            auto asset = resources.LoadJson(entry.Path);
            // An unreadable asset is passed over without a message here; its kind is then missing
            // from the map and the count of ten fails.
            if (!asset) {
                continue;
            }
            ShippedSound sound{entry, asset->get<Sounds>(), {}};
            std::string error;
            auto clip = platform::LoadAudioClip(resources, sound.asset.Audio, &error);
            // This failure lands in whichever test calls Shipped() first, because the loader does
            // not run again for the others.
            EXPECT_TRUE(clip.has_value()) << error;
            if (clip) {
                sound.clip = std::move(*clip);
                // emplace keeps the first entry for a kind, so a second listing of the same kind
                // does not replace it.
                out.emplace(entry.AudioType, std::move(sound));
            }
        }
        return out;
    }();
    return sounds;
}

double Peak(const std::vector<int16_t>& s) {
    int peak = 0;
    for (int16_t v : s) {
        // Widened to int first, so that -32768 has a positive counterpart: 32768 does not fit in
        // int16_t.
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    }
    return peak / kFullScale;
}

// Root mean square of `count` samples from `from`, as a fraction of full scale; a clip held at
// 16384 gives 0.5. The range must lie inside the vector and hold at least one sample, since the
// sum is divided by `count`.
double Rms(const std::vector<int16_t>& s, size_t from, size_t count) {
    double sum = 0.0;
    for (size_t i = from; i < from + count; ++i) {
        sum += static_cast<double>(s[i]) * s[i];
    }
    return std::sqrt(sum / static_cast<double>(count)) / kFullScale;
}

TEST(ShippedSoundsTest, EveryKindHasOneSoundOfItsOwn) {
    const auto& sounds = Shipped();
    // Ten entries, together with one found for each of the values 0 to 9 below, leave no room for
    // a kind outside that range.
    ASSERT_EQ(sounds.size(), 10u);
    for (int k = 0; k <= 9; ++k) {
        const auto kind = static_cast<AudioType>(k);
        SCOPED_TRACE(std::string(AudioTypeName(kind)));
        ASSERT_EQ(sounds.count(kind), 1u);
        const ShippedSound& sound = sounds.at(kind);
        EXPECT_EQ(sound.asset.Type, kind);
        EXPECT_EQ(sound.entry.IsMusic, kind == AudioType::Theme);
        EXPECT_EQ(sound.asset.IsMusic, sound.entry.IsMusic);
        EXPECT_EQ(sound.asset.IsLoop, kind == AudioType::Theme);
        EXPECT_GT(sound.asset.Volume, 0.0f);
        EXPECT_LE(sound.asset.Volume, 1.0f);
        for (const auto& [otherKind, other] : sounds) {
            if (otherKind != kind) {
                EXPECT_NE(other.asset.Audio, sound.asset.Audio);
            }
        }
    }
}

TEST(ShippedSoundsTest, ClipsAreSmallMonoUnclippedAndAudible) {
    uintmax_t bytes = 0;
    for (const auto& [kind, sound] : Shipped()) {
        SCOPED_TRACE(sound.asset.Audio);
        const platform::AudioClip& clip = sound.clip;
        EXPECT_EQ(clip.sampleRate, 22050);
        EXPECT_EQ(clip.channels, 1);
        if (kind == AudioType::Theme) {
            EXPECT_GE(clip.Seconds(), 8.0);
            EXPECT_LE(clip.Seconds(), 16.0);
        } else {
            EXPECT_GE(clip.Seconds(), 0.05);
            EXPECT_LE(clip.Seconds(), 1.0);  // effects are short
        }
        // 0.95 of full scale lets a sample of 31129 pass and stops one of 31130.
        EXPECT_LT(Peak(clip.samples), 0.95);  // headroom: nothing at full scale
        EXPECT_GT(Peak(clip.samples), 0.3);
        EXPECT_GT(Rms(clip.samples, 0, clip.samples.size()), 0.03);
        bytes += std::filesystem::file_size(std::filesystem::path(CARLOT_SOURCE_DATA_DIR) /
                                            sound.asset.Audio);
    }
    // The sum is of file sizes on disk, headers included, and must stay under 409600 bytes.
    EXPECT_LT(bytes, 400u * 1024u);
}

TEST(ShippedSoundsTest, EffectsStartAndEndInSilence) {
    for (const auto& [kind, sound] : Shipped()) {
        if (kind == AudioType::Theme) {
            continue;
        }
        SCOPED_TRACE(sound.asset.Audio);
        const std::vector<int16_t>& s = sound.clip.samples;
        // One hundredth of full scale is 327.68, so the first and last samples may reach 327
        // either way. The theme is left out because its end runs on into its start.
        EXPECT_LT(std::abs(s.front()) / kFullScale, 0.01);
        EXPECT_LT(std::abs(s.back()) / kFullScale, 0.01);
    }
}

TEST(ShippedSoundsTest, TheThemeLoopsWithoutAClick) {
    const std::vector<int16_t>& s = Shipped().at(AudioType::Theme).clip.samples;
    // More than a second of samples keeps the two 220-sample windows below inside the clip and
    // apart from each other.
    ASSERT_GT(s.size(), 22050u);
    const size_t n = s.size();
    // Played in a loop, the sample after the last is the first. Across the seam both the step
    // and the change of step (what a click is made of) are no larger than most of those within
    // ten milliseconds either side: a loop cut without its ringing tails fails this.
    std::vector<int> steps;
    std::vector<int> bends;
    // The index wraps with % n, so the last entries reach over the seam: steps[n - 1] is from the
    // last sample to the first, while bends[n - 2] and bends[n - 1] are the two bends that touch
    // both ends.
    for (size_t i = 0; i < n; ++i) {
        const int here = s[i];
        const int next = s[(i + 1) % n];
        const int after = s[(i + 2) % n];
        steps.push_back(std::abs(next - here));
        bends.push_back(std::abs(after - 2 * next + here));
    }
    const auto nearSeam = [&](const std::vector<int>& values) {
        std::vector<int> near;
        // 220 samples at 22050 Hz are just under ten milliseconds. The start at k = 1 leaves out
        // values[n - 1], the seam value under test.
        for (size_t k = 1; k <= 220; ++k) {
            near.push_back(values[n - 1 - k]);
            near.push_back(values[k - 1]);
        }
        std::sort(near.begin(), near.end());
        // With 440 values this is index 396 of the sorted list, so 43 values lie at or above the
        // limit.
        return near[near.size() * 9 / 10];
    };
    EXPECT_LE(steps[n - 1], nearSeam(steps));
    EXPECT_LE(bends[n - 1], nearSeam(bends));
    EXPECT_LE(bends[n - 2], nearSeam(bends));

    // It is music, not noise: neighbouring samples are close compared with the level.
    double meanStep = 0.0;
    for (int step : steps) {
        meanStep += step;
    }
    // Divided by full scale as well as by the count, to be comparable with Rms().
    meanStep /= static_cast<double>(n) * kFullScale;
    EXPECT_LT(meanStep, 0.25 * Rms(s, 0, n));
}

TEST(ShippedSoundsTest, TheMixIsBalanced) {
    // Loudness as played: the clip's level times its volume.
    const auto played = [](AudioType kind) {
        const ShippedSound& sound = Shipped().at(kind);
        return Rms(sound.clip.samples, 0, sound.clip.samples.size()) * sound.asset.Volume;
    };
    const double theme = played(AudioType::Theme);
    // Both start at the far end of the possible range, so the first horn replaces them.
    double quietestHorn = 1.0;
    double loudestHorn = 0.0;
    for (const auto& [kind, sound] : Shipped()) {
        if (kind == AudioType::Theme) {
            continue;
        }
        SCOPED_TRACE(sound.asset.Audio);
        // No effect drowns the music (at most 12 dB above it) or is lost under it.
        EXPECT_LT(played(kind), 4.0 * theme);
        EXPECT_GT(played(kind), theme);
        // Relies on the five horns standing next to each other in the enum, with no other kind
        // between them.
        if (kind >= AudioType::CarHorn1 && kind <= AudioType::CarHorn5) {
            quietestHorn = std::min(quietestHorn, played(kind));
            loudestHorn = std::max(loudestHorn, played(kind));
        }
    }
    // Horns are heard all game long: none stands out from the others by more than 4 dB.
    EXPECT_LT(loudestHorn / quietestHorn, 1.6);
}

TEST(ShippedSoundsTest, TheFiveHornsSoundDifferent) {
    // Told apart by length or by brightness (zero crossings a second).
    struct Horn {
        double seconds;
        double crossings;
    };
    std::vector<Horn> horns;
    for (AudioType kind : {AudioType::CarHorn1, AudioType::CarHorn2, AudioType::CarHorn3,
                           AudioType::CarHorn4, AudioType::CarHorn5}) {
        const platform::AudioClip& clip = Shipped().at(kind).clip;
        int crossings = 0;
        for (size_t i = 1; i < clip.samples.size(); ++i) {
            // Adds one when the sign changes, with zero counted as positive: 5, 0, -3, 2 has two
            // crossings.
            crossings += (clip.samples[i] < 0) != (clip.samples[i - 1] < 0);
        }
        horns.push_back({clip.Seconds(), crossings / clip.Seconds()});
    }
    for (size_t a = 0; a < horns.size(); ++a) {
        for (size_t b = a + 1; b < horns.size(); ++b) {
            SCOPED_TRACE("CarHorn" + std::to_string(a + 1) + " and CarHorn" +
                         std::to_string(b + 1));
            // One difference is enough for a pair. Horns of equal length with 800 and 1000
            // crossings a second pass, since 200 is at least 15 % of 1000, which is 150.
            const bool lengthDiffers = std::abs(horns[a].seconds - horns[b].seconds) >= 0.05;
            const bool brightnessDiffers = std::abs(horns[a].crossings - horns[b].crossings) >=
                                           0.15 * std::max(horns[a].crossings, horns[b].crossings);
            EXPECT_TRUE(lengthDiffers || brightnessDiffers);
        }
    }
}

}  // namespace
}  // namespace carlot::services
