/*
 * Turns touches into presses of the image items added as children. A touch that begins on an item
 * marks it as selected, moving the finger shifts the selection, and lifting it activates whatever
 * is selected then. selectedItem_ carries that state between the touch handlers.
 */
#include "engine/scene/Menu.h"

#include "engine/base/Create.h"
#include "engine/director/SceneManager.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchOneByOneListener.h"
#include "engine/scene/MenuItemImage.h"

namespace engine {

Menu* Menu::create(std::initializer_list<MenuItemImage*> items) {
    Menu* menu = createObject<Menu>();
    if (!menu)
        return nullptr;
    for (MenuItemImage* item : items)
        menu->addItem(item);
    return menu;
}

bool Menu::init() {
    if (!Layer::init())
        return false;
    auto* listener = TouchOneByOneListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    listener->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    listener->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    listener->onTouchCancelled = [this](Touch* t, Event*) { onTouchCancelled(t); };
    SceneManager::instance().eventDispatcher().addEventListenerWithSceneGraphPriority(listener,
                                                                                      this);
    return true;
}

void Menu::addItem(MenuItemImage* item) {
    if (item)
        addChild(item);
}

// An ancestor's visibility flag does not change this node's own, so the whole parent chain has to
// be checked.
bool Menu::isShownOnScreen() const {
    for (const Node* n = this; n; n = n->parent())
        if (!n->isVisible())
            return false;
    return true;
}

MenuItemImage* Menu::itemForTouch(Touch* touch) const {
    // An item's boundingBox is in its parent's space, which is this menu's node space, so one
    // conversion serves all items.
    const Vec2 point = convertToNodeSpace(touch->location());
    // Topmost first: the last child drawn wins an overlap.
    for (auto it = children().rbegin(); it != children().rend(); ++it) {
        auto* item = dynamic_cast<MenuItemImage*>(it->get());
        if (item && item->isVisible() && item->isEnabled() &&
            item->boundingBox().containsPoint(point))
            return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // A set selectedItem_ means another touch is holding an item, so a second finger is refused.
    if (!enabled_ || !isShownOnScreen() || selectedItem_)
        return false;
    selectedItem_ = itemForTouch(touch);
    if (!selectedItem_)
        return false;
    selectedItem_->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    MenuItemImage* now = itemForTouch(touch);
    if (now == selectedItem_)
        return;
    if (selectedItem_)
        selectedItem_->unselected();
    // Off the items this becomes null, so lifting there activates nothing; sliding back onto an
    // item selects it again.
    selectedItem_ = now;
    if (selectedItem_)
        selectedItem_->selected();
}

void Menu::onTouchEnded(Touch* touch) {
    (void)touch;
    // The item's callback may remove this menu; the reference keeps it alive until the handler
    // returns.
    RefPtr<Menu> self(this);
    // The selection is cleared before activate, so the callback finds the menu ready for a new
    // touch.
    if (MenuItemImage* item = std::exchange(selectedItem_, nullptr)) {
        item->unselected();
        item->activate();
    }
}

void Menu::onTouchCancelled(Touch* touch) {
    (void)touch;
    if (MenuItemImage* item = std::exchange(selectedItem_, nullptr))
        item->unselected();
}

} // namespace engine
