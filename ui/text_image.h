#pragma once
// The game's text pictures: a text made into an image by the backend's text renderer (white
// on transparent, to be tinted when drawn), sized to fit, aligned, and drawn scaled.
//
// Text images belong to the code that made them (they are not in the image cache): release
// them with game.images().release() when they are no longer shown.
#include <cstdint>
#include <optional>
#include <string>

#include "runtime/image.h"

namespace hp {

class Game;
class TextCache;

// `text` at `size` units in `style` (the renderer's style codes), wrapped at `max_width`
// units (0 or less: only at line breaks). Its origin is the centre of the box of its visible
// pixels. It is set at the display's scale (finer pixels on a phone or tablet, up to two a
// unit) while its size, origin and box stay in room units. kNoImage when there is no text
// renderer or it cannot draw the text.
ImageId _text_to_sprite(Game& game, const std::string& text, double size, int style = 0,
                        double max_width = 0);

// `text` at the largest size from `size` down, in steps of 2, whose image is at most
// `max_width` wide (wrapped at it) and `max_height` high. Without a max width it is simply
// `_text_to_sprite(text, size, style)`. The steps stop at size 6 (or the first size when that is
// smaller already): that image is returned even if it does not fit.
ImageId ums_resize(Game& game, double size, const std::string& text, int style,
                   std::optional<double> max_width = std::nullopt, double max_height = 1000);

// Releases a text image its owner holds and forgets it (kNoImage afterwards); nothing for none.
void release_text_image(Game& game, ImageId& img);

// Moves a text image's origin within its own box: halign 0 left, 1 centre, 2 right; valign 0
// top, 1 centre, 2 bottom.
void text_sprite_align(Game& game, ImageId img, int halign, int valign);

// The scale, at most 1, at which `text` drawn by draw_text_scaled fits a box of box_w x box_h.
// 1 when the text cannot be measured.
double text_scale_box(Game& game, double box_w, double box_h, const std::string& text);

// Draws `text` in the interface style at TextCache::kBaseSize, scaled, tinted with `blend`
// (the runtime's blue-green-red blend colour) at opacity `alpha`, placed by halign/valign as
// text_sprite_align does. The picture is made once and kept in `cache`.
void draw_text_scaled(Game& game, TextCache& cache, double x, double y, const std::string& text,
                      double xscale, double yscale, uint32_t blend, double alpha, int halign = 1,
                      int valign = 1);

}  // namespace hp
