#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color3B.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Node.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/TextAlignment.h"
#include "engine/actions/Action.h"

// A text of several lines, shown as a stack of one TTF label per line with a line spacing of
// its own. Lines break at line feeds only. Every line is centred horizontally on the label's
// origin: the first line's centre lies on the origin, the next ones go downwards, each
// `interLineSize` points further than its own height (the spacing may be negative).
class MyLabel : public engine::Node {
  public:
    // A label of `text` in `fontName` at `fontSize`. Lines that the font cannot set are left
    // out (logged by the engine); the label itself is always made.
    static engine::RefPtr<MyLabel> createWithTTF(const std::string& text,
                                                 const std::string& fontName, float fontSize,
                                                 float interLineSize);

    // Makes the lines again from `text`, with the stored font, size, colour and opacity.
    void setString(const std::string& text);

    // Lines × (height of the first line + spacing) − spacing; 0 without lines.
    float getHeight() const;

    // Given to every line; the lines keep their places until setString or setInterLineSize.
    void setChildFontSize(float fontSize);
    void setChildFontName(const std::string& fontName);
    // Stores the spacing and lays the lines out again.
    void setInterLineSize(float interLineSize);

    // Stored for the lines made later and given to every line now; the node's own opacity and
    // colour stay as they are.
    void setOpacity(std::uint8_t opacity) override;
    void setColor(const engine::Color3B& color) override;

    // Given to the lines there are now, keeping their other alignment; not stored.
    void setHorizontalAlignment(engine::TextHAlignment alignment);
    void setVerticalAlignment(engine::TextVAlignment alignment);

    // Every line runs its own copy of `action`; the label itself runs nothing.
    void runChildAction(const engine::RefPtr<engine::Action>& action);
    void stopAllChildActions();

    float getChildFontSize() const { return childFontSize_; }
    float getInterLineSize() const { return interLineSize_; }
    const std::string& getChildFontName() const { return childFontName_; }
    const engine::Color3B& getChildColor() const { return childColor_; }
    std::uint8_t getChildOpacity() const { return childOpacity_; }
    // The line labels, first line first.
    std::size_t getLineCount() const { return getChildrenCount(); }
    engine::Label* getLine(std::size_t index) const;

    // The lines of a text: cut at each line feed; no line for an empty text, and no empty last
    // line after a final line feed.
    static std::vector<std::string> splitLines(const std::string& text);

    MyLabel() = default;

  protected:
    ~MyLabel() override = default;

  private:
    // Makes one label per line of `text`, with the stored colour and opacity when `tinted`.
    void buildLines(const std::string& text, bool tinted);
    void layoutLines();
    template <typename Visit>
    void forEachLine(Visit visit) const;

    float childFontSize_ = 0.0f;
    float interLineSize_ = 0.0f;
    std::string childFontName_;
    engine::Color3B childColor_{255, 255, 255};
    std::uint8_t childOpacity_ = 255;
};
