/*
 * Identifies a sound file from its first bytes and extracts the sample rate and, for an MP3, the
 * encoder delay and padding, without decoding audio. probeFile loads up to 8192 bytes from behind
 * a leading ID3v2 tag and passes them to probe, which skips a tag still at the front and picks the
 * Ogg or the MP3 parser by the "OggS" magic. Both parsers compare offsets with the data size
 * before they read, and return what they have found so far when the data ends early. An
 * unrecognised, empty or unreadable file thus gives a default result, not an error.
 */
#include "audio/AudioFileInfo.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>

namespace engine {

namespace {

constexpr std::size_t kHeadBytes = 8192;
constexpr std::size_t kId3HeaderBytes = 10;

// The cast keeps bytes from 0x80 up positive where char is signed; otherwise 0xff would become -1
// and spoil the shifts and masks. There is no bounds check here, so callers test the size first.
std::uint8_t byteAt(std::string_view data, std::size_t at) {
    return static_cast<std::uint8_t>(data[at]);
}

std::uint32_t bigEndian32(std::string_view data, std::size_t at) {
    return std::uint32_t{byteAt(data, at)} << 24 | std::uint32_t{byteAt(data, at + 1)} << 16 |
           std::uint32_t{byteAt(data, at + 2)} << 8 | std::uint32_t{byteAt(data, at + 3)};
}

std::uint32_t littleEndian32(std::string_view data, std::size_t at) {
    return std::uint32_t{byteAt(data, at)} | std::uint32_t{byteAt(data, at + 1)} << 8 |
           std::uint32_t{byteAt(data, at + 2)} << 16 | std::uint32_t{byteAt(data, at + 3)} << 24;
}

// Size of a leading ID3v2 tag (header, body and footer), 0 if there is none.
std::size_t id3Size(std::string_view data) {
    if (data.size() < kId3HeaderBytes || data.substr(0, 3) != "ID3")
        return 0;
    std::size_t body = 0;
    // Each size byte carries only 7 bits: 00 00 02 01 gives 2 * 128 + 1 = 257 bytes of body.
    for (std::size_t i = 6; i < 10; ++i)
        body = body << 7 | (byteAt(data, i) & 0x7f);
    const bool footer = (byteAt(data, 5) & 0x10) != 0;
    return kId3HeaderBytes + body + (footer ? kId3HeaderBytes : 0);
}

// An MPEG audio Layer III frame header at `at`.
struct FrameHeader {
    int version = 0; // 1 = MPEG-1, 2 = MPEG-2, 25 = MPEG-2.5
    int sampleRate = 0;
    bool mono = false;
    bool crc = false;
};

bool readFrameHeader(std::string_view data, std::size_t at, FrameHeader& out) {
    // `out` is written only once every check has passed, so a false return leaves it as it was.
    if (at + 4 > data.size())
        return false;
    const std::uint8_t b1 = byteAt(data, at + 1), b2 = byteAt(data, at + 2);
    if (byteAt(data, at) != 0xff || (b1 & 0xe0) != 0xe0)
        return false;
    const int versionBits = (b1 >> 3) & 3, layerBits = (b1 >> 1) & 3;
    const int bitrateIndex = b2 >> 4, rateIndex = (b2 >> 2) & 3;
    // Only Layer III passes; reserved versions and rates, free-format and invalid bitrates are
    // refused, which also weeds out chance sync patterns. Refusing rateIndex 3 keeps the lookup
    // below inside its three entries.
    if (versionBits == 1 || layerBits != 1 || bitrateIndex == 0 || bitrateIndex == 15 ||
        rateIndex == 3)
        return false;
    constexpr std::array<int, 3> kMpeg1Rates{44100, 48000, 32000};
    out.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
    // Lower versions halve or quarter the MPEG-1 rate: index 0 gives 44100, 22050 or 11025 Hz.
    out.sampleRate = kMpeg1Rates[static_cast<std::size_t>(rateIndex)] / (out.version == 1   ? 1
                                                                         : out.version == 2 ? 2
                                                                                            : 4);
    out.mono = (byteAt(data, at + 3) >> 6) == 3;
    // The bit is inverted: 0 means that a 2-byte CRC follows the header.
    out.crc = (b1 & 1) == 0;
    return true;
}

} // namespace

AudioFileInfo AudioFileInfo::probe(std::string_view head) {
    const std::size_t skip = id3Size(head);
    // Also covers empty input, where both sides are 0.
    if (skip >= head.size())
        return {};
    const std::string_view data = head.substr(skip);
    if (data.substr(0, 4) == "OggS")
        return probeOgg(data);
    return probeMp3(data);
}

AudioFileInfo AudioFileInfo::probeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string head(kHeadBytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(kId3HeaderBytes));
    const std::size_t skip = id3Size(std::string_view(head.data(), kId3HeaderBytes));
    in.clear(); // a file shorter than an ID3 header is still probed
    in.seekg(static_cast<std::streamoff>(skip));
    // Overwrites the header bytes read above; the resize then drops the zeros behind a short read,
    // so they are not parsed as audio. If the file did not open, nothing remains.
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return probe(head);
}

AudioFileInfo AudioFileInfo::probeMp3(std::string_view data) {
    AudioFileInfo info;
    FrameHeader frame;
    std::size_t at = 0;
    // Steps one byte at a time, since padding or other data may precede the first frame. The size
    // test after the loop tells a found header from data that ran out.
    while (at + 4 <= data.size() && !readFrameHeader(data, at, frame))
        ++at;
    if (at + 4 > data.size())
        return info;
    info.format = Format::Mp3;
    info.sampleRate = frame.sampleRate;

    // The Xing/Info tag sits in the first frame, right after the side information.
    const std::size_t sideInfo =
        frame.version == 1 ? (frame.mono ? 17 : 32) : (frame.mono ? 9 : 17);
    // For an MPEG-1 stereo frame at 0 without a CRC this is 4 + 32 = 36; with a CRC it is 38.
    const std::size_t tag = at + 4 + (frame.crc ? 2 : 0) + sideInfo;
    if (tag + 8 > data.size())
        return info;
    const std::string_view id = data.substr(tag, 4);
    if (id != "Xing" && id != "Info")
        return info;
    // Each flag bit announces an optional field, so the encoder block moves with them: with all
    // four set it starts at tag + 120.
    const std::uint32_t flags = bigEndian32(data, tag + 4);
    std::size_t lame = tag + 8;
    if (flags & 1)
        lame += 4; // frame count
    if (flags & 2)
        lame += 4; // byte count
    if (flags & 4)
        lame += 100; // seek table
    if (flags & 8)
        lame += 4; // quality
    // LAME writes "LAMEx.yy", FFmpeg "Lavc..."/"Lavf..." with the same layout.
    if (lame + 24 > data.size())
        return info;
    const std::string_view encoder = data.substr(lame, 4);
    if (encoder != "LAME" && encoder.substr(0, 3) != "Lav")
        return info;
    const std::uint8_t d0 = byteAt(data, lame + 21), d1 = byteAt(data, lame + 22),
                       d2 = byteAt(data, lame + 23);
    // Two 12-bit values share three bytes: 24 05 1c gives a delay of 0x240 = 576 and a padding of
    // 0x51c = 1308.
    info.encoderDelay = d0 << 4 | d1 >> 4;
    info.padding = (d1 & 0x0f) << 8 | d2;
    info.exactLength = true;
    return info;
}

AudioFileInfo AudioFileInfo::probeOgg(std::string_view data) {
    AudioFileInfo info;
    info.format = Format::Ogg;
    // The first page holds the Vorbis identification packet: 0x01 "vorbis",
    // version (4 bytes), channels (1), sample rate (4, little-endian).
    const std::size_t packet = data.find("\x01vorbis");
    // Without a complete identification packet the format is still Ogg, but the rate stays 0 and
    // exactLength false.
    if (packet == std::string_view::npos || packet + 16 > data.size())
        return info;
    info.sampleRate = static_cast<int>(littleEndian32(data, packet + 12));
    info.exactLength = true;
    return info;
}

} // namespace engine
