/*
 * Compares two pictures pixel by pixel and sums the result up in counts that the caller weighs
 * against its own limits. A pixel is first held against the same position in the other picture;
 * only when that fails are the positions around it searched, so the costlier search runs just
 * where the pictures disagree. The rest turns a result into text and saves both pictures for a
 * failure message.
 */
#include "tests/engine/gles2/support/PictureMatch.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>

#include "engine/backend/sdl/SdlImageCodec.h"

namespace enginetest {

namespace {

// The gap is that of the worst channel, not a sum: (10, 20, 30) against (12, 15, 30) gives 5. The
// subtraction is done in int, so a negative step survives until abs.
int channelDifference(const engine::Image& a, int ax, int ay, const engine::Image& b, int bx,
                      int by, bool withAlpha) {
    const engine::Color4B p = a.pixel(ax, ay);
    const engine::Color4B q = b.pixel(bx, by);
    int largest = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
    if (withAlpha) {
        largest = std::max(largest, std::abs(p.a - q.a));
    }
    return largest;
}

// The search runs one way: the pixel of the actual picture stays fixed and is looked for in the
// expected one. Swapping the two changes which pixels count as unmatched.
bool neighbourMatches(const engine::Image& expected, const engine::Image& actual, int x, int y,
                      int tolerance, bool withAlpha) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx;
            const int ny = y + dy;
            // Positions beyond the border are skipped rather than clamped, so a corner pixel has
            // only three neighbours to match.
            if (nx < 0 || ny < 0 || nx >= expected.width || ny >= expected.height) {
                continue;
            }
            if (channelDifference(actual, x, y, expected, nx, ny, withAlpha) <= tolerance) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

PictureMatch matchPictures(const engine::Image& expected, const engine::Image& actual,
                           int tolerance, bool withAlpha) {
    PictureMatch match;
    // Two empty pictures also count as differing in size, so a comparison of nothing cannot pass
    // as a match.
    match.sameSize = !expected.empty() && expected.width == actual.width &&
                     expected.height == actual.height;
    if (!match.sameSize) {
        return match;
    }
    // Widened before the multiplication, so the product is not computed in int.
    match.pixels = static_cast<long long>(expected.width) * expected.height;
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            const int difference = channelDifference(expected, x, y, actual, x, y, withAlpha);
            // The strict comparison keeps the first position, in row order, among equally large
            // differences.
            if (difference > match.largestDifference) {
                match.largestDifference = difference;
                match.largestAtX = x;
                match.largestAtY = y;
            }
            if (difference <= tolerance) {
                continue;
            }
            ++match.offPixels;
            if (!neighbourMatches(expected, actual, x, y, tolerance, withAlpha)) {
                // The old count is tested, so only the first unmatched pixel leaves its position.
                if (match.unmatched++ == 0) {
                    match.firstUnmatchedX = x;
                    match.firstUnmatchedY = y;
                }
            }
        }
    }
    return match;
}

std::ostream& operator<<(std::ostream& out, const PictureMatch& match) {
    if (!match.sameSize) {
        return out << "the pictures differ in size (or one is empty)";
    }
    out << match.offPixels << " of " << match.pixels << " pixels off (" << match.offShare() * 100.0
        << " %), " << match.unmatched << " with no matching neighbour";
    if (match.unmatched > 0) {
        out << " (the first at " << match.firstUnmatchedX << ", " << match.firstUnmatchedY << ")";
    }
    return out << "; the largest difference " << match.largestDifference << " at "
               << match.largestAtX << ", " << match.largestAtY;
}

std::string keepPicturesForLooking(const std::string& name, const engine::Image& expected,
                                   const engine::Image& actual) {
    engine::SdlImageCodec codec;
    std::string error;
    const std::string stem = "gles2-" + name;
    // The second picture is written only if the first was, so the error text belongs to the save
    // that failed.
    const bool kept = codec.savePng(expected, stem + "-software.png", error) &&
                      codec.savePng(actual, stem + "-gles2.png", error);
    return kept ? stem + "-{software,gles2}.png in the test's folder" : "not kept: " + error;
}

}  // namespace enginetest
