#include "language/spr_text_set.h"

#include <optional>
#include <string>

#include "core/game.h"
#include "language/loc_table.h"
#include "ui/text_image.h"

namespace hp {

namespace {

constexpr int kStyle = 6;

struct Slot {
  int index;
  const char* key;    // a key of the table, or null for a fixed English text
  const char* fixed;  // the fixed text
  double size;
  bool fitting;  // shrunk to fit (max width and height), else wrapped once
  double max_width;
  double max_height;
};

// Slot 11 is two keys on two lines, handled by its own text below.
constexpr Slot kSlots[] = {
    {3, "other_games", nullptr, 22, true, 180, 100},
    {6, "rate_us", nullptr, 26, true, 200, 100},
    {7, "ok", nullptr, 36, false, 250, 0},
    {8, "no_internet", nullptr, 30, false, 400, 0},
    {10, "leave_feedback", nullptr, 23, false, 400, 0},
    {11, nullptr, nullptr, 32, true, 1000, 120},
    {14, "exit", nullptr, 42, false, 500, 0},
    {17, nullptr, "retry download", 26, false, 200, 0},
    {18, nullptr, "start en language", 26, false, 200, 0},
    {19, nullptr, "select another language", 26, false, 200, 0},
    {20, "no_internet", nullptr, 32, false, 800, 0},
};

std::string slot_text(const Slot& s, const LocTable& table) {
  if (s.index == 11)
    return ums_get_loc_text(table, "like_game") + "\n" + ums_get_loc_text(table, "rate_it");
  return s.key ? ums_get_loc_text(table, s.key) : std::string(s.fixed);
}

}  // namespace

void make_spr_text(Game& game, const LocTable& table) {
  auto& set = game.g.spr_text;
  for (const Slot& s : kSlots) {
    const std::string text = slot_text(s, table);
    set[s.index] = s.fitting ? ums_resize(game, s.size, text, kStyle, s.max_width, s.max_height)
                             : _text_to_sprite(game, text, s.size, kStyle, s.max_width);
  }
  for (ImageId img : set)
    if (img != kNoImage) text_sprite_align(game, img, 1, 1);
}

void release_spr_text(Game& game) {
  for (ImageId& img : game.g.spr_text) {
    if (img != kNoImage) game.images().release(img);
    img = kNoImage;
  }
}

void remake_spr_text(Game& game, LocTable& table) {
  ums_loc_table_switch(table, game.g.current_mod);
  release_spr_text(game);
  make_spr_text(game, table);
}

}  // namespace hp
