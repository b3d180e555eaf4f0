// Writes every sound of the game: reversi-soundgen --out DIR [--wav DIR] [--ladder DIR]
//   --out     the MP3 files the game loads
//   --wav     the same sounds as WAV, for listening and for inspection with other tools
//   --ladder  the disc sounds played ten times in a row at rising pitch (1.0, 1.1 ... 1.9),
//             as a long flip run sounds in the game
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "tools/sound/Mp3Encoder.h"
#include "tools/sound/SoundCatalog.h"
#include "tools/sound/WavWriter.h"

namespace {

namespace fs = std::filesystem;
using reversi::sound::Mp3Encoder;
using reversi::sound::SoundBuffer;
using reversi::sound::SoundCatalog;
using reversi::sound::SoundRecipe;
using reversi::sound::WavWriter;

struct Options {
    fs::path mp3Dir;
    fs::path wavDir;
    fs::path ladderDir;
};

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        if (i + 1 >= argc) {
            return false;
        }
        const fs::path value = argv[++i];
        if (flag == "--out") {
            options.mp3Dir = value;
        } else if (flag == "--wav") {
            options.wavDir = value;
        } else if (flag == "--ladder") {
            options.ladderDir = value;
        } else {
            return false;
        }
    }
    return !options.mp3Dir.empty() || !options.wavDir.empty() || !options.ladderDir.empty();
}

// Writes beside the target and renames, so a build never sees half a file.
bool writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    const fs::path temporary = path.string() + ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        if (!file) {
            return false;
        }
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    return !error;
}

std::string stem(std::string_view fileName) {
    return std::string(fileName.substr(0, fileName.rfind('.')));
}

// The pace of a flip run: one disc every 0.33 s in the classic theme, 0.45 s in the modern one.
SoundBuffer ladder(const SoundBuffer& sound, double spacingSeconds) {
    SoundBuffer run(0.0);
    for (int step = 0; step < 10; ++step) {
        run.mix(sound.resampled(1.0 + 0.1 * step), spacingSeconds * step);
    }
    return run;
}

bool makeDirectory(const fs::path& dir) {
    std::error_code error;
    fs::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "reversi-soundgen: cannot create %s: %s\n", dir.c_str(),
                     error.message().c_str());
        return false;
    }
    return true;
}

bool produce(const SoundRecipe& recipe, const Options& options) {
    const SoundBuffer sound = recipe.render();
    const std::string name(recipe.fileName);
    if (sound.seconds() > recipe.maxSeconds) {
        std::fprintf(stderr, "reversi-soundgen: %s lasts %.2f s, more than %.2f s\n", name.c_str(),
                     sound.seconds(), recipe.maxSeconds);
        return false;
    }
    if (!options.mp3Dir.empty()) {
        std::string error;
        const auto mp3 = Mp3Encoder::encode(sound, error);
        if (!mp3) {
            std::fprintf(stderr, "reversi-soundgen: %s: %s\n", name.c_str(), error.c_str());
            return false;
        }
        if (!writeFile(options.mp3Dir / name, *mp3)) {
            std::fprintf(stderr, "reversi-soundgen: cannot write %s\n",
                         (options.mp3Dir / name).c_str());
            return false;
        }
    }
    if (!options.wavDir.empty() &&
        !WavWriter::write(sound, options.wavDir / (stem(name) + ".wav"))) {
        std::fprintf(stderr, "reversi-soundgen: cannot write the WAV of %s\n", name.c_str());
        return false;
    }
    const bool isDiscSound = name.find("discs") != std::string::npos;
    if (!options.ladderDir.empty() && isDiscSound) {
        const double spacing = name.starts_with("ios7_") ? 0.45 : 0.33;
        SoundBuffer run = ladder(sound, spacing);
        run.normalise(SoundCatalog::kPeakDbfs);
        if (!WavWriter::write(run, options.ladderDir / (stem(name) + "_ladder.wav"))) {
            std::fprintf(stderr, "reversi-soundgen: cannot write the ladder of %s\n", name.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: reversi-soundgen --out DIR [--wav DIR] [--ladder DIR]\n");
        return 2;
    }
    for (const fs::path& dir : {options.mp3Dir, options.wavDir, options.ladderDir}) {
        if (!dir.empty() && !makeDirectory(dir)) {
            return 1;
        }
    }
    for (const SoundRecipe& recipe : SoundCatalog::all()) {
        if (!produce(recipe, options)) {
            return 1;
        }
    }
    return 0;
}
