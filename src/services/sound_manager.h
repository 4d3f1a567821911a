#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/audio_clip.h"
#include "platform/audio_device.h"
#include "platform/json.h"

namespace carlot::platform {
class IPreferenceStore;
class Resources;
}  // namespace carlot::platform

namespace carlot::services {

/* Every sound of the game by kind. The numbers are the kind numbers `platform::IAudioService`
   takes, so the engine's interface layer can ask for `Button` without knowing this list. */
enum class AudioType : int {
    Button = 0,
    Theme = 1,
    CoinCollect = 2,
    PopUp = 3,
    CarHorn1 = 4,
    CarHorn2 = 5,
    CarHorn3 = 6,
    CarHorn4 = 7,
    CarHorn5 = 8,
    OrderComplete = 9,
};

/* "Button", "CarHorn3"...; "" for a number that is no kind. */
std::string_view AudioTypeName(AudioType type);
bool ParseAudioType(std::string_view name, AudioType& out);
/* In data the kinds are written by name. */
void to_json(platform::Json& json, AudioType type);
void from_json(const platform::Json& json, AudioType& type);

/* One entry of the sound list: the asset that plays a kind. */
struct Sound {
    services::AudioType AudioType = services::AudioType::Button;
    /* Resource name of the kind's `Sounds` asset ("sounds/button.json"). */
    std::string Path;
    bool IsMusic = false;
};
CARLOT_JSON_RECORD(Sound, AudioType, Path, IsMusic)

/* The sound list: which asset plays each kind (the data asset "sounds/sound_list.json"). */
struct SoundList {
    static constexpr const char* kAssetName = "sounds/sound_list.json";
    std::vector<Sound> SoundsList;
};
CARLOT_JSON_RECORD(SoundList, SoundsList)

/* How one kind sounds: its clip (a WAV resource) and how it is played. */
struct Sounds {
    AudioType Type = AudioType::Button;
    /* Resource name of the clip ("sounds/button.wav"). */
    std::string Audio;
    float Volume = 1.0f;
    float Pitch = 1.0f;
    bool IsLoop = false;
    bool IsMusic = false;
};
CARLOT_JSON_RECORD(Sounds, Type, Audio, Volume, Pitch, IsLoop, IsMusic)

/* The game's sound service: one clip per kind from a pool of audio players, the theme music
   looping from the start, and the settings "Sound" and "Music" read at every play. It only
   listens to the game: nothing it does changes the game. Registered on the scene as itself and
   as `platform::IAudioService`. */
class SoundManager final : public platform::IAudioService {
public:
    using AudioType = services::AudioType;

    /* Reads the sound list from `resources`. `device` makes the players (none: every play
       fails with the error line); `store` holds the settings (none: everything on). */
    SoundManager(platform::IAudioDevice* device, const platform::Resources* resources,
                 platform::IPreferenceStore* store);
    ~SoundManager() override;
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    /* At start: the theme, unless music is off. */
    void Start();
    /* Plays that kind's clip (the theme loops) unless its setting is off; the same kind
       restarts its player. */
    void PlaySound(AudioType kind);
    /* Stops the player that holds that kind's clip, if any. */
    void StopSound(AudioType kind);
    /* Sound effects switched on or off: off stops the car horns (the other effects are
       short); on changes nothing, the setting is read at every play. */
    void EnableAllSounds(bool enable) override;
    /* Music switched on (the theme plays) or off (it stops). */
    void EnableAllMusic(bool enable) override;

    void PlaySound(int soundType) override { PlaySound(static_cast<AudioType>(soundType)); }
    void StopSound(int soundType) override { StopSound(static_cast<AudioType>(soundType)); }

    /* The players made so far. */
    size_t PoolSize() const { return _audioSources.size(); }
    /* The pooled player that holds that kind's clip, or nullptr. */
    const platform::IAudioPlayer* PlayerOf(AudioType kind) const;

private:
    /* A kind's asset with its decoded clip. */
    struct LoadedSound {
        Sounds asset;
        std::shared_ptr<const platform::AudioClip> clip;
    };

    const Sound* FindEntry(AudioType kind) const;
    /* The kind's asset and clip, loaded on first use; nullptr (logged once) when they cannot
       be read. */
    const LoadedSound* Load(const Sound& entry);
    /* The kind's asset if it was loaded already (nothing else can be playing it). */
    const LoadedSound* Loaded(AudioType kind) const;
    platform::IAudioPlayer* PlayerFor(const LoadedSound& sound);
    bool SettingOn(const char* key) const;

    platform::IAudioDevice* _device;
    const platform::Resources* _resources;
    platform::IPreferenceStore* _store;
    std::vector<std::unique_ptr<platform::IAudioPlayer>> _audioSources;
    SoundList _soundList;
    std::map<std::string, std::optional<LoadedSound>> _loaded;  // by asset path; none: failed
    bool _remoteMusicOn = true;
    bool _soundEnableRemote = true;
};

}  // namespace carlot::services
