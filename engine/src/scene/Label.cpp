/*
 * Holds a piece of text and keeps the node's content size in step with it: the setters for text,
 * font and size end in remeasure. Drawing only queues a reference to the label with its transform.
 */
#include "engine/scene/Label.h"

#include "engine/base/Create.h"
#include "engine/scene/RenderQueue.h"

namespace engine {

namespace {
Label::Measurer gMeasurer;

// Without fonts (tests), a fair guess: average glyphs are about half as wide as high.
Size estimate(const Label& label) {
    // Size 20 and 4 bytes of text give 0.55 * 20 * 4 = 44 wide and 24 high.
    return {0.55f * label.fontSize() * static_cast<float>(label.text().size()),
            label.fontSize() * 1.2f};
}
} // namespace

Label* Label::create(const std::string& text, const std::string& font, float fontSize) {
    Label* label = createObject<Label>();
    if (!label)
        return nullptr;
    label->setAnchorPoint({0.5f, 0.5f});
    label->text_ = text;
    label->font_ = font;
    label->fontSize_ = fontSize;
    label->remeasure();
    return label;
}

void Label::setText(const std::string& text) {
    text_ = text;
    remeasure();
}

void Label::setFont(const std::string& font) {
    font_ = font;
    remeasure();
}

void Label::setFontSize(float size) {
    fontSize_ = size;
    remeasure();
}

void Label::setMeasurer(Measurer measurer) {
    // One measurer serves all labels. Setting it remeasures nothing, so existing labels keep their
    // size until their next setter call.
    gMeasurer = std::move(measurer);
}

void Label::remeasure() {
    setContentSize(gMeasurer ? gMeasurer(*this) : estimate(*this));
}

void Label::draw(RenderQueue& queue, const AffineTransform& world, float opacity) {
    if (text_.empty() || opacity <= 0.0f)
        return;
    queue.addText(globalZOrder(), this, world, opacity);
}

} // namespace engine
