/*
 * Shows multi-line text as a stack of engine labels, one per line, held as this node's children.
 * The child list is the only record of the lines, and every child is cast to a Label, so no other
 * kind of node may be added. Font, colour and opacity are stored here as well as passed to the
 * lines, so that setString can rebuild them with the current look. Lines are built before they are
 * laid out, because their positions depend on their measured heights.
 */
#include "widgets/MyLabel.h"

#include <cmath>

engine::RefPtr<MyLabel> MyLabel::createWithTTF(const std::string& text, const std::string& fontName,
                                               float fontSize, float interLineSize) {
    engine::RefPtr<MyLabel> label = engine::makeRef<MyLabel>();
    // The font and spacing must be set before the lines are built and laid out, since buildLines
    // and layoutLines read them from these fields.
    label->childFontSize_ = fontSize;
    label->interLineSize_ = interLineSize;
    label->childFontName_ = fontName;
    // The first lines keep the engine label's own colour and opacity (white, opaque), which
    // are also the values stored for later lines.
    label->buildLines(text, false);
    label->layoutLines();
    return label;
}

// Empty lines in the middle are kept, but a final newline adds none: "a\n\nb" gives "a", "" and
// "b", while "a\n" gives just "a". Empty text gives no lines.
std::vector<std::string> MyLabel::splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void MyLabel::setString(const std::string& text) {
    // The old lines have to go first, or layoutLines would stack the new ones beneath them.
    removeAllChildren(true);
    buildLines(text, true);
    layoutLines();
}

void MyLabel::buildLines(const std::string& text, bool tinted) {
    for (const std::string& line : splitLines(text)) {
        engine::RefPtr<engine::Label> label =
            engine::Label::createWithTTF(line, childFontName_, childFontSize_, {},
                                         engine::TextHAlignment::left, engine::TextVAlignment::top);
        // A line whose label could not be created is left out, so later lines move up and a
        // child's index can be lower than its line number in the text.
        if (!label) {
            continue;
        }
        if (tinted) {
            label->setColor(childColor_);
            label->setOpacity(childOpacity_);
        }
        addChild(label);
    }
}

void MyLabel::layoutLines() {
    // Whole points, cut toward zero after every line, so fractional heights never add up.
    int y = 0;
    forEachLine([&](engine::Label& line) {
        line.setPosition(0.0f, static_cast<float>(y));
        const float height = line.getBoundingBox().size.height;
        // With a height of 20.5 and a gap of 4, the lines sit at 0, -24 and -48: -24.5 is cut to
        // -24, then -48.5 to -48.
        y = static_cast<int>(std::trunc(static_cast<float>(y) - (height + interLineSize_)));
    });
}

// Takes every line to be as tall as the first and counts one gap fewer than there are lines: three
// lines of 20 with a gap of 4 give 3 * 24 - 4 = 68. Without the early return, an empty label would
// yield minus the gap.
float MyLabel::getHeight() const {
    const engine::Label* first = getLine(0);
    if (first == nullptr) {
        return 0.0f;
    }
    const float lineCount = static_cast<float>(getLineCount());
    return lineCount * (first->getBoundingBox().size.height + interLineSize_) - interLineSize_;
}

void MyLabel::setChildFontSize(float fontSize) {
    childFontSize_ = fontSize;
    forEachLine([&](engine::Label& line) { line.setFontSize(fontSize); });
}

void MyLabel::setChildFontName(const std::string& fontName) {
    childFontName_ = fontName;
    forEachLine([&](engine::Label& line) { line.setFontName(fontName); });
}

void MyLabel::setInterLineSize(float interLineSize) {
    interLineSize_ = interLineSize;
    // Changing the gap shifts every line after the first, so all positions are computed again.
    layoutLines();
}

void MyLabel::setOpacity(std::uint8_t opacity) {
    // Kept for buildLines, which applies it to the lines of a later setString; setColor does the
    // same with the colour.
    childOpacity_ = opacity;
    forEachLine([&](engine::Label& line) { line.setOpacity(opacity); });
}

void MyLabel::setColor(const engine::Color3B& color) {
    childColor_ = color;
    forEachLine([&](engine::Label& line) { line.setColor(color); });
}

void MyLabel::setHorizontalAlignment(engine::TextHAlignment alignment) {
    forEachLine([&](engine::Label& line) { line.setHorizontalAlignment(alignment); });
}

void MyLabel::setVerticalAlignment(engine::TextVAlignment alignment) {
    forEachLine([&](engine::Label& line) { line.setVerticalAlignment(alignment); });
}

void MyLabel::runChildAction(const engine::RefPtr<engine::Action>& action) {
    if (!action) {
        return;
    }
    // Each line runs its own clone, so that no action object is shared between lines.
    forEachLine([&](engine::Label& line) { line.runAction(action->clone()); });
}

void MyLabel::stopAllChildActions() {
    forEachLine([](engine::Label& line) { line.stopAllActions(); });
}

// An index past the end gives null, which getHeight relies on to detect an empty label. The cast
// is unchecked and holds only while all children are Labels.
engine::Label* MyLabel::getLine(std::size_t index) const {
    const auto& children = getChildren();
    return index < children.size() ? static_cast<engine::Label*>(children[index].get()) : nullptr;
}

// The body is visible in this source file only, so code elsewhere cannot instantiate it with a
// visitor of its own.
template <typename Visit>
void MyLabel::forEachLine(Visit visit) const {
    // A copy of the list: a line's own calls never reorder the children, but the list stays
    // valid whatever they do.
    const std::vector<engine::RefPtr<engine::Node>> lines = getChildren();
    for (const engine::RefPtr<engine::Node>& line : lines) {
        visit(static_cast<engine::Label&>(*line));
    }
}
