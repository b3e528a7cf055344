/*
 * Looks a text up by its exact string and renders it only on a miss.
 */
#include "ui/text_cache.h"

#include "core/game.h"
#include "ui/text_image.h"

namespace hp {

ImageId TextCache::image(Game& game, const std::string& text) {
  if (auto it = images_.find(text); it != images_.end() && game.images().exists(it->second))
    return it->second;
  // Ids returned earlier are released here, so don't hold them across calls.
  if (images_.size() >= kLimit) release(game);
  const ImageId img = _text_to_sprite(game, text, size_, style_);
  // Assignment also replaces a stale id whose image no longer exists.
  if (img != kNoImage) images_[text] = img;
  return img;
}

void TextCache::release(Game& game) {
  for (const auto& [text, img] : images_) game.images().release(img);
  images_.clear();
}

}  // namespace hp
