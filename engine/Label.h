// Text: TTF labels (any font file; Japanese through the installed fallback font) and bitmap-font
// labels (BMFont text .fnt).
#pragma once

#include "Sprite.h"

namespace eng {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

class Label : public Node {
public:
    // fontFile is a bare name or path ("fonts/Kazesawa-Regular.ttf"); a font that cannot be found
    // falls back to the installed Japanese font (logged once). size in points.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float size,
                                const Size& dimensions = Size(), TextHAlign h = TextHAlign::Left,
                                TextVAlign v = TextVAlign::Top);
    // A missing or broken .fnt gives an empty label of zero size (logged once).
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlign h = TextHAlign::Left, float maxLineWidth = 0);
    static Label* create() { return makeRef<Label>(); }
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Text colour for TTF labels (multiplied with the node colour); default white.
    void setTextColor(const Color4B& c);
    const Color4B& getTextColor() const { return textColor_; }
    // Wrap width: lines break (at spaces, or between any two characters for Japanese) to fit.
    // 0 = no wrapping. Explicit "\n" always breaks.
    void setWidth(float w);
    float getWidth() const { return dimensions_.width; }
    void setDimensions(float w, float h);
    const Size& getDimensions() const { return dimensions_; }
    void setAlignment(TextHAlign h);
    void setAlignment(TextHAlign h, TextVAlign v);
    TextHAlign getHorizontalAlignment() const { return hAlign_; }
    void setLineHeight(float h);
    float getLineHeight() const;
    float getFontSize() const { return fontSize_; }
    bool isBMFont() const { return bmfont_; }
    void setSystemFontSize(float s);  // changes the TTF size
    void enableOutline(const Color4B& c, int width);
    void enableShadow(const Color4B& c = Color4B(0, 0, 0, 128), const Size& offset = Size(2, -2));
    void setBMFontScale(float s);

    // Per-letter access: every UTF-8 code point except "\n" has an index and a sprite, a child of
    // the label that can be shown, hidden, faded or moved; null outside the range.
    int getStringLength() const;  // code points, "\n" excluded
    Sprite* getLetter(int index);

    void draw(Renderer& r, const DrawState& state) override;
    void visit(Renderer& r, const DrawState& parentState) override;

    // Measured size of the laid-out text (same as the content size).
    Size measured() const { return getContentSize(); }

private:
    void relayout();
    struct Impl;
    std::shared_ptr<Impl> impl_;
    std::string text_;
    std::string font_;
    float fontSize_ = 12;
    bool bmfont_ = false;
    Size dimensions_;
    TextHAlign hAlign_ = TextHAlign::Left;
    TextVAlign vAlign_ = TextVAlign::Top;
    Color4B textColor_;
};

}  // namespace eng
