#include "tools/atlas/AssetBuilder.h"

#include <vector>

#include "tools/atlas/AtlasPacker.h"
#include "tools/atlas/AtlasPlist.h"

namespace reversi::atlas {

std::string AssetBuilder::textureNameFor(const std::string& plistName) {
    return plistName.substr(0, plistName.size() - 6) + ".png";
}

bool AssetBuilder::build(const std::string& outputDirectory, std::string& error) const {
    for (const auto& atlas : manifest_.atlases()) {
        if (!buildAtlas(atlas, outputDirectory, error)) {
            return false;
        }
    }
    for (const PictureEntry* entry : manifest_.entriesFor("file")) {
        Surface picture = renderer_.render(*entry, error);
        if (!picture.valid() || !picture.writePng(outputDirectory + "/" + entry->name, error)) {
            return false;
        }
    }
    return true;
}

bool AssetBuilder::buildAtlas(const std::string& plistName, const std::string& outputDirectory,
                              std::string& error) const {
    const auto entries = manifest_.entriesFor(plistName);
    std::vector<Surface> pictures;
    std::vector<PixelRect> sizes;
    for (const PictureEntry* entry : entries) {
        Surface picture = renderer_.render(*entry, error);
        if (!picture.valid()) {
            return false;
        }
        if (!looseDirectory_.empty() &&
            !picture.writePng(looseDirectory_ + "/" + entry->name, error)) {
            return false;
        }
        sizes.push_back(PixelRect{0, 0, picture.width(), picture.height()});
        pictures.push_back(std::move(picture));
    }
    const auto packing = AtlasPacker::pack(sizes);
    if (!packing) {
        error = plistName + ": the pictures do not fit in one " +
                std::to_string(AtlasPacker::kMaxSide) + " x " +
                std::to_string(AtlasPacker::kMaxSide) + " texture";
        return false;
    }
    Surface texture(packing->textureWidth, packing->textureHeight);
    if (!texture.valid()) {
        error = plistName + ": no memory for the texture";
        return false;
    }
    AtlasPlist plist;
    plist.texture = textureNameFor(plistName);
    plist.width = packing->textureWidth;
    plist.height = packing->textureHeight;
    plist.scale = 1.0;
    {
        DrawingContext context(texture);
        cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const PixelRect& rect = packing->rects[i];
            cairo_set_source_surface(context, pictures[i].get(), rect.x, rect.y);
            cairo_rectangle(context, rect.x, rect.y, rect.width, rect.height);
            cairo_fill(context);
            plist.frames[entries[i]->name] = rect;
        }
    }
    return texture.writePng(outputDirectory + "/" + plist.texture, error) &&
           plist.write(outputDirectory + "/" + plistName, error) &&
           plist.writeJson(outputDirectory + "/" + AtlasPlist::jsonNameFor(plistName), error);
}

}  // namespace reversi::atlas
