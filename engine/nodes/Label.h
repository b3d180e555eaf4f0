#pragma once

#include <string>
#include <vector>

#include "engine/nodes/Node.h"
#include "engine/nodes/TextAlignment.h"
#include "engine/resources/Texture2D.h"

namespace engine {

// Text set in a TTF/OTF font. The font is named as the program names it ("HelveticaNeue.ttf")
// and found through the font map. Lines break at line feeds only. Without dimensions the
// content size is the text's size (an empty text is one empty line high); with dimensions,
// the text is aligned inside them. The glyphs are white, tinted by the node's colour and
// faded by its opacity. Anchor at the centre.
class Label : public Node {
  public:
    // Null (logged, naming the font) when the font cannot be found or opened, or the size is
    // not above 0.
    static RefPtr<Label> createWithTTF(const std::string& text, const std::string& fontName,
                                       float fontSize, Size dimensions = {},
                                       TextHAlignment hAlignment = TextHAlignment::left,
                                       TextVAlignment vAlignment = TextVAlignment::top);

    bool initWithTTF(const std::string& text, const std::string& fontName, float fontSize,
                     Size dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // False (logged, font unchanged) when the font cannot be used.
    bool setFontName(const std::string& fontName);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float fontSize);
    float getFontSize() const { return fontSize_; }
    // (0, 0): the text's own size.
    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }
    // Height of one line in points.
    float getLineHeight() const { return lineHeight_; }

    // The label's picture is at most this many pixels a side, and its text at most this many
    // points: longer lines are cut and lines beyond are dropped (logged); a label drawn
    // larger than the limit on a dense screen is drawn from a coarser picture.
    static constexpr int maxTextureSide = 4096;

    // Lets the label's picture go; it is made again when the label is next drawn. For a label
    // that leaves the screen for a while.
    void releaseTexture();

    void draw(Renderer& renderer, const AffineTransform& transform) override;

  private:
    void layout();
    void rasterize(float screenScale);

    std::string text_;
    std::string fontName_;
    std::string fontPath_;
    float fontSize_ = 12.0f;
    Size dimensions_;
    TextHAlignment hAlignment_ = TextHAlignment::left;
    TextVAlignment vAlignment_ = TextVAlignment::top;

    std::vector<std::string> lines_;
    std::vector<float> lineWidths_;
    float lineHeight_ = 0.0f;
    float textWidth_ = 0.0f;

    RefPtr<Texture2D> texture_;
    bool textureDirty_ = true;
    float rasterScale_ = 0.0f;
};

}  // namespace engine
