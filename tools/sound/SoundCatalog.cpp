#include "tools/sound/SoundCatalog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "tools/sound/Room.h"
#include "tools/sound/Synthesis.h"

namespace reversi::sound {

namespace {

using Shape = Biquad::Shape;

double exponentialDecay(double t, double seconds) {
    return std::exp(-t / seconds);
}

// Every sound ends the same way: a short ramp up from silence, a raised-cosine fade to
// silence, and a common peak level (the default unless a sound needs less).
SoundBuffer finish(SoundBuffer sound, double fadeInSeconds, double fadeOutSeconds,
                   double peakDbfs = SoundCatalog::kPeakDbfs) {
    sound.fadeIn(fadeInSeconds);
    sound.fadeOut(fadeOutSeconds);
    sound.normalise(peakDbfs);
    return sound;
}

// The sharp contact of two hard surfaces: a very short burst of band-limited noise.
SoundBuffer contactTick(std::uint64_t seed, double centreHz, double decaySeconds) {
    NoiseSource noise(seed);
    return shapedNoise(noise, decaySeconds * 8.0, Biquad(Shape::bandPass, centreHz, 0.9),
                       [decaySeconds](double t) { return exponentialDecay(t, decaySeconds); });
}

// A wooden disc landing on a wooden board: the contact tick, the ring of the board and the
// disc, and a faint second touch as the disc settles flat.
SoundBuffer woodenDisc(double pitch, double thump, std::uint64_t seed, bool settles) {
    const std::array<Partial, 6> body = {{
        {190.0, thump, 0.020},
        {470.0, 0.90, 0.030},
        {1010.0, 0.60, 0.021},
        {1720.0, 0.42, 0.013},
        {2640.0, 0.22, 0.008},
        {3850.0, 0.10, 0.005},
    }};
    ToneShape shape;
    shape.attackSeconds = 0.0004;
    const SoundBuffer ring = tone(pitch, body, 0.22, shape);

    SoundBuffer hit(0.0);
    hit.mix(ring, 0.0);
    hit.mix(contactTick(seed, 3000.0 * pitch, 0.0007), 0.0, 0.55f);
    if (settles) {
        hit.mix(ring, 0.011, 0.28f);
        hit.mix(contactTick(seed + 1, 3400.0 * pitch, 0.0005), 0.011, 0.18f);
    }
    // Take the edge off the very top so the raised pitches stay warm.
    return filtered(hit, Biquad(Shape::lowPass, 6500.0, 0.7));
}

SoundBuffer classicDiscPlaced() {
    // A little lower and heavier than the flip: the disc is set down rather than turned.
    return finish(woodenDisc(0.86, 0.75, 11, false), 0.0004, 0.05);
}

SoundBuffer classicDiscFlip() {
    return finish(woodenDisc(1.0, 0.45, 23, true), 0.0004, 0.05);
}

SoundBuffer modernDisc() {
    // A smooth plastic counter landing on glass: a rounded tock whose pitch drops a touch as it
    // lands, a glassy upper partial and a whisper of contact. It stays short, so that several
    // flips sounding together at neighbouring pitches blend instead of clashing.
    const std::array<Partial, 4> body = {{
        {1.0, 1.00, 0.026},
        {0.52, 0.30, 0.018},
        {2.63, 0.32, 0.012},
        {4.18, 0.10, 0.006},
    }};
    ToneShape shape;
    shape.attackSeconds = 0.0012;
    shape.startRatio = 1.12;
    shape.glideSeconds = 0.005;
    SoundBuffer hit = tone(1150.0, body, 0.18, shape);
    hit.mix(contactTick(37, 4800.0, 0.0005), 0.0, 0.14f);
    return finish(filtered(hit, Biquad(Shape::lowPass, 7000.0, 0.7)), 0.0012, 0.05);
}

SoundBuffer classicTap() {
    // A knuckle on a wooden button: short, muted, no tail.
    const std::array<Partial, 3> body = {{
        {1.0, 1.00, 0.011},
        {2.02, 0.45, 0.006},
        {3.55, 0.18, 0.004},
    }};
    ToneShape shape;
    shape.attackSeconds = 0.0005;
    SoundBuffer hit = tone(780.0, body, 0.10, shape);
    hit.mix(contactTick(41, 2400.0, 0.0006), 0.0, 0.35f);
    return finish(filtered(hit, Biquad(Shape::lowPass, 6000.0, 0.7)), 0.0005, 0.03);
}

SoundBuffer modernTap() {
    // The lightest touch: a soft, high tick that is felt more than heard.
    const std::array<Partial, 3> body = {{
        {1.0, 1.00, 0.008},
        {0.5, 0.30, 0.007},
        {1.56, 0.25, 0.004},
    }};
    ToneShape shape;
    shape.attackSeconds = 0.0008;
    SoundBuffer hit = tone(1900.0, body, 0.07, shape);
    return finish(hit, 0.0008, 0.025);
}

SoundBuffer popUp() {
    // A bubble popping open: a rounded tone that springs up in pitch and is gone.
    const std::array<Partial, 2> body = {{
        {1.0, 1.00, 0.045},
        {2.0, 0.12, 0.025},
    }};
    ToneShape shape;
    shape.attackSeconds = 0.002;
    shape.startRatio = 0.42;
    shape.glideSeconds = 0.018;
    SoundBuffer pop = tone(880.0, body, 0.24, shape);
    return finish(pop, 0.002, 0.06);
}

// A soft mallet on a metal bar: the fundamental rings, the upper partials die quickly.
SoundBuffer malletNote(double frequency, double seconds, double ring) {
    const std::array<Partial, 5> partials = {{
        {1.0, 1.00, ring},
        {1.003, 0.25, ring * 0.8},  // a second, slightly detuned bar for shimmer
        {2.0, 0.22, ring * 0.35},
        {3.0, 0.09, ring * 0.18},
        {4.16, 0.05, ring * 0.08},
    }};
    ToneShape shape;
    shape.attackSeconds = 0.003;
    SoundBuffer note = tone(frequency, partials, seconds, shape);
    note.fadeOut(0.05);
    return note;
}

double noteHz(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

SoundBuffer win() {
    // A bright rising arpeggio that lands on the octave, with a quiet chord blooming above it.
    constexpr int kC5 = 3, kE5 = 7, kG5 = 10, kC6 = 15, kE6 = 19, kG6 = 22;
    SoundBuffer phrase(0.0);
    phrase.mix(malletNote(noteHz(kC5), 0.9, 0.45), 0.00, 0.80f);
    phrase.mix(malletNote(noteHz(kE5), 0.9, 0.45), 0.11, 0.80f);
    phrase.mix(malletNote(noteHz(kG5), 0.9, 0.45), 0.22, 0.85f);
    phrase.mix(malletNote(noteHz(kC6), 1.7, 0.75), 0.34, 1.00f);
    phrase.mix(malletNote(noteHz(kE6), 1.5, 0.60), 0.36, 0.30f);
    phrase.mix(malletNote(noteHz(kG6), 1.5, 0.60), 0.38, 0.22f);
    SoundBuffer wet = Room(1.2, 0.78, 0.35).apply(phrase, 0.30, 0.6);
    wet.truncate(2.4);
    return finish(wet, 0.001, 0.45);
}

// A warm, round note: mostly fundamental, a soft attack and a little breath in the vibrato.
SoundBuffer softNote(double frequency, double seconds, double ring, double endRatio,
                     double vibrato) {
    const std::array<Partial, 4> partials = {{
        {1.0, 1.00, ring},
        {2.0, 0.30, ring * 0.5},
        {3.0, 0.10, ring * 0.3},
        {0.5, 0.08, ring},
    }};
    ToneShape shape;
    shape.attackSeconds = 0.015;
    shape.endRatio = endRatio;
    shape.vibratoDepth = vibrato;
    shape.vibratoHz = 5.0;
    SoundBuffer note = tone(frequency, partials, seconds, shape);
    note.fadeOut(0.06);
    return note;
}

SoundBuffer lose() {
    // A gentle falling minor phrase; the last note sighs a little flat. Sorry, not mocking.
    constexpr int kG4 = -2, kEb4 = -6, kD4 = -7, kC4 = -9;
    SoundBuffer phrase(0.0);
    phrase.mix(softNote(noteHz(kG4), 0.5, 0.35, 1.0, 0.0), 0.00, 0.85f);
    phrase.mix(softNote(noteHz(kEb4), 0.5, 0.35, 1.0, 0.0), 0.22, 0.85f);
    phrase.mix(softNote(noteHz(kD4), 0.5, 0.35, 1.0, 0.0), 0.44, 0.85f);
    phrase.mix(softNote(noteHz(kC4), 1.5, 0.70, 0.985, 0.004), 0.68, 1.00f);
    SoundBuffer wet = Room(1.1, 0.75, 0.45).apply(phrase, 0.25, 0.5);
    wet.truncate(2.5);
    return finish(filtered(wet, Biquad(Shape::lowPass, 3500.0, 0.7)), 0.001, 0.45);
}

SoundBuffer themeFlyIn() {
    // Air rushing past as the new theme zooms in: a band of noise that rises while it swells
    // and eases back down as it fades.
    constexpr double kSeconds = 0.8;
    NoiseSource noise(59);
    auto centre = [](double t) {
        const double u = t / kSeconds;
        return 320.0 * std::pow(2600.0 / 320.0, std::sin(std::numbers::pi * 0.62 * u));
    };
    auto swell = [](double t) {
        const double u = std::clamp(t / kSeconds, 0.0, 1.0);
        // Rises over the first 45 % and falls away more slowly, like a passing gust.
        const double shaped = u < 0.45 ? std::sin(std::numbers::pi * 0.5 * u / 0.45)
                                       : std::cos(std::numbers::pi * 0.5 * (u - 0.45) / 0.55);
        return shaped * shaped;
    };
    SoundBuffer air = sweptNoise(noise, kSeconds, centre, 1.3, swell);
    NoiseSource body(61);
    air.mix(shapedNoise(body, kSeconds, Biquad(Shape::lowPass, 500.0, 0.7), swell), 0.0, 0.55f);
    // A modern theme switch starts the whoosh twice, a frame apart; a little less level keeps
    // the two together from clipping.
    return finish(air, 0.01, 0.08, -2.3);
}

}  // namespace

const std::vector<SoundRecipe>& SoundCatalog::all() {
    static const std::vector<SoundRecipe> recipes = {
        {"classic_discs1.mp3", 1.5, &classicDiscPlaced},
        {"classic_discs2.mp3", 1.5, &classicDiscFlip},
        {"classic_tap.mp3", 1.5, &classicTap},
        {"ios7_discs1.mp3", 1.5, &modernDisc},
        {"ios7_tap.mp3", 1.5, &modernTap},
        {"pop_up.mp3", 1.5, &popUp},
        {"reversi_lose.mp3", 3.0, &lose},
        {"reversi_win.mp3", 3.0, &win},
        {"theme_fly_in.mp3", 1.5, &themeFlyIn},
    };
    return recipes;
}

const SoundRecipe* SoundCatalog::find(std::string_view fileName) {
    for (const SoundRecipe& recipe : all()) {
        if (recipe.fileName == fileName) {
            return &recipe;
        }
    }
    return nullptr;
}

}  // namespace reversi::sound
