/*
 * Picks the painter for a manifest entry from the prefix of its source text, and passes drawings
 * to SvgRasterizer and discs to DiscPainter. Each check that fails sets the error, led by the
 * entry's name and manifest line, and returns an empty Surface, so callers test valid() on the
 * result.
 */
#include "tools/atlas/PictureRenderer.h"

#include <charconv>

#include "tools/atlas/DiscPainter.h"
#include "tools/atlas/SvgRasterizer.h"

namespace reversi::atlas {
namespace {

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// Joins the path without checking it; render() vets the name first, before it asks for the path.
std::string PictureRenderer::sourceFile(const PictureEntry& entry) const {
    if (startsWith(entry.source, "svg:")) {
        return sourceDirectory_ + "/svg/" + entry.source.substr(4);
    }
    return {};
}

Surface PictureRenderer::render(const PictureEntry& entry, std::string& error, int scale) const {
    const std::string where = entry.name + " (line " + std::to_string(entry.line) + "): ";
    if (startsWith(entry.source, "svg:")) {
        const std::string file = entry.source.substr(4);
        if (file.empty() || file.find("..") != std::string::npos || file[0] == '/') {
            error = where + "the drawing must be a file inside svg/";
            return {};
        }
        // The size goes over in points with the scale beside it, while DiscPainter below takes
        // pixels: 64 points at scale 2 becomes 128 there.
        Surface picture = SvgRasterizer::renderFile(sourceFile(entry), entry.widthPoints,
                                                    entry.heightPoints, error, scale);
        if (!picture.valid()) {
            error = where + error;
        }
        return picture;
    }
    const bool disc = startsWith(entry.source, "disc:") || startsWith(entry.source, "flip:");
    if (disc && entry.widthPoints != entry.heightPoints) {
        error = where + "a disc picture must be square";
        return {};
    }
    if (entry.source == "disc:black" || entry.source == "disc:white") {
        return DiscPainter::resting(entry.widthPoints * scale, entry.source == "disc:black"
                                                           ? DiscColour::black
                                                           : DiscColour::white);
    }
    if (startsWith(entry.source, "flip:b2w:") || startsWith(entry.source, "flip:w2b:")) {
        // Both prefixes are nine characters long, so "flip:b2w:7" leaves "7".
        const std::string number = entry.source.substr(9);
        int frame = -1;
        const auto parsed = std::from_chars(number.data(), number.data() + number.size(), frame);
        // The end pointer must reach the end of the text, or "7x" would pass as 7; an empty number
        // fails through the error code.
        if (parsed.ec != std::errc() || parsed.ptr != number.data() + number.size() || frame < 0 ||
            frame > 10) {
            error = where + "a flip frame number is 0..10";
            return {};
        }
        const bool blackToWhite = startsWith(entry.source, "flip:b2w:");
        // The colour is the one the flip starts from, and the frame becomes a fraction of the
        // turn: frame 7 gives 0.7.
        return DiscPainter::turning(entry.widthPoints * scale,
                                    blackToWhite ? DiscColour::black : DiscColour::white,
                                    frame / 10.0, blackToWhite);
    }
    error = where + "unknown source '" + entry.source + "'";
    return {};
}

}  // namespace reversi::atlas
