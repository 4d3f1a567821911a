#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace carlot::platform {

class Resources;

/* A decoded sound: 16-bit samples, interleaved when there are two channels. Players of every
   audio backend take clips in this form. */
struct AudioClip {
    /* The resource name it was loaded from ("sounds/button.wav"). */
    std::string name;
    int sampleRate = 0;
    int channels = 1;
    std::vector<int16_t> samples;

    /* Samples per channel. */
    size_t FrameCount() const { return channels > 0 ? samples.size() / channels : 0; }
    /* Length when played at pitch 1. */
    double Seconds() const {
        return sampleRate > 0 ? static_cast<double>(FrameCount()) / sampleRate : 0.0;
    }
};

/* Decodes a RIFF WAVE file: PCM with 8 or 16 bits a sample (also in the extensible form), or
   IMA ADPCM with 4 bits, mono or stereo. A file that is not one of these, or is cut short, is
   refused: returns nothing and sets `error` to "<name>: <what is wrong>". */
std::optional<AudioClip> DecodeWav(std::string_view bytes, const std::string& name,
                                   std::string* error = nullptr);

/* Reads and decodes a WAV resource of the data folder; errors as `DecodeWav` (a missing file
   is "<name>: not found"). */
std::optional<AudioClip> LoadAudioClip(const Resources& resources, const std::string& name,
                                       std::string* error = nullptr);

}  // namespace carlot::platform
