#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <initializer_list>
#include <iterator>
#include <stdlib.h>
#include <string>
#include <vector>

namespace engine::test {

using Bytes = std::vector<std::uint8_t>;

inline void appendBigEndian(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A PNG's signature and header chunk, then an empty end chunk (CRCs left at 0:
// only the size and the chunks' lengths matter before decoding).
inline Bytes pngHeader(std::uint32_t width, std::uint32_t height) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    appendBigEndian(out, 13, 4);
    out.insert(out.end(), {'I', 'H', 'D', 'R'});
    appendBigEndian(out, width, 4);
    appendBigEndian(out, height, 4);
    out.insert(out.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    out.insert(out.end(), {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0, 0, 0, 0});
    return out;
}

// A JPEG's start: SOI, a JFIF segment, then the frame header of `sof`.
inline Bytes jpegHeader(std::uint16_t width, std::uint16_t height, std::uint8_t sof = 0xc0) {
    Bytes out = {0xff, 0xd8, 0xff, 0xe0, 0x00, 0x10, 'J', 'F', 'I', 'F',
                 0,    1,    1,    0,    0,    1,    0,   1,   0,   0};
    out.insert(out.end(), {0xff, sof, 0x00, 0x11, 0x08});
    appendBigEndian(out, height, 2);
    appendBigEndian(out, width, 2);
    out.insert(out.end(), {3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
    return out;
}

inline Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// A fresh directory per test, where pictures are made with SDL_image's writers.
class PictureFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "snuggle-pictures-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // A real PNG (or JPEG) of one colour: a few kilobytes whatever its size.
    Bytes savedPicture(int width, int height, bool jpeg = false) const {
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        EXPECT_NE(surface, nullptr) << SDL_GetError();
        if (!surface)
            return {};
        SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 120, 80, 255));
        const auto path = dir_ / (jpeg ? "made.jpg" : "made.png");
        const int rc =
            jpeg ? IMG_SaveJPG(surface, path.c_str(), 90) : IMG_SavePNG(surface, path.c_str());
        SDL_FreeSurface(surface);
        EXPECT_EQ(rc, 0) << IMG_GetError();
        return readFile(path);
    }

    std::filesystem::path dir_;
};

} // namespace engine::test
