/*
 * Checks what AudioFileInfo reads from sound files and from bytes in memory: the format, the
 * sample rate, and the delay and padding that make the exact length known.
 */
#include "audio/AudioFileInfo.h"

#include "engine/audio/AudioTestSupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace engine {
namespace {

using Format = AudioFileInfo::Format;

// Gives an empty string when the file cannot be opened.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(AudioFileInfo, ReadsFormatRateAndGaplessHeader) {
    struct Case {
        const char* file;
        Format format;
        int rate;
        bool exact;
        int delay, padding;
    };
    // Delay and padding as lame reports them: 21 frames of 1152 samples hold
    // 576 + 22050 + 1566 samples.
    const Case cases[] = {
        {"loop.mp3", Format::Mp3, 44100, true, 576, 1566},
        {"loop-untagged.mp3", Format::Mp3, 44100, false, 0, 0},
        {"loop-32k.mp3", Format::Mp3, 32000, true, 576, 704},
        {"loop.ogg", Format::Ogg, 44100, true, 0, 0},
        {"not-audio.mp3", Format::Unknown, 0, false, 0, 0},
        {"no-such-file.mp3", Format::Unknown, 0, false, 0, 0},
    };
    // The 32 kHz row adds up the same way: 15 frames of 1152 samples hold 576 + 16000 + 704
    // samples. Without the header the format and rate are still found, but the length is not
    // exact. Bad and missing files both give Unknown with zeros.
    for (const Case& c : cases) {
        const AudioFileInfo info = AudioFileInfo::probeFile(test::audioFile(c.file));
        EXPECT_EQ(info.format, c.format) << c.file;
        EXPECT_EQ(info.sampleRate, c.rate) << c.file;
        EXPECT_EQ(info.exactLength, c.exact) << c.file;
        EXPECT_EQ(info.encoderDelay, c.delay) << c.file;
        EXPECT_EQ(info.padding, c.padding) << c.file;
    }
}

TEST(AudioFileInfo, SkipsAnId3TagBeforeTheFirstFrame) {
    // ID3v2.4 header with a syncsafe size of 300 bytes (2 * 128 + 44), then a
    // body that holds a false frame sync the probe must not take for audio.
    std::string tagged("ID3\x04\x00\x00\x00\x00\x02\x2c", 10);
    // The explicit length of 10 above keeps the header's zero bytes, which would otherwise end the
    // string early.
    tagged += std::string(300, '\xff');
    tagged += readAll(test::audioFile("loop.mp3"));

    const AudioFileInfo fromBytes = AudioFileInfo::probe(tagged);
    EXPECT_EQ(fromBytes.format, Format::Mp3);
    EXPECT_TRUE(fromBytes.exactLength);
    // The padding of the plain loop.mp3 shows that the probe reached the real first frame behind
    // the tag.
    EXPECT_EQ(fromBytes.padding, 1566);

    const std::string path = ::testing::TempDir() + "tagged.mp3";
    // The stream is a temporary, so it is flushed and closed before probeFile opens the path.
    std::ofstream(path, std::ios::binary) << tagged;
    EXPECT_EQ(AudioFileInfo::probeFile(path).padding, 1566);
}

} // namespace
} // namespace engine
