/*
 * Builds an outline from copies of a label, each shifted a little in a different direction.
 * Creating the halo ends with a first follow(); nothing here listens to the label, so follow() has
 * to be called again after its text, font, size, alignment or colour changes.
 */
#include "scenes/game/NameHalo.h"

#include "engine/base/Color3B.h"

namespace {

// How far the rim reaches around the glyphs, in design points.
constexpr float kRimRadius = 2.0f;
// Multiplying by about 1 / √2 keeps the diagonal copies as far out as the straight ones: 1.41 both
// ways is a distance of 2.
constexpr float kDiagonal = kRimRadius * 0.7071f;
constexpr float kOffsets[NameHalo::copyCount][2] = {
    {kRimRadius, 0.0f},      {-kRimRadius, 0.0f},      {0.0f, kRimRadius},
    {0.0f, -kRimRadius},     {kDiagonal, kDiagonal},   {-kDiagonal, kDiagonal},
    {kDiagonal, -kDiagonal}, {-kDiagonal, -kDiagonal},
};

// A pale felt-cream behind dark names, a soft shadow behind light ones.
const engine::Color3B kLightRim{232, 240, 218};
constexpr std::uint8_t kLightRimOpacity = 190;
const engine::Color3B kDarkRim{0, 0, 0};
constexpr std::uint8_t kDarkRimOpacity = 140;

bool isDark(const engine::Color3B& colour) {
    // The weights add up to 1000, so the limit is scaled instead of dividing. Full red gives 76245
    // and counts as dark; full green gives 149685 and counts as light.
    const int luma = 299 * colour.r + 587 * colour.g + 114 * colour.b;
    return luma < 128 * 1000;
}

}  // namespace

engine::RefPtr<NameHalo> NameHalo::create(const engine::Label& name) {
    auto halo = engine::makeRef<NameHalo>();
    for (auto& copy : halo->copies_) {
        copy =
            engine::Label::createWithTTF(name.getString(), name.getFontName(), name.getFontSize());
        // One failed copy abandons the whole halo, so follow() can dereference each copy without a
        // test.
        if (!copy) {
            return nullptr;
        }
        halo->addChild(copy);
    }
    // The rim fades in and out with the name it stands behind.
    halo->setCascadeOpacityEnabled(true);
    halo->follow(name);
    return halo;
}

void NameHalo::follow(const engine::Label& name) {
    light_ = isDark(name.getColor());
    const engine::Size size = name.getContentSize();
    setPosition(0.0f, 0.0f);
    for (std::size_t i = 0; i < copyCount; ++i) {
        engine::Label& copy = *copies_[i];
        if (copy.getFontName() != name.getFontName()) {
            copy.setFontName(name.getFontName());
        }
        if (copy.getFontSize() != name.getFontSize()) {
            copy.setFontSize(name.getFontSize());
        }
        if (copy.getString() != name.getString()) {
            copy.setString(name.getString());
        }
        copy.setHorizontalAlignment(name.getHorizontalAlignment());
        copy.setColor(light_ ? kLightRim : kDarkRim);
        copy.setOpacity(light_ ? kLightRimOpacity : kDarkRimOpacity);
        // Half the content size is the name's centre in its own coordinates, which the halo shares
        // by sitting at its origin.
        copy.setPosition(size.width * 0.5f + kOffsets[i][0], size.height * 0.5f + kOffsets[i][1]);
    }
}
