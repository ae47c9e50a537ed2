#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

#include <functional>
#include <string>

namespace engine {

class Sprite;

// A button with a normal and a pressed picture. The callback receives the
// item itself, so one handler can serve several items.
class MenuItemImage : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItemImage* create(const std::string& normal, const std::string& pressed,
                                 Callback callback);
    bool init(const std::string& normal, const std::string& pressed, Callback callback);

    // Replace a face; the content size follows the normal picture.
    void setNormalImage(const std::string& picture);
    void setSelectedImage(const std::string& picture);
    Sprite* normalImage() const { return normal_.get(); }
    Sprite* selectedImage() const { return selected_.get(); }

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return isSelected_; }
    void selected();
    void unselected();
    // Runs the callback (the menu calls this when a touch ends on the item).
    void activate();

private:
    // Made only through its own initialiser: the plain one stays out of reach.
    using Node::init;

    void showFace();

    RefPtr<Sprite> normal_;
    RefPtr<Sprite> selected_;
    Callback callback_;
    bool enabled_ = true;
    bool isSelected_ = false;
};

} // namespace engine
