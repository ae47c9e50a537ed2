#pragma once

#include "engine/files/AssetSource.h"

namespace engine {

// The assets inside the application package, read through SDL's file abstraction: on
// Android SDL_RWFromFile opens a relative path among the APK's assets (compressed or
// not), where no other file call reaches. Elsewhere the same code reads under `prefix`,
// which is how desktop runs and tests take this path (--asset-package DIR).
class AssetPackage : public AssetSource {
public:
    // A file larger than this is not one of ours; nothing that size is read into memory.
    static constexpr long long kMaxFileBytes = 256ll << 20;

    // `prefix` goes before every path as it is: empty for the APK's own assets.
    explicit AssetPackage(std::string prefix) : prefix_(std::move(prefix)) {}

    std::optional<std::string> read(const std::string& path) const override;
    std::optional<std::string> folder() const override { return std::nullopt; }

private:
    std::string prefix_;
};

} // namespace engine
