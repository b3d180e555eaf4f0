#pragma once

#include <string>
#include <vector>

namespace engine {

// The picture sets: every picture and atlas of the resources folder may also be there drawn at
// two and three pixels a design point, under the same name in the folders "2x" and "3x". One set
// is chosen once at start, the one drawn nearest the screen's pixels per design point, and every
// picture is then looked up in it first (the 1x file answers for a picture the set lacks). Each
// picture knows its scale (an atlas from its index, a file from its set), so sizes in design
// points, and with them every layout, are the same in every set.
class PictureSets {
  public:
    // The largest texture side a set above 1x may need (the atlas tool packs within it).
    static constexpr int kTextureSideAbove1x = 4096;

    struct Found {
        std::string path;  // empty when there is no such picture
        float scale = 1.0f;
    };

    // Of the sets `available` (1 is always there), the one nearest `screenScale`; halfway
    // between two, the larger (drawn down rather than blurred up).
    static int nearest(float screenScale, const std::vector<int>& available);

    // Chooses among the sets present in the resources, for a screen of `screenScale` pixels a
    // design point on a device that takes textures of `maxTextureSide` pixels (0: no limit).
    // Logged once.
    static void choose(float screenScale, int maxTextureSide);
    // The chosen set's scale: 1 until one is chosen, and after reset().
    static int chosen();
    static void reset();

    // A picture, atlas index or atlas texture by its name, in the chosen set, else in the 1x set.
    static Found find(const std::string& name);
    // The folder of a set: "" for 1x, "2x", "3x".
    static std::string folderOf(int scale);
};

}  // namespace engine
