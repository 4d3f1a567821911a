#pragma once

#include <vector>

namespace carlot::platform {

/* The game's sound, as the game and the interface ask for it: sounds by the kind numbers of the
   game's sound list (`services::AudioType`) and the music and effects switches of the settings.
   The game's sound service implements it over the machine's `IAudioDevice`; tests that only
   check what was asked use `HeadlessAudioService`. Reached through the scene's service
   registry: `scene.GetService<IAudioService>()`. */
class IAudioService {
public:
    virtual ~IAudioService() = default;

    /* Plays the sound of that kind once (a looping kind keeps playing until stopped). */
    virtual void PlaySound(int soundType) = 0;
    /* Stops the sound of that kind if it is playing. */
    virtual void StopSound(int soundType) = 0;
    /* The music setting changed: on starts the theme again, off stops it. */
    virtual void EnableAllMusic(bool on) = 0;
    /* The sound-effects setting changed: off silences the long effects that are sounding. */
    virtual void EnableAllSounds(bool on) = 0;
};

/* An audio service without speakers: remembers what it was asked. */
class HeadlessAudioService final : public IAudioService {
public:
    void PlaySound(int soundType) override { played.push_back(soundType); }
    void StopSound(int soundType) override { stopped.push_back(soundType); }
    void EnableAllMusic(bool on) override { musicSwitches.push_back(on); }
    void EnableAllSounds(bool on) override { soundSwitches.push_back(on); }

    /* How many times that kind was played. */
    int PlayCount(int soundType) const;

    std::vector<int> played;          // kinds in the order they were played
    std::vector<int> stopped;         // kinds in the order they were stopped
    std::vector<bool> musicSwitches;  // music settings in the order they came
    std::vector<bool> soundSwitches;  // sound-effect settings in the order they came
};

}  // namespace carlot::platform
