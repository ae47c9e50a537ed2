#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"

#include <initializer_list>

namespace engine {

class MenuItemImage;
class TouchOneByOneListener;
class Touch;

// Holds menu items and turns touches into item presses: a touch that begins
// on an enabled item claims it (and is swallowed); the item fires when the
// touch ends on it.
class Menu : public Layer {
public:
    static Menu* create(std::initializer_list<MenuItemImage*> items = {});
    bool init() override;

    void addItem(MenuItemImage* item);
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

private:
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled(Touch* touch);
    MenuItemImage* itemForTouch(Touch* touch) const;
    bool isShownOnScreen() const;

    bool enabled_ = true;
    MenuItemImage* selectedItem_ = nullptr; // one of our children, borrowed
};

} // namespace engine
