#pragma once

#include <string>
#include <string_view>

namespace engine {

// What the head of a sound file says about how it will decode: the format,
// the sample rate, and whether the decoder can know the exact length.
// An MP3 carries its encoder delay and padding only in the LAME/Info header;
// without it the decoded stream keeps ~50 ms of codec delay and padding,
// which a loop plays at every seam. Ogg Vorbis always stores the exact length.
class AudioFileInfo {
public:
    enum class Format { Unknown, Mp3, Ogg };

    // `head`: the first bytes of the file (a few KB after any ID3v2 tag suffice).
    static AudioFileInfo probe(std::string_view head);
    // Reads the head of a file, skipping an ID3v2 tag of any size.
    static AudioFileInfo probeFile(const std::string& path);

    Format format = Format::Unknown;
    int sampleRate = 0;
    bool exactLength = false;
    // From the LAME header of an MP3, in samples at the file's rate.
    int encoderDelay = 0;
    int padding = 0;

private:
    static AudioFileInfo probeMp3(std::string_view data);
    static AudioFileInfo probeOgg(std::string_view data);
};

} // namespace engine
