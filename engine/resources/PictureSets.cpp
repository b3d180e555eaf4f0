/*
 * Picks one picture scale for the process and looks pictures up in that scale's folder before the
 * plain one. choose gathers the sets whose folders exist, nearest picks among them, and the result
 * stays in the static behind chosenSet, which find reads at each call. Paths found before a new
 * choose or reset are not updated.
 */
#include "engine/resources/PictureSets.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"

namespace engine {

namespace {

constexpr int kSetScales[] = {1, 2, 3};

int& chosenSet() {
    static int scale = 1;
    return scale;
}

}  // namespace

int PictureSets::nearest(float screenScale, const std::vector<int>& available) {
    int best = 1;
    for (const int scale : available) {
        const float distance = std::fabs(static_cast<float>(scale) - screenScale);
        const float bestDistance = std::fabs(static_cast<float>(best) - screenScale);
        // At 1.5 with sets 1 and 2 both distances are 0.5, so the second test moves best from 1 to
        // 2.
        if (distance < bestDistance || (distance == bestDistance && scale > best)) {
            best = scale;
        }
    }
    return best;
}

void PictureSets::choose(float screenScale, int maxTextureSide) {
    std::vector<int> available{1};
    // Below the limit only set 1 stays available: a device limit of 2048 rules out 2x and 3x even
    // when their folders exist.
    const bool largeTextures = maxTextureSide <= 0 || maxTextureSide >= kTextureSideAbove1x;
    for (const int scale : kSetScales) {
        if (scale > 1 && largeTextures &&
            FileUtils::getInstance()->isFolderExist(folderOf(scale))) {
            available.push_back(scale);
        }
    }
    // With an infinite value all distances would be equal and the tie rule would pick the largest
    // set, so non-finite input gets 1.
    const int scale = std::isfinite(screenScale) ? nearest(screenScale, available) : 1;
    if (scale != chosenSet()) {
        log("PictureSets: the %dx pictures for a screen of %.2f pixels a point", scale,
            static_cast<double>(screenScale));
    }
    chosenSet() = scale;
}

int PictureSets::chosen() {
    return chosenSet();
}

void PictureSets::reset() {
    chosenSet() = 1;
}

PictureSets::Found PictureSets::find(const std::string& name) {
    const FileUtils* files = FileUtils::getInstance();
    const int scale = chosenSet();
    // The bare name is checked because a prefix would make an absolute name look relative. A
    // refused name drops to the plain lookup below, which logs it.
    if (scale > 1 && FileUtils::isSafeRelativeName(name)) {
        std::string inSet = files->fullPathForFilename(folderOf(scale) + "/" + name);
        if (!inSet.empty()) {
            return {std::move(inSet), static_cast<float>(scale)};
        }
    }
    return {files->fullPathForFilename(name), 1.0f};
}

std::string PictureSets::folderOf(int scale) {
    return scale == 1 ? std::string() : std::to_string(scale) + "x";
}

}  // namespace engine
