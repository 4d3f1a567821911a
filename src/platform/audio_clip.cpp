/*
 * Turns the bytes of a WAV file into 16-bit interleaved samples. WavDecoder::Decode walks the
 * chunks once, checking the format as it meets it and remembering where the sound data lies, and
 * only then runs the PCM or the IMA ADPCM decoder. The format checks come first because the
 * decoders divide by the block size and index by channel without testing them again. Refusals pass
 * through Refuse, which fills the caller's error text, and reach the caller as an empty optional.
 */
#include "platform/audio_clip.h"

#include <algorithm>
#include <array>

#include "platform/resources.h"

namespace carlot::platform {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatImaAdpcm = 0x11;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Step sizes by step index, 0 to 88. Both the clamp in ImaChannel::Decode and the block header
// check rely on this length.
constexpr std::array<int, 89> kImaSteps = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Indexed by the low three bits of a code: small changes (0 to 3) move one step size down, larger
// ones move 2 to 8 up, so the step follows how fast the signal moves.
constexpr std::array<int, 8> kImaIndexChange = {-1, -1, -1, -1, 2, 4, 6, 8};

// Reads a little-endian value: bytes 34 12 (hex) give 0x1234. The casts to uint8_t stop a signed
// char from spreading its sign into the high byte. The caller must ensure that both bytes exist,
// as the view's index is not checked.
uint16_t U16(std::string_view b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) |
                                 (static_cast<uint8_t>(b[at + 1]) << 8));
}
uint32_t U32(std::string_view b, size_t at) {
    return static_cast<uint32_t>(U16(b, at)) | (static_cast<uint32_t>(U16(b, at + 2)) << 16);
}

/* The fields of a "fmt " chunk the decoder uses. */
struct WavFormat {
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint32_t samplesPerBlock = 0;  // IMA ADPCM only
};

/* One channel's IMA ADPCM decoder state. */
struct ImaChannel {
    int predictor = 0;
    int index = 0;

    // Turns one 4-bit code into the next sample, based on the previous one. Bits 4, 2 and 1 add
    // the whole, half and quarter step to a base of one eighth, and bit 8 makes the change
    // negative. From predictor 0 and index 0 the step is 7, so code 7 gives 0 + 7 + 3 + 1 = 11,
    // and the index rises to 8.
    int16_t Decode(unsigned code) {
        const int step = kImaSteps[static_cast<size_t>(index)];
        int delta = step >> 3;
        if (code & 4) {
            delta += step;
        }
        if (code & 2) {
            delta += step >> 1;
        }
        if (code & 1) {
            delta += step >> 2;
        }
        // Clamping keeps the predictor within 16 bits, so the cast below loses nothing, and the
        // next line keeps the index inside the step table.
        predictor = std::clamp((code & 8) ? predictor - delta : predictor + delta, -32768, 32767);
        index = std::clamp(index + kImaIndexChange[code & 7], 0, 88);
        return static_cast<int16_t>(predictor);
    }
};

class WavDecoder {
public:
    // Keeps a view of the bytes and a reference to the name, so both must outlive the decoder.
    WavDecoder(std::string_view bytes, const std::string& name, std::string* error)
        : _bytes(bytes), _name(name), _error(error) {}

    std::optional<AudioClip> Decode() {
        if (_bytes.size() < 12 || _bytes.substr(0, 4) != "RIFF" || _bytes.substr(8, 4) != "WAVE") {
            return Fail("not a RIFF WAVE file");
        }
        std::optional<WavFormat> format;
        std::optional<std::string_view> data;
        std::optional<uint32_t> factFrames;
        size_t at = 12;
        while (at + 8 <= _bytes.size()) {
            const std::string_view id = _bytes.substr(at, 4);
            const uint32_t size = U32(_bytes, at + 4);
            at += 8;
            // Compares with what is left instead of adding to the position, so a huge announced
            // size cannot wrap around. The subtraction is sound because the loop condition left at
            // least the 8 header bytes just skipped.
            if (size > _bytes.size() - at) {
                return Fail("the \"" + std::string(id) + "\" chunk is cut short (" +
                            std::to_string(size) + " bytes announced, " +
                            std::to_string(_bytes.size() - at) + " left)");
            }
            const std::string_view payload = _bytes.substr(at, size);
            if (id == "fmt ") {
                format = ReadFormat(payload);
                if (!format) {
                    return std::nullopt;
                }
            } else if (id == "data") {
                data = payload;
            } else if (id == "fact" && size >= 4) {
                factFrames = U32(payload, 0);
            }
            // Chunks start at even offsets: one of 5 bytes is followed by a padding byte, so the
            // walk moves on by 6. If that byte is absent at the end of the file, the position
            // passes the end and the loop stops.
            at += size + (size & 1u);
        }
        // Checked after the whole walk, so the chunks may come in any order and unknown ones are
        // passed over. When a chunk is repeated, the last one counts.
        if (!format) {
            return Fail("no \"fmt \" chunk");
        }
        if (!data) {
            return Fail("no \"data\" chunk");
        }

        AudioClip clip;
        clip.name = _name;
        clip.sampleRate = static_cast<int>(format->sampleRate);
        clip.channels = format->channels;
        // ReadFormat lets only two tags through, so whatever is not PCM here is IMA ADPCM.
        const bool decoded = format->tag == kFormatPcm
                                 ? DecodePcm(*format, *data, clip.samples)
                                 : DecodeImaAdpcm(*format, *data, factFrames, clip.samples);
        if (!decoded) {
            return std::nullopt;
        }
        if (clip.samples.empty()) {
            return Fail("no samples in the \"data\" chunk");
        }
        return clip;
    }

private:
    std::optional<WavFormat> ReadFormat(std::string_view p) {
        if (p.size() < 16) {
            return FailFormat("the \"fmt \" chunk is too short");
        }
        WavFormat f;
        f.tag = U16(p, 0);
        f.channels = U16(p, 2);
        f.sampleRate = U32(p, 4);
        f.blockAlign = U16(p, 12);
        f.bitsPerSample = U16(p, 14);
        // The extensible form keeps the real format tag further on. Once it is copied, the checks
        // below treat the file like a plain one; a chunk too short to hold it keeps the extensible
        // tag and is refused at the end.
        if (f.tag == kFormatExtensible && p.size() >= 40) {
            f.tag = U16(p, 24);  // the first two bytes of the sub-format's GUID
        }
        if (f.channels != 1 && f.channels != 2) {
            return FailFormat(std::to_string(f.channels) + " channels (1 or 2 are played)");
        }
        if (f.sampleRate < 1000 || f.sampleRate > 192000) {
            return FailFormat("sample rate " + std::to_string(f.sampleRate) + " Hz");
        }
        if (f.tag == kFormatPcm) {
            if (f.bitsPerSample != 8 && f.bitsPerSample != 16) {
                return FailFormat(std::to_string(f.bitsPerSample) +
                                  "-bit PCM (8 or 16 bits are read)");
            }
            // For 16-bit stereo the block must be 2 * 16 / 8 = 4 bytes. This also rules out a
            // block size of zero, by which DecodePcm would divide.
            if (f.blockAlign != f.channels * f.bitsPerSample / 8) {
                return FailFormat("block size " + std::to_string(f.blockAlign) +
                                  " does not match the sample size");
            }
            return f;
        }
        if (f.tag == kFormatImaAdpcm) {
            // Each channel has a 4-byte header per block, followed by 4-byte groups in turn. The
            // bytes after the headers must therefore be a non-zero multiple of the header size.
            const unsigned header = 4u * f.channels;
            if (f.bitsPerSample != 4 || f.blockAlign <= header ||
                (f.blockAlign - header) % header != 0) {
                return FailFormat("IMA ADPCM with " + std::to_string(f.bitsPerSample) +
                                  " bits and block size " + std::to_string(f.blockAlign));
            }
            // Each byte holds two codes, and the header supplies one more sample. A mono block of
            // 256 bytes gives (256 - 4) * 2 / 1 + 1 = 505 samples per channel.
            f.samplesPerBlock = (f.blockAlign - header) * 2 / f.channels + 1;
            // The announced count is optional: it is compared only when the chunk is long enough
            // and its extension size covers the field.
            if (p.size() >= 20 && U16(p, 16) >= 2 && U16(p, 18) != f.samplesPerBlock) {
                return FailFormat("IMA ADPCM block of " + std::to_string(U16(p, 18)) +
                                  " samples in " + std::to_string(f.blockAlign) + " bytes");
            }
            return f;
        }
        return FailFormat("format " + std::to_string(f.tag) + " (PCM and IMA ADPCM are read)");
    }

    bool DecodePcm(const WavFormat& f, std::string_view data, std::vector<int16_t>& out) {
        // Whole blocks only, which keeps the two-byte reads below inside the data and the channels
        // complete.
        if (data.size() % f.blockAlign != 0) {
            return Refuse("the \"data\" chunk ends inside a sample");
        }
        const size_t bytesPerSample = f.bitsPerSample / 8u;
        out.reserve(data.size() / bytesPerSample);
        for (size_t i = 0; i < data.size(); i += bytesPerSample) {
            if (bytesPerSample == 1) {
                // 8-bit PCM is unsigned with its centre at 128.
                out.push_back(static_cast<int16_t>((static_cast<uint8_t>(data[i]) - 128) * 256));
            } else {
                out.push_back(static_cast<int16_t>(U16(data, i)));
            }
        }
        return true;
    }

    bool DecodeImaAdpcm(const WavFormat& f, std::string_view data,
                        std::optional<uint32_t> factFrames, std::vector<int16_t>& out) {
        const size_t channels = f.channels;
        const size_t header = 4 * channels;
        std::array<ImaChannel, 2> state;
        // Each block's header resets the decoder state, so blocks decode independently. The last
        // block may be shorter than the rest, since substr stops at the end of the data.
        for (size_t block = 0; block < data.size(); block += f.blockAlign) {
            const std::string_view b = data.substr(block, f.blockAlign);
            if (b.size() <= header) {
                return Refuse("IMA ADPCM block " + std::to_string(block / f.blockAlign) +
                              " is cut short");
            }
            for (size_t c = 0; c < channels; ++c) {
                // The cast restores the sign: 0xFFFF is read as 65535 and must become -1.
                state[c].predictor = static_cast<int16_t>(U16(b, 4 * c));
                state[c].index = static_cast<uint8_t>(b[4 * c + 2]);
                // Must come before any Decode call, which looks up the step table with this index
                // unchecked.
                if (state[c].index > 88) {
                    return Refuse("IMA ADPCM block " + std::to_string(block / f.blockAlign) +
                                  " has step index " + std::to_string(state[c].index));
                }
            }
            const size_t start = out.size();
            // The predictor in each header is itself the block's first sample for that channel.
            for (size_t c = 0; c < channels; ++c) {
                out.push_back(static_cast<int16_t>(state[c].predictor));
            }
            // After the headers the channels take turns, 4 bytes (8 samples) each.
            const size_t groups = (b.size() - header) / header;
            // Makes room for the block up front, because the loops below fill one channel's 8
            // samples at a time into interleaved slots. Bytes of a short last block that do not
            // complete a group for every channel are left out.
            out.resize(start + channels * (1 + groups * 8));
            for (size_t g = 0; g < groups; ++g) {
                for (size_t c = 0; c < channels; ++c) {
                    // In stereo, group 1 of channel 1 starts at 8 + (1 * 2 + 1) * 4 = byte 20.
                    const size_t at = header + (g * channels + c) * 4;
                    for (size_t k = 0; k < 8; ++k) {
                        const auto byte = static_cast<uint8_t>(b[at + k / 2]);
                        // The low half of a byte comes first in time. Codes must be decoded in
                        // order, since each builds on the state left by the one before.
                        const unsigned code = (k % 2 == 0) ? (byte & 0x0Fu) : (byte >> 4);
                        out[start + channels * (1 + g * 8 + k) + c] = state[c].Decode(code);
                    }
                }
            }
        }
        // Encoders fill up the last block, so the "fact" count tells where the sound really ends:
        // 500 frames in a 505-sample mono block drop the last 5. A count above what was decoded is
        // refused.
        if (factFrames) {
            const size_t wanted = static_cast<size_t>(*factFrames) * channels;
            if (wanted > out.size()) {
                return Refuse("the \"data\" chunk holds " + std::to_string(out.size() / channels) +
                              " samples, the \"fact\" chunk " + std::to_string(*factFrames));
            }
            out.resize(wanted);
        }
        return true;
    }

    /* Records why the file is refused; false, so decoders can `return Refuse(...)`. */
    bool Refuse(const std::string& what) {
        if (_error != nullptr) {
            *_error = _name + ": " + what;
        }
        return false;
    }
    std::optional<AudioClip> Fail(const std::string& what) {
        Refuse(what);
        return std::nullopt;
    }
    std::optional<WavFormat> FailFormat(const std::string& what) {
        Refuse("unsupported sound: " + what);
        return std::nullopt;
    }

    std::string_view _bytes;
    const std::string& _name;
    std::string* _error;
};

}  // namespace

// The clip owns its samples, so the bytes may be released after the call.
std::optional<AudioClip> DecodeWav(std::string_view bytes, const std::string& name,
                                   std::string* error) {
    return WavDecoder(bytes, name, error).Decode();
}

std::optional<AudioClip> LoadAudioClip(const Resources& resources, const std::string& name,
                                       std::string* error) {
    std::optional<std::string> bytes = resources.LoadText(name);
    if (!bytes) {
        if (error != nullptr) {
            *error = name + ": not found";
        }
        return std::nullopt;
    }
    return DecodeWav(*bytes, name, error);
}

}  // namespace carlot::platform
