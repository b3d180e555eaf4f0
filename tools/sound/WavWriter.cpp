/*
 * Builds a complete WAV file in memory, a 44-byte header followed by the samples, and then writes
 * it in one call. The header states the sizes ahead of the data, so they are worked out from the
 * sample count first.
 */
#include "tools/sound/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace reversi::sound {

namespace {

// Emits the low byte first whatever the host's byte order; 44100 (0xAC44) in four bytes becomes 44
// AC 00 00.
void putLittleEndian(std::vector<char>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
    }
}

// The array type admits only four-character literals, and their terminating null is not copied.
void putTag(std::vector<char>& out, const char (&tag)[5]) {
    out.insert(out.end(), tag, tag + 4);
}

}  // namespace

bool WavWriter::write(const SoundBuffer& sound, const std::filesystem::path& path) {
    constexpr std::uint32_t kBytesPerSample = 2;
    const auto dataBytes = static_cast<std::uint32_t>(sound.size() * kBytesPerSample);
    std::vector<char> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // This size leaves out the tag and the size field themselves, hence 44 - 8 = 36 plus the data.
    putLittleEndian(out, 36 + dataBytes, 4);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putLittleEndian(out, 16, 4);
    putLittleEndian(out, 1, 2);  // PCM
    putLittleEndian(out, 1, 2);  // mono
    putLittleEndian(out, SoundBuffer::kSampleRate, 4);
    putLittleEndian(out, SoundBuffer::kSampleRate * kBytesPerSample, 4);
    putLittleEndian(out, kBytesPerSample, 2);
    putLittleEndian(out, 16, 2);
    putTag(out, "data");
    putLittleEndian(out, dataBytes, 4);
    for (float sample : sound.samples()) {
        // Without the clamp, a sample beyond full scale would not fit in 16 bits. The scale is
        // symmetric: 1.0 becomes 32767 and -1.0 becomes -32767.
        const float clamped = std::clamp(sample, -1.0f, 1.0f);
        const auto value = static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
        putLittleEndian(out, static_cast<std::uint16_t>(value), 2);
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}

}  // namespace reversi::sound
