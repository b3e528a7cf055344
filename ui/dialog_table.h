#pragma once
// What each dialog holds: its pictures, texts and buttons, where they stand, and what the
// buttons do.
#include <optional>
#include <string>
#include <vector>

namespace hp {

enum class DialogAction {
  none,
  dlg_ok,
  yes_exit,
  rate_app,
  send_feedback,
  retry_download,
  start_default_lang,
  another_lang
};
const char* dialog_action_name(DialogAction a);

struct DialogPoint {
  double x = 0, y = 0;
};
// The position tables, by element index.
std::optional<DialogPoint> dialog_text_pos(int ind);
std::optional<DialogPoint> dialog_pic_pos(int ind);
std::optional<DialogPoint> dialog_btn_pos(int ind);

struct DialogElement {
  enum class Kind { picture, text, button } kind;
  int ind = 0;
  int slot = -1;            // text or label slot of spr_text
  std::string file, cache;  // a picture, or a button's picture (empty: its own picture)
  double scale = 1;
  double dy = 0;  // a shift from the table position ("exit" sits 15 lower)
  DialogAction action = DialogAction::none;
};

// The elements of a dialog in the order they are built; empty for an unknown name.
const std::vector<DialogElement>& dialog_rows(const std::string& name);

// The dialogs' tint for texts and labels: blue (5, 87, 166).
inline constexpr unsigned kDialogBlue = 0x0557A6;

}  // namespace hp
