#pragma once
// The dialog layout tool of the desktop build (only with --dev): Tab switches every dialog
// element into layout mode, where the pointer drags it (buttons snap to the x or y of another
// dialog button within 10 units, texts and pictures to the room's centre line within 15, with
// guide lines); Home writes the elements' positions into a layout file in the private storage
// area, which later --dev runs read in place of the built-in position tables. A developer copies
// the file into assets/ to keep a layout; the tool never writes sources.
#include <map>
#include <optional>

#include "ui/dialog_table.h"

namespace hp {

class Game;
class mtObj;

inline constexpr const char* kDialogLayoutFile = "dev/dialog_layout.json";

enum class DialogTable { text, pic, btn };

// The position of an element: the layout file's with --dev when it has one, else the table's.
std::optional<DialogPoint> dialog_pos(Game& game, DialogTable table, int ind);

// What an element carries for the tool.
struct LayoutHandle {
  DialogTable table = DialogTable::text;
  int ind = 0;
  double dy = 0;  // the element's shift from its table position
  bool active = false;
  bool dragging = false;
  double grab_x = 0, grab_y = 0;
  double guide_x = -1, guide_y = -1;  // the snapped line while dragging, -1 for none

  // A press in layout mode starts a drag (true); otherwise the element handles it (false).
  bool press(mtObj& e);
  // Follows the pointer while dragging, with the snapping rules.
  void follow(mtObj& e, Game& game);
  void release() { dragging = false; }
};

// Once a frame, from the dialog frame: Tab toggles layout mode, Home saves the layout.
void dialog_layout_keys(Game& game);
// The guide lines of the element being dragged.
void draw_layout_guides(Game& game);

}  // namespace hp
