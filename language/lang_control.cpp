/*
 * Runs the language choice from the flag grid to the menu. on_create lists the packs, builds the
 * grid and, on a first run (current_mod is "XX"), may choose a language, start a download or open
 * a dialog by itself. start_download replaces the grid with the progress bar by setting load and
 * pending_loc. on_async then feeds the bar and ends either in on_complete, which chooses
 * pending_loc, or in on_error, which brings the grid back.
 */
#include "language/lang_control.h"

#include <algorithm>
#include <cmath>

#include "core/image_cache.h"
#include "core/routines.h"
#include "core/saved_state.h"
#include "core/screen_flow.h"
#include "core/view_fit.h"
#include "language/btn_lang.h"
#include "language/get_lang.h"
#include "language/lang_events.h"
#include "runtime/json_text.h"
#include "services/analytics.h"
#include "ui/dialog_actions.h"
#include "ui/dlg.h"

namespace hp {

namespace {

constexpr double kGridX = 145, kGridY = 170, kColumnStep = 245, kRowStep = 90;
constexpr int kPerColumn = 5;
constexpr double kRecheckFrames = 150;
constexpr double kBarX = 512, kBarY = 288;
constexpr const char* kReady = R"({"r":"ready"})";

// A text member of a notification or an answer; "" when missing or not a text (they come from
// outside and may be anything).
std::string text_of(const nlohmann::json& j, const char* key) {
  if (!j.is_object()) return "";
  const auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : "";
}

// The whole answer must equal kReady, so any other status or spacing counts as not ready, as does
// having no pack service.
bool is_ready(Game& game, const std::string& name) {
  return game.packs && game.packs->check(name) == kReady;
}

}  // namespace

void choose_language(Game& game, const std::string& code) {
  set_current_mod(game, code);
  room_goto_ext(game, rm_menu, kFade, true);
}

void rm_langSel_create(Game& game) {
  setup_view(game);
  send_first_time_event(game, "first_enter_lang",
                        {"other", "first_session", "language_selection", "enter"},
                        {"other", "language_selection", "enter"});
}

void lang_control::on_create() {
  Game& g = game<Game>();
  lang_list.clear();
  pending_loc = "";
  dl_size = 100;
  dl = 0;
  load = false;
  if (g.packs)
    for (std::string name = g.packs->list_first("./"); !name.empty(); name = g.packs->list_next())
      lang_list.push_back(name);
  // The grid comes before the first-run step below: start_download takes the buttons away again,
  // and if it is refused the grid is still there to choose from.
  user_event(kBuildGrid);
  loadSprite(g, "lang/spr_no_wifi.png", "wifi");
  loadSprite(g, "lang/spr_check.png", "spr_sel");
  loadSprite(g, "lang/spr_download.png", "spr_download");
  loadSprite(g, "lang/progress_full.png", "spr_bar");
  loadSprite(g, "lang/progress_empty.png", "spr_back");
  alarm[kRecheckNetwork] = kRecheckFrames;

  if (g.g.current_mod != "XX") return;
  const std::string d = g.device().language();
  // These two count as needing no download, as in build_grid, so a first run goes directly to the
  // menu.
  if (d == "en" || d == "ru") {
    choose_language(g, d);
  } else if (g.device().network() && listed(d)) {
    start_download(d, true);
  } else if (!g.device().network() && listed(d)) {
    open_start_lang();
  }
}

bool lang_control::listed(const std::string& code) const {
  return std::find(lang_list.begin(), lang_list.end(), code) != lang_list.end();
}

void lang_control::on_user(int n) {
  if (n == kBuildGrid) build_grid();
}

void lang_control::build_grid() {
  Game& g = game<Game>();
  remove_buttons();
  const bool online = g.device().network();
  // Each rebuild adds "en" again; the add helper below drops repeats, so one flag is shown.
  lang_list.push_back("en");

  // Flags are ordered as the current or suggested language, then those usable now, then those to
  // download. On a first run with "de" suggested and the list de, fr, it, en, where only fr is
  // ready, the order is de, fr, en, it.
  std::vector<std::string> order;
  const auto add = [&](const std::string& code) {
    if (std::find(order.begin(), order.end(), code) == order.end()) order.push_back(code);
  };
  std::string suggested = "11";  // matches no language
  const bool first_run = g.g.current_mod == "XX";
  if (first_run) {
    suggested = get_lang(g.device().language());
    add(listed(suggested) ? suggested : "en");
  } else {
    add(g.g.current_mod);
    suggested = g.g.current_mod;
  }
  // Each pack is asked once up front, so both loops below sort by the same answers.
  std::vector<bool> ready(lang_list.size());
  for (size_t i = 0; i < lang_list.size(); ++i) ready[i] = is_ready(g, lang_list[i]);
  for (size_t i = 0; i < lang_list.size(); ++i)
    if (ready[i] || lang_list[i] == "en" || lang_list[i] == "ru") add(lang_list[i]);
  for (size_t i = 0; i < lang_list.size(); ++i)
    if (!ready[i]) add(lang_list[i]);

  for (size_t i = 0; i < order.size(); ++i) {
    const std::string& code = order[i];
    // Columns fill from top to bottom, five flags each. Index 7 gives column 1 and row 2, so x =
    // 145 + 245 = 390 and y = 170 + 180 = 350.
    const double bx = kGridX + static_cast<double>(i / kPerColumn) * kColumnStep;
    const double by = kGridY + static_cast<double>(i % kPerColumn) * kRowStep;
    btn_lang* b = create_entity<btn_lang>(g, bx, by);
    b->set_locale(code);
    b->online = online;
    b->sel = code == g.g.current_mod;
    b->blink = code == suggested && first_run;
    b->download = !(code == "en" || code == "ru" || is_ready(g, code));
  }
}

void lang_control::remove_buttons() {
  for (btn_lang* b : game<Game>().all<btn_lang>()) b->destroy();
}

void lang_control::on_timer(int n) {
  if (n != kRecheckNetwork) return;
  const bool online = game<Game>().device().network();
  // Only the flag's online state changes, so the buttons keep their places; btn_lang::on_draw
  // turns grey or back from it.
  for (btn_lang* b : game<Game>().all<btn_lang>()) b->online = online;
  alarm[kRecheckNetwork] = kRecheckFrames;
}

bool lang_control::start_download(const std::string& code, bool automatic) {
  Game& g = game<Game>();
  if (!g.packs) return false;
  const std::string text = g.packs->start(code);
  dlog(g, text);
  const nlohmann::json answer = parse_json(text);
  // Any other answer leaves the grid and the download state as they were, and the caller decides
  // what to tell the user.
  if (text_of(answer, "r") != "start") return false;
  // pending_loc must be set before load makes on_draw show the bar, since the flag above the bar
  // is loaded by that name.
  pending_loc = code;
  load = true;
  if (automatic) g.g.auto_lang = true;
  remove_buttons();
  return true;
}

bool lang_control::retry_download() {
  const std::string d = game<Game>().device().language();
  // True only when a download has really begun; an unlisted device language never reaches the pack
  // service.
  return listed(d) && start_download(d, true);
}

void lang_control::open_start_lang() {
  Game& g = game<Game>();
  open_dialog(g, "start_lang");
  send_first_time_event(g, "first_no_inet",
                        {"other", "first_session", "language_selection", "no_inet_screen"});
}

void lang_control::on_async(const nlohmann::json& data) {
  // text_of gives "" for anything but an object, so such data stops here and the data.find calls
  // below work on an object.
  if (text_of(data, "id") != "remote_assets") return;
  const std::string status = text_of(data, "status");
  if (status == "download") {
    const auto number = [&](const char* key) {
      const auto it = data.find(key);
      // NaN marks a size that is missing or not a number; on_draw and describe each handle it.
      return it != data.end() && it->is_number() ? it->get<double>() : std::nan("");
    };
    dl_size = number("total_size");
    dl = number("downloaded_size");
  } else if (status == "complete") {
    on_complete();
  } else if (status == "error") {
    on_error();
  }
}

void lang_control::on_complete() {
  Game& g = game<Game>();
  if (g.g.auto_lang)
    send_first_time_event(g, "first_auto",
                          {"other", "first_session", "language_selection", "auto"});
  send_first_time_event(
      g, "first_success_lang",
      {"other", "first_session", "language_selection", "language_success", pending_loc},
      {"other", "language_selection", "language_success", pending_loc});
  // on_error clears load, so a completion arriving after it no longer switches the language.
  if (!load) return;
  dl = 0;
  load = false;
  choose_language(g, pending_loc);
}

void lang_control::on_error() {
  Game& g = game<Game>();
  dl = 0;
  load = false;
  // start_download removed the buttons, so the grid has to be built again before any dialog opens
  // over it.
  user_event(kBuildGrid);
  if (g.g.current_mod == "XX") {
    // On a first run with a device language that has no pack, the rebuilt grid is the whole reply.
    if (!listed(g.device().language())) return;
    open_start_lang();
    toast_dialogs(g, "Check your network connection");
  } else {
    open_dialog(g, "no_inet");
  }
}

void lang_control::on_draw() {
  if (!load) return;
  Game& g = game<Game>();
  if (std::isnan(dl)) dl = 0;
  const ImageId back = loadSprite(g, "lang/progress_empty.png", "spr_back");
  const ImageId bar = loadSprite(g, "lang/progress_full.png", "spr_bar");
  Draw& d = g.draw();
  d.sprite(back, 0, kBarX, kBarY);
  const Image* info = g.images().get(back);
  const Image* full = g.images().get(bar);
  // Both pictures are needed to size the bar; until they are there, the flag is left out too.
  if (!info || !full) return;
  // A download of nothing has nothing left to wait for: the bar shows full.
  double share = dl_size > 0 ? dl / dl_size : 1;
  // Written as a negation so that NaN is caught along with negative shares.
  if (!(share >= 0)) share = 0;
  share = std::min(share, 1.0);
  // With 30 of 120 loaded the share is 0.25, so a picture 400 wide shows its left 100.
  const double w = info->width * share;
  // The part is placed through the picture's origin, as the whole picture would be.
  if (w > 0) d.sprite_part(bar, 0, 0, 0, w, full->height, kBarX, kBarY);
  // The flag of the language on its way, so a parent sees what is coming.
  const ImageId flag =
      loadSprite(g, "lang/spr_lang_" + pending_loc + ".png", "spr_lang_" + pending_loc);
  d.sprite(flag, 0, kBarX, kBarY - 100);
}

void lang_control::describe(nlohmann::json& f) const {
  HP_FIELDS(f, lang_list, pending_loc, load);
  // JSON has no NaN, so an unknown size is written as null.
  f["dl_size"] = std::isnan(dl_size) ? nlohmann::json(nullptr) : nlohmann::json(dl_size);
  f["dl"] = std::isnan(dl) ? nlohmann::json(nullptr) : nlohmann::json(dl);
  describe_alarms(f, {kRecheckNetwork});
}

}  // namespace hp
