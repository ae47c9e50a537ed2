#pragma once

#include "engine/scene/Node.h"

#include <functional>
#include <string>

namespace engine {

// A line of text in a font of the assets. The renderer rasterises it; the
// content size comes from the measurer the runtime installs (an estimate
// until then, so layout code works in tests without fonts).
class Label : public Node {
public:
    static Label* create(const std::string& text, const std::string& font, float fontSize);
    bool init() override { return true; }

    void setText(const std::string& text);
    const std::string& text() const { return text_; }
    void setFont(const std::string& font);
    const std::string& font() const { return font_; }
    void setFontSize(float size);
    float fontSize() const { return fontSize_; }
    void setTextColor(Color4B color) { textColor_ = color; }
    Color4B textColor() const { return textColor_; }

    using Measurer = std::function<Size(const Label&)>;
    static void setMeasurer(Measurer measurer);

    void draw(RenderQueue& queue, const AffineTransform& world, float opacity) override;

private:
    void remeasure();

    std::string text_;
    std::string font_;
    float fontSize_ = 24.0f;
    Color4B textColor_{255, 255, 255, 255};
};

} // namespace engine
