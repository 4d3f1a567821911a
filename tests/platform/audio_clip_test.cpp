/*
 * Decodes WAV files built in memory and compares the samples, or the reason for refusal, with
 * tables of cases. Small helpers assemble the bytes from the inside out: Put16 and Put32 write
 * numbers, Format, Pcm16 and ImaMonoBlock make payloads, Chunk wraps a payload and Riff wraps the
 * chunks. Each table entry thus differs from a valid file in one visible place. The last test goes
 * through the resource lookup instead of handing bytes to the decoder.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio_clip.h"
#include "platform/resources.h"

namespace carlot::platform {
namespace {

// Low byte first, as RIFF files store numbers: 1000 is 0x03E8 and becomes E8 03.
void Put16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}
// The low half goes first as well, so the four bytes are little-endian: 22050 is 0x5622 and
// becomes 22 56 00 00.
void Put32(std::string& out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<uint16_t>(v >> 16));
}
// The id must have four characters. The size field counts the payload without the padding byte
// that keeps chunks on even offsets: "abc" announces 3 bytes but takes up 4.
std::string Chunk(const std::string& id, const std::string& payload) {
    std::string out = id;
    Put32(out, static_cast<uint32_t>(payload.size()));
    out += payload;
    if (payload.size() % 2 != 0) {
        out += '\0';
    }
    return out;
}
std::string Riff(const std::string& chunks) {
    std::string out = "RIFF";
    // The RIFF size covers the four letters of "WAVE" and the chunks, but not the eight bytes of
    // "RIFF" and the size itself.
    Put32(out, static_cast<uint32_t>(4 + chunks.size()));
    return out + "WAVE" + chunks;
}

/* A "fmt " payload; `samplesPerBlock` > 0 adds the IMA ADPCM extension. */
std::string Format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t blockAlign,
                   uint16_t bits, uint16_t samplesPerBlock = 0) {
    std::string p;
    Put16(p, tag);
    Put16(p, channels);
    Put32(p, rate);
    // Bytes per second. For PCM a block is one frame, so 16-bit mono at 22050 Hz gives 22050 * 2 =
    // 44100.
    Put32(p, rate * blockAlign);
    Put16(p, blockAlign);
    Put16(p, bits);
    // The 2 is the length of the extension, which holds just the samples per block. The payload is
    // 16 bytes without it and 20 with it.
    if (samplesPerBlock > 0) {
        Put16(p, 2);
        Put16(p, samplesPerBlock);
    }
    return p;
}

std::string Pcm16(const std::vector<int16_t>& samples) {
    std::string p;
    for (int16_t s : samples) {
        // The cast keeps the two's complement bits: -5 becomes 0xFFFB and is stored as FB FF.
        Put16(p, static_cast<uint16_t>(s));
    }
    return p;
}

// Built from a range and not from a C string, so zero bytes are kept.
std::string Bytes(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// One mono IMA ADPCM block of 8 bytes: predictor 1000, step index 0, then the codes
// 7, 8, 3, C, 0, 0, 0, 0 (low nibble first).
std::string ImaMonoBlock() {
    std::string b;
    Put16(b, 1000);
    // Two header bytes, step index and reserved, then eight codes in four bytes. With the
    // predictor as first sample the block holds 9 samples. The first steps are 7, 16, 14 and 13,
    // so code 7 adds 0+7+3+1 = 11 (1011), code 8 takes off 16/8 = 2 (1009), code 3 adds 1+7+3 = 11
    // (1020) and code C takes off 1+13 = 14 (1006). The zero codes then add 2, 1, 1 and 1, up to
    // 1011.
    b += Bytes({0, 0, 0x87, 0xC3, 0x00, 0x00});
    return b;
}

// An input file and what it must decode to. The samples are interleaved, so a stereo case lists
// left and right in turn and has half as many frames as samples.
struct DecodeCase {
    const char* what;
    std::string file;
    int sampleRate;
    int channels;
    std::vector<int16_t> samples;
};

TEST(WavDecoderTest, DecodesPcmAndImaAdpcm) {
    // Left: the mono block's codes; right: predictor -500 and code 1 (one step up) throughout.
    std::string stereoBlock;
    // A stereo block starts with a 4-byte header per channel, then gives 4 bytes of codes to each
    // channel in turn: 8 + 8 = 16 bytes, the block size passed to Format below.
    Put16(stereoBlock, 1000);
    stereoBlock += Bytes({0, 0});
    Put16(stereoBlock, static_cast<uint16_t>(-500));
    // In the right channel code 1 at the smallest step, 7, adds 7/8 + 7/4 = 0 + 1 in whole
    // numbers. The step index cannot fall below 0, so the step stays and the channel climbs by one
    // from -500 to -492.
    stereoBlock += Bytes({0, 0, 0x87, 0xC3, 0, 0, 0x11, 0x11, 0x11, 0x11});
    std::string fact7;
    Put32(fact7, 7);

    // The extensible form: the real format is the start of the sub-format GUID at byte 24.
    std::string extensible = Format(0xFFFE, 1, 22050, 2, 16);
    // The extension is 22 bytes long: 2 for the valid bits, 4 for the speaker mask and 16 for the
    // GUID. After the 16 basic bytes and the length field that puts the GUID at 16 + 2 + 2 + 4 =
    // 24. Its first two bytes are the tag 1, PCM.
    Put16(extensible, 22);
    Put16(extensible, 16);
    Put32(extensible, 4);
    Put16(extensible, 1);
    extensible += Bytes({0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71});

    // Expected values follow from the inputs: an 8-bit byte b becomes (b - 128) * 256, so 255
    // gives 32512 and 0 gives -32768. In the fact case two blocks hold 18 samples, of which the
    // first 7 stay.
    const std::vector<DecodeCase> cases = {
        {"16-bit mono",
         Riff(Chunk("fmt ", Format(1, 1, 22050, 2, 16)) +
              Chunk("data", Pcm16({0, 32767, -32768, -5}))),
         22050,
         1,
         {0, 32767, -32768, -5}},
        {"8-bit mono is unsigned around 128",
         Riff(Chunk("fmt ", Format(1, 1, 11025, 1, 8)) + Chunk("data", Bytes({128, 255, 0, 129}))),
         11025,
         1,
         {0, 127 * 256, -128 * 256, 256}},
        {"16-bit stereo stays interleaved",
         Riff(Chunk("fmt ", Format(1, 2, 44100, 4, 16)) + Chunk("data", Pcm16({1, -1, 2, -2}))),
         44100,
         2,
         {1, -1, 2, -2}},
        {"chunks in any order, unknown chunks and odd sizes skipped",
         Riff(Chunk("LIST", "abc") + Chunk("data", Pcm16({7, 8})) +
              Chunk("fmt ", Format(1, 1, 8000, 2, 16))),
         8000,
         1,
         {7, 8}},
        {"16-bit mono in the extensible form",
         Riff(Chunk("fmt ", extensible) + Chunk("data", Pcm16({-7, 9}))),
         22050,
         1,
         {-7, 9}},
        {"IMA ADPCM mono block",
         Riff(Chunk("fmt ", Format(0x11, 1, 22050, 8, 4, 9)) + Chunk("data", ImaMonoBlock())),
         22050,
         1,
         {1000, 1011, 1009, 1020, 1006, 1008, 1009, 1010, 1011}},
        {"IMA ADPCM trimmed to the fact chunk's length",
         Riff(Chunk("fmt ", Format(0x11, 1, 22050, 8, 4, 9)) + Chunk("fact", fact7) +
              Chunk("data", ImaMonoBlock() + ImaMonoBlock())),
         22050,
         1,
         {1000, 1011, 1009, 1020, 1006, 1008, 1009}},
        {"IMA ADPCM stereo: the channels take turns by 4 bytes",
         Riff(Chunk("fmt ", Format(0x11, 2, 22050, 16, 4, 9)) + Chunk("data", stereoBlock)),
         22050,
         2,
         {1000, -500, 1011, -499, 1009, -498, 1020, -497, 1006, -496, 1008, -495, 1009, -494, 1010,
          -493, 1011, -492}},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto clip = DecodeWav(c.file, "sounds/test.wav", &error);
        // ASSERT leaves the whole test, not just this case, because the lines below dereference
        // the clip.
        ASSERT_TRUE(clip.has_value()) << error;
        EXPECT_EQ(clip->name, "sounds/test.wav");
        EXPECT_EQ(clip->sampleRate, c.sampleRate);
        EXPECT_EQ(clip->channels, c.channels);
        EXPECT_EQ(clip->samples, c.samples);
        // Frames count once per moment in time: the stereo ADPCM case has 18 samples and 9 frames.
        EXPECT_EQ(clip->FrameCount(), c.samples.size() / c.channels);
    }
}

// A file that must be refused. The reason is a fragment of the message, so a case can name the
// part that matters.
struct RefusalCase {
    const char* what;
    std::string file;
    const char* reason;
};

TEST(WavDecoderTest, RefusesBadFilesNamingThem) {
    const std::string fmt16 = Chunk("fmt ", Format(1, 1, 22050, 2, 16));
    // Four samples make 8 data bytes at the very end of the file, so dropping the last 3 bytes
    // leaves the 5 quoted in the "cut inside the data" case.
    const std::string good = Riff(fmt16 + Chunk("data", Pcm16({1, 2, 3, 4})));
    std::string badIndex = ImaMonoBlock();
    // Byte 2 of the block is the step index. The IMA step table has 89 entries, numbered 0 to 88,
    // so 89 is the first value out of range.
    badIndex[2] = static_cast<char>(89);
    std::string fact20;
    Put32(fact20, 20);

    // The AVI header is built with an explicit length of 12, otherwise the string would end at its
    // first zero byte. For the sample count mismatch: an 8-byte mono block has 4 bytes of codes,
    // so it holds 1 + 4 * 2 = 9 samples and not 12.
    const std::vector<RefusalCase> cases = {
        {"empty file", "", "not a RIFF WAVE file"},
        {"another RIFF kind", std::string("RIFF\x04\0\0\0AVI ", 12), "not a RIFF WAVE file"},
        {"cut inside the data", good.substr(0, good.size() - 3),
         "the \"data\" chunk is cut short (8 bytes announced, 5 left)"},
        {"no format", Riff(Chunk("data", Pcm16({1}))), "no \"fmt \" chunk"},
        {"no data", Riff(fmt16), "no \"data\" chunk"},
        {"short format", Riff(Chunk("fmt ", "abcd") + Chunk("data", "ab")),
         "the \"fmt \" chunk is too short"},
        {"float samples",
         Riff(Chunk("fmt ", Format(3, 1, 22050, 4, 32)) + Chunk("data", Pcm16({0, 0}))),
         "unsupported sound: format 3"},
        {"24-bit PCM", Riff(Chunk("fmt ", Format(1, 1, 22050, 3, 24)) + Chunk("data", "abc")),
         "unsupported sound: 24-bit PCM"},
        {"three channels",
         Riff(Chunk("fmt ", Format(1, 3, 22050, 6, 16)) + Chunk("data", Pcm16({0, 0, 0}))),
         "unsupported sound: 3 channels"},
        {"no sample rate", Riff(Chunk("fmt ", Format(1, 1, 0, 2, 16)) + Chunk("data", Pcm16({0}))),
         "unsupported sound: sample rate 0 Hz"},
        {"block size not the sample size",
         Riff(Chunk("fmt ", Format(1, 2, 22050, 2, 16)) + Chunk("data", Pcm16({0}))),
         "does not match the sample size"},
        {"data ends inside a stereo frame",
         Riff(Chunk("fmt ", Format(1, 2, 22050, 4, 16)) + Chunk("data", Pcm16({1, 2, 3}))),
         "the \"data\" chunk ends inside a sample"},
        {"no samples", Riff(fmt16 + Chunk("data", "")), "no samples"},
        {"ADPCM step index out of range",
         Riff(Chunk("fmt ", Format(0x11, 1, 22050, 8, 4, 9)) + Chunk("data", badIndex)),
         "IMA ADPCM block 0 has step index 89"},
        {"ADPCM block size that holds a different count",
         Riff(Chunk("fmt ", Format(0x11, 1, 22050, 8, 4, 12)) + Chunk("data", ImaMonoBlock())),
         "IMA ADPCM block of 12 samples in 8 bytes"},
        {"ADPCM shorter than its fact chunk",
         Riff(Chunk("fmt ", Format(0x11, 1, 22050, 8, 4, 9)) + Chunk("fact", fact20) +
              Chunk("data", ImaMonoBlock())),
         "holds 9 samples, the \"fact\" chunk 20"},
        {"ADPCM block cut to its header",
         Riff(Chunk("fmt ", Format(0x11, 1, 22050, 8, 4, 9)) +
              Chunk("data", ImaMonoBlock() + ImaMonoBlock().substr(0, 4))),
         "IMA ADPCM block 1 is cut short"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(DecodeWav(c.file, "sounds/bad.wav", &error).has_value());
        // Searching backwards from position 0 can match just at the start, so this checks that the
        // message begins with the file name.
        EXPECT_EQ(error.rfind("sounds/bad.wav: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(WavDecoderTest, LoadsFromTheDataFolderAndNamesAMissingFile) {
    // The folder does not exist, so the clip can come from nowhere but the override.
    Resources resources{"/nonexistent-carlot-data"};
    resources.Override("sounds/tick.wav",
                       Riff(Chunk("fmt ", Format(1, 1, 22050, 2, 16)) + Chunk("data", Pcm16({3}))));
    std::string error;
    auto clip = LoadAudioClip(resources, "sounds/tick.wav", &error);
    ASSERT_TRUE(clip.has_value()) << error;
    EXPECT_EQ(clip->samples, std::vector<int16_t>{3});
    EXPECT_DOUBLE_EQ(clip->Seconds(), 1.0 / 22050);

    // The error string is used again after a successful load; the comparison below is with the
    // full text, so nothing may be left over or added.
    EXPECT_FALSE(LoadAudioClip(resources, "sounds/none.wav", &error).has_value());
    EXPECT_EQ(error, "sounds/none.wav: not found");
}

}  // namespace
}  // namespace carlot::platform
