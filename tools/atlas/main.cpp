// reversi-atlas: makes the game's pictures and atlases, and review sheets of them.
//
//   reversi-atlas build  --manifest FILE --sources DIR --out DIR [--loose DIR]
//   reversi-atlas sheets --manifest FILE --resources DIR --out DIR
//   reversi-atlas icon   --svg FILE --size PIXELS --out FILE.png
#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "tools/atlas/AssetBuilder.h"
#include "tools/atlas/AtlasPlist.h"
#include "tools/atlas/ContactSheet.h"
#include "tools/atlas/Manifest.h"
#include "tools/atlas/PictureRenderer.h"
#include "tools/atlas/SvgRasterizer.h"

namespace {

using reversi::atlas::AssetBuilder;
using reversi::atlas::AtlasPlist;
using reversi::atlas::ContactSheet;
using reversi::atlas::Manifest;
using reversi::atlas::PictureRenderer;
using reversi::atlas::Surface;

// Returns the exit status for failure, so that callers can report and leave in one statement.
int fail(const std::string& message) {
    std::fprintf(stderr, "reversi-atlas: %s\n", message.c_str());
    return 1;
}

// Copies one rectangle of a texture into a picture of its own. If the frame can't be created it
// comes back invalid, with no message.
Surface cutFrame(const Surface& texture, const reversi::atlas::PixelRect& rect) {
    Surface frame(rect.width, rect.height);
    if (frame.valid()) {
        reversi::atlas::DrawingContext cr(frame);
        // The texture is shifted back by the frame's position: for a rectangle at (100, 40),
        // texture pixel (100, 40) lands on (0, 0), and the frame's edges clip the rest.
        cairo_set_source_surface(cr, texture.get(), -rect.x, -rect.y);
        // SOURCE replaces the pixels together with their alpha instead of blending them over the
        // empty frame.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
    }
    return frame;
}

// Drops the directory and the last extension, so "board.plist" gives "board".
std::string stem(const std::string& name) {
    return std::filesystem::path(name).stem().string();
}

// Works from finished plists and textures under the resources directory, not from the drawings, so
// those must exist first. Writes one sheet for each atlas and one for the pictures loaded as
// files, and stops at the first problem, leaving the sheets already written in place.
int writeSheets(const Manifest& manifest, const std::string& resources, const std::string& out) {
    std::string error;
    std::filesystem::create_directories(out);
    for (const auto& plistName : manifest.atlases()) {
        const auto atlas = AtlasPlist::read(resources + "/" + plistName, error);
        if (!atlas) {
            return fail(error);
        }
        // Textures read so far for this atlas, by file name, so that frames sharing a texture
        // decode its PNG once.
        std::map<std::string, Surface> textures;
        ContactSheet sheet(plistName + "  (" + std::to_string(atlas->width) + " x " +
                           std::to_string(atlas->height) + " texture)");
        for (const auto* entry : manifest.entriesFor(plistName)) {
            // The manifest decides what is looked up: an entry without a frame is an error, while
            // a frame that no entry names goes unnoticed.
            const auto found = atlas->frames.find(entry->name);
            if (found == atlas->frames.end()) {
                return fail(plistName + " has no frame " + entry->name);
            }
            const std::string& textureName = atlas->textureOf(entry->name);
            if (textures.count(textureName) == 0) {
                textures[textureName] = Surface::readPng(resources + "/" + textureName, error);
            }
            // A failed read is stored as an empty Surface, so this test catches it, and the error
            // still holds the reason.
            if (!textures[textureName].valid()) {
                return fail(error);
            }
            sheet.add(entry->name, cutFrame(textures[textureName], found->second));
        }
        if (!sheet.render().writePng(out + "/" + stem(plistName) + ".png", error)) {
            return fail(error);
        }
    }
    ContactSheet files("pictures loaded as files");
    for (const auto* entry : manifest.entriesFor("file")) {
        Surface picture = Surface::readPng(resources + "/" + entry->name, error);
        if (!picture.valid()) {
            return fail(error);
        }
        files.add(entry->name, std::move(picture));
    }
    if (!files.render().writePng(out + "/file_pictures.png", error)) {
        return fail(error);
    }
    return 0;
}

// One square icon of the web page, the drawing scaled to the size asked for.
int writeIcon(const std::string& svg, const std::string& size, const std::string& out) {
    int pixels = 0;
    try {
        pixels = std::stoi(size);
    } catch (const std::exception&) {
        // Text that is missing, isn't a number or overflows an int ends up as 0, which the range
        // test below refuses with the usage message.
        pixels = 0;
    }
    if (svg.empty() || out.empty() || pixels < 16 || pixels > 4096) {
        return fail("icon needs --svg FILE, --size PIXELS (16 to 4096) and --out FILE.png");
    }
    std::string error;
    // The scaled variant is used because one drawing serves several icon sizes; renderFile would
    // refuse every size but the drawing's own.
    const Surface icon = reversi::atlas::SvgRasterizer::renderFileScaled(svg, pixels, pixels, error);
    if (!icon.valid() || !icon.writePng(out, error)) {
        return fail(error);
    }
    return 0;
}

}  // namespace

// Under the leak checker of the sanitizer builds: fontconfig, which librsvg reaches through Pango
// for the titles of the launch pictures, keeps its configuration until the process ends.
extern "C" const char* __lsan_default_suppressions() {
    // The sanitizer runtime finds this function by its unmangled name, hence the C linkage. Each
    // suppression takes a line of its own, as a kind and a pattern.
    return "leak:libfontconfig.so\n";
}

int main(int argc, char** argv) {
    if (argc < 2) {
        return fail("usage: reversi-atlas build|sheets --manifest FILE ... | icon --svg FILE ...");
    }
    const std::string mode = argv[1];
    std::map<std::string, std::string> options;
    // Options are read as name and value pairs. A last name without a value is dropped, and when a
    // name is repeated the later value wins.
    for (int i = 2; i + 1 < argc; i += 2) {
        options[argv[i]] = argv[i + 1];
    }
    if (mode == "icon") {
        // Indexing the map yields an empty string for an option that wasn't given, which the
        // checks treat as missing. This mode is handled before the manifest is loaded because it
        // needs none.
        return writeIcon(options["--svg"], options["--size"], options["--out"]);
    }
    std::string error;
    const auto manifest = Manifest::load(options["--manifest"], error);
    if (!manifest) {
        return fail(error);
    }
    if (mode == "build") {
        if (options["--sources"].empty() || options["--out"].empty()) {
            return fail("build needs --sources DIR and --out DIR");
        }
        std::filesystem::create_directories(options["--out"]);
        const PictureRenderer renderer(options["--sources"]);
        // The builder is given both the manifest and the renderer, and both stay alive in this
        // scope until build() has returned.
        AssetBuilder builder(*manifest, renderer);
        // Loose output is optional; its directory is created and handed over before build() runs.
        if (!options["--loose"].empty()) {
            std::filesystem::create_directories(options["--loose"]);
            builder.setLooseDirectory(options["--loose"]);
        }
        if (!builder.build(options["--out"], error)) {
            return fail(error);
        }
        return 0;
    }
    if (mode == "sheets") {
        if (options["--resources"].empty() || options["--out"].empty()) {
            return fail("sheets needs --resources DIR and --out DIR");
        }
        return writeSheets(*manifest, options["--resources"], options["--out"]);
    }
    return fail("unknown mode '" + mode + "'");
}
