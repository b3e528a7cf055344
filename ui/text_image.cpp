#include "ui/text_image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/game.h"
#include "ui/text_cache.h"

namespace hp {
namespace {

constexpr double kSmallestSize = 6;
constexpr double kSizeStep = 2;
// Texts are set at the display's scale (its pixels a room unit), so they stay sharp where the
// game is drawn larger than one pixel a unit; up to this many, which covers a wide phone.
constexpr double kMostTextDensity = 2;

double text_density(const Game& game) {
  if (game.g.game_width <= 0 || game.g.display_w <= 0) return 1;
  return std::clamp(game.g.display_w / game.g.game_width, 1.0, kMostTextDensity);
}

double aligned(int align, double length) {
  switch (align) {
    case 0:
      return 0;
    case 2:
      return length;
    default:
      return length / 2;
  }
}

}  // namespace

ImageId _text_to_sprite(Game& game, const std::string& text, double size, int style,
                        double max_width) {
  TextRenderer* renderer = game.platform().text_renderer();
  if (!renderer) return kNoImage;
  // Sizes stay in room units for every caller; only the pixels are finer.
  const double d = text_density(game);
  const int wrap = max_width > 0 ? static_cast<int>(std::floor(std::min(max_width * d, 1e6))) : 0;
  if (!renderer->prepare(text, size * d, style, wrap)) return kNoImage;
  const int w = renderer->width(), h = renderer->height();
  if (w <= 0 || h <= 0) return kNoImage;
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  if (!renderer->render(rgba)) return kNoImage;
  const ImageId img = game.images().from_pixels(w, h, rgba, "text", d);
  if (const Image* im = game.images().get(img)) {
    // The box of the pixels that show (alpha above 0), as the image store measured it.
    game.images().set_origin(img, (im->bbox_left + im->bbox_right) / 2.0,
                             (im->bbox_top + im->bbox_bottom) / 2.0);
  }
  return img;
}

ImageId ums_resize(Game& game, double size, const std::string& text, int style,
                   std::optional<double> max_width, double max_height) {
  if (!max_width) return _text_to_sprite(game, text, size, style, 0);
  for (double s = size;; s -= kSizeStep) {
    const ImageId img = _text_to_sprite(game, text, s, style, *max_width);
    const Image* im = game.images().get(img);
    if (!im) return kNoImage;
    const bool fits = im->width <= *max_width && im->height <= max_height;
    if (fits || s - kSizeStep < kSmallestSize) return img;
    game.images().release(img);
  }
}

void release_text_image(Game& game, ImageId& img) {
  if (img != kNoImage) game.images().release(img);
  img = kNoImage;
}

void text_sprite_align(Game& game, ImageId img, int halign, int valign) {
  if (const Image* im = game.images().get(img))
    game.images().set_origin(img, aligned(halign, im->width), aligned(valign, im->height));
}

double text_scale_box(Game& game, double box_w, double box_h, const std::string& text) {
  TextRenderer* renderer = game.platform().text_renderer();
  if (!renderer || !renderer->prepare(text, TextCache::kBaseSize, TextCache::kBaseStyle, 0))
    return 1;
  const double w = renderer->width(), h = renderer->height();
  if (w <= 0 || h <= 0) return 1;
  return std::clamp(std::min(box_w / w, box_h / h), 0.0, 1.0);
}

void draw_text_scaled(Game& game, TextCache& cache, double x, double y, const std::string& text,
                      double xscale, double yscale, uint32_t blend, double alpha, int halign,
                      int valign) {
  const ImageId img = cache.image(game, text);
  if (img == kNoImage) return;
  text_sprite_align(game, img, halign, valign);
  game.draw().sprite(img, 0, x, y, xscale, yscale, 0, blend, alpha);
}

}  // namespace hp
