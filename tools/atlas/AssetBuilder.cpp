/*
 * Renders the manifest's pictures once per scale and writes them as atlas textures with their
 * indexes, or as single PNGs. build makes each set's folder, buildSet goes through that set's
 * atlases and then its single files, and buildAtlas renders, packs, draws and writes one atlas.
 * Within buildAtlas an index stands for the same picture in the entries, the surfaces and the
 * sizes given to the packer, and the packed pages refer back to it. The first failure ends the
 * whole run with false, and files written before it stay on disk.
 */
#include "tools/atlas/AssetBuilder.h"

#include <filesystem>
#include <vector>

#include "tools/atlas/AtlasPacker.h"
#include "tools/atlas/AtlasPlist.h"

namespace reversi::atlas {

namespace {

// Draws a picture at its place in the atlas and copies its outermost pixels out into the
// border around it (cairo's pad extension), so that scaled drawing samples its own edge there.
void placeExtruded(cairo_t* context, const Surface& picture, const PixelRect& rect) {
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(picture.get());
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    // A pattern matrix maps atlas positions to picture positions, hence the minus signs: with
    // rect.x = 10, atlas column 10 reads picture column 0, and column 9 asks for -1, which the pad
    // extension answers with column 0.
    cairo_matrix_t toPicture;
    cairo_matrix_init_translate(&toPicture, -rect.x, -rect.y);
    cairo_pattern_set_matrix(pattern, &toPicture);
    cairo_set_source(context, pattern);
    constexpr int pad = AtlasPacker::kPadding;
    cairo_rectangle(context, rect.x - pad, rect.y - pad, rect.width + 2 * pad,
                    rect.height + 2 * pad);
    cairo_fill(context);
    // The context holds its own reference to the pattern, so this drops only the one taken at
    // creation.
    cairo_pattern_destroy(pattern);
}

}  // namespace

std::string AssetBuilder::textureNameFor(const std::string& plistName, std::size_t page) {
    // Cuts the length of ".plist" without checking the ending. Pages count from 0, but the first
    // number in a name is 2, given to page 1.
    const std::string stem = plistName.substr(0, plistName.size() - 6);
    return page == 0 ? stem + ".png" : stem + "-" + std::to_string(page + 1) + ".png";
}

std::string AssetBuilder::setFolder(int scale) {
    return scale == 1 ? std::string() : std::to_string(scale) + "x";
}

bool AssetBuilder::build(const std::string& outputDirectory, std::string& error) const {
    for (const int scale : kSetScales) {
        const std::string folder = setFolder(scale);
        const std::string directory =
            folder.empty() ? outputDirectory : outputDirectory + "/" + folder;
        // With an error code the call reports failure here instead of throwing; a folder that
        // already exists is no failure.
        std::error_code made;
        std::filesystem::create_directories(directory, made);
        if (made) {
            error = "cannot make " + directory + ": " + made.message();
            return false;
        }
        if (!buildSet(scale, directory, error)) {
            return false;
        }
    }
    return true;
}

bool AssetBuilder::buildSet(int scale, const std::string& directory, std::string& error) const {
    for (const auto& atlas : manifest_.atlases()) {
        if (!buildAtlas(atlas, scale, directory, error)) {
            return false;
        }
    }
    for (const PictureEntry* entry : manifest_.entriesFor("file")) {
        Surface picture = renderer_.render(*entry, error, scale);
        if (!picture.valid() || !picture.writePng(directory + "/" + entry->name, error)) {
            return false;
        }
    }
    return true;
}

bool AssetBuilder::buildAtlas(const std::string& plistName, int scale, const std::string& directory,
                              std::string& error) const {
    const auto entries = manifest_.entriesFor(plistName);
    std::vector<Surface> pictures;
    std::vector<PixelRect> sizes;
    for (const PictureEntry* entry : entries) {
        Surface picture = renderer_.render(*entry, error, scale);
        if (!picture.valid()) {
            return false;
        }
        // The sets share their picture names, so writing the larger ones here too would overwrite
        // the 1x files.
        if (scale == 1 && !looseDirectory_.empty() &&
            !picture.writePng(looseDirectory_ + "/" + entry->name, error)) {
            return false;
        }
        // The size must be taken before the move below hands the picture over.
        sizes.push_back(PixelRect{0, 0, picture.width(), picture.height()});
        pictures.push_back(std::move(picture));
    }
    const auto pages = AtlasPacker::packPages(sizes);
    if (!pages) {
        error = plistName + " (" + std::to_string(scale) + "x): a picture does not fit in a " +
                std::to_string(AtlasPacker::kMaxSide) + " x " +
                std::to_string(AtlasPacker::kMaxSide) + " texture";
        return false;
    }
    AtlasPlist plist;
    plist.texture = textureNameFor(plistName);
    plist.width = pages->front().packing.textureWidth;
    plist.height = pages->front().packing.textureHeight;
    plist.scale = scale;
    for (std::size_t p = 0; p < pages->size(); ++p) {
        const PackedPage& page = (*pages)[p];
        const std::string textureName = textureNameFor(plistName, p);
        Surface texture(page.packing.textureWidth, page.packing.textureHeight);
        if (!texture.valid()) {
            error = plistName + ": no memory for the texture " + textureName;
            return false;
        }
        {
            DrawingContext context(texture);
            // Replaces the texture's pixels, alpha included, instead of blending over them.
            cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
            for (std::size_t i = 0; i < page.pictures.size(); ++i) {
                const PixelRect& rect = page.packing.rects[i];
                const std::string& name = entries[page.pictures[i]]->name;
                placeExtruded(context, pictures[page.pictures[i]], rect);
                plist.frames[name] = rect;
                // Frames left out of frameTextures belong to plist.texture, the first page.
                if (p > 0) {
                    plist.frameTextures[name] = textureName;
                }
            }
        }
        if (!texture.writePng(directory + "/" + textureName, error)) {
            return false;
        }
    }
    // The indexes come last, once the textures they name are written; if the plist fails, the JSON
    // is not tried.
    return plist.write(directory + "/" + plistName, error) &&
           plist.writeJson(directory + "/" + AtlasPlist::jsonNameFor(plistName), error);
}

}  // namespace reversi::atlas
