#include "textures/PictureDecoder.h"

#include "engine/textures/PictureFixture.h"

#include <SDL.h>
#include <gmock/gmock.h>
#include <string>

namespace engine::test {
namespace {

using ::testing::HasSubstr;
using PictureDecoderTest = PictureFixture;

struct Decoded {
    PictureDecoder::Refusal why; // first: the surface's initialiser writes it
    SDL_Surface* surface = nullptr;
    Decoded(const Decoded&) = delete;
    explicit Decoded(const Bytes& bytes) : surface(PictureDecoder::decode(bytes, why)) {}
    ~Decoded() { SDL_FreeSurface(surface); }
};

// What the game ships and what the sample feed sends decode at their size.
TEST_F(PictureDecoderTest, OurPicturesDecodeAtTheirSize) {
    const struct {
        const char* file;
        int width, height;
    } pictures[] = {
        {"assets/menus/mainBg.png", 960, 640},
        {"tools/sample-feed/pictures/kitten-garden-landscape.jpg", 800, 450},
        {"tools/sample-feed/pictures/heart-hugs.jpg", 280, 280},
    };
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.file);
        const Decoded decoded(readFile(std::string(SNUGGLE_SOURCE_DIR) + "/" + picture.file));
        ASSERT_NE(decoded.surface, nullptr) << decoded.why.reason;
        EXPECT_EQ(decoded.surface->w, picture.width);
        EXPECT_EQ(decoded.surface->h, picture.height);
    }
}

// The header alone decides, before any pixel is allocated: the caps' edges,
// sizes no device could show, and the bytes that are not a picture we take.
TEST_F(PictureDecoderTest, HeadersOutsideTheCapsOrFormatsAreRefusedBeforeDecoding) {
    const Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
    const Bytes bmp = {'B', 'M', 0x46, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0};
    const Bytes png = pngHeader(10, 10);
    // The second finding of the fuzzer: a 4 KiB file whose IDAT announces 1 GiB.
    Bytes hugeChunk(png.begin(), png.end() - 12);
    hugeChunk.insert(hugeChunk.end(), {0x44, 0x52, 0x49, 0x20, 'I', 'D', 'A', 'T', 0x78, 0x9c});
    hugeChunk.resize(4096, 0x5a);
    Bytes stray = jpegHeader(10, 10);
    stray.insert(stray.begin() + 2, 0x00); // junk before the first segment
    const struct {
        const char* name;
        Bytes bytes;
        const char* refusal; // nullptr: the header passes
    } cases[] = {
        {"PNG at the side cap", pngHeader(4096, 1024), nullptr},
        {"PNG at the pixel cap", pngHeader(2048, 2048), nullptr},
        {"PNG one over a side", pngHeader(4097, 1), "over the cap"},
        {"PNG one row over the pixels", pngHeader(2048, 2049), "over the cap"},
        {"PNG of 2^31 a side", pngHeader(0x7fffffff, 0x7fffffff), "over the cap"},
        {"PNG of no width", pngHeader(0, 10), "a picture of 0 x 10"},
        {"PNG with a chunk past its end", hugeChunk, "chunk past its end"},
        {"PNG without its end chunk", Bytes(png.begin(), png.end() - 12), "cut short"},
        {"PNG cut in its header", Bytes(png.begin(), png.begin() + 20), "cut short"},
        {"JPEG at the cap", jpegHeader(2048, 2048), nullptr},
        {"progressive JPEG", jpegHeader(300, 200, 0xc2), nullptr},
        {"JPEG of 65535 a side", jpegHeader(65535, 65535), "over the cap"},
        {"progressive JPEG over the cap", jpegHeader(4096, 4096, 0xc2), "over the cap"},
        {"JPEG of height 0 (set later)", jpegHeader(100, 0), "a picture of 100 x 0"},
        {"JPEG with stray bytes", stray, "stray bytes"},
        {"JPEG cut before its frame", Bytes{0xff, 0xd8, 0xff, 0xe0, 0x00}, "cut short"},
        {"JPEG data before a frame", Bytes{0xff, 0xd8, 0xff, 0xda, 0x00, 0x08}, "frame header"},
        {"GIF", gif, "neither PNG nor JPEG"},
        {"BMP", bmp, "neither PNG nor JPEG"},
        {"nothing", Bytes{}, "neither PNG nor JPEG"},
        {"text", Bytes{'<', 'h', 't', 'm', 'l', '>'}, "neither PNG nor JPEG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PictureDecoder::Refusal why;
        const auto header = PictureDecoder::readHeader(c.bytes, why);
        if (!c.refusal) {
            EXPECT_TRUE(header.has_value()) << why.reason;
            continue;
        }
        EXPECT_FALSE(header.has_value());
        EXPECT_THAT(why.reason, HasSubstr(c.refusal));
        EXPECT_EQ(why.overCap, std::string(c.refusal) == "over the cap");
        const Decoded decoded(c.bytes);
        EXPECT_EQ(decoded.surface, nullptr);
        EXPECT_EQ(decoded.why.reason, why.reason);
    }
}

// Real files a few kilobytes long: at the cap they decode, one row more and
// they are refused, though the decoder would have taken them.
TEST_F(PictureDecoderTest, ARealPictureOverTheCapIsRefusedAndOneAtItDecodes) {
    for (const bool jpeg : {false, true}) {
        SCOPED_TRACE(jpeg ? "JPEG" : "PNG");
        const Decoded atCap(savedPicture(2048, 2048, jpeg));
        ASSERT_NE(atCap.surface, nullptr) << atCap.why.reason;
        EXPECT_EQ(atCap.surface->w, 2048);
        const Decoded overCap(savedPicture(2048, 2049, jpeg));
        EXPECT_EQ(overCap.surface, nullptr);
        EXPECT_THAT(overCap.why.reason, HasSubstr("2048 x 2049 pixels, over the cap"));
    }
}

// Damage after a good header reaches the decoder, which must fail cleanly.
TEST_F(PictureDecoderTest, DamageAfterAGoodHeaderFailsWithoutAPicture) {
    for (const bool jpeg : {false, true}) {
        SCOPED_TRACE(jpeg ? "JPEG" : "PNG");
        const Bytes good = savedPicture(64, 48, jpeg);
        Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
        Bytes scrambled = good;
        for (std::size_t i = 40; i < scrambled.size(); i += 7)
            scrambled[i] ^= 0x5a;
        for (const Bytes* bytes : {&cut, &scrambled}) {
            const Decoded decoded(*bytes);
            // libjpeg fills what is missing with grey and warns; a picture of
            // the header's size is all that may come back.
            if (decoded.surface) {
                EXPECT_EQ(decoded.surface->w, 64);
                EXPECT_EQ(decoded.surface->h, 48);
            } else {
                EXPECT_FALSE(decoded.why.reason.empty());
            }
        }
    }
}

// Found by the fuzzer: after its header, a 4 x 4 PNG announces a 1536-byte
// chunk and ends 50 bytes later. SDL_image's PNG reader ignored the short read
// and read the same chunk header again for ever; the chunks are now walked first.
TEST_F(PictureDecoderTest, APngEndingInsideAChunkIsRefusedInsteadOfLoopingForEver) {
    const Bytes cut = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
        0x52, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x08, 0x06, 0x00, 0x00, 0x00, 0xa9,
        0xf1, 0x9e, 0x7e, 0x00, 0x00, 0x06, 0x00, 0x62, 0x4b, 0x47, 0x44, 0x00, 0xff, 0x00, 0xff,
        0x00, 0xff, 0xa0, 0xbd, 0xa7, 0x93, 0x00, 0x00, 0x00, 0x0c, 0x49, 0x44, 0x41, 0x54, 0x08,
        0x99, 0x63, 0x60, 0xa0, 0x1c, 0x00, 0x00, 0x00, 0x44, 0x00, 0x01, 0x82, 0xfe, 0x65, 0x4b,
        0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
    };
    const Decoded decoded(cut);
    EXPECT_EQ(decoded.surface, nullptr);
    EXPECT_EQ(decoded.why.reason, "a PNG cut short or with a chunk past its end");
}

TEST_F(PictureDecoderTest, AFileLargerThanAnyPictureWithinTheCapIsNotRead) {
    const auto path = dir_ / "huge.png";
    writeFile(path, pngHeader(16, 16));
    std::filesystem::resize_file(path, PictureDecoder::kMaxFileBytes + 1);
    PictureDecoder::Refusal why;
    EXPECT_EQ(PictureDecoder::decodeFile(path.string(), why), nullptr);
    EXPECT_THAT(why.reason, HasSubstr("over the cap of 16777216"));
    EXPECT_TRUE(why.overCap);
    PictureDecoder::Refusal absent;
    EXPECT_EQ(PictureDecoder::decodeFile((dir_ / "absent.png").string(), absent), nullptr);
    EXPECT_EQ(absent.reason, "cannot be read");
}

} // namespace
} // namespace engine::test
