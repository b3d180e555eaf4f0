#include "tools/atlas/DiscPainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace reversi::atlas {
namespace {

struct Colour {
    double red;
    double green;
    double blue;

    Colour scaled(double factor) const {
        return {std::clamp(red * factor, 0.0, 1.0), std::clamp(green * factor, 0.0, 1.0),
                std::clamp(blue * factor, 0.0, 1.0)};
    }
};

struct Material {
    Colour highlight;  // the lit part of the face, towards the light at the top left
    Colour body;
    Colour edge;  // the face's outer ring, away from the light
    Colour rim;   // the side of the disc
    Colour outline;
};

const Material& material(DiscColour colour) {
    static const Material black{{0.42, 0.43, 0.46},
                                {0.12, 0.12, 0.13},
                                {0.03, 0.03, 0.035},
                                {0.10, 0.10, 0.11},
                                {0.0, 0.0, 0.0}};
    static const Material white{{1.0, 1.0, 0.99},
                                {0.94, 0.93, 0.90},
                                {0.74, 0.73, 0.69},
                                {0.84, 0.83, 0.79},
                                {0.38, 0.37, 0.34}};
    return colour == DiscColour::black ? black : white;
}

DiscColour other(DiscColour colour) {
    return colour == DiscColour::black ? DiscColour::white : DiscColour::black;
}

// The disc as the flip sees it: angle 0 lies with `upColour` on top.
struct DiscPose {
    double angle = 0;  // radians about the vertical axis
    double lift = 0;   // points above the board
    DiscColour upColour = DiscColour::black;
};

void setColour(cairo_pattern_t* pattern, double offset, const Colour& colour, double alpha) {
    cairo_pattern_add_color_stop_rgba(pattern, offset, colour.red, colour.green, colour.blue,
                                      alpha);
}

// Lays a pattern drawn around (0, 0) onto the picture, centred at (x, y) and stretched by
// (scaleX, scaleY).
void placePattern(cairo_pattern_t* pattern, double x, double y, double scaleX, double scaleY) {
    cairo_matrix_t toPicture;
    cairo_matrix_init(&toPicture, scaleX, 0, 0, scaleY, x, y);
    cairo_matrix_invert(&toPicture);
    cairo_pattern_set_matrix(pattern, &toPicture);
}

// Adds the ellipse of a face (a circle of radius r turned by `angle`) centred at (x, y).
void faceEllipse(cairo_t* cr, double x, double y, double r, double angle, double slant) {
    cairo_save(cr);
    cairo_matrix_t turn;
    double width = std::cos(angle);
    if (std::abs(width) < 0.015) {
        width = std::copysign(0.015, width == 0.0 ? 1.0 : width);
    }
    cairo_matrix_init(&turn, width, slant * std::sin(angle), 0, 1, x, y);
    cairo_transform(cr, &turn);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, r, 0, 2 * std::numbers::pi);
    cairo_close_path(cr);
    cairo_restore(cr);
}

Surface paintPose(int size, const DiscPose& pose) {
    Surface surface(size, size);
    if (!surface.valid()) {
        return surface;
    }
    DrawingContext cr(surface);
    const double unit = size / 76.0;
    const double growth = 1.0 + 0.01 * pose.lift;
    const double radius = 30.5 * unit * growth;
    const double thickness = 8.0 * unit * growth;
    const double slant = 0.5;  // how much of the height shows on screen: seen a little from front
    const double centreX = size / 2.0 - 0.5 * unit;
    const double centreY = size / 2.0 - 2.0 * unit - slant * pose.lift * unit;
    const double sine = std::sin(pose.angle);
    const double cosine = std::cos(pose.angle);
    const double faceWidth = std::max(std::abs(cosine), 0.015);

    // Shadow on the board, lit from the top left; it drifts and softens as the disc lifts.
    {
        const double shadowX = centreX + (2.5 + 0.6 * pose.lift) * unit;
        const double shadowY = size / 2.0 - 2.0 * unit + (3.5 + 0.8 * pose.lift) * unit;
        const double shadowWidth = radius * faceWidth + thickness * 0.5 * std::abs(sine) + unit;
        const double shadowHeight = radius + slant * thickness * 0.5 + unit;
        const double strength = 0.55 - 0.03 * pose.lift;
        cairo_save(cr);
        cairo_translate(cr, shadowX, shadowY);
        cairo_scale(cr, shadowWidth, shadowHeight);
        cairo_pattern_t* shadow = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1.18);
        cairo_pattern_add_color_stop_rgba(shadow, 0.0, 0, 0, 0, strength);
        cairo_pattern_add_color_stop_rgba(shadow, 0.72, 0, 0, 0, strength * 0.85);
        cairo_pattern_add_color_stop_rgba(shadow, 1.0, 0, 0, 0, strength * 0.3);
        cairo_pattern_add_color_stop_rgba(shadow, 1.18, 0, 0, 0, 0);
        cairo_set_source(cr, shadow);
        cairo_arc(cr, 0, 0, 1.18, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
        cairo_pattern_destroy(shadow);
        cairo_restore(cr);
    }

    // Where a point at distance s along the disc's axis lands on screen.
    const double axisX = sine;
    const double axisY = -slant * cosine;
    auto offsetX = [&](double s) { return centreX + axisX * s; };
    auto offsetY = [&](double s) { return centreY + axisY * s; };

    const bool upFaceShows = cosine >= 0;
    const DiscColour shownColour = upFaceShows ? pose.upColour : other(pose.upColour);
    const double half = thickness / 2.0;

    // The rim: the disc's side, swept from its far face to its near one. The half of the
    // thickness next to each face has that face's colour.
    const int slices = std::max(16, static_cast<int>(thickness * 3));
    for (int i = 0; i <= slices; ++i) {
        const double fraction = static_cast<double>(i) / slices;
        const double s = upFaceShows ? -half + thickness * fraction : half - thickness * fraction;
        const DiscColour sliceColour = s >= 0 ? pose.upColour : other(pose.upColour);
        const Colour& rim = material(sliceColour).rim;
        faceEllipse(cr, offsetX(s), offsetY(s), radius, pose.angle, slant);
        cairo_pattern_t* light =
            cairo_pattern_create_linear(offsetX(s) - radius, 0, offsetX(s) + radius, 0);
        setColour(light, 0.0, rim.scaled(1.18), 1.0);
        setColour(light, 0.55, rim, 1.0);
        setColour(light, 1.0, rim.scaled(0.62), 1.0);
        cairo_set_source(cr, light);
        cairo_fill(cr);
        cairo_pattern_destroy(light);
    }
    // The seam where the two colours of the rim meet.
    {
        faceEllipse(cr, offsetX(0), offsetY(0), radius, pose.angle, slant);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
        cairo_set_line_width(cr, 0.6 * unit);
        cairo_stroke(cr);
    }

    // The face turned towards the viewer, lit in screen space so that its gloss stays at the top
    // left whichever face shows.
    const double faceS = upFaceShows ? half : -half;
    const double faceX = offsetX(faceS);
    const double faceY = offsetY(faceS);
    const Material& face = material(shownColour);
    const double brightness = 0.55 + 0.45 * faceWidth;
    faceEllipse(cr, faceX, faceY, radius, pose.angle, slant);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    {
        cairo_pattern_t* body =
            cairo_pattern_create_radial(-0.38 * radius, -0.45 * radius, 0, 0, 0, radius * 1.02);
        setColour(body, 0.0, face.highlight.scaled(brightness), 1.0);
        setColour(body, 0.55, face.body.scaled(brightness), 1.0);
        setColour(body, 0.9, face.body.scaled(brightness * 0.9), 1.0);
        setColour(body, 1.0, face.edge.scaled(brightness), 1.0);
        placePattern(body, faceX, faceY, faceWidth, 1.0);
        cairo_set_source(cr, body);
        cairo_fill(cr);

        // A soft reflected light along the lower right edge.
        cairo_pattern_t* bounce =
            cairo_pattern_create_radial(0.15 * radius, 0.2 * radius, radius * 0.7, 0, 0, radius);
        cairo_pattern_add_color_stop_rgba(bounce, 0.0, 1, 1, 1, 0);
        cairo_pattern_add_color_stop_rgba(bounce, 0.85, 1, 1, 1,
                                          shownColour == DiscColour::black ? 0.10 : 0.18);
        cairo_pattern_add_color_stop_rgba(bounce, 1.0, 1, 1, 1, 0);
        placePattern(bounce, faceX, faceY, faceWidth, 1.0);
        cairo_set_source(cr, bounce);
        cairo_paint(cr);

        // The gloss: a bright spot of the light above, sharpest while the face looks up.
        const double gloss = (shownColour == DiscColour::black ? 0.55 : 0.9) * std::sqrt(faceWidth);
        cairo_pattern_t* spot = cairo_pattern_create_radial(0, 0, 0, 0, 0, radius * 0.42);
        cairo_pattern_add_color_stop_rgba(spot, 0.0, 1, 1, 1, gloss);
        cairo_pattern_add_color_stop_rgba(spot, 0.35, 1, 1, 1, gloss * 0.55);
        cairo_pattern_add_color_stop_rgba(spot, 1.0, 1, 1, 1, 0);
        placePattern(spot, faceX - 0.30 * radius * faceWidth, faceY - 0.38 * radius,
                     faceWidth * 1.25, 0.85);
        cairo_set_source(cr, spot);
        cairo_paint(cr);
        cairo_pattern_destroy(spot);
        cairo_pattern_destroy(bounce);
        cairo_pattern_destroy(body);
    }
    cairo_restore(cr);
    faceEllipse(cr, faceX, faceY, radius, pose.angle, slant);
    cairo_set_source_rgba(cr, face.outline.red, face.outline.green, face.outline.blue, 0.55);
    cairo_set_line_width(cr, 0.9 * unit);
    cairo_stroke(cr);
    return surface;
}

}  // namespace

Surface DiscPainter::resting(int size, DiscColour upColour) {
    return paintPose(size, DiscPose{0.0, 0.0, upColour});
}

Surface DiscPainter::turning(int size, DiscColour upColour, double turned, bool clockwise) {
    turned = std::clamp(turned, 0.0, 1.0);
    if (turned <= 0.0) {
        return resting(size, upColour);
    }
    if (turned >= 1.0) {
        // Exactly the resting picture of the other colour, so the flip ends without a jump.
        return resting(size, other(upColour));
    }
    // A quick start and a soft landing, as a flicked disc turns over.
    const double eased = std::sin(turned * std::numbers::pi / 2.0);
    const double angle = (clockwise ? 1.0 : -1.0) * std::numbers::pi * (0.5 * turned + 0.5 * eased);
    const double lift = 4.0 * std::sin(std::numbers::pi * turned);
    return paintPose(size, DiscPose{angle, lift, upColour});
}

}  // namespace reversi::atlas
