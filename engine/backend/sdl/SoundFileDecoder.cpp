/*
 * Turns a sound file, WAV or MP3, into signed 16-bit samples at the rate the caller asks for. The
 * first bytes of the file, not its name, choose the decoder: a RIFF/WAVE head goes to SDL,
 * everything else to mpg123. Either one fills a DecodedSamples with raw bytes and their format,
 * which convert then copies or resamples into the PcmSound. The first step that fails puts its
 * reason in the error string and ends the work with false.
 */
#include "engine/backend/sdl/SoundFileDecoder.h"

#include <SDL.h>
#include <mpg123.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

namespace {

// What the decoder gives before it is converted to the output's format.
struct DecodedSamples {
    // The MP3 path leaves this default in place, as it asks mpg123 for the same format; the WAV
    // path overwrites it with the file's own.
    SDL_AudioFormat format = AUDIO_S16SYS;
    int channels = 0;
    int rate = 0;
    std::vector<std::uint8_t> bytes;
};

// Lets unique_ptr release the handle on every early return. Closing comes first, since deleting
// frees the handle.
struct Mpg123Closer {
    void operator()(mpg123_handle* handle) const {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};

bool decodeMp3(const std::string& path, DecodedSamples& out, std::string& error) {
    static std::once_flag started;
    // The library is set up once per process, even when several threads decode their first sound
    // together.
    std::call_once(started, [] { mpg123_init(); });
    int status = MPG123_OK;
    std::unique_ptr<mpg123_handle, Mpg123Closer> handle(mpg123_new(nullptr, &status));
    if (!handle) {
        error = std::string("no MP3 decoder: ") + mpg123_plain_strerror(status);
        return false;
    }
    // Its complaints about a damaged file come back as the error, not on stderr.
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Signed 16-bit at the file's own rate and channels; the conversion follows.
    mpg123_format_none(handle.get());
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    // The table of rates belongs to mpg123 and is not freed here.
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i) {
        mpg123_format(handle.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    if (mpg123_open(handle.get(), path.c_str()) != MPG123_OK) {
        error = mpg123_strerror(handle.get());
        return false;
    }
    std::vector<unsigned char> block(16384);
    for (;;) {
        std::size_t done = 0;
        status = mpg123_read(handle.get(), block.data(), block.size(), &done);
        // Bytes are taken before the status is looked at, because a read can deliver data along
        // with a status other than OK.
        out.bytes.insert(out.bytes.end(), block.begin(),
                         block.begin() + static_cast<std::ptrdiff_t>(done));
        if (status == MPG123_NEW_FORMAT || status == MPG123_OK) {
            if (status == MPG123_NEW_FORMAT || out.rate == 0) {
                long rate = 0;
                int channels = 0;
                int encoding = 0;
                mpg123_getformat(handle.get(), &rate, &channels, &encoding);
                // All bytes share one rate and channel count, so 44100 Hz followed by 48000 Hz is
                // refused. A new-format notice that repeats the same values passes.
                if (!out.bytes.empty() && (rate != out.rate || channels != out.channels)) {
                    error = "the sound changes its format part way";
                    return false;
                }
                out.rate = static_cast<int>(rate);
                out.channels = channels;
            }
            continue;
        }
        if (status == MPG123_DONE) {
            break;
        }
        error = mpg123_strerror(handle.get());
        return false;
    }
    if (out.bytes.empty() || out.rate <= 0 || out.channels <= 0) {
        error = "no sound in the file";
        return false;
    }
    return true;
}

bool decodeWav(const std::string& path, DecodedSamples& out, std::string& error) {
    SDL_AudioSpec wave;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV(path.c_str(), &wave, &buffer, &length) == nullptr) {
        error = SDL_GetError();
        return false;
    }
    out.format = wave.format;
    out.channels = wave.channels;
    out.rate = wave.freq;
    out.bytes.assign(buffer, buffer + length);
    SDL_FreeWAV(buffer);
    if (out.bytes.empty()) {
        error = "no sound in the file";
        return false;
    }
    return true;
}

// A file that is missing or shorter than 12 bytes gives false, so decodeMp3 gets it and reports
// the error. Bytes 4 to 7 hold the RIFF size and are not compared.
bool isWav(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    char head[12] = {};
    return file && std::fread(head, 1, sizeof head, file.get()) == sizeof head &&
           std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
}

bool convert(const DecodedSamples& in, int sampleRate, int channels, PcmSound& out,
             std::string& error) {
    out.sampleRate = sampleRate;
    out.channels = channels;
    if (in.format == AUDIO_S16SYS && in.channels == channels && in.rate == sampleRate) {
        // Samples are counted across channels: 4000 bytes of stereo make 2000 samples, or 1000 per
        // channel.
        out.samples.resize(in.bytes.size() / sizeof(std::int16_t));
        std::memcpy(out.samples.data(), in.bytes.data(), out.samples.size() * sizeof(std::int16_t));
        return true;
    }
    SDL_AudioCVT conversion;
    if (SDL_BuildAudioCVT(&conversion, in.format, static_cast<Uint8>(in.channels), in.rate,
                          AUDIO_S16SYS, static_cast<Uint8>(channels), sampleRate) < 0) {
        error = SDL_GetError();
        return false;
    }
    // Converted in place, in a buffer as large as the conversion needs on its way.
    conversion.len = static_cast<int>(in.bytes.size());
    std::vector<std::uint8_t> buffer(in.bytes.size() *
                                     static_cast<std::size_t>(conversion.len_mult));
    std::memcpy(buffer.data(), in.bytes.data(), in.bytes.size());
    conversion.buf = buffer.data();
    if (SDL_ConvertAudio(&conversion) != 0 || conversion.len_cvt <= 0) {
        error = conversion.len_cvt <= 0 ? "no sound in the file" : SDL_GetError();
        return false;
    }
    // The converted length is in bytes and can be less than the buffer, so it alone sets the
    // sample count.
    out.samples.resize(static_cast<std::size_t>(conversion.len_cvt) / sizeof(std::int16_t));
    std::memcpy(out.samples.data(), buffer.data(), out.samples.size() * sizeof(std::int16_t));
    return true;
}

}  // namespace

// Channels are only ever reduced: with a maximum of 2, mono stays mono; with 1, stereo is mixed
// down. Use the output only after true, since a failed conversion has already set its rate and
// channels.
bool decodeSoundFile(const std::string& path, int sampleRate, int maxChannels, PcmSound& out,
                     std::string& error) {
    DecodedSamples decoded;
    if (!(isWav(path) ? decodeWav(path, decoded, error) : decodeMp3(path, decoded, error))) {
        return false;
    }
    return convert(decoded, sampleRate, std::min(decoded.channels, maxChannels), out, error);
}

}  // namespace engine
