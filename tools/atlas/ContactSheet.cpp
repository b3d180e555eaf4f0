/*
 * Draws a titled grid of pictures, six to a row, on a sheet whose height grows with their number.
 * Pictures are collected first and placed purely by their index, so the order of adding is the
 * order shown. Each cell is painted from back to front: box, checkerboard, picture, then two lines
 * of text below. Rendering changes no stored item and can be repeated.
 */
#include "tools/atlas/ContactSheet.h"

#include <algorithm>

namespace reversi::atlas {
namespace {

constexpr int kColumns = 6;
constexpr int kCell = 200;  // the box a picture is shown in, scaled down to fit if larger
constexpr int kLabel = 34;  // room for the name and the size under the box
constexpr int kMargin = 12;
constexpr int kHeader = 44;

// The clip trims squares that stick out: a width of 20 takes squares at 0, 8 and 16, the last
// reaching 24. Restoring the context lifts the clip again, or later drawing would be confined to
// this area.
void checkerboard(cairo_t* cr, double x, double y, double width, double height) {
    const int square = 8;
    cairo_save(cr);
    cairo_rectangle(cr, x, y, width, height);
    cairo_clip(cr);
    for (int row = 0; row * square < height; ++row) {
        for (int column = 0; column * square < width; ++column) {
            const double shade = (row + column) % 2 == 0 ? 0.80 : 0.62;
            cairo_set_source_rgb(cr, shade, shade, shade);
            cairo_rectangle(cr, x + column * square, y + row * square, square, square);
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

}  // namespace

void ContactSheet::add(std::string name, Surface picture) {
    items_.push_back(Item{std::move(name), std::move(picture)});
}

Surface ContactSheet::render() const {
    // Rounds up: 7 pictures give (7 + 5) / 6 = 2 rows. An empty sheet still gets one blank row.
    const int rows = std::max(1, static_cast<int>((items_.size() + kColumns - 1) / kColumns));
    const int width = kMargin + kColumns * (kCell + kMargin);
    const int height = kHeader + rows * (kCell + kLabel + kMargin) + kMargin;
    Surface sheet(width, height);
    // The invalid surface goes back as it is, so the caller has to check it.
    if (!sheet.valid()) {
        return sheet;
    }
    DrawingContext cr(sheet);
    cairo_set_source_rgb(cr, 0.16, 0.16, 0.18);
    cairo_paint(cr);
    cairo_select_font_face(cr, "Inter", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 22);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, kMargin, 30);
    cairo_show_text(cr, title_.c_str());

    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        // Picture 7 falls in column 1, row 1, which puts its box at x = 12 + 212 = 224 and y = 44
        // + 246 = 290.
        const int column = static_cast<int>(i) % kColumns;
        const int row = static_cast<int>(i) / kColumns;
        const double boxX = kMargin + column * (kCell + kMargin);
        const double boxY = kHeader + row * (kCell + kLabel + kMargin);
        // The 1.0 keeps small pictures from being enlarged, and the inner `max` avoids dividing by
        // a zero side. A picture of 400 x 100 gets min(1, 0.5, 2) = 0.5, is shown as 200 x 50 and
        // sits 75 below the top of its box.
        const double scale =
            std::min({1.0, static_cast<double>(kCell) / std::max(1, item.picture.width()),
                      static_cast<double>(kCell) / std::max(1, item.picture.height())});
        const double shownWidth = item.picture.width() * scale;
        const double shownHeight = item.picture.height() * scale;
        const double pictureX = boxX + (kCell - shownWidth) / 2;
        const double pictureY = boxY + (kCell - shownHeight) / 2;
        cairo_set_source_rgb(cr, 0.24, 0.24, 0.27);
        cairo_rectangle(cr, boxX, boxY, kCell, kCell);
        cairo_fill(cr);
        checkerboard(cr, pictureX, pictureY, shownWidth, shownHeight);
        // Saved so that the shift and scale affect the picture alone; the labels below use sheet
        // coordinates.
        cairo_save(cr);
        cairo_translate(cr, pictureX, pictureY);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, item.picture.get(), 0, 0);
        // The filter belongs to the current source pattern, so it can be set only after the
        // picture has become the source.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);

        cairo_set_font_size(cr, 11.5);
        cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
        cairo_move_to(cr, boxX, boxY + kCell + 14);
        cairo_show_text(cr, item.name.c_str());
        const std::string size = std::to_string(item.picture.width()) + " x " +
                                 std::to_string(item.picture.height()) +
                                 (scale < 1.0 ? "  (shown smaller)" : "");
        cairo_set_source_rgb(cr, 0.65, 0.65, 0.68);
        cairo_move_to(cr, boxX, boxY + kCell + 28);
        cairo_show_text(cr, size.c_str());
    }
    return sheet;
}

}  // namespace reversi::atlas
