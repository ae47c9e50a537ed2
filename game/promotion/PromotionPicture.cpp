#include "promotion/PromotionPicture.h"

#include "engine/scene/Sprite.h"
#include "engine/textures/TextureCache.h"

namespace snugglevale {

using namespace engine;

bool showDownloadedPicture(Node* node, const std::string& path) {
    auto* sprite = dynamic_cast<Sprite*>(node);
    if (!sprite || path.empty()) return false;
    Texture* picture = TextureCache::instance().addImage(path);
    if (!picture) return false;
    const Size designed = sprite->contentSize();
    const float baseX = sprite->scaleX(), baseY = sprite->scaleY();
    sprite->setTexture(picture);
    // The card keeps the size it was laid out with, whatever size the feed's picture has.
    const Size got = picture->contentSize();
    if (designed.width > 0 && designed.height > 0 && got.width > 0 && got.height > 0) {
        sprite->setScaleX(baseX * designed.width / got.width);
        sprite->setScaleY(baseY * designed.height / got.height);
    }
    return true;
}

} // namespace snugglevale
