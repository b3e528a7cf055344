#pragma once
// The image cache: pictures loaded from the game's files under a cache name, released all
// together at the next screen change with release.
#include <string>

#include "runtime/image.h"

namespace hp {

class Game;

// The picture at `path` (relative to the game's data) under `name`; loads it once while it
// exists. A file that cannot be loaded gives the placeholder `spr_gear` and one message.
ImageId loadSprite(Game& game, const std::string& path, const std::string& name);
// Releases every image of the release queue except the placeholder.
void FreeRes(Game& game);
// A new image holding the screen image of the last frame shown (queued for release), or
// kNoImage when there is none.
ImageId screen_to_sprite(Game& game);
void image_delete_safe(Game& game, ImageId img);

}  // namespace hp
