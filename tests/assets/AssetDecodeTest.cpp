// Every shipped picture decodes at the size the art table gives it, and every
// sound decodes; effects stay short.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The committed assets: what the build copies into bin/assets and the game ships.
const fs::path kAssets = fs::path(SNUGGLE_SOURCE_DIR) / "assets";

struct PictureRow {
    std::string asset;
    int width = 0;
    int height = 0;
};

// tools/art/pictures.tsv and tools/art/pictures/*.tsv: "asset source width height"
// rows, '#' comments.
std::vector<PictureRow> pictureTable() {
    const fs::path art = fs::path(SNUGGLE_SOURCE_DIR) / "tools/art";
    std::vector<fs::path> tables{art / "pictures.tsv"};
    if (fs::is_directory(art / "pictures"))
        for (const auto& entry : fs::directory_iterator(art / "pictures"))
            if (entry.path().extension() == ".tsv")
                tables.push_back(entry.path());
    std::vector<PictureRow> rows;
    for (const fs::path& table : tables) {
        std::ifstream in(table);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#')
                continue;
            std::istringstream fields(line);
            PictureRow row;
            std::string source;
            if (fields >> row.asset >> source >> row.width >> row.height)
                rows.push_back(row);
        }
    }
    return rows;
}

std::vector<fs::path> filesEndingIn(const std::string& extension) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(kAssets))
        if (entry.is_regular_file() && entry.path().extension() == extension)
            files.push_back(entry.path());
    return files;
}

} // namespace

TEST(AssetDecodeTest, EveryPictureOfTheArtTableDecodesAtItsSize) {
    const auto rows = pictureTable();
    ASSERT_GT(rows.size(), 20u);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.asset);
        SDL_Surface* picture = IMG_Load((kAssets / row.asset).c_str());
        ASSERT_NE(picture, nullptr) << IMG_GetError();
        EXPECT_EQ(picture->w, row.width);
        EXPECT_EQ(picture->h, row.height);
        SDL_FreeSurface(picture);
    }
}

TEST(AssetDecodeTest, EveryShippedPngDecodes) {
    for (const auto& file : filesEndingIn(".png")) {
        SDL_Surface* picture = IMG_Load(file.c_str());
        EXPECT_NE(picture, nullptr) << file << ": " << IMG_GetError();
        if (picture)
            SDL_FreeSurface(picture);
    }
}

TEST(AssetDecodeTest, EverySoundDecodesAndEffectsAreShort) {
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError(); // SDL_AUDIODRIVER=dummy in ctest
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    const auto sounds = filesEndingIn(".mp3");
    ASSERT_GT(sounds.size(), 10u);
    for (const auto& file : sounds) {
        SCOPED_TRACE(file.string());
        Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        const double seconds = chunk->alen / (44100.0 * 2 * 2);
        EXPECT_GT(seconds, 0.03);
        // The music loops (the menus' tune, the playground's dance and the goodnight
        // lullaby); everything else is an effect a child hears over the scene.
        if (file.filename() != "bg.mp3" && file.filename() != "music.mp3" &&
            file.filename() != "lullaby.mp3") {
            EXPECT_LT(seconds, 1.8);
        }
        Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
