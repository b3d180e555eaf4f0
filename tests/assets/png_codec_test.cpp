// The desktop's picture reader (libpng, stb for other formats) held to SDL2_image on the
// shipped pictures, and its answers to what is no picture.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/backend/sdl/PngImageCodec.h"
#include "engine/backend/sdl/SdlImageCodec.h"

namespace fs = std::filesystem;

namespace {

// The codec under test is compared with a second decoder, with an image built in memory, and with
// inputs that must fail. Here each PNG below the resources folder is loaded by both codecs and
// must agree in size and in every pixel. The minimum count at the end keeps an empty or wrong
// folder from passing unnoticed. The later tests write their own files to the temporary folder and
// read them back through the same load call, which reports failure by its result and an error
// text.
TEST(PngImageCodec, DecodesEveryShippedPictureToTheSamePixelsAsSdl) {
    engine::SdlImageCodec sdl;
    engine::PngImageCodec png;
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(REVERSI_RESOURCES_DIR)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".png") {
            continue;
        }
        SCOPED_TRACE(entry.path().filename().string());
        engine::Image expected;
        engine::Image decoded;
        std::string error;
        ASSERT_TRUE(sdl.load(entry.path().string(), expected, error)) << error;
        ASSERT_TRUE(png.load(entry.path().string(), decoded, error)) << error;
        EXPECT_EQ(decoded.width, expected.width);
        EXPECT_EQ(decoded.height, expected.height);
        EXPECT_TRUE(decoded.pixels == expected.pixels);
        ++count;
    }
    EXPECT_GE(count, 5);
}

TEST(PngImageCodec, ReadsOtherFormatsAndWritesPngsItReadsBackExactly) {
    // Both sides are odd on purpose of the row layout: 29 pixels of three bytes make 87, which a
    // BMP pads to 88, so a reader that ignores the padding would skew the picture.
    engine::Image image(29, 13);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Red rises to 28 * 9 = 252 and green to 12 * 19 = 228, so neither wraps and each
            // position has its own colour; a shifted, mirrored or channel-swapped result cannot
            // compare equal. Alpha is 255 because the BMP below cannot carry it.
            image.setPixel(
                x, y,
                engine::Color4B(static_cast<std::uint8_t>(x * 9), static_cast<std::uint8_t>(y * 19),
                                static_cast<std::uint8_t>(x + y), 255));
        }
    }
    engine::PngImageCodec png;
    std::string error;
    const fs::path written = fs::path(testing::TempDir()) / "png_codec_written.png";
    ASSERT_TRUE(png.savePng(image, written.string(), error)) << error;
    engine::Image back;
    ASSERT_TRUE(png.load(written.string(), back, error)) << error;
    EXPECT_TRUE(back.pixels == image.pixels);

    // The same pixels as a BMP (no alpha), which libpng does not read.
    const fs::path bmp = fs::path(testing::TempDir()) / "png_codec_picture.bmp";
    // The surface borrows the image's memory without copying it, so the image must outlive it, and
    // freeing the surface leaves the pixels alone. The pitch is 29 * 4 = 116 bytes.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(image.pixels.data(), image.width, image.height, 32,
                                           image.width * 4, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    // Converting to three bytes per pixel drops the alpha before saving.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
    ASSERT_EQ(SDL_SaveBMP(rgb, bmp.c_str()), 0) << SDL_GetError();
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(surface);
    engine::Image fromBmp;
    ASSERT_TRUE(png.load(bmp.string(), fromBmp, error)) << error;
    // Equal only if the reader fills in the missing alpha as 255.
    EXPECT_TRUE(fromBmp.pixels == image.pixels);
    fs::remove(written);
    fs::remove(bmp);
}

TEST(PngImageCodec, RefusesWhatIsNoPictureWithAReason) {
    const fs::path folder = testing::TempDir();
    const fs::path text = folder / "png_not_a_picture.png";
    const fs::path huge = folder / "png_huge.png";
    const fs::path cut = folder / "png_cut.png";
    { std::ofstream(text) << "this is no picture"; }
    {
        // A PNG head that declares 20000 x 1 pixels: refused before anything is decoded.
        const unsigned char head[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0,    0, 0,
                                      13,   'I', 'H', 'D', 'R',  0,    0,    0x4e, 0x20, 0, 0,
                                      0,    1,   8,   6,   0,    0,    0,    0,    0,    0, 0};
        // Binary mode keeps the line-end bytes of the head unchanged on every platform.
        std::ofstream(huge, std::ios::binary)
            .write(reinterpret_cast<const char*>(head), sizeof head);
    }
    {
        // A shipped picture cut short in its pixels.
        const fs::path shipped = fs::path(REVERSI_RESOURCES_DIR) / "universal_tap.png";
        // Sized first, because read fills existing bytes and does not grow the string.
        std::string bytes(fs::file_size(shipped), '\0');
        std::ifstream(shipped, std::ios::binary)
            .read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Guarantees that the half written below has at least 100 bytes, more than the PNG
        // signature and its header chunk take, so the failure comes from later in the file.
        ASSERT_GT(bytes.size(), 200u);
        std::ofstream(cut, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
    }
    engine::PngImageCodec png;
    // The last case is the folder itself: a path that exists but is no regular file.
    for (const fs::path& bad : {folder / "png_absent.png", text, huge, cut, folder}) {
        // The image and the error are new for each path, so nothing left by an earlier failure can
        // satisfy the checks.
        engine::Image image;
        std::string error;
        EXPECT_FALSE(png.load(bad.string(), image, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
        EXPECT_TRUE(image.empty()) << bad;
    }
}

}  // namespace
