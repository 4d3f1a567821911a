/*
 * Imitates the timing of playback without making sound: a player notes the clock when started and
 * compares the elapsed time with its clip's length. The device and its players share one live
 * count, raised and lowered by each player's construction and destruction, which CreatePlayer
 * checks against the limit.
 */
#include "platform/audio_device.h"

namespace carlot::platform {

namespace {

class NullAudioPlayer final : public IAudioPlayer {
public:
    NullAudioPlayer(std::function<double()> clock, std::shared_ptr<int> live)
        : _clock(std::move(clock)), _live(std::move(live)) {
        ++*_live;
    }
    ~NullAudioPlayer() override { --*_live; }
    NullAudioPlayer(const NullAudioPlayer&) = delete;
    NullAudioPlayer& operator=(const NullAudioPlayer&) = delete;

    void SetClip(std::shared_ptr<const AudioClip> clip) override {
        // Compares pointers, so setting the same clip again does not interrupt it.
        if (clip != _clip) {
            Stop();
        }
        _clip = std::move(clip);
    }
    const AudioClip* Clip() const override { return _clip.get(); }
    void SetVolume(float) override {}
    // IsPlaying divides by the pitch, so zero and negative values become 1.
    void SetPitch(float pitch) override { _pitch = pitch > 0.0f ? pitch : 1.0f; }
    void SetLoop(bool loop) override { _loop = loop; }
    void Play() override {
        _playing = _clip != nullptr;
        _startedAt = Now();
    }
    void Stop() override { _playing = false; }
    bool IsPlaying() const override {
        if (!_playing || _loop || !_clock) {
            return _playing;
        }
        // A 2-second clip at pitch 2 ends after 1 second. The clip is not null here, since Play
        // needs one and changing it stops the player.
        return Now() - _startedAt < _clip->Seconds() / _pitch;
    }

private:
    double Now() const { return _clock ? _clock() : 0.0; }

    std::function<double()> _clock;
    std::shared_ptr<int> _live;
    std::shared_ptr<const AudioClip> _clip;
    float _pitch = 1.0f;
    bool _loop = false;
    bool _playing = false;
    double _startedAt = 0.0;
};

}  // namespace

NullAudioDevice::NullAudioDevice(Settings settings) : _settings(std::move(settings)) {}

std::unique_ptr<IAudioPlayer> NullAudioDevice::CreatePlayer() {
    if (_settings.maxPlayers > 0 && *_live >= _settings.maxPlayers) {
        return nullptr;
    }
    return std::make_unique<NullAudioPlayer>(_settings.clock, _live);
}

}  // namespace carlot::platform
