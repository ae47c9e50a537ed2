#include "promotion/PromotionPicture.h"

#include "engine/scene/Sprite.h"
#include "engine/textures/TextureCache.h"

namespace snugglevale {

using namespace engine;

bool showDownloadedPicture(Node* node, const std::string& path) {
    auto* sprite = dynamic_cast<Sprite*>(node);
    if (!sprite || path.empty())
        return false;
    Texture* picture = TextureCache::instance().addImage(path);
    if (!picture)
        return false;
    const Size designed = sprite->contentSize();
    sprite->setTexture(picture);
    // The card keeps the size it was laid out with, whatever size the feed's picture has: the
    // picture is stretched over that size. The scale is left alone, since the overlay's timeline
    // may drive it (a card popping in), and a fit made by scaling would be undone at its next key.
    if (designed.width > 0 && designed.height > 0)
        sprite->setContentSize(designed);
    return true;
}

} // namespace snugglevale
