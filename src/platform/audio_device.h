#pragma once

#include <functional>
#include <memory>

#include "platform/audio_clip.h"

namespace carlot::platform {

/* One voice of the audio output: plays one clip at a time. */
class IAudioPlayer {
public:
    virtual ~IAudioPlayer() = default;

    /* The clip the next `Play` starts (stops what is playing when it changes). */
    virtual void SetClip(std::shared_ptr<const AudioClip> clip) = 0;
    virtual const AudioClip* Clip() const = 0;
    /* Loudness, 0 to 1. */
    virtual void SetVolume(float volume) = 0;
    /* Playback speed and pitch factor (1 = as recorded). */
    virtual void SetPitch(float pitch) = 0;
    /* Whether the clip starts again when it ends. */
    virtual void SetLoop(bool loop) = 0;
    /* Plays the clip from its start (restarts it when already playing). */
    virtual void Play() = 0;
    virtual void Stop() = 0;
    /* True from `Play` until `Stop` or the end of a clip that does not loop. */
    virtual bool IsPlaying() const = 0;
};

/* The audio output of the machine: makes players. Registered as a scene service by the
   front-end (OpenAL on desktop and in the browser); headless programs use `NullAudioDevice`. */
class IAudioDevice {
public:
    virtual ~IAudioDevice() = default;

    /* A new player, or nullptr when the output has no voice left. */
    virtual std::unique_ptr<IAudioPlayer> CreatePlayer() = 0;
    /* Silences the whole output, or lets it be heard again; players go on meanwhile (a full-screen
       advert mutes the game while it shows). */
    virtual void SetMuted(bool muted) = 0;
};

/* An audio output without speakers. Its players keep time by a clock (seconds; by default
   none: a clip that does not loop then plays until stopped), so `IsPlaying` answers as a real
   output would. */
class NullAudioDevice final : public IAudioDevice {
public:
    struct Settings {
        /* The time players follow; empty: time stands still. */
        std::function<double()> clock;
        /* Voices the output has; 0: no limit. */
        int maxPlayers = 0;
    };

    NullAudioDevice() : NullAudioDevice(Settings{}) {}
    explicit NullAudioDevice(Settings settings);

    std::unique_ptr<IAudioPlayer> CreatePlayer() override;
    void SetMuted(bool muted) override { _muted = muted; }
    bool IsMuted() const { return _muted; }
    /* Players alive now. */
    int PlayerCount() const { return *_live; }

private:
    Settings _settings;
    bool _muted = false;
    std::shared_ptr<int> _live = std::make_shared<int>(0);
};

}  // namespace carlot::platform
