// Strips for checking a character's animations by eye: boots the runtime
// headless, loads a node-tree file, plays each animation once and draws a few
// of its frames side by side into one PNG (frame numbers under the cells, the
// rest pose's ground line across them), so a person can see at a glance
// whether the parts stay together, turn about the right points and come back
// to rest.
//
//   snuggle_strips --file Armatures/puppy.csb [--animation NAME] [--frames 8]
//                  [--scale 0.5] [--columns 8] [--out docs/strips] [--assets DIR]
//                  [--show NODE[=PICTURE]]... [--name SUFFIX]
//
// Without --animation every animation of the file is drawn, one PNG each,
// named <file's base name>[-SUFFIX]-<animation>.png. --show makes a node that
// the game fades in or dresses later visible and opaque (with a stand-in
// picture), to see that it moves with its bone.

#include "engine/director/SceneManager.h"
#include "engine/files/FileSystem.h"
#include "engine/nodetree/NodeTreeLoader.h"
#include "engine/nodetree/Timeline.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Harness.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "nodetree/CborDecoder.h"
#include "nodetree/DocumentReader.h"
#include "nodetree/FormatError.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace fs = std::filesystem;
using namespace engine;

namespace {

constexpr Size kDesign{960, 640};
constexpr float kGround = 130;                   // where the character stands, design units
constexpr float kMargin = 40;                    // room round its frame for parts that swing out
constexpr float kCaption = 36;                   // the frame number's band under each cell
constexpr Color4B kBackdrop{252, 235, 211, 255}; // sand, as the scenes' warm backgrounds
constexpr Color4B kLine{107, 74, 58, 90};        // cocoa, faint

struct Options {
    std::string file;
    std::string animation;
    int frames = 8;
    float scale = 0.5f;
    int columns = 8;
    std::string out = "docs/strips";
    std::string assets;
    std::vector<std::string> show; // "name" or "name=picture"
    std::string suffix;
};

struct Range {
    std::string name;
    int start = 0;
    int end = 0;
};

int usage() {
    std::fprintf(stderr, "usage: snuggle_strips --file NAME.csb [--animation NAME] [--frames N]\n"
                         "                      [--scale S] [--columns N] [--out DIR] "
                         "[--assets DIR]\n"
                         "                      [--show NODE[=PICTURE]]... [--name SUFFIX]\n");
    return 2;
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return false;
        const std::string value = argv[++i];
        if (arg == "--file")
            o.file = value;
        else if (arg == "--animation")
            o.animation = value;
        else if (arg == "--frames")
            o.frames = std::stoi(value);
        else if (arg == "--scale")
            o.scale = std::stof(value);
        else if (arg == "--columns")
            o.columns = std::stoi(value);
        else if (arg == "--out")
            o.out = value;
        else if (arg == "--assets")
            o.assets = value;
        else if (arg == "--show")
            o.show.push_back(value);
        else if (arg == "--name")
            o.suffix = value;
        else
            return false;
    }
    return !o.file.empty() && o.frames >= 2 && o.scale > 0.05f && o.scale <= 2 && o.columns >= 1;
}

// The animations and their frame ranges, read from the compiled file (the
// Timeline only answers whether a name exists).
std::vector<Range> animationsOf(const std::string& file) {
    std::vector<Range> ranges;
    const auto bytes = FileSystem::instance().readFile(file);
    if (!bytes)
        return ranges;
    try {
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
        const auto document = nodetree::readDocument(nodetree::decodeCbor({data, bytes->size()}));
        if (document.timeline)
            for (const auto& a : document.timeline->animations)
                ranges.push_back({a.name, a.start, a.end});
    } catch (const nodetree::FormatError& e) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), e.what());
    }
    return ranges;
}

// The stage: a warm backdrop, the character standing on a faint ground line,
// a caption under it.
class StripApp : public Application {
public:
    StripApp(std::string file, std::vector<std::string> show)
        : file_(std::move(file)), show_(std::move(show)) {}

    bool applicationDidFinishLaunching() override {
        Scene* scene = Scene::create();
        scene->addChild(ColorLayer::create(kBackdrop));
        root_ = NodeTreeLoader::load(file_);
        root_->setPosition(kDesign.width / 2, kGround);
        scene->addChild(root_, 1);
        const Rect box = root_->boundingBox();
        ColorLayer* ground = ColorLayer::create(kLine);
        ground->setContentSize({box.size.width + 2 * kMargin, 2});
        ground->setPosition(box.origin.x - kMargin, kGround - 1);
        scene->addChild(ground, 2);
        caption_ = Label::create(" ", "fonts/Andika-Regular.ttf", 28);
        caption_->setTextColor({107, 74, 58, 255});
        caption_->setPosition(kDesign.width / 2, box.origin.y - kMargin - kCaption / 2);
        scene->addChild(caption_, 3);
        for (const std::string& item : show_)
            reveal(item);
        timeline_ = NodeTreeLoader::loadTimeline(file_);
        root_->runAction(timeline_);
        timeline_->gotoFrameAndPause(0);
        SceneManager::instance().runWithScene(scene);
        return true;
    }

    Node* root() const { return root_; }
    Timeline* timeline() const { return timeline_; }
    Label* caption() const { return caption_; }

private:
    void reveal(const std::string& item) {
        const auto equals = item.find('=');
        Node* node = root_->findDescendant(item.substr(0, equals));
        if (!node) {
            std::fprintf(stderr, "%s: no node %s\n", file_.c_str(), item.c_str());
            return;
        }
        node->setVisible(true);
        node->setOpacity(255);
        if (auto* sprite = dynamic_cast<Sprite*>(node); sprite && equals != std::string::npos)
            sprite->setTexture(item.substr(equals + 1));
    }

    // Owned by the scene (the timeline by the root's actions) until the harness shuts down.
    std::string file_;
    std::vector<std::string> show_;
    Node* root_ = nullptr;
    Timeline* timeline_ = nullptr;
    Label* caption_ = nullptr;
};

// The cell each frame is cut from, in window pixels (y down).
SDL_Rect cellRect(const Rect& box, float scale) {
    const float left = box.origin.x - kMargin;
    const float top = box.origin.y + box.size.height + kMargin;
    const float bottom = box.origin.y - kMargin - kCaption;
    return {static_cast<int>(std::floor(left * scale)),
            static_cast<int>(std::floor((kDesign.height - top) * scale)),
            static_cast<int>(std::ceil((box.size.width + 2 * kMargin) * scale)),
            static_cast<int>(std::ceil((top - bottom) * scale))};
}

// The frames to show: evenly spread from first to last, on the even offsets
// that 1/30 s game frames reach.
std::vector<int> sampleFrames(const Range& range, int count) {
    std::vector<int> frames;
    const int length = range.end - range.start;
    for (int i = 0; i < count; ++i) {
        int offset = static_cast<int>(std::lround(double(i) * length / (count - 1)));
        offset -= offset % 2;
        if (i == count - 1)
            offset = length;
        frames.push_back(range.start + offset);
    }
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    return frames;
}

// The strip with a palette of its 256 commonest colours (every other colour
// takes the nearest of them): the pictures are flat fills and their soft
// edges, so this looks the same and the file is a few times smaller.
SDL_Surface* withPalette(SDL_Surface* rgba) {
    auto pixel = [&](int x, int y) {
        const auto* p = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
    };
    std::unordered_map<std::uint32_t, std::size_t> counts;
    for (int y = 0; y < rgba->h; ++y)
        for (int x = 0; x < rgba->w; ++x)
            ++counts[pixel(x, y)];
    std::vector<std::pair<std::size_t, std::uint32_t>> byCount;
    for (const auto& [colour, count] : counts)
        byCount.emplace_back(count, colour);
    std::sort(byCount.begin(), byCount.end(), std::greater<>());
    byCount.resize(std::min<std::size_t>(byCount.size(), 256));

    SDL_Surface* out =
        SDL_CreateRGBSurfaceWithFormat(0, rgba->w, rgba->h, 8, SDL_PIXELFORMAT_INDEX8);
    if (!out)
        return nullptr;
    std::vector<SDL_Color> colours;
    for (const auto& entry : byCount)
        colours.push_back({std::uint8_t(entry.second >> 16), std::uint8_t(entry.second >> 8),
                           std::uint8_t(entry.second), 255});
    SDL_SetPaletteColors(out->format->palette, colours.data(), 0, static_cast<int>(colours.size()));
    std::unordered_map<std::uint32_t, std::uint8_t> index;
    auto nearest = [&](std::uint32_t colour) {
        const auto [it, fresh] = index.try_emplace(colour, 0);
        if (!fresh)
            return it->second;
        int best = INT32_MAX;
        for (std::size_t i = 0; i < colours.size(); ++i) {
            const int dr = int(colour >> 16 & 255) - colours[i].r;
            const int dg = int(colour >> 8 & 255) - colours[i].g;
            const int db = int(colour & 255) - colours[i].b;
            if (const int d = dr * dr + dg * dg + db * db; d < best) {
                best = d;
                it->second = static_cast<std::uint8_t>(i);
            }
        }
        return it->second;
    };
    for (int y = 0; y < rgba->h; ++y)
        for (int x = 0; x < rgba->w; ++x)
            static_cast<std::uint8_t*>(out->pixels)[y * out->pitch + x] = nearest(pixel(x, y));
    return out;
}

bool drawStrip(Harness& harness, StripApp& app, const Range& range, const Options& o,
               const fs::path& scratch, const fs::path& outPath) {
    const std::vector<int> frames = sampleFrames(range, o.frames);
    // A tree bigger than the stage is cut to what the window shows.
    const SDL_Rect window{0, 0, static_cast<int>(std::lround(kDesign.width * o.scale)),
                          static_cast<int>(std::lround(kDesign.height * o.scale))};
    const SDL_Rect wanted = cellRect(app.root()->boundingBox(), o.scale);
    SDL_Rect cell;
    if (!SDL_IntersectRect(&wanted, &window, &cell))
        return false;
    const int columns = std::min<int>(o.columns, static_cast<int>(frames.size()));
    const int rows = (static_cast<int>(frames.size()) + columns - 1) / columns;
    constexpr int kGap = 2;
    SDL_Surface* strip =
        SDL_CreateRGBSurfaceWithFormat(0, columns * (cell.w + kGap) - kGap,
                                       rows * (cell.h + kGap) - kGap, 32, SDL_PIXELFORMAT_RGBA32);
    if (!strip)
        return false;
    SDL_FillRect(strip, nullptr, SDL_MapRGBA(strip->format, 107, 74, 58, 255));

    app.timeline()->play(range.name, false);
    bool ok = true;
    for (std::size_t i = 0; i < frames.size() && ok; ++i) {
        // Time moves the way the game moves it: one 1/30 s frame after another.
        while (app.timeline()->currentFrame() < frames[i] && app.timeline()->isPlaying())
            harness.advanceFrames(1);
        app.caption()->setText(range.name + "  " + std::to_string(app.timeline()->currentFrame()));
        const fs::path shot = scratch / "frame.png";
        SDL_Surface* picture = nullptr;
        ok = harness.shot(shot.string()) && (picture = IMG_Load(shot.string().c_str()));
        if (!ok)
            break;
        SDL_Rect from = cell;
        SDL_Rect to{static_cast<int>(i % columns) * (cell.w + kGap),
                    static_cast<int>(i / columns) * (cell.h + kGap), cell.w, cell.h};
        SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
        ok = SDL_BlitSurface(picture, &from, strip, &to) == 0;
        SDL_FreeSurface(picture);
    }
    SDL_Surface* small = ok ? withPalette(strip) : nullptr;
    ok = small && IMG_SavePNG(small, outPath.string().c_str()) == 0;
    SDL_FreeSurface(small);
    SDL_FreeSurface(strip);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    try {
        if (!parse(argc, argv, o))
            return usage();
    } catch (const std::exception&) { // a number that is not one
        return usage();
    }

    const fs::path scratch =
        fs::temp_directory_path() / ("snuggle-strips-" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    fs::create_directories(o.out);

    StripApp app(o.file, o.show);
    Harness harness;
    HarnessOptions options;
    options.assetRoot = o.assets;
    options.windowWidth = static_cast<int>(std::lround(kDesign.width * o.scale));
    options.windowHeight = static_cast<int>(std::lround(kDesign.height * o.scale));
    if (!harness.boot(app, options)) {
        std::fprintf(stderr, "cannot boot: %s\n", harness.lastError().c_str());
        return 1;
    }

    std::vector<Range> ranges = animationsOf(o.file);
    if (!o.animation.empty())
        std::erase_if(ranges, [&](const Range& r) { return r.name != o.animation; });
    if (ranges.empty()) {
        std::fprintf(stderr, "%s: no animation %s\n", o.file.c_str(), o.animation.c_str());
        harness.shutdown();
        return 1;
    }

    const std::string base =
        fs::path(o.file).stem().string() + (o.suffix.empty() ? "" : "-" + o.suffix);
    int status = 0;
    for (const Range& range : ranges) {
        const fs::path outPath = fs::path(o.out) / (base + "-" + range.name + ".png");
        if (drawStrip(harness, app, range, o, scratch, outPath)) {
            std::printf("%s (%s, frames %d to %d)\n", outPath.string().c_str(), range.name.c_str(),
                        range.start, range.end);
        } else {
            std::fprintf(stderr, "%s: could not draw %s\n", o.file.c_str(), range.name.c_str());
            status = 1;
        }
    }
    harness.shutdown();
    std::error_code ec;
    fs::remove_all(scratch, ec);
    return status;
}
