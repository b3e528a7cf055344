/*
 * Supplies the positions dialogs are built from and lets a developer move the elements by hand.
 * dlg::build asks dialog_pos for each element; afterwards the element's LayoutHandle takes its
 * presses and follows the pointer once a step. The key handler switches all handles together and
 * saves their positions under the table and index that dialog_pos looks up in the next --dev run.
 */
#include "ui/dialog_layout.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "core/game.h"
#include "core/routines.h"
#include "input/mtObj.h"
#include "runtime/color.h"
#include "runtime/json_text.h"
#include "runtime/number.h"
#include "ui/dlg_btn.h"
#include "ui/dlg_pic.h"
#include "ui/dlg_text.h"

namespace hp {

namespace {

const char* table_key(DialogTable t) {
  switch (t) {
    case DialogTable::pic:
      return "pic";
    case DialogTable::btn:
      return "btn";
    case DialogTable::text:
      break;
  }
  return "text";
}

std::optional<DialogPoint> built_in(DialogTable t, int ind) {
  switch (t) {
    case DialogTable::pic:
      return dialog_pic_pos(ind);
    case DialogTable::btn:
      return dialog_btn_pos(ind);
    case DialogTable::text:
      break;
  }
  return dialog_text_pos(ind);
}

// Every element of the open dialogs with its handle.
template <class F>
void for_each_element(Game& game, F&& f) {
  for (dlg_btn* b : game.all<dlg_btn>()) f(static_cast<mtObj&>(*b), b->layout);
  for (dlg_text* t : game.all<dlg_text>()) f(static_cast<mtObj&>(*t), t->layout);
  for (dlg_pic* p : game.all<dlg_pic>()) f(static_cast<mtObj&>(*p), p->layout);
}

}  // namespace

std::optional<DialogPoint> dialog_pos(Game& game, DialogTable table, int ind) {
  if (game.dev()) {
    if (auto text = game.storage().read(kDialogLayoutFile)) {
      const nlohmann::json j = parse_json(*text);
      const std::string key = std::to_string(ind);
      if (j.is_object() && j.contains(table_key(table)) && j[table_key(table)].is_object()) {
        const nlohmann::json& t = j[table_key(table)];
        // An entry counts only as an array of exactly two numbers, such as "1": [512, 239];
        // anything else falls through to the built-in table.
        if (t.contains(key) && t[key].is_array() && t[key].size() == 2 && t[key][0].is_number() &&
            t[key][1].is_number())
          return DialogPoint{t[key][0].get<double>(), t[key][1].get<double>()};
      }
    }
  }
  return built_in(table, ind);
}

bool LayoutHandle::press(mtObj& e) {
  if (!active) return false;
  dragging = true;
  // Keeps the distance from pointer to origin, so the element doesn't jump when grabbed: with x
  // 512 and the pointer at 500, grab_x is 12, and moving the pointer to 530 puts x at 542.
  grab_x = e.x - e.mt_mouse_x;
  grab_y = e.y - e.mt_mouse_y;
  return true;
}

void LayoutHandle::follow(mtObj& e, Game& game) {
  // Cleared every step before the drag test, so the guide lines vanish once the element is
  // released or leaves the snapping range.
  guide_x = guide_y = -1;
  if (!dragging) return;
  e.x = e.mt_mouse_x + grab_x;
  e.y = e.mt_mouse_y + grab_y;
  if (table != DialogTable::btn) {
    // Only x snaps here: 500 is 12 from the centre and becomes 512, while 497 is exactly 15 away
    // and stays.
    if (std::fabs(e.x - 512) < 15) e.x = guide_x = 512;
    return;
  }
  for (dlg_btn* other : game.all<dlg_btn>()) {
    if (other == &e) continue;
    // The first button in range wins for each axis, and the guide set here stops later ones from
    // moving it again. The two axes are tested apart, so x may come from one button and y from
    // another.
    if (guide_x < 0 && std::fabs(e.x - other->x) < 10) e.x = guide_x = other->x;
    if (guide_y < 0 && std::fabs(e.y - other->y) < 10) e.y = guide_y = other->y;
  }
}

void dialog_layout_keys(Game& game) {
  if (!game.dev() || !game.device().is_desktop()) return;
  Input& in = game.input();
  if (in.key_pressed(Key::Tab)) {
    bool any_active = false;
    // One active element is enough for Tab to switch all of them off, so a mixed state ends up
    // uniform.
    for_each_element(game, [&](mtObj&, LayoutHandle& h) { any_active |= h.active; });
    for_each_element(game, [&](mtObj& e, LayoutHandle& h) {
      h.active = !any_active;
      h.dragging = false;
      e.image_blend = h.active && h.table == DialogTable::btn ? rgb_to_blend(0x7CFC7C) : c_white;
    });
    // Every open dialog calls this function from its step, so the press is used up here; otherwise
    // a second dialog would toggle the mode back.
    in.clear_key_press(Key::Tab);
  }
  if (in.key_pressed(Key::Home)) {
    in.clear_key_press(Key::Home);
    nlohmann::json j = nlohmann::json::object();
    // Starts from the saved file, so positions of dialogs that aren't open now are kept; a file
    // whose top level isn't an object is started afresh.
    if (auto text = game.storage().read(kDialogLayoutFile)) {
      j = parse_json(*text);
      if (!j.is_object()) j = nlohmann::json::object();
    }
    for_each_element(game, [&](mtObj& e, LayoutHandle& h) {
      // A hand-edited table of another kind is replaced, not written into.
      nlohmann::json& table = j[table_key(h.table)];
      if (!table.is_object()) table = nlohmann::json::object();
      // The shift is taken off because dlg::build adds it again: the "exit" text stands at 224.5 +
      // 15 = 239.5 and is saved as 224.5.
      table[std::to_string(h.ind)] = {num_json(e.x), num_json(e.y - h.dy)};
    });
    std::string error;
    if (game.storage().write_atomic(kDialogLayoutFile, j.dump(2) + "\n", &error))
      sd(game, std::string("dialog layout written to ") + kDialogLayoutFile);
    else
      sd(game, "dialog layout not written: " + error);
  }
}

void draw_layout_guides(Game& game) {
  Draw& d = game.draw();
  const Globals& g = game.g;
  for_each_element(game, [&](mtObj&, LayoutHandle& h) {
    if (h.guide_x >= 0)
      d.rect(h.guide_x - 1, g.view_y, h.guide_x + 1, g.view_y + g.game_height,
             rgb_to_blend(0x00C853), 0.8);
    if (h.guide_y >= 0)
      d.rect(g.view_x, h.guide_y - 1, g.view_x + g.game_width, h.guide_y + 1,
             rgb_to_blend(0x00C853), 0.8);
  });
}

}  // namespace hp
