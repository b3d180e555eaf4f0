/*
 * Runs a whole sound through LAME in one pass and returns the MP3 as bytes in memory. The order is
 * fixed: settings, parameter check, encode, flush, and last the Info frame, which is copied over
 * the start of the stream. Each LAME failure returns nothing with a message, and the encoder is
 * closed on every path by its smart pointer.
 */
#include "tools/sound/Mp3Encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <memory>
#include <string>

namespace reversi::sound {

namespace {

struct LameCloser {
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
};

}  // namespace

std::optional<std::vector<std::uint8_t>> Mp3Encoder::encode(const SoundBuffer& sound,
                                                            std::string& error) {
    std::unique_ptr<lame_global_flags, LameCloser> lame(lame_init());
    if (!lame) {
        error = "lame_init failed";
        return std::nullopt;
    }
    lame_global_flags* flags = lame.get();
    lame_set_num_channels(flags, 1);
    lame_set_mode(flags, MONO);
    lame_set_in_samplerate(flags, SoundBuffer::kSampleRate);
    // Input and output rates are equal, so LAME doesn't resample.
    lame_set_out_samplerate(flags, SoundBuffer::kSampleRate);
    lame_set_VBR(flags, vbr_off);
    lame_set_brate(flags, kBitrateKbps);
    lame_set_quality(flags, 2);
    lame_set_write_id3tag_automatic(flags, 0);
    // Despite its name this setting also matters at a constant bitrate: it makes LAME reserve the
    // first frame that is overwritten at the end.
    lame_set_bWriteVbrTag(flags, 1);
    // Has to follow all the settings and come before the first encode call.
    if (lame_init_params(flags) < 0) {
        error = "lame_init_params rejected the settings";
        return std::nullopt;
    }

    // LAME's own rule of thumb for the worst case: 1.25 × samples + 7200 bytes.
    const std::size_t samples = sound.size();
    // For 1000 samples this is 1000 + 250 + 7200 = 8450 bytes.
    std::vector<std::uint8_t> out(samples + samples / 4 + 7200);
    // With one channel the right-hand buffer isn't used, so it is null.
    const int encoded = lame_encode_buffer_ieee_float(flags, sound.samples().data(), nullptr,
                                                      static_cast<int>(samples), out.data(),
                                                      static_cast<int>(out.size()));
    if (encoded < 0) {
        error = "lame_encode_buffer_ieee_float failed with code " + std::to_string(encoded);
        return std::nullopt;
    }
    std::size_t used = static_cast<std::size_t>(encoded);
    std::vector<std::uint8_t> tail(7200);
    // LAME holds back samples until a frame is full; without the flush the end of the sound would
    // be lost.
    const int flushed = lame_encode_flush(flags, tail.data(), static_cast<int>(tail.size()));
    if (flushed < 0) {
        error = "lame_encode_flush failed with code " + std::to_string(flushed);
        return std::nullopt;
    }
    out.resize(used);
    out.insert(out.end(), tail.begin(), tail.begin() + flushed);
    used = out.size();

    // The first frame of the stream was reserved for the Info frame; fill it in now that the
    // length and padding are known.
    std::vector<std::uint8_t> tag(4096);
    // Only valid after the flush, when the totals are final. A result larger than the buffer means
    // that the frame didn't fit.
    const std::size_t tagSize = lame_get_lametag_frame(flags, tag.data(), tag.size());
    if (tagSize == 0 || tagSize > tag.size() || tagSize > used) {
        error = "lame_get_lametag_frame gave no Info frame";
        return std::nullopt;
    }
    std::copy_n(tag.begin(), tagSize, out.begin());
    return out;
}

}  // namespace reversi::sound
