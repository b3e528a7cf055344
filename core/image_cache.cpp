/*
 * Loads pictures once per name and queues each loaded or captured image in g.load_res, which
 * FreeRes empties. Releasing leaves the name in sprite_cache, so loadSprite also checks that the
 * image exists and otherwise loads the file again.
 */
#include "core/image_cache.h"

#include "core/game.h"
#include "runtime/memory.h"

namespace hp {

ImageId loadSprite(Game& game, const std::string& path, const std::string& name) {
  ImageStore& images = game.images();
  if (auto it = game.sprite_cache.find(name);
      it != game.sprite_cache.end() && images.exists(it->second))
    return it->second;
  const ImageId img = images.load_file(path);
  if (img == kNoImage) {
    // The placeholder is never released, so this message comes once per name and run.
    game.device().message("sprite load error: " + path);
    const ImageId gear = images.sprite("spr_gear");
    game.sprite_cache[name] = gear;
    return gear;
  }
  const Image* info = images.get(img);
  // Dividing by 2.0 keeps the half pixel: a height of 575 gives 287.5.
  images.set_origin(img, info->width / 2.0, info->height / 2.0);
  game.sprite_cache[name] = img;
  game.g.load_res.push_back(img);
  return img;
}

void FreeRes(Game& game) {
  const ImageId gear = game.images().sprite("spr_gear");
  // Read before the loop, which always leaves the queue empty.
  const bool any = !game.g.load_res.empty();
  while (!game.g.load_res.empty()) {
    const ImageId img = game.g.load_res.front();
    game.g.load_res.pop_front();
    if (img != gear) image_delete_safe(game, img);
  }
  // The pictures' memory goes back to the system, not only to the heap.
  if (any) give_back_free_memory();
}

ImageId screen_to_sprite(Game& game) {
  const TextureId tex = game.platform().capture_screen();
  if (tex == kNoTexture) return kNoImage;
  const ImageId img = game.images().adopt(tex, "screen_capture");
  const Image* info = game.images().get(img);
  // Returning here keeps an id without an image out of the release queue.
  if (!info) return kNoImage;
  game.images().set_origin(img, info->width / 2.0, info->height / 2.0);
  game.g.load_res.push_back(img);
  return img;
}

void image_delete_safe(Game& game, ImageId img) {
  // The check makes a second release of the same id do nothing.
  if (game.images().exists(img)) game.images().release(img);
}

}  // namespace hp
