/*
 * Keeps the dialogs' contents as constant data in two parts: position tables per kind of element,
 * and rows per dialog name that refer to those positions by index. dlg::build walks the rows of
 * its name, gets each position through dialog_pos and hands the row's action to the button it
 * creates. The order of the rows is the order of creation.
 */
#include "ui/dialog_table.h"

#include <array>
#include <map>

namespace hp {

// The name goes into a button's described fields; a value outside the enum also gives "none".
const char* dialog_action_name(DialogAction a) {
  switch (a) {
    case DialogAction::dlg_ok:
      return "dlg_ok";
    case DialogAction::yes_exit:
      return "yes_exit";
    case DialogAction::rate_app:
      return "rate_app";
    case DialogAction::send_feedback:
      return "send_feedback";
    case DialogAction::retry_download:
      return "retry_download";
    case DialogAction::start_default_lang:
      return "start_default_lang";
    case DialogAction::another_lang:
      return "another_lang";
    case DialogAction::none:
      break;
  }
  return "none";
}

namespace {

template <size_t N>
std::optional<DialogPoint> at(const std::array<DialogPoint, N>& table, int ind) {
  // An index outside the table gives no point: kPic has 3 entries, so 2 is its last valid index
  // and 3 yields nullopt.
  if (ind < 0 || ind >= static_cast<int>(N)) return std::nullopt;
  return table[ind];
}

// Each ind used in dialog_rows needs an entry in the table of its kind, because dlg::build uses
// the returned point without testing it. A new row may therefore need a new point here, and
// reordering the points moves existing elements.
constexpr std::array<DialogPoint, 4> kText{
    {{512, 266.5}, {512, 224.5}, {512, 316.5}, {512, 288.5}}};
constexpr std::array<DialogPoint, 3> kPic{{{605, 33.5}, {512, 208.5}, {512, 169.5}}};
constexpr std::array<DialogPoint, 7> kBtn{{{410, 370.5},
                                           {621, 370.5},
                                           {512, 430.5},
                                           {512, 441.5},
                                           {274, 458.5},
                                           {514, 458.5},
                                           {752, 458.5}}};

using K = DialogElement::Kind;
constexpr const char* kNoInetPic = "UI/dlg/spr_dlg5_6.png";
constexpr const char* kLongBtn = "UI/dlg/btn_l_size.png";

}  // namespace

std::optional<DialogPoint> dialog_text_pos(int ind) {
  return at(kText, ind);
}
std::optional<DialogPoint> dialog_pic_pos(int ind) {
  return at(kPic, ind);
}
std::optional<DialogPoint> dialog_btn_pos(int ind) {
  return at(kBtn, ind);
}

// Both containers are static, built on the first call, so the returned reference stays valid for
// the rest of the run, for unknown names too. Fields read in DialogElement's order: the text row
// of "exit" has index 1, slot 14, no file or cache name, scale 1 and dy 15.
const std::vector<DialogElement>& dialog_rows(const std::string& name) {
  static const std::map<std::string, std::vector<DialogElement>> kRows = {
      {"no_inet",
       {{K::picture, 1, -1, kNoInetPic, "no_inet", 0.8},
        {K::text, 2, 8, "", ""},
        {K::button, 3, 7, kLongBtn, "spr_btn_long", 1, 0, DialogAction::dlg_ok}}},
      {"exit",
       {{K::text, 1, 14, "", "", 1, 15},
        {K::button, 2, 7, kLongBtn, "spr_btn_long", 1, 0, DialogAction::yes_exit}}},
      {"rate_us",
       {{K::text, 0, 11, "", ""},
        {K::button, 0, 6, "", "", 0.92, 0, DialogAction::rate_app},
        {K::button, 1, 10, "", "", 0.92, 0, DialogAction::send_feedback}}},
      {"start_lang",
       {{K::picture, 2, -1, kNoInetPic, "no_inet", 1},
        {K::text, 3, 20, "", ""},
        {K::button, 4, 17, "", "", 1, 0, DialogAction::retry_download},
        {K::button, 5, 18, "", "", 1, 0, DialogAction::start_default_lang},
        {K::button, 6, 19, "", "", 1, 0, DialogAction::another_lang}}},
  };
  static const std::vector<DialogElement> kNone;
  auto it = kRows.find(name);
  return it == kRows.end() ? kNone : it->second;
}

}  // namespace hp
