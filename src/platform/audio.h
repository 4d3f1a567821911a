#pragma once

#include <string>
#include <vector>

namespace carlot::platform {

/* The game's sound output: plays sounds by the kind numbers of the game's sound list
   (`SoundManager::AudioType`) and switches music on and off. A front-end registers a real
   player; tests and the simulator use `HeadlessAudioService`. Reached through the scene's
   service registry: `scene.GetService<IAudioService>()`. */
class IAudioService {
public:
    virtual ~IAudioService() = default;

    /* Plays the sound of that kind once (a looping kind keeps playing until stopped). */
    virtual void PlaySound(int soundType) = 0;
    /* Stops the sound of that kind if it is playing. */
    virtual void StopSound(int soundType) = 0;
    /* Switches the music on (it starts again) or off (it stops). */
    virtual void SetMusicOn(bool on) = 0;
    virtual bool IsMusicOn() const = 0;
};

/* An audio service without speakers: remembers what it was asked to play. */
class HeadlessAudioService final : public IAudioService {
public:
    void PlaySound(int soundType) override { played.push_back(soundType); }
    void StopSound(int soundType) override { stopped.push_back(soundType); }
    void SetMusicOn(bool on) override { _musicOn = on; }
    bool IsMusicOn() const override { return _musicOn; }

    /* How many times that kind was played. */
    int PlayCount(int soundType) const;

    std::vector<int> played;   // kinds in the order they were played
    std::vector<int> stopped;  // kinds in the order they were stopped

private:
    bool _musicOn = true;
};

}  // namespace carlot::platform
