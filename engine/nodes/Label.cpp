/*
 * Shows text by measuring it in points, painting it white into a texture and drawing that texture
 * as one tinted quad. Changes to the text, font, size or dimensions go through layout(), which
 * splits and measures the lines, sets the content size and marks the texture stale. Nothing is
 * painted until draw() finds the texture stale or made for another screen scale, and then calls
 * rasterize(). That step relies on the lines and line height left by the last layout().
 */
#include "engine/nodes/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Director.h"
#include "engine/runtime/Engine.h"
#include "engine/resources/FontMap.h"
#include "engine/resources/FontRasterizer.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

// Rounds to the nearest whole pixel but never below 1: 12.4 points at scale 2 give 25, and 0.3 at
// scale 1 gives 1 instead of 0.
int pixelSizeFor(float fontSize, float scale) {
    return std::max(1, static_cast<int>(std::lround(fontSize * scale)));
}

// Keeps empty lines, so "a\n\nb" gives three lines and a final newline adds an empty one. An empty
// text still gives one empty line, so the result is never empty.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (true) {
        std::string::size_type end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Opens the font once to check it; the reason is logged with the font's name.
bool checkFont(const std::string& fontName, const std::string& path, float fontSize) {
    FontRasterizer* fonts = Engine::fontRasterizer();
    if (fonts == nullptr) {
        log("Label: no backend is running; font '%s' cannot be used", fontName.c_str());
        return false;
    }
    std::string error;
    if (!fonts->canOpen(path, pixelSizeFor(fontSize, 1.0f), error)) {
        log("Label: font '%s' (%s) cannot be opened: %s", fontName.c_str(), path.c_str(),
            error.c_str());
        return false;
    }
    return true;
}

}  // namespace

RefPtr<Label> Label::createWithTTF(const std::string& text, const std::string& fontName,
                                   float fontSize, Size dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment) {
    RefPtr<Label> label = makeRef<Label>();
    if (!label->initWithTTF(text, fontName, fontSize, dimensions, hAlignment, vAlignment)) {
        return nullptr;
    }
    return label;
}

bool Label::initWithTTF(const std::string& text, const std::string& fontName, float fontSize,
                        Size dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    // The negated comparison also refuses NaN, which fails every comparison; isfinite catches
    // infinity.
    if (!(fontSize > 0.0f) || !std::isfinite(fontSize)) {
        log("Label: font size %g for '%s' is not above 0", static_cast<double>(fontSize),
            fontName.c_str());
        return false;
    }
    std::string path = FontMap::getInstance()->resolve(fontName);
    if (path.empty()) {
        log("Label: font '%s' not found", fontName.c_str());
        return false;
    }
    if (!checkFont(fontName, path, fontSize)) {
        return false;
    }
    // The fields are set only after all checks have passed, and layout() comes last because it
    // reads them.
    setAnchorPoint({0.5f, 0.5f});
    text_ = text;
    fontName_ = fontName;
    fontPath_ = path;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    layout();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    layout();
}

bool Label::setFontName(const std::string& fontName) {
    if (fontName == fontName_) {
        return true;
    }
    std::string path = FontMap::getInstance()->resolve(fontName);
    if (path.empty()) {
        log("Label: font '%s' not found; the label keeps '%s'", fontName.c_str(),
            fontName_.c_str());
        return false;
    }
    // The new font is tested at the current size before anything is stored, so a failure leaves
    // the label as it was.
    if (!checkFont(fontName, path, fontSize_)) {
        return false;
    }
    fontName_ = fontName;
    fontPath_ = path;
    layout();
    return true;
}

void Label::setFontSize(float fontSize) {
    if (!(fontSize > 0.0f) || !std::isfinite(fontSize)) {
        log("Label: font size %g refused", static_cast<double>(fontSize));
        return;
    }
    if (fontSize != fontSize_) {
        fontSize_ = fontSize;
        layout();
    }
}

void Label::setDimensions(float width, float height) {
    // A 0 on either axis means that axis fits the text; negative values are treated as 0.
    dimensions_ = {std::max(0.0f, width), std::max(0.0f, height)};
    layout();
}

void Label::setHorizontalAlignment(TextHAlignment alignment) {
    if (alignment != hAlignment_) {
        hAlignment_ = alignment;
        // Alignment moves the lines only inside the box and leaves their measurements alone, so a
        // repaint is enough and layout() is not needed.
        textureDirty_ = true;
        Director::getInstance()->requestRedraw();
    }
}

void Label::setVerticalAlignment(TextVAlignment alignment) {
    if (alignment != vAlignment_) {
        vAlignment_ = alignment;
        textureDirty_ = true;
        Director::getInstance()->requestRedraw();
    }
}

// Measures at scale 1, where one font pixel counts as one point, so the content size does not
// depend on the screen. Without a rasterizer the widths and line height are 0, and only the given
// dimensions count.
void Label::layout() {
    lines_ = splitLines(text_);
    lineWidths_.clear();
    FontRasterizer* fonts = Engine::fontRasterizer();
    const int pixelSize = pixelSizeFor(fontSize_, 1.0f);
    lineHeight_ =
        fonts != nullptr ? static_cast<float>(fonts->lineHeight(fontPath_, pixelSize)) : 0.0f;
    const float limit = static_cast<float>(maxTextureSide);
    if (lineHeight_ > 0.0f && lineHeight_ * static_cast<float>(lines_.size()) > limit) {
        // Rounds down to whole lines: with a limit of 1000 and a line height of 30, 33 lines stay.
        // At least one is kept even if it alone is taller than the limit.
        const std::size_t kept =
            std::max<std::size_t>(1, static_cast<std::size_t>(limit / lineHeight_));
        log("Label: a text of %zu lines is taller than %d points; cut to its first %zu lines",
            lines_.size(), maxTextureSide, kept);
        lines_.resize(kept);
    }
    textWidth_ = 0.0f;
    for (std::string& line : lines_) {
        float width = fonts != nullptr && !line.empty()
                          ? static_cast<float>(fonts->lineWidth(fontPath_, pixelSize, line))
                          : 0.0f;
        if (width > limit) {
            const std::size_t bytes = line.size();
            // Only the copy in lines_ is shortened; text_ keeps the full string, so setString()
            // still compares against what the caller gave. A width above the limit can only come
            // from a rasterizer, so fonts is not null here.
            line.resize(fonts->fittingLength(fontPath_, pixelSize, line, maxTextureSide));
            log("Label: a line of %zu bytes is wider than %d points; cut to %zu bytes", bytes,
                maxTextureSide, line.size());
            width = line.empty() ? 0.0f
                                 : static_cast<float>(fonts->lineWidth(fontPath_, pixelSize, line));
        }
        lineWidths_.push_back(width);
        textWidth_ = std::max(textWidth_, width);
    }
    const float textHeight = lineHeight_ * static_cast<float>(lines_.size());
    // Each axis is decided separately: a fixed width with a height of 0 keeps that width and takes
    // its height from the lines.
    Size size{dimensions_.width > 0.0f ? dimensions_.width : textWidth_,
              dimensions_.height > 0.0f ? dimensions_.height : textHeight};
    setContentSize(size);
    textureDirty_ = true;
    Director::getInstance()->requestRedraw();
}

void Label::rasterize(float screenScale) {
    // Cleared before any early return, so a label that cannot be painted is not tried again on
    // every frame. rasterScale_ takes the screen's scale and not the reduced one below, since
    // draw() compares it with the screen's scale and would otherwise repaint an oversized label
    // each time.
    textureDirty_ = false;
    rasterScale_ = screenScale;
    texture_ = nullptr;
    FontRasterizer* fonts = Engine::fontRasterizer();
    const Size& size = getContentSize();
    // A label larger than the largest picture on this screen is drawn from a coarser one.
    const float limit = static_cast<float>(maxTextureSide);
    float scale = screenScale;
    if (size.width * scale > limit || size.height * scale > limit) {
        // The tighter axis decides: with a limit of 1000, a label of 800 x 100 points at scale 2
        // would need 1600 pixels, so the scale becomes min(1.25, 10) = 1.25.
        scale = std::min(limit / size.width, limit / size.height);
        log("Label: %g x %g points are more than a %d pixel picture holds at %g pixels a point; "
            "drawn at %g",
            static_cast<double>(size.width), static_cast<double>(size.height), maxTextureSide,
            static_cast<double>(screenScale), static_cast<double>(scale));
    }
    // Rounds up so that a fraction of a pixel at the edge is not lost; min holds the result to the
    // limit if the float product lands slightly above it.
    const int width = std::min(maxTextureSide, static_cast<int>(std::ceil(size.width * scale)));
    const int height = std::min(maxTextureSide, static_cast<int>(std::ceil(size.height * scale)));
    if (fonts == nullptr || width <= 0 || height <= 0) {
        return;
    }
    const int pixelSize = pixelSizeFor(fontSize_, scale);
    // Scales the measured line height instead of asking the font again at the new pixel size, so
    // the line spacing agrees with the layout.
    const float lineHeight = lineHeight_ * scale;
    const float blockHeight = lineHeight * static_cast<float>(lines_.size());
    float top = 0.0f;
    // With a height of 100 and a block of 60, the text starts at 20 when centred and at 40 at the
    // bottom. A block taller than the box gives a negative top, and the rows outside are skipped
    // below.
    if (vAlignment_ == TextVAlignment::center) {
        top = (static_cast<float>(height) - blockHeight) * 0.5f;
    } else if (vAlignment_ == TextVAlignment::bottom) {
        top = static_cast<float>(height) - blockHeight;
    }
    Image canvas(width, height);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].empty()) {
            continue;
        }
        Image line;
        // A line that cannot be rendered leaves a gap: the others keep their places because y0
        // comes from the line's index.
        if (!fonts->renderLine(fontPath_, pixelSize, lines_[i], line) || line.empty()) {
            continue;
        }
        float left = 0.0f;
        if (hAlignment_ == TextHAlignment::center) {
            left = (static_cast<float>(width) - static_cast<float>(line.width)) * 0.5f;
        } else if (hAlignment_ == TextHAlignment::right) {
            left = static_cast<float>(width) - static_cast<float>(line.width);
        }
        const int x0 = static_cast<int>(std::lround(left));
        const int y0 = static_cast<int>(std::lround(top + lineHeight * static_cast<float>(i)));
        for (int y = 0; y < line.height; ++y) {
            // Text may reach past the box, through fixed dimensions or rounding, so pixels outside
            // the canvas are skipped here and in the column loop.
            const int ty = y0 + y;
            if (ty < 0 || ty >= height) {
                continue;
            }
            for (int x = 0; x < line.width; ++x) {
                const int tx = x0 + x;
                if (tx < 0 || tx >= width) {
                    continue;
                }
                Color4B source = line.pixel(x, y);
                Color4B existing = canvas.pixel(tx, ty);
                // Glyphs are white; keep the stronger coverage where lines overlap.
                canvas.setPixel(tx, ty, Color4B(255, 255, 255, std::max(source.a, existing.a)));
            }
        }
    }
    texture_ = Texture2D::createWithImage(canvas);
}

// Drops only the picture; the lines and content size remain, and the next visible draw() paints it
// again.
void Label::releaseTexture() {
    texture_ = nullptr;
    textureDirty_ = true;
}

void Label::draw(Renderer& renderer, const AffineTransform& transform) {
    if (drawnOpacity() == 0 || text_.empty()) {
        return;
    }
    // Never paints below one pixel per point, even when the content scale is less than 1.
    const float scale = std::max(1.0f, Director::getInstance()->getContentScale());
    // Also repaints when the texture object exists but its handle is 0. A null texture alone does
    // not trigger a repaint, as rasterize() may have had nothing to paint.
    if (textureDirty_ || scale != rasterScale_ || (texture_ && texture_->handle() == 0)) {
        rasterize(scale);
    }
    if (!texture_) {
        return;
    }
    const Size& size = getContentSize();
    // The quad spans the content size in points whatever the texture's resolution, so a coarser
    // picture still fills the same area. Because the glyphs are white, the colour given here
    // becomes the text colour, and changing colour or opacity needs no repaint.
    renderer.addQuad(texture_->handle(), BlendMode::normal, transform,
                     Rect(0.0f, 0.0f, size.width, size.height), 0.0f, 0.0f, 1.0f, 1.0f,
                     Color4B(drawnColor(), drawnOpacity()));
}

}  // namespace engine
