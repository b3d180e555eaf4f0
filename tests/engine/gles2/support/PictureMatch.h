#pragma once

#include <iosfwd>
#include <string>

#include "engine/resources/Image.h"

namespace enginetest {

// How far two renderers' pictures of the same frame lie apart. Two rasterizers round blends
// and filter pictures a little differently (the software renderer blends in 8-bit steps, GL in
// floating point) and may put a triangle's edge one pixel over, or sample a turned picture at
// the nearest texel where GL filters it: a pixel matches when its channels lie within the
// tolerance of the other picture's pixel, or of one of that pixel's eight neighbours.
struct PictureMatch {
    bool sameSize = false;
    long long pixels = 0;
    // Pixels whose channels differ by more than the tolerance from the same pixel.
    long long offPixels = 0;
    // Of these, the ones no neighbour in the other picture matches either.
    long long unmatched = 0;
    int largestDifference = 0;
    int largestAtX = 0;
    int largestAtY = 0;
    int firstUnmatchedX = -1;
    int firstUnmatchedY = -1;

    double offShare() const { return share(offPixels); }
    double unmatchedShare() const { return share(unmatched); }
    double share(long long count) const {
        return pixels > 0 ? static_cast<double>(count) / static_cast<double>(pixels) : 0.0;
    }
};

// `withAlpha`: the alpha channel counts too (targets); a screen's is ignored.
PictureMatch matchPictures(const engine::Image& expected, const engine::Image& actual,
                           int tolerance, bool withAlpha);

std::ostream& operator<<(std::ostream& out, const PictureMatch& match);

// Writes both pictures beside the test's output for a look when a comparison fails; returns
// where they went.
std::string keepPicturesForLooking(const std::string& name, const engine::Image& expected,
                                   const engine::Image& actual);

}  // namespace enginetest
