#pragma once

#include <memory>

#include "platform/audio_device.h"

namespace carlot::platform {

/* The machine's sound output through OpenAL (OpenAL Soft on desktop, Emscripten's OpenAL in the
   browser): one OpenAL source a player, one buffer a clip. When no output can be opened (no
   sound card, a server without audio) it logs a warning and returns a `NullAudioDevice`, so a
   front-end registers whatever this returns:
       scene.Services().Own<platform::IAudioDevice>(platform::CreateOpenAlAudio());
   before the game scene is built. */
std::unique_ptr<IAudioDevice> CreateOpenAlAudio();

/* Only the OpenAL output: nullptr (with the reason in `error`) when it cannot be opened. */
std::unique_ptr<IAudioDevice> OpenOpenAlDevice(std::string* error = nullptr);

}  // namespace carlot::platform
