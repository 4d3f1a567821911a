/*
 * Plays clips through OpenAL. Opening the output makes one shared context, which the device hands
 * to each player it creates. A player owns one source and asks the context for a clip's buffer, so
 * players with the same clip share one upload. The shared ownership sets the teardown order:
 * sources go with their players, then the buffers, the context and the output device.
 */
#include "platform/openal/openal_audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <map>
#include <string>

#include "platform/log.h"

namespace carlot::platform {

namespace {

/* The opened output and the clips uploaded to it. Shared by the device and its players, so it
   closes only after the last player is gone, whatever the order they are destroyed in. */
class OpenAlContext {
public:
    OpenAlContext(ALCdevice* device, ALCcontext* context) : _device(device), _context(context) {}
    // Buffers can be deleted only while the context is current, and it is detached again before it
    // is destroyed. The device closes last because the context was created on it. No player's
    // source still uses a buffer here, since each player holds a share of this object until its
    // own destructor has run.
    ~OpenAlContext() {
        alcMakeContextCurrent(_context);
        for (auto& [clip, buffer] : _buffers) {
            alDeleteBuffers(1, &buffer.second);
        }
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(_context);
        alcCloseDevice(_device);
    }
    OpenAlContext(const OpenAlContext&) = delete;
    OpenAlContext& operator=(const OpenAlContext&) = delete;

    /* The buffer holding `clip`, uploaded on first use; 0 when it cannot be. */
    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip) {
        if (auto it = _buffers.find(clip.get()); it != _buffers.end()) {
            return it->second.second;
        }
        // Clears an error left by an earlier call, so the check below speaks only for this upload.
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        const ALenum format = clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        alBufferData(buffer, format, clip->samples.data(),
                     static_cast<ALsizei>(clip->samples.size() * sizeof(int16_t)),
                     clip->sampleRate);
        if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
            Log::Error("OpenAL cannot take the sound " + clip->name + " (error " +
                       std::to_string(error) + ")");
            if (alIsBuffer(buffer)) {
                alDeleteBuffers(1, &buffer);
            }
            // A failure is not stored in the map, so the next request for the clip tries the
            // upload again.
            return 0;
        }
        // The clip is kept as long as its buffer: the key stays unique.
        _buffers.emplace(clip.get(), std::make_pair(clip, buffer));
        return buffer;
    }

private:
    ALCdevice* _device;
    ALCcontext* _context;
    std::map<const AudioClip*, std::pair<std::shared_ptr<const AudioClip>, ALuint>> _buffers;
};

class OpenAlPlayer final : public IAudioPlayer {
public:
    OpenAlPlayer(std::shared_ptr<OpenAlContext> context, ALuint source)
        : _context(std::move(context)), _source(source) {}
    // The source lets go of its buffer and is deleted before the _context member is released,
    // which may be what closes the output.
    ~OpenAlPlayer() override {
        alSourceStop(_source);
        alSourcei(_source, AL_BUFFER, 0);
        alDeleteSources(1, &_source);
    }
    OpenAlPlayer(const OpenAlPlayer&) = delete;
    OpenAlPlayer& operator=(const OpenAlPlayer&) = delete;

    void SetClip(std::shared_ptr<const AudioClip> clip) override {
        // Setting the clip already held leaves its playback running.
        if (clip == _clip) {
            return;
        }
        // OpenAL refuses to change the buffer of a playing source, so the stop has to come first.
        alSourceStop(_source);
        const ALuint buffer = clip ? _context->BufferFor(clip) : 0;
        alSourcei(_source, AL_BUFFER, static_cast<ALint>(buffer));
        // After a failed upload the player holds no clip: Play does nothing, and setting the same
        // clip again is not cut short by the check above.
        _clip = buffer != 0 ? std::move(clip) : nullptr;
    }
    const AudioClip* Clip() const override { return _clip.get(); }
    void SetVolume(float volume) override { alSourcef(_source, AL_GAIN, volume); }
    // OpenAL accepts only positive pitch values, so zero and below play at normal speed.
    void SetPitch(float pitch) override { alSourcef(_source, AL_PITCH, pitch > 0 ? pitch : 1.0f); }
    void SetLoop(bool loop) override { alSourcei(_source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE); }
    void Play() override {
        if (_clip != nullptr) {
            alSourcePlay(_source);  // a playing source starts again from the beginning
        }
    }
    void Stop() override { alSourceStop(_source); }
    bool IsPlaying() const override {
        ALint state = AL_STOPPED;
        alGetSourcei(_source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }

private:
    std::shared_ptr<OpenAlContext> _context;
    ALuint _source;
    std::shared_ptr<const AudioClip> _clip;
};

class OpenAlDevice final : public IAudioDevice {
public:
    explicit OpenAlDevice(std::shared_ptr<OpenAlContext> context) : _context(std::move(context)) {}

    std::unique_ptr<IAudioPlayer> CreatePlayer() override {
        // Clears older errors, which would otherwise look like a failure to create the source.
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) {
            return nullptr;  // every voice of the output is taken
        }
        // Sounds are not placed in space: every player is heard as it is.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        return std::make_unique<OpenAlPlayer>(_context, source);
    }

    // The listener's gain scales the whole mix, so each player's own volume survives muting.
    void SetMuted(bool muted) override { alListenerf(AL_GAIN, muted ? 0.0f : 1.0f); }

private:
    std::shared_ptr<OpenAlContext> _context;
};

}  // namespace

std::unique_ptr<IAudioDevice> OpenOpenAlDevice(std::string* error) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr) {
        if (error != nullptr) {
            *error = "no sound output can be opened";
        }
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
        // The error is read while the device is still open; the context and the device are
        // released after it, in that order.
        if (error != nullptr) {
            *error = "the sound output refuses a context (error " +
                     std::to_string(alcGetError(device)) + ")";
        }
        if (context != nullptr) {
            alcDestroyContext(context);
        }
        alcCloseDevice(device);
        return nullptr;
    }
    // From here the shared context owns both handles and releases them in its destructor.
    return std::make_unique<OpenAlDevice>(std::make_shared<OpenAlContext>(device, context));
}

std::unique_ptr<IAudioDevice> CreateOpenAlAudio() {
    std::string error;
    if (auto device = OpenOpenAlDevice(&error)) {
        return device;
    }
    Log::Warning("Sound is off: " + error + ".");
    return std::make_unique<NullAudioDevice>();
}

}  // namespace carlot::platform
