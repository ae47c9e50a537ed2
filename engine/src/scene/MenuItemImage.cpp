/*
 * A button made of two child sprites, of which showFace leaves one visible according to the
 * pressed state. Its owner calls selected and unselected while a touch is under way and activate
 * to run the callback.
 */
#include "engine/scene/MenuItemImage.h"

#include "engine/base/Create.h"
#include "engine/scene/Sprite.h"

namespace engine {

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& pressed,
                                     Callback callback) {
    return createObject<MenuItemImage>(normal, pressed, std::move(callback));
}

bool MenuItemImage::init(const std::string& normal, const std::string& pressed, Callback callback) {
    setAnchorPoint({0.5f, 0.5f});
    callback_ = std::move(callback);
    setNormalImage(normal);
    setSelectedImage(pressed);
    return true;
}

void MenuItemImage::setNormalImage(const std::string& picture) {
    // The old sprite has to leave the children first, or it would stay in the tree beside its
    // replacement.
    if (normal_)
        normal_->removeFromParent();
    normal_ = Sprite::create(picture);
    normal_->setAnchorPoint({0, 0});
    addChild(normal_.get());
    // Only the normal picture sets the size, so the touch area stays the same while the pressed
    // face shows.
    setContentSize(normal_->contentSize());
    showFace();
}

void MenuItemImage::setSelectedImage(const std::string& picture) {
    if (selected_)
        selected_->removeFromParent();
    selected_ = Sprite::create(picture);
    selected_->setAnchorPoint({0, 0});
    addChild(selected_.get());
    showFace();
}

void MenuItemImage::selected() {
    isSelected_ = true;
    showFace();
}

void MenuItemImage::unselected() {
    isSelected_ = false;
    showFace();
}

void MenuItemImage::activate() {
    if (!enabled_ || !callback_)
        return;
    // Keep ourselves alive: the callback may remove the menu we are in.
    RefPtr<MenuItemImage> self(this);
    callback_(this);
}

void MenuItemImage::showFace() {
    // Without a loaded pressed picture the normal face stays visible, so the button does not
    // vanish under the finger.
    const bool pressedFace = isSelected_ && selected_ && selected_->texture();
    if (normal_)
        normal_->setVisible(!pressedFace);
    if (selected_)
        selected_->setVisible(pressedFace);
}

} // namespace engine
